// TAnalyzer: settings, rates, detection, the start registers, the poll's status decoding and the read-back
// edges.
#include "DeviceTestSupport.h"
#include "TTempDir.h"
#include "TimebaseRates.h"
#include "core/uINIfile.h"

#include <gtest/gtest.h>

namespace {
// The controller takes its settings when created and puts them back when destroyed;
// CloseSettingsFile then brings them to disk. The test therefore looks at Settings() before the
// close and at a fresh TSettingsFile after it.
TEST(TAnalyzerSettings, ReadAtCreationWrittenAtDestruction) {
    TTempDir dir;
    const std::string ini = dir.File("qubrix.ini");
    TTempDir::WriteAll(ini,
                       "[HW]\r\nSUBVERSION=2\r\nFREQUENCY=40000000\r\nCONNECTION=5\r\nFALLING_EDGE=1\r\n");
    OpenSettingsFile(ini);
    {
        TTransportFactory transports;
        TAnalyzer a(transports);
        EXPECT_EQ(a.Connection, TAnalyzer::ConnectionUsb);
        EXPECT_TRUE(a.FallingEdge);
        EXPECT_EQ(a.SampleRates[0], 40e6);
        EXPECT_EQ(a.SampleRates[1], 40e6);
        // Subversion 2 selects a divider table: 40 MHz over 2 gives 20 MHz at index 2, and over
        // 400000 gives 100 Hz at index 18. Indices 19 and 31 have the plain clock rate.
        EXPECT_EQ(a.SampleRates[2], 20e6);
        EXPECT_EQ(a.SampleRates[18], 100.0);
        EXPECT_EQ(a.SampleRates[19], 40e6);
        EXPECT_EQ(a.SampleRates[31], 40e6);
        EXPECT_FALSE(a.PollTimerEnabled);
        // Only the table choice falls back: 40 MHz over 5 gives 8 MHz. The number itself stays 7
        // and is stored that way.
        a.SetSubversion(7); // out of range: table 0
        EXPECT_EQ(a.SampleRates[2], 8e6);
    }
    EXPECT_EQ(Settings().ReadInteger("HW", "CONNECTION", -1), 1);
    EXPECT_EQ(Settings().ReadInteger("HW", "SUBVERSION", -1), 7);
    EXPECT_EQ(Settings().ReadFloat("HW", "FREQUENCY", -1), 40e6);
    CloseSettingsFile();
    TSettingsFile reread(ini);
    EXPECT_EQ(reread.ReadInteger("HW", "CONNECTION", -1), 1);
    EXPECT_TRUE(reread.ReadBool("HW", "FALLING_EDGE", false));
}

TEST(TAnalyzerSettings, ClockOutsideTheDeviceRangeGivesTheDefault) {
    TTempDir dir;
    const std::string ini = dir.File("qubrix.ini");
    // NaN needs its own care because every ordered comparison with it is false, so rejecting only
    // what is too low or too high would let it pass. 1e-320 is positive, so a test for zero or
    // less would not catch it either.
    for (const char* text : {"nan", "inf", "1e-320", "0", "-4e7", "2e10"}) {
        TTempDir::WriteAll(ini, std::string("[HW]\r\nFREQUENCY=") + text + "\r\n");
        OpenSettingsFile(ini);
        {
            TTransportFactory transports;
            TAnalyzer a(transports);
            EXPECT_EQ(a.Frequency, 100e6) << text;
            EXPECT_EQ(a.SampleRates[0], 100e6) << text;
        }
        CloseSettingsFile();
    }
}

TEST(TAnalyzerSettings, DemoDeviceIsConnectionTwo) {
    // Stored value -> interface, demo device, and what is written back.
    const struct {
        const char* stored;
        uint8_t connection;
        bool demo;
        int32_t written;
    } cases[] = {{"CONNECTION=2", TAnalyzer::ConnectionUsb, true, 2},
                 {"CONNECTION=0", TAnalyzer::ConnectionLpt, false, 0},
                 {"CONNECTION=3", TAnalyzer::ConnectionUsb, false, 1},
                 {"CONNECTION=0\r\nDEMO_DEVICE=1", TAnalyzer::ConnectionLpt, true, 0}};
    for (const auto& c : cases) {
        TTempDir dir;
        const std::string ini = dir.File("qubrix.ini");
        TTempDir::WriteAll(ini, std::string("[HW]\r\n") + c.stored + "\r\n");
        OpenSettingsFile(ini);
        {
            TTransportFactory transports;
            TAnalyzer a(transports);
            EXPECT_EQ(a.Connection, c.connection) << c.stored;
            EXPECT_EQ(a.DemoDevice(), c.demo) << c.stored;
        }
        CloseSettingsFile();
        TSettingsFile reread(ini);
        EXPECT_EQ(reread.ReadInteger("HW", "CONNECTION", -1), c.written) << c.stored;
        // A stored 2 means the demo device on the bridge and needs no further key. The parallel
        // port with the demo device is written as 0 plus DEMO_DEVICE, so that key is expected true
        // only when the written number is 0.
        EXPECT_EQ(reread.ReadBool("HW", "DEMO_DEVICE", false), c.demo && c.written == 0) << c.stored;
    }
}

TEST(TAnalyzerSettings, DefaultsAndZeroFrequency) {
    TTempDir dir;
    OpenSettingsFile(dir.File("qubrix.ini"));
    {
        TTransportFactory transports;
        TAnalyzer a(transports);
        EXPECT_EQ(a.Connection, TAnalyzer::ConnectionLpt);
        EXPECT_EQ(a.Subversion, 100);
        EXPECT_EQ(a.Frequency, 1e8);
        EXPECT_EQ(a.SampleRates[18], 100.0);
        EXPECT_EQ(a.SampleCount, 1048576);
        EXPECT_EQ(a.State, NotDetected);
        EXPECT_EQ(a.StateText(), "HW Not Detected");
        // Set directly, zero is accepted and gives a rate of 0; the same value read from the
        // settings is replaced by 100 MHz.
        a.SetFrequency(0);
        EXPECT_EQ(a.SampleRates[5], 0.0);
    }
    CloseSettingsFile();
}

TEST(TAnalyzerSettings, EveryTimebaseOfTheDefaultClock) {
    TTempDir dir;
    OpenSettingsFile(dir.File("qubrix.ini"));
    {
        TTransportFactory transports;
        TAnalyzer a(transports);
        for (int code = 0; code < 32; ++code)
            EXPECT_EQ(a.SampleRates[code], RateAt100MHz(code)) << "code " << code;
    }
    CloseSettingsFile();
}

TEST(TAnalyzer, TriggerItemOfEverySizeCode) {
    TFakeRig rig;
    for (int code = 0; code < 32; ++code) {
        rig.A().Trigger.SizeCode = static_cast<uint8_t>(code);
        // Codes 0 to 14 put the trigger 8192 items further into the record each time, from 8192 up
        // to 122880; from 15 on it is item 0.
        EXPECT_EQ(rig.A().TriggerItem(), code <= 14 ? 8192 * (code + 1) : 0) << code;
    }
}

TEST(TAnalyzer, DetectReadsTheVersionRegister) {
    struct Case {
        uint8_t reg;
        bool present;
        uint16_t version;
        bool sa;
        const char* text;
    };
    // Bit 7 is dropped before anything is decided, so 0xA5 counts as 0x25, shown as 2.5. A
    // register of 0xFF, which the emulated device gives once it has vanished, becomes 0x7F and is
    // taken as no device, as are 0x00 and 0x70.
    const Case cases[] = {
        {0x00, false, 0x00, false, "HW Not Detected"},    {0x70, false, 0x70, false, "HW Not Detected"},
        {0x7F, false, 0x7F, false, "HW Not Detected"},    {0xFF, false, 0x7F, false, "HW Not Detected"},
        {0xA5, true, 0x25, true, "FW 2.5(SA) Ready ..."}, {0x11, true, 0x11, false, "FW 1.1(TA) Ready ..."},
        {0x23, true, 0x23, true, "FW 2.3(SA) Ready ..."}, {0x61, true, 0x61, false, "FW 6.1(TA) Ready ..."},
    };
    for (const auto& c : cases) {
        TFakeRig rig;
        rig.Port.Regs[1] = c.reg;
        rig.A().PollTick();
        EXPECT_EQ(rig.A().FirmwareVersion, c.version) << int(c.reg);
        EXPECT_EQ(rig.A().SAMode, c.sa) << int(c.reg);
        EXPECT_EQ(rig.A().State == Ready, c.present) << int(c.reg);
        EXPECT_EQ(rig.A().StateText(), c.text);
    }
}

TEST(TAnalyzer, StartCaptureWritesTheSetUpInOrder) {
    TFakeRig rig;
    rig.A().PollTick();
    TriggerSettings t;
    t.TriggerEvents = 3;
    t.TriggerLength = 7;
    t.SizeCode = 5;
    t.EnableMask = 0xF00F;
    // Edge bits outside the enabled channels are masked off: 0xFFFF with the enable mask 0xF00F
    // leaves 0xF00F, so registers 7 and 8 get 0x0F and 0xF0.
    t.EdgeMask = 0xFFFF;
    t.ValueMask = 0xA55A;
    t.ExternalEnabled = true;
    t.ExternalHigh = 0;
    t.InvertInternal = true;
    rig.A().SetTriggerSettings(t);
    rig.A().TimebaseIndex = 5;
    rig.Port.Writes.clear();
    rig.States.clear();
    rig.A().StartCapture();
    // Masks go out low byte first, so value 0xA55A is 0x5A in register 5 and 0xA5 in register 6.
    // Register 13 packs 0x02 for the external input enabled, bit 0 clear for its low level and
    // 0x80 for the inversion. The reset must lead, since the emulated device ignores a run without
    // it.
    const std::vector<std::pair<uint8_t, uint8_t>> want = {
        {0, 0x40}, {1, 3},     {4, 5},     {5, 0x5A}, {6, 0xA5}, {7, 0x0F}, {8, 0xF0},
        {9, 0x0F}, {10, 0xF0}, {13, 0x82}, {2, 7},    {3, 5},    {0, 0x80}};
    EXPECT_EQ(rig.Port.Writes, want);
    EXPECT_EQ(rig.A().State, Running);
    EXPECT_EQ(rig.A().ControlShadow, 0x80);
    EXPECT_EQ(rig.States, std::vector<TAnalyzerState>{Running});
}

TEST(TAnalyzer, StartCaptureTimebaseAndModeRegisters) {
    struct Case {
        uint8_t version;
        uint8_t timebase;
        bool falling;
        uint8_t length;
        int reg2;
        int reg3;
    };
    // TA firmware gets the length as it is and the timebase in register 3, with 0x20 added for the
    // falling edge: index 19 is sent as 0x1E, which makes 0x3E. SA firmware counts the length from
    // 0, so 15 goes out as 14, and register 3 is not written at all.
    const Case cases[] = {
        {0x17, 19, true, 4, 4, 0x3E}, {0x17, 5, false, 4, 4, 5},    {0x17, 0, true, 1, 1, 0x20},
        {0x23, 5, true, 1, 0, -1},    {0x23, 0, false, 15, 14, -1},
    };
    for (const auto& c : cases) {
        TFakeRig rig;
        rig.Port.Regs[1] = c.version;
        rig.A().PollTick();
        rig.A().TimebaseIndex = c.timebase;
        rig.A().FallingEdge = c.falling;
        rig.A().Trigger.TriggerLength = c.length;
        rig.Port.Writes.clear();
        rig.A().StartCapture();
        int reg2 = -1, reg3 = -1;
        for (const auto& [r, v] : rig.Port.Writes) {
            if (r == 2) reg2 = v;
            if (r == 3) reg3 = v;
        }
        EXPECT_EQ(reg2, c.reg2) << int(c.version) << " " << int(c.timebase);
        EXPECT_EQ(reg3, c.reg3) << int(c.version) << " " << int(c.timebase);
        EXPECT_EQ(rig.Port.Writes.back(), std::make_pair(uint8_t(0), uint8_t(0x80)));
    }
}

TEST(TAnalyzer, StartAndStopDoNothingWithoutADevice) {
    TFakeRig rig;
    rig.Port.Regs[1] = 0x00;
    rig.A().PollTick();
    ASSERT_EQ(rig.A().State, NotDetected);
    rig.States.clear();
    rig.Port.Writes.clear();
    rig.A().StartCapture();
    rig.A().StopCapture();
    EXPECT_TRUE(rig.Port.Writes.empty());
    EXPECT_TRUE(rig.States.empty()) << "no callback when the start did nothing";
}

TEST(TAnalyzer, StopSetsTheStopBitOfTheShadow) {
    TFakeRig rig;
    rig.A().PollTick();
    rig.A().StartCapture();
    rig.Port.Writes.clear();
    rig.States.clear();
    rig.A().StopCapture();
    // The stop is the shadow 0x80 with 0x08 added. The state does not change here; that is left to
    // a later poll.
    EXPECT_EQ(rig.Port.Writes, (std::vector<std::pair<uint8_t, uint8_t>>{{0, 0x88}}));
    EXPECT_TRUE(rig.States.empty());
}

TEST(TAnalyzer, PollDecodesTheStatusFirstMatchWins) {
    struct Case {
        TAnalyzerState state;
        uint8_t shadow;
        uint8_t status;
        TAnalyzerState want;
    };
    // Status 0xF0 has the done bits 0xC0 but also 0x20, which is looked at first, so it ends in
    // Ready with no read-back. A shadow without the run bit 0x80 leaves the state as it was: 0xC0
    // and 0x50 do not move Ready, and 0x40 keeps Running.
    const Case cases[] = {
        {Running, 0x80, 0x40, Running},
        {Running, 0x80, 0x50, RunningFlagged},
        {Running, 0x80, 0x60, Ready},
        {Running, 0x80, 0x00, Ready},
        {RunningFlagged, 0x80, 0xF0, Ready},
        {Ready, 0x00, 0xC0, Ready},
        {Ready, 0x00, 0x50, Ready},
        {Running, 0x00, 0x40, Running},
        {RunningFlagged, 0x88, 0x40, Running},
        {Ready, 0x80, 0x40, Running},
    };
    for (const auto& c : cases) {
        TFakeRig rig;
        rig.A().PollTick();
        rig.A().State = c.state;
        rig.A().ControlShadow = c.shadow;
        rig.Port.Regs[3] = c.status;
        rig.States.clear();
        rig.A().PollTick();
        EXPECT_EQ(rig.A().State, c.want) << int(c.state) << " " << int(c.shadow) << " " << int(c.status);
        EXPECT_EQ(rig.States.empty(), c.state == c.want);
        EXPECT_EQ(rig.A().ControlShadow, c.shadow) << "no read-back in these cases";
    }
}

// A device that is done: reg 0 gives the bytes of consecutive words, register 3 a fixed status.
struct TDoneDevice {
    // markAt: the status shows the mark once so many advances have been made (-1: as status says).
    explicit TDoneDevice(TFakeRig& rig, uint8_t status, int64_t markAt = -1) {
        // Both handlers hold this, so the object must stay in place and alive for as long as the
        // rig polls; with a copy, the port would go on counting in the first object.
        rig.Port.Answer = [this, status, markAt, &rig](uint8_t reg) -> uint8_t {
            if (reg == 1) return 0x17;
            // The mark is visible at exactly one position: one advance further and the bit is gone
            // again, so a search that steps without reading the status would miss it.
            if (reg == 3) return markAt >= 0 && Advances == markAt ? status | 0x08 : status;
            if (reg != 0) return 0xFF;
            // Bytes come lowest first, four to a word. Byte read 5 belongs to word 1000 + 5 / 4 =
            // 1001, which is 0x3E9, and is shifted by 8, giving 0x03.
            const uint8_t b = static_cast<uint8_t>((1000 + ByteReads / 4) >> (8 * (ByteReads % 4)));
            ++ByteReads;
            (void)rig;
            return b;
        };
        rig.Port.OnWrite = [this](uint8_t reg, uint8_t v) {
            if (reg == 0 && v == 0x20) ++Advances;
        };
    }
    int64_t ByteReads = 0, Advances = 0;
};

TEST(TAnalyzerReadBack, MarkAtTheFirstStatusReadKeepsAllButOneWord) {
    TFakeRig rig;
    TDoneDevice device(rig, 0xC8);
    rig.A().PollTick();
    rig.A().State = Running;
    // The run bit in the shadow is what lets the next poll read back when the status says done;
    // the poll above saw the same status and fetched nothing.
    rig.A().ControlShadow = 0x80;
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_EQ(device.Advances, 0);
    EXPECT_EQ(device.ByteReads, 4 * 1048576);
    // The count is one below the words read, so the last word is in the buffer but not in the
    // record.
    EXPECT_EQ(rig.A().SampleCount, 1048575);
    EXPECT_EQ(rig.A().SampleBuffer()[0], 1000u);
    EXPECT_EQ(rig.A().SampleBuffer()[1048575], 1000u + 1048575);
    EXPECT_EQ(rig.A().ControlShadow, 0);
    const auto& w = rig.Port.Writes;
    ASSERT_GE(w.size(), 4u);
    // Register 4 with 0xFF opens the read-back on the parallel port, 0x10 comes before the byte
    // reads, and 0x40 followed by 0 returns the device to idle. The shadow ends at 0 with the last
    // write.
    EXPECT_EQ(w[w.size() - 4], std::make_pair(uint8_t(4), uint8_t(0xFF)));
    EXPECT_EQ(w[w.size() - 3], std::make_pair(uint8_t(0), uint8_t(0x10)));
    EXPECT_EQ(w[w.size() - 2], std::make_pair(uint8_t(0), uint8_t(0x40)));
    EXPECT_EQ(w[w.size() - 1], std::make_pair(uint8_t(0), uint8_t(0x00)));
}

TEST(TAnalyzerReadBack, ReadBackFromReadyStillReportsReady) {
    // The device looked idle before it reported its end: the tick begins and ends in Ready.
    TFakeRig rig;
    TDoneDevice device(rig, 0xC8);
    rig.A().PollTick();
    ASSERT_EQ(rig.A().State, Ready);
    // The run bit triggers the read-back even though the state says Ready. Comparing the state
    // before and after the tick would show no change and lose the callback, so the passage through
    // ReadingBack has to count.
    rig.A().ControlShadow = 0x80;
    rig.States.clear();
    rig.A().PollTick();
    EXPECT_EQ(rig.States, (std::vector<TAnalyzerState>{ReadingBack, Ready}))
        << "the owner must take the record over";
    EXPECT_EQ(rig.A().SampleCount, 1048575);
}

TEST(TAnalyzerReadBack, NoMarkInTheWholeMemoryGivesOneWord) {
    TFakeRig rig;
    TDoneDevice device(rig, 0xC0);
    rig.A().PollTick();
    rig.A().State = Running;
    rig.A().ControlShadow = 0x80;
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_EQ(rig.A().SampleCount, 1);
    EXPECT_EQ(device.ByteReads, 0);
    // The search gives up after 1048577 advances, one more than the memory has words, and still
    // makes the three steps past the point where it stopped.
    EXPECT_EQ(device.Advances, 1048577 + 3);
    EXPECT_TRUE(rig.Errors.empty());
}

// The mark near the end of the memory, found after so many advances: the words left after the three
// steps past it, or one word when none is left.
TEST(TAnalyzerReadBack, MarkAtTheEndOfTheMemory) {
    const struct {
        int64_t at;
        int32_t count;
        int64_t wordsRead;
    } cases[] = {{1048571, 1, 2}, {1048572, 0, 1}, {1048573, 1, 0}, {1048577, 1, 0}};
    // Words left are the memory size less the advances and the three steps: at 1048571 that is 2,
    // of which one counts. At 1048572 one word is read and the count is 0, while at 1048573
    // nothing is left and the count is 1 without a read.
    for (const auto& c : cases) {
        TFakeRig rig;
        TDoneDevice device(rig, 0xC0, c.at);
        rig.A().PollTick();
        rig.A().State = Running;
        rig.A().ControlShadow = 0x80;
        rig.A().PollTick();
        EXPECT_EQ(rig.A().SampleCount, c.count) << c.at;
        EXPECT_EQ(device.ByteReads, 4 * c.wordsRead) << c.at;
        EXPECT_EQ(device.Advances, c.at + 3) << c.at;
        EXPECT_TRUE(rig.Errors.empty());
    }
}

TEST(TAnalyzerReadBack, SkipWritesBeforeTheSearchPerTransport) {
    struct Case {
        TWire wire;
        uint8_t code;
        int64_t skips;
        int64_t transfers;
    };
    // Codes 16 and 30 skip 8192 * (31 - code) words, less 8 on the parallel port and 7 on the
    // bridge: 16 gives 122880 - 8 = 122872 or 122880 - 7 = 122873. For 31 the product is 0, and
    // codes 0 and 14 skip nothing.
    const Case cases[] = {
        {TWire::Epp, 16, 122872, 0}, {TWire::Epp, 30, 8184, 0},    {TWire::Epp, 31, 0, 0},
        {TWire::Epp, 14, 0, 0},      {TWire::Usb, 16, 122873, 30}, {TWire::Usb, 30, 8185, 2},
        {TWire::Usb, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TEmulatedRig rig(c.wire);
        rig.A().PollTick();
        rig.A().Trigger.SizeCode = c.code;
        rig.A().StartCapture();
        rig.A().PollTick();
        rig.A().PollTick(); // trigger seen; the next tick reads back
        rig.Model().LogWrites = true;
        const int64_t writesBefore = rig.Ftdi().Writes();
        rig.A().PollTick();
        ASSERT_EQ(rig.A().State, Ready);
        int64_t skips = 0;
        for (const auto& [r, v] : rig.Model().WriteLog) {
            // The write to register 4 opens the search, which steps with the same 0x20; counting
            // past it would mix search steps with skips.
            if (r == 4) break;
            if (r == 0 && v == 0x20) ++skips;
        }
        EXPECT_EQ(skips, c.skips) << WireName(c.wire) << " " << int(c.code);
        if (c.wire == TWire::Usb) {
            // Version and status reads, the skip transfers, register 4, the status read, the three steps
            // past a mark the skip already stands on, 0x10, the batches and the two closing writes: one
            // transfer each.
            const int64_t past = c.skips > 0 ? 3 : 0;
            // One word less than the memory, without the skipped and stepped words, in batches of
            // 1536 rounded up: code 16 leaves 1048575 - 122873 - 3 = 925699 words, which take 603
            // batches and 643 transfers in all.
            const int64_t batches = (1048575 - c.skips - past + 1535) / 1536;
            EXPECT_EQ(rig.Ftdi().Writes() - writesBefore, 2 + c.transfers + 3 + past + batches + 2)
                << int(c.code);
        }
    }
}

TEST(TAnalyzerFailures, NoTrafficAfterAFailureUntilConnect) {
    TEmulatedRig rig(TWire::Epp);
    rig.A().PollTick();
    rig.Port().FailEppCycle(1);
    EXPECT_EQ(rig.A().ReadPortValues(), 0u);
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"EPP Timeout detected."});
    EXPECT_TRUE(rig.A().CommFailed);
    EXPECT_EQ(rig.A().State, Ready) << "a port value read does not change the state";
    const int64_t accesses = rig.Port().PortAccesses;
    EXPECT_EQ(rig.A().ReadPortValues(), 0u);
    EXPECT_EQ(rig.A().ReadRegister(1), 0);
    rig.A().WriteRegister(0, 0x40);
    rig.A().StartCapture();
    // The poll finds the connection failed and moves the state to NotDetected without a port
    // access or a second message.
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, NotDetected);
    EXPECT_EQ(rig.Port().PortAccesses, accesses);
    EXPECT_EQ(rig.Errors.size(), 1u);
}

