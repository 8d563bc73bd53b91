// TDeviceModel: trigger engine, status sequence and read-out order of the emulated analyzer.
#include "device/emulator/TDeviceModel.h"
#include "TimebaseRates.h"
#include "device/emulator/TEmulatedFtdi.h"
#include "device/emulator/TEmulatedPort.h"

#include <functional>

#include <gtest/gtest.h>

namespace {
// Channel 1 pulses: one sample at 100 (before the engine starts), one at 9000, three at 9100..9102.
TScriptedSource PulseSource() {
    std::vector<uint32_t> w(20000, 0);
    w[100] = 1;
    w[9000] = 1;
    w[9100] = w[9101] = w[9102] = 1;
    std::vector<bool> ext(20000, false);
    for (int t = 12000; t < 12010; ++t)
        ext[t] = true;
    return TScriptedSource(std::move(w), std::move(ext));
}

struct TArm {
    uint8_t events = 1, length = 1, value = 0, edge = 0, enable = 0, external = 0;
};

void Arm(TDeviceModel& m, const TArm& a) {
    m.Write(0, 0x40);
    m.Write(1, a.events);
    m.Write(4, 0);
    m.Write(5, a.value);
    m.Write(6, 0);
    m.Write(7, a.edge);
    m.Write(8, 0);
    m.Write(9, a.enable);
    m.Write(10, 0);
    m.Write(13, a.external);
    m.Write(2, a.length);
    m.Write(0, 0x80);
}

TEST(TDeviceModel, TriggerEngine) {
    struct Case {
        const char* name;
        uint8_t firmware;
        TArm arm;
        bool fires;
        int64_t at;
    };
    const int64_t start = 7 + 8192; // record start plus the pre-trigger items of size code 0
    const Case cases[] = {
        {"high level", TDeviceModel::FirmwareTA, {1, 1, 1, 0, 1, 0}, true, 9000},
        {"length 3", TDeviceModel::FirmwareTA, {1, 3, 1, 0, 1, 0}, true, 9102},
        {"two events", TDeviceModel::FirmwareTA, {2, 1, 1, 0, 1, 0}, true, 9100},
        {"three events", TDeviceModel::FirmwareTA, {3, 1, 1, 0, 1, 0}, false, 0},
        {"rising edge", TDeviceModel::FirmwareTA, {1, 1, 1, 1, 1, 0}, true, 9000},
        {"falling edge", TDeviceModel::FirmwareTA, {1, 1, 0, 1, 1, 0}, true, 9001},
        {"inverted high", TDeviceModel::FirmwareTA, {1, 1, 1, 0, 1, 0x80}, true, start},
        {"no channel", TDeviceModel::FirmwareTA, {1, 1, 0, 0, 0, 0}, true, start},
        {"external high", TDeviceModel::FirmwareTA, {1, 1, 1, 0, 1, 0x03}, true, 12000},
        {"external low", TDeviceModel::FirmwareTA, {1, 1, 0, 0, 0, 0x02}, true, start},
        {"SA length counts from 0", TDeviceModel::FirmwareSA, {1, 2, 1, 0, 1, 0}, true, 9102},
    };
    const TScriptedSource source = PulseSource();
    for (const auto& c : cases) {
        TDeviceModel m(&source);
        m.Firmware = c.firmware;
        Arm(m, c.arm);
        EXPECT_EQ(m.Triggered(), c.fires) << c.name;
        if (c.fires) {
            EXPECT_EQ(m.TriggerSample(), c.at) << c.name;
        }
    }
}

TEST(TDeviceModel, StatusSequenceAndReadOut) {
    TCounterSource counter;
    TDeviceModel m(&counter);
    EXPECT_EQ(m.Read(3), 0x60);
    Arm(m, TArm{});
    EXPECT_EQ(m.Read(3), 0x40);
    EXPECT_EQ(m.Read(3), 0x50);
    EXPECT_EQ(m.Read(3), 0xC0);
    EXPECT_EQ(m.Phase(), TDeviceModel::TPhase::Done);
    // The mark shows only once the read-back is opened, and only at the mark address.
    for (int i = 0; i < 4; ++i)
        m.Write(0, 0x20);
    EXPECT_EQ(m.Read(3), 0xC0);
    m.Write(4, 0xFF);
    EXPECT_EQ(m.Read(3), 0xC8);
    m.Write(0, 0x20);
    EXPECT_EQ(m.Read(3), 0xC0);
    m.Write(0, 0x10);
    const uint32_t w = m.Memory()[5];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.Read(0), static_cast<uint8_t>(w >> (8 * i)));
    EXPECT_EQ(m.ReadAddress(), 6) << "the address advances after the fourth byte";
    // Record start plus trigger item holds the trigger sample.
    EXPECT_EQ(m.Memory()[m.RecordStart() + m.TriggerItem()], static_cast<uint32_t>(m.TriggerSample()));
    m.Write(0, 0x40);
    m.Write(0, 0x00);
    EXPECT_EQ(m.Read(3), 0x60);
    m.Vanished = true;
    EXPECT_EQ(m.Read(1), 0xFF);
    EXPECT_EQ(m.Read(3), 0xFF);
}

