// What the device sees of a whole read-back over each wire: every port step or USB transfer, folded into a
// digest and counted, against the traffic of the register-at-a-time transports.
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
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

// Hands every access on to the emulated port one at a time and notes it: kind, register offset, byte.
class TTracingPort : public TPortIo {
public:
    explicit TTracingPort(TPortIo& inner, uint16_t base) : Inner(inner), Base(base) {}
    void Open(uint16_t base) override { Inner.Open(base); }
    uint8_t Read(uint16_t port) override {
        const uint8_t v = Inner.Read(port);
        Note('R', port, v);
        return v;
    }
    void Write(uint16_t port, uint8_t value) override {
        Inner.Write(port, value);
        Note('W', port, value);
    }
    [[nodiscard]] bool NeedsSettling() const override { return false; }

    void Note(char kind, uint16_t port, uint8_t v) {
        const int off = port - Base;
        Digest.Add(static_cast<uint8_t>(kind));
        Digest.Add(static_cast<uint8_t>(off));
        Digest.Add(static_cast<uint8_t>(off >> 8));
        Digest.Add(v);
        ++Counts[std::string(1, kind) + std::to_string(off)];
    }
    TPortIo& Inner;
    uint16_t Base;
    TDigest Digest;
    std::map<std::string, int64_t> Counts;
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
        ++Counts[std::string(1, kind)];
    }
    TFtdiApi& Inner;
    TDigest Digest;
    int64_t Bytes = 0;
    std::map<std::string, int64_t> Counts;
};

struct TTrafficCase {
    TWire Wire;
    bool SA;
    int SizeCode;
    uint64_t Digest;    // of the traffic as the register-at-a-time transports made it
    const char* Counts; // steps per kind and register offset, or transfers and bytes
};

struct TTraffic {
    uint64_t Digest;
    std::map<std::string, int64_t> Counts;
};

// The read-back tick of one capture, traced from the version read to the closing writes.
TTraffic TraceReadBack(const TTrafficCase& c) {
    const TWire wire = c.Wire;
    const bool sa = c.SA;
    const int code = c.SizeCode;
    TEmulatedRig rig(wire, sa ? TDeviceModel::FirmwareSA : TDeviceModel::FirmwareTA);
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, Ready);
    TriggerSettings t;
    t.SizeCode = static_cast<uint8_t>(code);
    t.EnableMask = 0xFFFF;
    t.ValueMask = 0x1234;
    rig.A().SetTriggerSettings(t);
    rig.A().StartCapture();
    for (int i = 0; i < 10 && rig.A().State != RunningFlagged; ++i)
        rig.A().PollTick();
    EXPECT_EQ(rig.A().State, RunningFlagged);
    TTraffic out;
    if (wire == TWire::Usb) {
        TTracingFtdi ftdi(rig.Ftdi());
        rig.Transports.Usb().SetApi(&ftdi);
        rig.A().PollTick();
        rig.Transports.Usb().SetApi(&rig.Ftdi());
        out = {ftdi.Digest.Value, ftdi.Counts};
        out.Counts["bytes"] = ftdi.Bytes;
    } else {
        TTracingPort port(rig.Port(), rig.Transports.Lpt().BaseAddress);
        rig.Transports.Lpt().SetBackEnds(&port, &port);
        rig.A().PollTick();
        rig.Transports.Lpt().SetBackEnds(&rig.Port(), &rig.Port());
        out = {port.Digest.Value, port.Counts};
    }
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_TRUE(rig.Errors.empty());
    EXPECT_EQ(rig.A().SampleCount, 1048575 - rig.Model().RecordStart());
    return out;
}

class ReadBackTraffic : public ::testing::TestWithParam<TTrafficCase> {};

TEST_P(ReadBackTraffic, IsTheRegisterAtATimeSequence) {
    const TTrafficCase& c = GetParam();
    const TTraffic got = TraceReadBack(c);
    std::string counts;
    for (const auto& [k, n] : got.Counts)
        counts += (counts.empty() ? "" : " ") + k + "=" + std::to_string(n);
    // The counts tell where a changed digest comes from.
    EXPECT_EQ(counts, c.Counts);
    EXPECT_EQ(got.Digest, c.Digest) << std::hex << "0x" << got.Digest;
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
} // namespace
