// THWSetup: frequency texts, the hardware dialog's checks, port addresses and port value texts.
#include "THWSetup.h"

#include "core/uUtils.h"

#include <charconv>
#include <clocale>
#include <cmath>

char THWSetup::DecimalPoint() {
    const char* p = std::localeconv()->decimal_point;
    // Only the first byte of the locale's separator is used, and a missing or empty one gives a
    // point.
    return (p && *p) ? *p : '.';
}

// std::to_chars ignores the locale and writes a point, which is then replaced: 12500000 Hz with a
// comma separator gives "12,5".
std::string THWSetup::FrequencyText(double hz, char decimalPoint) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, hz / 1000000.0);
    std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
    for (auto& c : s)
        if (c == '.') c = decimalPoint;
    return s;
}

std::string THWSetup::NormalizeFrequencyText(const std::string& text, char decimalPoint) {
    std::string s = text;
    for (auto& c : s) {
        if (decimalPoint == '.' && c == ',')
            c = '.';
        else if (decimalPoint != '.' && c == '.')
            c = decimalPoint;
    }
    return s;
}

std::optional<double> THWSetup::FrequencyOfText(const std::string& text, char decimalPoint) {
    std::string s = text;
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    // The search above has already ruled out a text of spaces only, so a last non-space exists
    // here.
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (auto& c : s)
        if (c == decimalPoint) c = '.';
    // std::from_chars accepts a minus but no leading plus, so one plus is dropped.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12.5" passes, while "12.5x" stops early and gives nothing.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    // A clock must be a real rate: NaN, infinities and zero or less would poison every sample rate.
    const double hz = v * 1000000.0;
    if (!std::isfinite(hz) || hz <= 0) return std::nullopt;
    return hz;
}

std::string THWSetup::ValidationError(bool frequencyValid, int subversionIndex, bool saMode) {
    // The subversion is checked first, so it is the one named when both values are wrong.
    if (!saMode && (subversionIndex < 0 || subversionIndex >= SubversionCount)) return "subversion";
    if (!frequencyValid) return "frequency";
    return "";
}

// Gives the position in LptAddresses, so 0x278 is choice 1. LptAddress reverses this and returns
// the caller's own address for any choice outside 0 to 3.
int THWSetup::LptChoice(uint16_t base) {
    for (int i = 0; i < 4; ++i)
        if (LptAddresses[i] == base) return i;
    return LptOther;
}

uint16_t THWSetup::LptAddress(int choice, uint16_t other) {
    return (choice >= 0 && choice < 4) ? LptAddresses[choice] : other;
}

std::array<std::string, 5> THWSetup::PortTexts(bool saMode, uint32_t v) {
    // An SA device shows 16 bits only: 0x1234 gives 0x34 as byte 0 and 0x12 as byte 1, with dashes
    // for the upper two bytes.
    if (saMode)
        return {"    " + HexText(v & 0xFFFF, 16), BinText(v & 0xFF, 8, false),
                BinText((v >> 8) & 0xFF, 8, false), "--------", "--------"};
    return {HexText(v, 32), BinText(v & 0xFF, 8, false), BinText((v >> 8) & 0xFF, 8, false),
            BinText((v >> 16) & 0xFF, 8, false), BinText((v >> 24) & 0xFF, 8, false)};
}

std::array<std::string, 5> THWSetup::NotDetectedTexts() {
    return {"--------", "--------", "--------", "--------", "--------"};
}