TEST(TDeviceModel, RunNeedsTheResetFirstAndSAItemsNeverCrossTheTrigger) {
    const TScriptedSource source = PulseSource();
    TDeviceModel m(&source);
    m.Write(0, 0x80);
    EXPECT_EQ(m.Phase(), TDeviceModel::TPhase::Idle) << "a run without the reset is ignored";
    m.Firmware = TDeviceModel::FirmwareSA;
    Arm(m, {1, 0, 1, 0, 1, 0}); // high on channel 1, length 1
    ASSERT_TRUE(m.Triggered());
    while (m.Phase() == TDeviceModel::TPhase::Running)
        (void)m.Read(3);
    const int32_t at = m.RecordStart() + m.TriggerItem();
    EXPECT_EQ(m.Memory()[at], 1u) << "the one-sample pulse at 9000 is an item of its own";
    EXPECT_EQ(m.Memory()[at + 1], 0u | 98u << 16) << "then 99 samples of 0 up to 9099";
    EXPECT_EQ(m.Memory()[at + 2], 1u | 2u << 16);
    EXPECT_EQ(m.Memory()[at - 1] & 0xFFFF, 0u);
}
TEST(TDeviceModel, EmulatedTimeFollowsTheHostClock) {
    struct Case {
        uint8_t timebase; // register 3
        int64_t periodNs;
    };
    // Timebase 0 and 5 of the 100 MHz device, and the 1 MHz external clock.
    const Case cases[] = {{0, 10}, {5, 500}, {30, 1000}};
    for (const Case& c : cases) {
        TCounterSource counter;
        TDeviceModel m(&counter);
        m.Instant = false;
        int64_t host = 5000000000; // whenever the run begins
        m.HostNanos = [&] { return host; };
        m.Write(3, c.timebase);
        const int64_t start = host;
        Arm(m, TArm{}); // no condition: the trigger is the first sample searched, 8199
        const int64_t trigger = start + 8199 * c.periodNs;
        const int64_t end = start + 1048576 * c.periodNs; // the whole memory has been sampled
        EXPECT_EQ(m.Read(3), 0x40) << "pre-trigger part filling";
        host = trigger - 1;
        EXPECT_EQ(m.Read(3), 0x40);
        host = trigger;
        EXPECT_EQ(m.Read(3), 0x50) << "post-trigger part filling";
        host = end - 1;
        EXPECT_EQ(m.Read(3), 0x50);
        host = end;
        EXPECT_EQ(m.Read(3), 0xC0) << int(c.timebase);
        EXPECT_EQ(m.EndPs(), 1048576 * c.periodNs * 1000);
    }
}

TEST(TDeviceModel, EveryTimebaseCodeClocksAtTheDeviceRate) {
    for (int code = 0; code < 19; ++code) {
        TCounterSource counter;
        TDeviceModel m(&counter);
        m.Write(3, static_cast<uint8_t>(code));
        Arm(m, TArm{});
        // Picoseconds per sample of the 100 MHz device.
        EXPECT_EQ(m.SamplePeriodPs(), static_cast<int64_t>(1e12 / RatesAt100MHz[code])) << "code " << code;
    }
}

TEST(TDeviceModel, TimebaseCodeWithoutAClockNeverFills) {
    TCounterSource counter;
    TDeviceModel m(&counter);
    m.Write(3, 19); // 19..29 and 31 name no timebase
    Arm(m, TArm{});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.Read(3), 0x40);
    m.Write(0, 0x88);
    EXPECT_EQ(m.Read(3), 0xC0) << "a stop still ends it";
}

