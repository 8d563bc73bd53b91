// TEmulatedFtdi: command streams sent in large transfers against the same bytes sent one at a time.
#include "device/emulator/TEmulatedFtdi.h"
#include "device/McuHostBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// An emulated bridge in MCU mode in front of a capture that is complete and opened for USB, in read mode.
struct TChip {
    TChip() : Model(&Counter), Ftdi(Model) {
        Ftdi.OpenByDescription(Ftdi.Descriptions.front());
        Ftdi.SetBitMode(0, Mcu::BitModeMcu);
        Model.Write(0, 0x40);
        Model.Write(0, 0x80);
        for (int i = 0; i < 3; ++i)
            (void)Model.Read(3); // instant time: waiting, triggered, complete
        Model.Write(4, Reg::ReadBackUsb, TDeviceModel::TBus::Usb);
        Model.Write(0, 0x10, TDeviceModel::TBus::Usb);
    }
    // Sends data in transfers of chunk bytes (0: all at once).
    void Send(const std::vector<uint8_t>& data, std::size_t chunk) {
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t n = chunk ? std::min(chunk, data.size() - at) : data.size() - at;
            uint32_t written = 0;
            ASSERT_EQ(Ftdi.Write(data.data() + at, static_cast<uint32_t>(n), written), 0);
            ASSERT_EQ(written, n);
            at += n;
        }
    }
    std::vector<uint8_t> Take(uint32_t size) {
        std::vector<uint8_t> b(size);
        uint32_t got = 0;
        EXPECT_EQ(Ftdi.Read(b.data(), size, got), 0);
        b.resize(got);
        return b;
    }
    [[nodiscard]] uint32_t Queued() {
        uint32_t n = 0;
        EXPECT_EQ(Ftdi.GetQueueStatus(n), 0);
        return n;
    }
    TCounterSource Counter;
    TDeviceModel Model;
    TEmulatedFtdi Ftdi;
};

std::vector<uint8_t> Repeat(std::vector<uint8_t> unit, int times) {
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(TEmulatedFtdiStream, AnswersAsByteByByte) {
    const std::vector<uint8_t> word = {0x90, 0, 0x90, 0, 0x90, 0, 0x90, 0};
    const std::vector<uint8_t> withStatus = {0x90, 0, 0x90, 0, 0x90, 0, 0x90, 0, 0x90, 3};
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
    };
    const Case cases[] = {
        {"read-back batch", Join({{0x91, 0x01, 0}, Repeat(word, 300), {0x87}})},
        {"batch with status", Join({{0x91, 0x01, 0}, Repeat(withStatus, 120), {0x87}})},
        {"answers held until send-immediate",
         Join({{0x91, 0x01, 1}, Repeat(word, 5), {0x87}, Repeat(word, 3)})},
        {"reads at the write page float",
         Join({{0x93, 0x00, 5, 0x11}, Repeat(word, 4), {0x91, 0x01, 3}, word, {0x87}})},
        {"short write then reads",
         Join({{0x91, 0x01, 0, 0x93, 0x00, 0, 0x20, 0x92, 0, 0x20, 0x91, 0x01, 0}, word, {0x87}})},
        {"invalid commands between runs", Join({{0x91, 0x01, 0}, word, {0xAA}, word, {0xAB}, word})},
        {"a read of an odd register byte",
         Join({{0x91, 0x01, 0, 0x90, 0x90, 0x90, 0x87, 0x90, 0}, word, {0x87}})},
    };
    for (const Case& c : cases)
        for (const std::size_t chunk : {std::size_t(0), std::size_t(3), std::size_t(7), std::size_t(64)}) {
            const std::string what = std::string(c.name) + ", transfers of " + std::to_string(chunk);
            TChip fast, slow;
            fast.Send(c.stream, chunk);
            slow.Send(c.stream, 1);
            EXPECT_EQ(fast.Queued(), slow.Queued()) << what;
            EXPECT_EQ(fast.Model.RegisterReads, slow.Model.RegisterReads) << what;
            EXPECT_EQ(fast.Model.ReadAddress(), slow.Model.ReadAddress()) << what;
            // A late byte and a lost one on the way, then the rest.
            for (TChip* chip : {&fast, &slow}) {
                chip->Ftdi.LateByte(1);
                chip->Ftdi.ShortRead(2);
            }
            for (const uint32_t size : {5u, 9u, 100000u, 100000u})
                EXPECT_EQ(fast.Take(size), slow.Take(size)) << what << ", read of " << size;
            // The held answers follow once sent.
            fast.Send({0x87}, 0);
            slow.Send({0x87}, 0);
            EXPECT_EQ(fast.Take(100000), slow.Take(100000)) << what << ", after send-immediate";
        }
}

TEST(TEmulatedFtdiStream, ReadBackBatchAnswersTheMemoryBytesInOrder) {
    TChip chip;
    const std::vector<uint8_t> word = {0x90, 0, 0x90, 0, 0x90, 0, 0x90, 0};
    chip.Send(Join({{0x91, 0x01, 0}, Repeat(word, 2), {0x87}}), 0);
    // Nine reads of register 0: the bytes of words 0 and 1 low byte first, then word 2's first.
    const std::vector<uint8_t> got = chip.Take(100);
    ASSERT_EQ(got.size(), 9u);
    const uint32_t* m = chip.Model.Memory();
    // After the USB opening of a capture that skips nothing the read address shows its own word.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(got[i], static_cast<uint8_t>(m[i / 4] >> (8 * (i % 4)))) << i;
}
} // namespace
