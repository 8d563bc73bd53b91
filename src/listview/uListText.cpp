// Texts of the Text view's lines.
#include "uListText.h"

#include "core/TDisplayList.h"
#include "core/uUtils.h"

#include <cmath>

int ListColumnWidth(const TDisplayItem& row) {
    if (!row.IsGroup) return 1;
    const int w = row.Width;
    switch (row.Radix) {
    case 0:
        return w + 1;
    case 1:
        return (w + 2) / 3 + 1;
    case 2: {
        if (w < 1) return 1;
        // Digits of the largest value; w = 1 gives log10(1) = 0 and so one digit.
        const double largest = std::ldexp(1.0, w) - 1.0;
        return static_cast<int>(RoundHalfEven(std::log10(largest) + 0.5)) + 1;
    }
    case 3:
        return (w + 3) / 4 + 1;
    default:
        return 1;
    }
}

std::string PadLeft(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

namespace {
double Seconds(int64_t d, double sampleRate) {
    // A record without a known rate (none set yet) shows no time rather than an infinite one.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return 0;
    return static_cast<double>(d) / sampleRate;
}
} // namespace

std::string TriggerPrefix(int64_t d, double sampleRate) {
    return PadLeft(std::to_string(d), 10) + " (" + PadLeft(FormatSI(3, Seconds(d, sampleRate)), 10) + "s)  ";
}

std::string RelativePrefix(int64_t d, double sampleRate) {
    return "+" + PadLeft(std::to_string(d), 10) + " (+" + PadLeft(FormatSI(3, Seconds(d, sampleRate)), 10) +
           "s) ";
}