TEST(TEmulatedPort, Ps2HandshakeMustBeComplete) {
    TCounterSource counter;
    TDeviceModel m(&counter);
    TEmulatedPort port(m);
    port.Open(0x378);
    port.Write(0x378 + 0x402, 0x20); // PS/2 mode
    const auto write = [&](std::initializer_list<uint8_t> steps, uint8_t data) {
        port.Write(0x378, data);
        for (uint8_t c : steps)
            port.Write(0x37A, c);
    };
    write({0x00, 0x01, 0x09, 0x01}, 5); // address 5
    EXPECT_EQ(port.Selected(), 5);
    write({0x00, 0x09, 0x01}, 6); // the write line was not raised first: nothing latched
    EXPECT_EQ(port.Selected(), 5);
    write({0x01, 0x03, 0x01}, 0x66); // the host never let go of the data lines: not taken
    EXPECT_EQ(m.Register(5), 0);
    write({0x01, 0x03, 0x01, 0x21}, 0x77);
    EXPECT_EQ(m.Register(5), 0x77);
    write({0x00, 0x03, 0x01, 0x21}, 0x11); // data strobe without the write line: lost
    EXPECT_EQ(m.Register(5), 0x77);
    // A read gives the register only while the device drives the lines.
    write({0x00, 0x01, 0x09, 0x01}, 1);
    port.Write(0x37A, 0x20);
    EXPECT_EQ(port.Read(0x378), 0xFF);
    port.Write(0x37A, 0x22);
    EXPECT_EQ(port.Read(0x378), TDeviceModel::FirmwareTA);
    // Taking the lines back together with the strobe leaves the read unfinished: the next access is missed.
    write({0x00, 0x01, 0x09, 0x01}, 5);
    EXPECT_EQ(port.Selected(), 1);
    write({0x00, 0x01, 0x09, 0x01}, 5);
    EXPECT_EQ(port.Selected(), 5);
    // In EPP mode the control steps mean nothing; the EPP registers do the cycles.
    port.Write(0x378 + 0x402, 0x80);
    port.Write(0x37B, 3);
    EXPECT_EQ(port.Read(0x37C), 0x60);
    EXPECT_EQ(port.Read(0x379) & 1, 0);
    port.FailEppCycle(1);
    EXPECT_EQ(port.Read(0x37C), 0xFF);
    EXPECT_EQ(port.Read(0x379) & 1, 1) << "time-out flag";
    port.Write(0x379, 0x01);
    EXPECT_EQ(port.Read(0x379) & 1, 0) << "cleared by writing it";
}
} // namespace

