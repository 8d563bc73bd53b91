// Number and time texts: the tables of every helper.
#include "core/uUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The trailing blank belongs to the text, even for 0, so a unit can follow directly. The smallest
// int64_t has no positive counterpart in its type, so code that negated it before splitting off
// the groups would overflow on the last row.
TEST(uUtils, FormatGrouped) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {{0, "0 "},
                 {100, "100 "},
                 {999, "999 "},
                 {1000, "1 000 "},
                 {-1000, "-1 000 "},
                 {-1234567, "-1 234 567 "},
                 {std::numeric_limits<int64_t>::min(), "-9 223 372 036 854 775 808 "}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatGrouped(c.n), c.text) << c.n;
}

// The prefix moves up only above 1000, so 1000 stays "1000.00" while 1000.001 becomes "1.00K". It
// is chosen before rounding, which is why 999.999 gives "1000.00" and not "1.00K". The double
// nearest 1.005 lies slightly below it, yet the text is "1.01", because rounding starts from the
// 15-digit decimal. A value that rounds to zero loses its minus sign.
TEST(uUtils, FormatSI) {
    const struct {
        int decimals;
        double x;
        const char* text;
    } cases[] = {
        {2, 0, "0.00"},
        {2, 0.00001234, "12.34u"},
        {2, 1500, "1.50K"},
        {2, 1000, "1000.00"},
        {2, 1000.001, "1.00K"},
        {2, -0.5, "-500.00m"},
        {2, 999.999, "1000.00"},
        {2, 1e-8, "10.00n"},
        {4, 100e6, "100.0000M"},
        {1, 0.125, "125.0m"},
        {2, 0.0015, "1.50m"},
        {0, 2.5, "3"},
        {2, 1.005, "1.01"},
        {6, 1e-18, "1.000000a"},
        {2, 1e21, "1000.00E"},
        {2, 5e-7, "500.00n"},
        // Beyond the prefix table the outermost letter stays.
        {2, 1e-21, "0.00a"},
        {2, 1e24, "1000000.00E"},
        {2, -1e-22, "0.00a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSI(c.decimals, c.x), c.text) << c.x;
    EXPECT_EQ(FormatSI(2, std::numeric_limits<double>::infinity()), "infE");
}

// The digits every fixed and SI text starts from, against the standard conversion: edges of the decades
// and of the range the product takes, near halves, and many times of samples at common rates.
TEST(uUtils, SignificantDigits15AreThoseOfToChars) {
    const auto expected = [](double a) {
        // With precision 14 the buffer reads like "1.23450000000000e+02": one digit, the point, 14
        // digits, then 'e' at index 16 and the signed exponent from index 17. to_chars writes no
        // terminator, and atoi needs one.
        char buf[40];
        *std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14).ptr = '\0';
        return std::string(1, buf[0]) + std::string(buf + 2, 14) + " " + std::to_string(std::atoi(buf + 17));
    };
    const auto actual = [](double a) {
        char digits[15];
        // None of the values below has the exponent 99, so a call that left exp10 unset would fail
        // the comparison.
        int exp10 = 99;
        SignificantDigits15(a, digits, exp10);
        return std::string(digits, 15) + " " + std::to_string(exp10);
    };
    // Values just under a power of ten test the carry: the double below 10 rounds at 15 digits to
    // 1 and fourteen zeros, and its exponent must go from 0 to 1.
    std::vector<double> values = {0,
                                  1,
                                  std::nextafter(1.0, 0.0),
                                  9.999999999999999,
                                  9.9999999999999995,
                                  std::nextafter(10.0, 0.0),
                                  10,
                                  99999999.99999999,
                                  std::nextafter(1e8, 0.0),
                                  1e8,
                                  1.000000000000005,
                                  1.0000000000000051,
                                  1.0000000000000049,
                                  2.5,
                                  123.45,
                                  1.2345,
                                  0.5,
                                  1e-300,
                                  1e300,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max()};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        // The rate changes with each step and the unit factor below after six, so 24 steps in a
        // row meet all 24 pairs.
        const double rate = std::array{1e8, 1e6, 33e6, 9600.0, 1e10, 3.0}[std::size_t(i % 6)];
        const double t = double(int64_t(rng() % 40000000) - 20000) / rate; // a sample's time
        values.push_back(std::fabs(t) * std::array{1.0, 1e3, 1e6, 1e9}[std::size_t(i / 6 % 4)]);
        // The shift leaves 53 bits, which a double holds exactly, and ldexp only moves the
        // exponent.
        values.push_back(std::ldexp(double(rng() >> 11), int(rng() % 80) - 60)); // any bits
    }
    for (const double a : values)
        ASSERT_EQ(actual(a), expected(a)) << a;
}

