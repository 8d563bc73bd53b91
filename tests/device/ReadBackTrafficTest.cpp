// What the device sees of a whole read-back over each wire: every port step or USB transfer, folded into a
// digest and counted, against the traffic of the register-at-a-time transports.
#include "DeviceTestSupport.h"
#include "device/TDeviceError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace {
// FNV-1a over the traffic: any step added, lost, reordered or changed gives another value.
struct TDigest {
    uint64_t Value = 1469598103934665603ull;
    void Add(uint8_t b) {
        Value ^= b;
        Value *= 1099511628211ull;
    }
};

// What a traced wire carried.
struct TTrace {
    TDigest Digest;
    int64_t Counts[2][8] = {}; // reads, writes by register offset (0..4; 7: any other)
    char LastKind = 0;
    int LastOffset = 0;
    uint8_t LastValue = 0;
    // The last step as "W2=22" or "R1".
    [[nodiscard]] std::string Last() const {
        char b[16];
        std::snprintf(b, sizeof b, LastKind == 'W' ? "%c%d=%02X" : "%c%d", LastKind, LastOffset, LastValue);
        return b;
    }
    [[nodiscard]] static int Slot(int off) { return off >= 0 && off < 7 ? off : 7; }
    int64_t& Count(char kind, int off) { return Counts[kind == 'W'][Slot(off)]; }
    // "R1=4194294 R4=... W3=13", the kinds that occurred.
    [[nodiscard]] std::string CountsText() const {
        std::string text;
        for (int k = 0; k < 2; ++k)
            for (int off = 0; off < 8; ++off)
                if (Counts[k][off])
                    text += (text.empty() ? "" : " ") + std::string(1, "RW"[k]) + std::to_string(off) + "=" +
                            std::to_string(Counts[k][off]);
        return text;
    }
};

// Hands every access on to the emulated port one at a time and notes it: kind, register offset, byte.
// It can fail one access instead, before making it: a refusal of direct access or a failing port.
class TTracingPort : public TPortIo {
public:
    TTracingPort(TPortIo& inner, uint16_t base, TTrace& trace) : Inner(inner), Base(base), Trace(trace) {}
    void Open(uint16_t base) override { Inner.Open(base); }
    uint8_t Read(uint16_t port) override {
        Fault('R', port);
        const uint8_t v = Inner.Read(port);
        Note('R', port, v);
        return v;
    }
    void Write(uint16_t port, uint8_t value) override {
        Fault('W', port);
        Inner.Write(port, value);
        Note('W', port, value);
    }
    [[nodiscard]] bool NeedsSettling() const override { return false; }

    void Fault(char kind, uint16_t port) {
        if (kind != FailKind || port - Base != FailOffset || Trace.Count(kind, FailOffset) + 1 != FailAt)
            return;
        FailKind = 0;
        if (Refuse) throw TPrivilegedInstruction("refused");
        throw TDeviceError("Parallel port gone.");
    }
    void Note(char kind, uint16_t port, uint8_t v) {
        const int off = port - Base;
        Trace.Digest.Add(static_cast<uint8_t>(kind));
        Trace.Digest.Add(static_cast<uint8_t>(off));
        Trace.Digest.Add(static_cast<uint8_t>(off >> 8));
        Trace.Digest.Add(v);
        ++Trace.Count(kind, off);
        Trace.LastKind = kind;
        Trace.LastOffset = off;
        Trace.LastValue = v;
    }
    TPortIo& Inner;
    uint16_t Base;
    TTrace& Trace;
    // The FailAt-th access of that kind at that offset ('R', 0: data line reads) fails, once.
    char FailKind = 0;
    int FailOffset = 0;
    int64_t FailAt = 0;
    bool Refuse = false;
};

// Hands every call on to the emulated chip; notes each transfer's size and bytes and each read's size.
class TTracingFtdi : public TFtdiApi {
public:
    explicit TTracingFtdi(TFtdiApi& inner) : Inner(inner) {}
    int DeviceCount(uint32_t& count) override { return Inner.DeviceCount(count); }
    int DescriptionByIndex(uint32_t i, std::string& d) override { return Inner.DescriptionByIndex(i, d); }
    int OpenByDescription(const std::string& d) override { return Inner.OpenByDescription(d); }
    int SetLatencyTimer(uint8_t ms) override { return Inner.SetLatencyTimer(ms); }
    int SetBitMode(uint8_t mask, uint8_t mode) override { return Inner.SetBitMode(mask, mode); }
    int SetTimeouts(uint32_t r, uint32_t w) override { return Inner.SetTimeouts(r, w); }
    int GetQueueStatus(uint32_t& bytes) override { return Inner.GetQueueStatus(bytes); }
    int Write(const uint8_t* data, uint32_t size, uint32_t& written) override {
        Size('W', size);
        for (uint32_t i = 0; i < size; ++i)
            Digest.Add(data[i]);
        Bytes += size;
        return Inner.Write(data, size, written);
    }
    int Read(uint8_t* data, uint32_t size, uint32_t& got) override {
        Size('R', size);
        return Inner.Read(data, size, got);
    }
    int Close() override { return Inner.Close(); }