namespace {
// A stop in the middle of a slow capture: only the words sampled before it are new, the rest of the
// memory holds the words of the capture before.
TEST(TDeviceModel, StopKeepsOnlyTheSamplesTakenBeforeIt) {
    for (const bool sa : {false, true}) {
        TCounterSource counter;
        const TScriptedSource constant({0xABCD});
        TDeviceModel m(&constant);
        m.Firmware = sa ? TDeviceModel::FirmwareSA : TDeviceModel::FirmwareTA;
        Arm(m, TArm{});
        while (m.Phase() == TDeviceModel::TPhase::Running)
            (void)m.Read(3);
        const std::vector<uint32_t> before(m.Memory(), m.Memory() + DeviceMemoryWords);

        m.SetSource(&counter);
        m.Instant = false;
        int64_t host = 0;
        m.HostNanos = [&] { return host; };
        m.Write(3, 12); // TA: 100 us a sample; SA samples at the device clock, 10 ns
        Arm(m, TArm{});
        host = sa ? 5000000 : 2000000000; // the trigger has come, the memory is not full
        ASSERT_EQ(m.Read(3), 0x50) << sa;
        m.Write(0, 0x88);
        ASSERT_EQ(m.Phase(), TDeviceModel::TPhase::Done);
        const int64_t period = sa ? 1 : 10000; // counter steps a sample
        const int64_t taken = host / 10 / period + 1;
        const int64_t trigger = m.TriggerSample();
        const int32_t at = m.RecordStart() + m.TriggerItem();
        // TA: address a holds sample first + a. SA: the counter changes at every sample, so each item is
        // one sample, from the trigger's at address at on.
        const int64_t first = trigger - at;
        const int32_t lastNew = static_cast<int32_t>(taken - 1 - first);
        const uint32_t mask = sa ? 0xFFFF : 0xFFFFFFFF;
        for (int32_t a : {at, at + 1000, lastNew})
            EXPECT_EQ(m.Memory()[a], static_cast<uint32_t>((first + a) * period) & mask) << sa << " " << a;
        for (int32_t a : {lastNew + 1, 900000, DeviceMemoryWords - 1})
            EXPECT_EQ(m.Memory()[a], before[a]) << sa << " " << a;
    }
}

// Bytes the device must ignore: each would hide a transport fault if it had an effect.
TEST(EmulatorChecks, WrongBytesHaveNoEffect) {
    struct TRig {
        TCounterSource Counter;
        TDeviceModel Model{&Counter};
        TEmulatedFtdi Ftdi{Model};
        TEmulatedPort Port{Model};
        std::vector<uint8_t> Send(std::vector<uint8_t> bytes) {
            uint32_t n = 0, q = 0;
            Ftdi.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), n);
            Ftdi.GetQueueStatus(q);
            std::vector<uint8_t> got(q);
            Ftdi.Read(got.data(), q, n);
            return got;
        }
        void Done() {
            Arm(Model, TArm{});
            while (Model.Phase() == TDeviceModel::TPhase::Running)
                (void)Model.Read(3);
        }
    };
    const struct {
        const char* name;
        std::function<bool(TRig&)> unaffected;
    } cases[] = {
        {"read at a wrong high address byte",
         [](TRig& r) {
             return r.Send({0x91, 0x02, 1, 0x87}) == std::vector<uint8_t>{0xFF};
         }},
        {"short read after a long write keeps the write page",
         [](TRig& r) {
             return r.Send({0x93, 0x00, 5, 1, 0x90, 1, 0x87}) == std::vector<uint8_t>{0xFF};
         }},
        {"write at a wrong high address byte",
         [](TRig& r) {
             r.Send({0x93, 0x01, 5, 0x11});
             return r.Model.Register(5) == 0;
         }},
        {"answers without 0x87 stay in the chip",
         [](TRig& r) {
             return r.Send({0x91, 0x01, 1, 0x90, 3}).empty();
         }},
        {"USB opening byte over the parallel port",
         [](TRig& r) {
             r.Done();
             for (int i = 0; i < 4; ++i)
                 r.Model.Write(0, 0x20);
             r.Model.Write(4, 0x1F, TDeviceModel::TBus::Lpt);
             return !(r.Model.Read(3) & 0x08);
         }},
        {"parallel-port opening byte over USB",
         [](TRig& r) {
             r.Done();
             for (int i = 0; i < 4; ++i)
                 r.Model.Write(0, 0x20, TDeviceModel::TBus::Usb);
             r.Model.Write(4, 0xFF, TDeviceModel::TBus::Usb);
             return !(r.Model.Read(3) & 0x08);
         }},
        {"a command restarts the word's bytes",
         [](TRig& r) {
             r.Done();
             (void)r.Model.Read(0);
             (void)r.Model.Read(0);
             r.Model.Write(0, 0x10);
             uint32_t w = 0;
             for (int i = 0; i < 4; ++i)
                 w |= static_cast<uint32_t>(r.Model.Read(0)) << (8 * i);
             return w == r.Model.Memory()[0];
         }},
        {"EPP cycles in PS/2 mode",
         [](TRig& r) {
             r.Port.Open(0x378);
             r.Port.Write(0x378 + 0x402, 0x20);
             r.Port.Write(0x37B, 5);
             r.Port.Write(0x37C, 0x11);
             return r.Port.Selected() == 0 && r.Model.RegisterWrites == 0 && r.Port.Read(0x37C) == 0xFF &&
                    r.Model.RegisterReads == 0;
         }},
    };
    for (const auto& c : cases) {
        TRig r;
        r.Ftdi.OpenByDescription(r.Ftdi.Descriptions.front());
        r.Ftdi.SetBitMode(0, 0x08);
        EXPECT_TRUE(c.unaffected(r)) << c.name;
    }
}
} // namespace