// The exponent counts thousands and brings the value between 10 and 10000: 9.99 becomes 9990 at
// -1, and 10001 becomes 10.001 at 1. It stops at -6 and 6.
TEST(uUtils, SIExponent) {
    const struct {
        double x;
        int e;
    } cases[] = {{0, 0},      {10, 0},   {9.99, -1}, {10000, 0}, {10001, 1},
                 {1e-30, -6}, {1e30, 6}, {-0.5, -1}, {5e-9, -4}, {5e-6, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(SIExponent(c.x), c.e) << c.x;
}

// The caller fixes the prefix, and the value is rounded to a whole number of that unit. Ties go to
// even, unlike in FormatSI, where 2.5 becomes "3". Zero drops the prefix.
TEST(uUtils, FormatScaled) {
    EXPECT_EQ(FormatScaled(-2, 0.000012), "12 us");
    EXPECT_EQ(FormatScaled(-3, 0.0000015), "1 500 ns");
    EXPECT_EQ(FormatScaled(3, 0), "0 s");
    EXPECT_EQ(FormatScaled(0, 2.5), "2 s"); // ties to even
    EXPECT_EQ(FormatScaled(0, 3.5), "4 s");
    EXPECT_EQ(FormatScaled(1, 12345), "12 Ks");
    EXPECT_EQ(FormatScaled(-1, -0.25), "-250 ms");
}

// Steps run 1, 2, 5, 10 and so on, taking the smallest that fits at most ten whole times: 54 / 5
// is 10, but 55 / 5 is 11 and moves on to 10.
TEST(uUtils, GridStep) {
    const struct {
        int64_t n, step;
    } cases[] = {{-5, 1},  {10, 1},   {11, 2},   {21, 2},   {22, 5},    {54, 5},
                 {55, 10}, {109, 10}, {110, 20}, {219, 20}, {1000, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(GridStep(c.n), c.step) << c.n;
}

// Hex and octal widths round up to whole digits: 8 bits need three octal digits, 5 bits two hex
// digits.
TEST(uUtils, NumberTexts) {
    EXPECT_EQ(BinText(0, 4, true), "0");
    EXPECT_EQ(BinText(0, 4, false), "0000");
    EXPECT_EQ(BinText(5, 0, false), "");
    EXPECT_EQ(BinText(0b0101, 4, true), "101");
    EXPECT_EQ(BinText(0xFF, 3, false), "111"); // bits at and above digits are ignored
    EXPECT_EQ(BinText(0x80000000u, 32, true), "1" + std::string(31, '0'));
    EXPECT_EQ(HexText(0xABC, 12), "ABC");
    EXPECT_EQ(HexText(0, 8), "00");
    EXPECT_EQ(HexText(0x1F, 5), "1F");
    EXPECT_EQ(HexText(0xFFFFFFFFu, 32), "FFFFFFFF");
    EXPECT_EQ(HexText(1, 0), "");
    EXPECT_EQ(OctText(5, 1), "5");
    EXPECT_EQ(OctText(0, 8), "000");
    EXPECT_EQ(OctText(0xFFFFFFFFu, 32), "37777777777");
}

// A character that is no digit counts as zero but keeps its place, so "1 1" reads as binary 101.
TEST(uUtils, Parsers) {
    EXPECT_EQ(HexToInt("1g"), 16u);
    EXPECT_EQ(HexToInt("aBc"), 0xABCu);
    EXPECT_EQ(HexToInt("123456789"), 0x23456789u); // only the last eight digits count
    EXPECT_EQ(BinToInt(""), 0u);
    EXPECT_EQ(BinToInt("1 1"), 5u);
    EXPECT_EQ(BinToInt("1012"), 10u);
    EXPECT_EQ(OctToInt("17"), 15u);
    EXPECT_EQ(OctToInt("19"), 8u);
}

// Log2Int works on the magnitude and maps 0 to 0. RoundHalfEven has to limit 1e300 itself, since
// converting a double outside the range of int64_t is undefined.
TEST(uUtils, ZoomTrackBarIntegers) {
    const struct {
        int32_t n, log2;
    } logs[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {1024, 10}, {-8, 3}, {std::numeric_limits<int32_t>::min(), 31}};
    for (const auto& c : logs)
        EXPECT_EQ(Log2Int(c.n), c.log2) << c.n;
    EXPECT_EQ(Pow2(-3), 1);
    EXPECT_EQ(Pow2(0), 1);
    EXPECT_EQ(Pow2(10), 1024);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int64_t>::max());
}

} // namespace