    void Size(char kind, uint32_t n) {
        Digest.Add(static_cast<uint8_t>(kind));
        for (int i = 0; i < 4; ++i)
            Digest.Add(static_cast<uint8_t>(n >> (8 * i)));
        ++(kind == 'R' ? Reads : Writes);
    }
    [[nodiscard]] std::string CountsText() const {
        return "R=" + std::to_string(Reads) + " W=" + std::to_string(Writes) +
               " bytes=" + std::to_string(Bytes);
    }
    TFtdiApi& Inner;
    TDigest Digest;
    int64_t Reads = 0, Writes = 0, Bytes = 0;
};

struct TTrafficCase {
    TWire Wire;
    bool SA;
    int SizeCode;
    uint64_t Digest;    // of the traffic as the register-at-a-time transports made it
    const char* Counts; // steps per kind and register offset, or transfers and bytes
};

void PrintTo(const TTrafficCase& c, std::ostream* os) {
    *os << WireName(c.Wire) << (c.SA ? " SA" : " TA") << " size code " << c.SizeCode;
}

// An emulated rig over one wire whose capture is complete in the device: the next tick reads it back.
struct TReadBackRig : TEmulatedRig {
    TReadBackRig(TWire wire, bool sa, int sizeCode)
        : TEmulatedRig(wire, sa ? TDeviceModel::FirmwareSA : TDeviceModel::FirmwareTA) {
        A().PollTick();
        EXPECT_EQ(A().State, Ready);
        TriggerSettings t;
        t.SizeCode = static_cast<uint8_t>(sizeCode);
        t.EnableMask = 0xFFFF;
        t.ValueMask = 0x1234;
        A().SetTriggerSettings(t);
        A().StartCapture();
        for (int i = 0; i < 10 && A().State != RunningFlagged; ++i)
            A().PollTick();
        EXPECT_EQ(A().State, RunningFlagged);
    }
    // The parallel port's tick through these back ends, the emulated port's own ones again after it.
    void TickThrough(TPortIo& driver, TPortIo& direct) {
        Transports.Lpt().SetBackEnds(&driver, &direct);
        A().PollTick();
        Transports.Lpt().SetBackEnds(&Port(), &Port());
    }
    [[nodiscard]] uint16_t Base() { return Transports.Lpt().BaseAddress; }
};

// The read-back tick of one capture, traced from the version read to the closing writes.
std::string TraceReadBack(const TTrafficCase& c, TDigest& digest) {
    TReadBackRig rig(c.Wire, c.SA, c.SizeCode);
    std::string counts;
    if (c.Wire == TWire::Usb) {
        TTracingFtdi ftdi(rig.Ftdi());
        rig.Transports.Usb().SetApi(&ftdi);
        rig.A().PollTick();
        rig.Transports.Usb().SetApi(&rig.Ftdi());
        digest = ftdi.Digest;
        counts = ftdi.CountsText();
    } else {
        TTrace trace;
        TTracingPort port(rig.Port(), rig.Base(), trace);
        rig.TickThrough(port, port);
        digest = trace.Digest;
        counts = trace.CountsText();
    }
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_TRUE(rig.Errors.empty());
    EXPECT_EQ(rig.A().SampleCount, 1048575 - rig.Model().RecordStart());
    return counts;
}

class ReadBackTraffic : public ::testing::TestWithParam<TTrafficCase> {};

TEST_P(ReadBackTraffic, IsTheRegisterAtATimeSequence) {
    const TTrafficCase& c = GetParam();
    TDigest digest;
    // The counts tell where a changed digest comes from.
    EXPECT_EQ(TraceReadBack(c, digest), c.Counts);
    EXPECT_EQ(digest.Value, c.Digest) << std::hex << "0x" << digest.Value;
}

