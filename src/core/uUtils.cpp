// Number and time texts: fixed tables and digit-by-digit conversions.
#include "uUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace {
// Entry i stands for 1000^(i - 6), so index 6 is the empty prefix and an exponent is looked up at
// exponent - MinExponent. The table and the two bounds below must change together.
constexpr const char* Prefixes[13] = {"a", "f", "p", "n", "u", "m", "", "K", "M", "G", "T", "P", "E"};
constexpr int MinExponent = -6;
constexpr int MaxExponent = 6;
} // namespace

bool IsValidSampleRate(double rate) {
    return rate >= MinSampleRate && rate <= MaxSampleRate; // false for NaN
}

int64_t RoundHalfEven(double x) {
    // Converting NaN or an out-of-range double to an integer is undefined, so those cases are
    // answered before the cast.
    if (std::isnan(x)) return 0;
    const double r = std::nearbyint(x); // the default rounding mode is to nearest, ties to even
    // The limit is exactly 2^63. The largest int64_t has no exact double, so 2^63 itself must
    // already saturate here.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

std::string SIPrefix(int exponent) {
    if (exponent < MinExponent) exponent = MinExponent;
    if (exponent > MaxExponent) exponent = MaxExponent;
    return Prefixes[exponent - MinExponent];
}

// Writes bits from digits - 1 down to 0. Value 5 with 8 digits gives "00000101", or "101" when
// leading zeros are suppressed; bit 0 is written in either case, so zero gives "0".
std::string BinText(uint32_t value, int digits, bool suppressLeadingZeros) {
    std::string s;
    bool suppress = suppressLeadingZeros;
    for (int i = digits - 1; i >= 0; --i) {
        // Positions past bit 31 read as 0, because shifting a 32-bit value that far is undefined.
        const bool set = i < 32 && ((value >> i) & 1u);
        if (set) {
            s += '1';
            suppress = false;
        } else if (!suppress || i == 0) {
            s += '0';
        }
    }
    return s;
}

namespace {
std::string DigitsText(uint32_t value, int bits, int bitsPerDigit) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    if (bits <= 0) return {};
    // Rounds up to whole digits: 8 bits in octal take (8 + 2) / 3 = 3 digits.
    const int count = (bits + bitsPerDigit - 1) / bitsPerDigit;
    std::string s(static_cast<std::size_t>(count), '0');
    uint64_t v = value;
    // Filled from the lowest digit backwards; value bits above the last digit are dropped.
    for (int i = count - 1; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = Digits[v & ((1u << bitsPerDigit) - 1)];
        v >>= bitsPerDigit;
    }
    return s;
}

// Never fails: a foreign character still takes a place, so "1x2" in base 16 gives 0x102. Long
// texts wrap modulo 2^32, and empty text gives 0.
uint32_t DigitsValue(const std::string& text, uint32_t base) {
    uint32_t r = 0;
    for (const char c : text) {
        uint32_t d = base; // not a digit of this base: counts as zero
        if (c >= '0' && c <= '9')
            d = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = uint32_t(c - 'a' + 10);
        r = r * base + (d < base ? d : 0);
    }
    return r;
}
} // namespace

std::string OctText(uint32_t value, int bits) {
    return DigitsText(value, bits, 3);
}
std::string HexText(uint32_t value, int bits) {
    return DigitsText(value, bits, 4);
}

// Any character other than '1' counts as a 0 bit, and past 32 characters only the last 32 matter.
uint32_t BinToInt(const std::string& text) {
    uint32_t r = 0;
    for (const char c : text)
        r = r * 2 + (c == '1' ? 1 : 0);
    return r;
}
uint32_t OctToInt(const std::string& text) {
    return DigitsValue(text, 8);
}
uint32_t HexToInt(const std::string& text) {
    return DigitsValue(text, 16);
}