TEST(TAnalyzerFailures, StartCaptureFailureStopsTheSequence) {
    TEmulatedRig rig(TWire::Epp);
    rig.A().PollTick();
    rig.Model().LogWrites = true;
    // Cycles of the start: address 0, data 0x40, address 1, data: the fourth fails.
    rig.Port().FailEppCycle(4);
    rig.States.clear();
    rig.A().StartCapture();
    EXPECT_EQ(rig.A().State, NotDetected);
    EXPECT_EQ(rig.States, std::vector<TAnalyzerState>{NotDetected});
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"EPP Timeout detected."});
    EXPECT_EQ(rig.Model().WriteLog, (std::vector<std::pair<uint8_t, uint8_t>>{{0, 0x40}}));
}

TEST(TAnalyzerFailures, RefusedBridgeSaysWhyOnASecondLine) {
    TEmulatedRig rig(TWire::Usb);
    rig.Ftdi().PermissionRefused = true;
    rig.Errors.clear();
    rig.A().Connect();
    EXPECT_TRUE(rig.A().CommFailed);
    // The reason is added only when the bridge has one: a refused permission gives two lines in
    // one message, while an empty device list gives the first line alone.
    EXPECT_EQ(rig.Errors, std::vector<std::string>{std::string("USB device opening failed.\n") +
                                                   TEmulatedFtdi::RefusedText});
    rig.Ftdi().PermissionRefused = false;
    rig.Ftdi().Descriptions.clear(); // no bridge at all: the box alone
    rig.Errors.clear();
    rig.A().Connect();
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"USB device opening failed."});
}