// R4/W4: EPP data cycles, R1: the time-out flag, W3: address cycles, W2/W0/R0: PS/2 steps on the control
// and data lines; R/W: USB reads and transfers.
const TTrafficCase TrafficCases[] = {
    {TWire::Epp, false, 0, 0x14454c0975015699ull, "R1=4194294 R4=4194283 W3=13 W4=11"},
    {TWire::Epp, true, 30, 0x8a68b4e81039a172ull, "R1=4169756 R4=4161567 W3=6 W4=8189"},
    {TWire::Ps2, false, 0, 0x2dd8148dfdf8ac5bull, "R0=4194283 W0=24 W2=12582944"},
    {TWire::Ps2, true, 30, 0x93c7bc3c9b91ddd9ull, "R0=4161567 W0=8195 W2=12525664"},
    {TWire::Usb, false, 0, 0x8adc06556e162ab0ull, "R=686 W=690 bytes=8392381"},
    {TWire::Usb, true, 30, 0x35541c27792c48dbull, "R=681 W=688 bytes=8348374"},
};

INSTANTIATE_TEST_SUITE_P(Wires, ReadBackTraffic, ::testing::ValuesIn(TrafficCases), [](const auto& info) {
    return std::string(WireName(info.param.Wire)) + (info.param.SA ? "_SA_" : "_TA_") +
           std::to_string(info.param.SizeCode);
});

// Direct access refused in the middle of the words: the driver goes on from the refused step, and the wire
// carries the same traffic as through the driver alone.
TEST(ReadBackTraffic, DirectAccessRefusedHalfWayGoesOnThroughTheDriver) {
    for (const TTrafficCase& c : {TrafficCases[0], TrafficCases[2]}) {
        TReadBackRig rig(c.Wire, c.SA, c.SizeCode);
        TTrace trace;
        TTracingPort driver(rig.Port(), rig.Base(), trace), direct(rig.Port(), rig.Base(), trace);
        direct.FailKind = c.Wire == TWire::Epp ? 'R' : 'W';
        direct.FailOffset = c.Wire == TWire::Epp ? 1 : 2;
        direct.FailAt = 1234567;
        direct.Refuse = true;
        rig.Transports.Lpt().DirectIO = true;
        rig.TickThrough(driver, direct);
        const std::string wire = WireName(c.Wire);
        EXPECT_EQ(trace.Digest.Value, c.Digest) << wire;
        EXPECT_EQ(rig.Errors,
                  std::vector<std::string>{std::string(TLptTransport::PrivilegedText) + "\nrefused"})
            << wire << ": said once";
        EXPECT_TRUE(rig.Transports.Lpt().DriverForced) << wire;
        EXPECT_EQ(rig.A().SampleCount, 1048575 - rig.Model().RecordStart()) << wire;
    }
}

// A port that fails in the middle of the words: no step after the failing one, the failure convention, and
// the words that came whole before it stay in the buffer.
TEST(ReadBackTraffic, PortFailingHalfWayEndsTheReadBackAtThatStep) {
    for (const TWire wire : {TWire::Epp, TWire::Ps2}) {
        TReadBackRig rig(wire, false, 0);
        uint32_t* buffer = rig.A().SampleBuffer();
        std::fill_n(buffer, 1048576, 0xDEADBEEF);
        TTrace trace;
        TTracingPort port(rig.Port(), rig.Base(), trace);
        // The data reads of the tick: the version, the status, five status reads up to the mark, then the
        // words' bytes; the one failing is the third byte of word 99,999.
        port.FailKind = 'R';
        port.FailOffset = wire == TWire::Epp ? 4 : 0;
        port.FailAt = 7 + 4 * 99999 + 3;
        rig.TickThrough(port, port);
        const std::string name = WireName(wire);
        EXPECT_EQ(rig.Errors, std::vector<std::string>{"Parallel port gone."}) << name;
        EXPECT_TRUE(rig.A().CommFailed) << name;
        EXPECT_EQ(rig.A().SampleCount, 1) << name;
        EXPECT_EQ(rig.A().State, Ready) << name;
        EXPECT_EQ(trace.Count('R', wire == TWire::Epp ? 4 : 0), port.FailAt - 1) << name;
        // The last step made: the time-out check of the data cycle before, or the failing read's strobe.
        EXPECT_EQ(trace.Last(), wire == TWire::Epp ? "R1" : "W2=22") << name;
        int32_t whole = 0;
        while (whole < 1048576 && buffer[whole] != 0xDEADBEEF)
            ++whole;
        EXPECT_EQ(whole, 99999) << name;
        for (int32_t j = 1; j < whole; ++j)
            ASSERT_EQ(buffer[j], buffer[0] + static_cast<uint32_t>(j)) << name << " " << j;
        rig.A().PollTick();
        EXPECT_EQ(rig.A().State, NotDetected) << name;
    }
}
} // namespace