std::string FormatGrouped(int64_t n) {
    const bool negative = n < 0;
    // Negated as unsigned, since the smallest int64_t has no positive counterpart.
    const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string s = negative ? "-" : "";
    // The first group takes the 1 to 3 digits left over, so 1234567 becomes "1 234 567 ". The
    // space after the last group stays, and FormatScaled relies on it to separate the unit.
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t i = 0; i < digits.size();) {
        const std::size_t len = i == 0 ? first : 3;
        s.append(digits, i, len);
        s += ' ';
        i += len;
    }
    return s;
}

void SignificantDigits15(double a, char* digits, int& exp10) {
    // From 1 to 10^8 the digits are a * 10^(14 - exp10) rounded to a whole number, which one product
    // gives to within 1/16 (below 10^15 a double's spacing is at most 1/8): exact, unless the product
    // lies near a half, where the full conversion decides.
    static constexpr double Pow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (a >= 1 && a < 1e8) {
        int e = 0;
        // Stops at e = 7 at the latest because a is below 10^8, which keeps both table indices in
        // range.
        while (a >= Pow10[e + 1])
            ++e;
        const double y = a * Pow10[14 - e];
        const double fraction = y - std::floor(y);
        if (fraction < 0.25 || fraction > 0.75) {
            auto m = static_cast<uint64_t>(std::nearbyint(y));
            if (m == 1000000000000000u) { // rounded up into the next decade: 1.00000000000000e(e+1)
                m /= 10;
                ++e;
            }
            for (int i = 14; i >= 0; --i, m /= 10)
                digits[i] = static_cast<char>('0' + m % 10);
            exp10 = e;
            return;
        }
    }
    char buf[40]; // d.dddddddddddddde+XX
    // to_chars writes no terminator, and the strchr and atoi below need one.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    *r.ptr = '\0';
    digits[0] = buf[0];
    // Skips the decimal point at buf[1]; digits receives 15 characters without a terminator.
    std::memcpy(digits + 1, buf + 2, 14);
    exp10 = std::atoi(std::strchr(buf, 'e') + 1);
}

void AppendFixed(std::string& out, double x, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(x)) {
        out += std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
        return;
    }
    // Take the value's 15 significant decimal digits first, so that binary noise such as
    // 1.2345 = 1.23449999... does not decide a tie, then round half away from zero.
    char mant[15];
    int exp10 = 0;
    SignificantDigits15(std::fabs(x), mant, exp10);
    // mant[k] has weight 10^(exp10 - k); keep those with weight >= 10^-decimals. The kept digits, as one
    // integer scaled by 10^decimals, are head (with a carry digit in front when rounding overflows)
    // followed by tailZeros zeros.
    const int keep = exp10 + 1 + decimals;
    char head[16];
    int headSize = 0, tailZeros = 0;
    // The first digit lies at or below the rounding place. 0.007 with 2 decimals has keep = 0 and
    // rounds up to one hundredth, while 0.0007 has keep = -1 and gives zero.
    if (keep <= 0) {
        head[headSize++] = (keep == 0 && mant[0] >= '5') ? '1' : '0';
    } else if (keep >= 15) {
        std::memcpy(head, mant, 15);
        headSize = 15;
        tailZeros = keep - 15;
    } else {
        // 9.996 with 2 decimals keeps 999 as "0999"; the dropped 6 carries through the nines to
        // "1000", printed as "10.00". The leading '0' also ends the carry loop.
        head[0] = '0'; // room for a carry
        std::memcpy(head + 1, mant, std::size_t(keep));
        headSize = keep + 1;
        if (mant[keep] >= '5') {
            int i = headSize - 1;
            while (head[i] == '9')
                head[i--] = '0';
            ++head[i];
        }
        if (head[0] == '0') {
            std::memmove(head, head + 1, std::size_t(keep));
            --headSize;
        }
    }
    const int size = headSize + tailZeros;
    const int lead = size < decimals + 1 ? decimals + 1 - size : 0; // zeros in front, up to "0.0..."
    const int total = lead + size;
    auto digit = [&](int k) { return k < lead ? '0' : (k - lead < headSize ? head[k - lead] : '0'); };
    bool allZero = true;
    for (int i = 0; i < headSize; ++i)
        if (head[i] != '0') allZero = false;
    // A value that rounds to zero gets no sign: -0.001 with 2 decimals gives "0.00".
    if (x < 0 && !allZero) out += '-';
    for (int k = 0; k < total - decimals; ++k)
        out += digit(k);
    if (decimals > 0) {
        out += '.';
        for (int k = total - decimals; k < total; ++k)
            out += digit(k);
    }
}