TEST(TAnalyzerFailures, ConnectFailureStillStartsPolling) {
    TEmulatedRig rig(TWire::Usb);
    rig.Ftdi().Unplugged = true;
    rig.A().Connect();
    EXPECT_TRUE(rig.A().CommFailed);
    EXPECT_TRUE(rig.A().PollTimerEnabled);
    // The bridge is noted as the open connection even though its open failed, so the next Connect
    // begins by closing it.
    EXPECT_EQ(rig.A().OpenConnection, TAnalyzer::ConnectionUsb);
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"USB device opening failed."});
    rig.Ftdi().Unplugged = false;
    rig.A().Connect(); // closes the old handle first, then opens again
    EXPECT_FALSE(rig.A().CommFailed);
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, Ready);
}

TEST(TAnalyzer, ReadPortValuesOverEachWire) {
    for (TWire wire : {TWire::Epp, TWire::Ps2, TWire::Usb}) {
        TEmulatedRig rig(wire);
        rig.A().PollTick();
        const uint32_t v1 = rig.A().ReadPortValues();
        const uint32_t v2 = rig.A().ReadPortValues();
        EXPECT_EQ(v2, v1 + 997) << WireName(wire) << ": the counter inputs move on between reads";
        EXPECT_TRUE(rig.Errors.empty());
    }
}
} // namespace

namespace {
TEST(TAnalyzer, LeavingTheDemoDeviceClosesItsBridge) {
    TEmulatedRig rig(TWire::Usb);
    ASSERT_TRUE(rig.Ftdi().IsOpen());
    // The close happens in this call and does not wait for the next Connect. The emulated chip and
    // the transport's own DeviceOpen are both checked, since one could say closed while the other
    // is still open.
    rig.A().SetDemoDevice(false);
    EXPECT_FALSE(rig.Ftdi().IsOpen());
    EXPECT_FALSE(rig.Transports.Usb().DeviceOpen);
    EXPECT_FALSE(rig.A().DemoDevice());
}
} // namespace
