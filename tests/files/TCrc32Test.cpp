// The zip CRC-32: the known check value, and the folded form against the table's on lengths, offsets and
// splits around its 16- and 64-byte steps.
#include "files/uCrc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(Crc32, GivesTheKnownCheckValueEitherWay) {
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    EXPECT_EQ(Crc32Bytewise(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(0, text, 0), 0u);
    // A kibibyte of zeros reaches the folded form; its CRC as any zip tool gives it.
    const std::vector<uint8_t> zeros(1 << 10, 0);
    EXPECT_EQ(Crc32(0, zeros.data(), zeros.size()), 0xEFB5AF2Eu);
}

TEST(Crc32, FoldedMatchesTheTableOnEveryLengthOffsetAndSplit) {
    std::mt19937 random(7);
    std::vector<uint8_t> data((1 << 20) + 64);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    const std::size_t lengths[] = {255,  256,  257,  271,  319,  320,       321,   1000,
                                   1023, 1024, 1039, 1151, 1152, 4096 + 13, 65536, 1 << 20};
    for (const std::size_t n : lengths)
        for (std::size_t offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(testing::Message() << n << " bytes at " << offset);
            const uint8_t* p = data.data() + offset;
            const uint32_t whole = Crc32Bytewise(0, p, n);
            EXPECT_EQ(Crc32(0, p, n), whole);
            // Carried over two runs, split anywhere, and from a register other than the start.
            for (const std::size_t split : {std::size_t(1), std::size_t(17), n / 2, n - 1})
                EXPECT_EQ(Crc32(Crc32(0, p, split), p + split, n - split), whole) << "split " << split;
            EXPECT_EQ(Crc32(0x12345678u, p, n), Crc32Bytewise(0x12345678u, p, n));
        }
}

TEST(Crc32, SeesEveryChangedBit) {
    std::vector<uint8_t> data(4096, 0x5A);
    const uint32_t clean = Crc32(0, data.data(), data.size());
    for (const std::size_t at : {std::size_t(0), std::size_t(15), std::size_t(64), std::size_t(4095)})
        for (int bit = 0; bit < 8; ++bit) {
            data[at] ^= uint8_t(1 << bit);
            EXPECT_NE(Crc32(0, data.data(), data.size()), clean) << at << ":" << bit;
            data[at] ^= uint8_t(1 << bit);
        }
}

} // namespace