std::string FixedText(double x, int decimals) {
    std::string s;
    AppendFixed(s, x, decimals);
    return s;
}

void AppendFormatSI(std::string& out, int decimals, double x) {
    // Without this, zero would be scaled down to the smallest prefix.
    if (x == 0) {
        AppendFixed(out, 0, decimals);
        return;
    }
    const double sign = x < 0 ? -1.0 : 1.0;
    double a = std::fabs(x);
    int e = 0;
    // Outside the prefix table the value keeps the outermost letter.
    if (a < 1) {
        while (a < 1 && e > MinExponent) {
            --e;
            a *= 1000;
        }
    } else {
        // Exactly 1000 keeps its prefix, while 1500 becomes 1.5 with "K". The prefix is chosen
        // before rounding, so 999.999 with 2 decimals prints "1000.00".
        while (a > 1000 && e < MaxExponent) {
            ++e;
            a /= 1000;
        }
    }
    AppendFixed(out, sign * a, decimals);
    out += Prefixes[e - MinExponent];
}

std::string FormatSI(int decimals, double x) {
    std::string s;
    AppendFormatSI(s, decimals, x);
    return s;
}

// Scales to between 10 and 10000 where the table allows, so whole numbers keep at least two
// digits: 0.005 gives -2, which FormatScaled prints as "5 000 us".
int SIExponent(double x) {
    if (x == 0) return 0;
    double a = std::fabs(x);
    int e = 0;
    if (a < 10) {
        while (a < 10 && e > MinExponent) {
            --e;
            a *= 1000;
        }
    } else {
        while (a > 10000 && e < MaxExponent) {
            ++e;
            a /= 1000;
        }
    }
    return e;
}

std::string FormatScaled(int exponent, double x) {
    if (x == 0) return "0 s";
    double v = x;
    // At most one of the two loops runs, depending on the exponent's sign.
    for (int i = exponent; i < 0; ++i)
        v *= 1000;
    for (int i = 0; i < exponent; ++i)
        v /= 1000;
    return FormatGrouped(RoundHalfEven(v)) + SIPrefix(exponent) + "s";
}

// Finds the smallest 1-2-5 step that fits at most 10 whole times into n: 45 gives 5, and 1234 is
// cut to 12 at step 100, giving 200. Values up to 10, negatives included, give 1.
int64_t GridStep(int64_t n) {
    int64_t step = 1;
    while (n > 10) {
        if (n / 2 <= 10) return step * 2;
        if (n / 5 <= 10) return step * 5;
        n /= 10;
        step *= 10;
    }
    return step;
}

int32_t Log2Int(int32_t n) {
    // Widened first so that the smallest int32_t has an absolute value; it gives 31. The result is
    // rounded down (1000 gives 9), and 0 gives 0.
    int64_t a = std::llabs(static_cast<int64_t>(n));
    int32_t r = 0;
    while (a > 1) {
        a /= 2;
        ++r;
    }
    return r;
}

int64_t Pow2(int32_t n) {
    if (n <= 0) return 1;
    // 2^62 is the largest power of two an int64_t holds.
    if (n > 62) n = 62;
    return int64_t(1) << n;
}

std::string LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the local tm instead of a buffer shared between threads.
    localtime_r(&now, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
    return std::string(buf, n);
}
