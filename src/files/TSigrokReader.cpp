// TSigrokReader: the metadata's key file read, the probes mapped to channels, samples packed or run-length.
#include "TSigrokReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace {
// Reads a capture's key file and then packs its raw sample bytes into the caller's array of 32-bit
// items. ReadMetadata comes first, since it sets the unit size and channel mask that Feed applies
// to every sample. Feed takes the data in chunks of any size, and Finish reports the counts.
// Samples are stored plainly until the array is full; if the channels in use fit 16 bits, they are
// then converted to run-length items in a second buffer. The plain samples stay untouched until
// Finish, so the reader can fall back to them when the runs do not fit either.
constexpr std::size_t MaxRun = 65536; // samples of one run-length item

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is dropped at the end so that lines ending in CR LF read like those
    // ending in LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<int64_t> Whole(std::string_view s) {
    s = Trim(s);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "12x" stops early and is refused, as are an empty text
    // and a value that overflows 64 bits.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// "1000000", "200 kHz", "1 MHz", "1.5 GHz", "10k": a rate in Hz; nothing when it is none.
std::optional<uint64_t> Rate(std::string_view s) {
    s = Trim(s);
    std::size_t i = 0;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'))
        ++i;
    if (i == 0) return std::nullopt;
    // strtod needs a terminated string, which a view into the metadata does not give.
    const std::string number(s.substr(0, i));
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    // The scan above takes any mix of digits and dots; for "1.2.3" strtod stops after "1.2", so
    // the text is refused.
    if (end != number.c_str() + number.size()) return std::nullopt;
    std::string_view unit = Trim(s.substr(i));
    if (unit.size() >= 2 && (unit.substr(unit.size() - 2) == "Hz" || unit.substr(unit.size() - 2) == "hz"))
        unit.remove_suffix(2);
    double scale = 1;
    if (unit == "k" || unit == "K")
        scale = 1e3;
    else if (unit == "M")
        scale = 1e6;
    else if (unit == "G")
        scale = 1e9;
    else if (!unit.empty())
        return std::nullopt;
    // "1.5 GHz" leaves the unit "G" and gives 1.5 * 1e9 = 1500000000. The bounds below keep the
    // conversion to uint64_t in range and refuse a rate that rounds to 0.
    const double hz = std::round(v * scale);
    if (!std::isfinite(hz) || hz < 1 || hz > 1e18) return std::nullopt;
    return static_cast<uint64_t>(hz);
}

// The key file's escapes (\s \n \t \r \\) undone; other backslashes stay.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        // Stepping past the escaped character here keeps an escaped backslash from starting
        // another escape: two backslashes followed by "s" give one backslash and "s", not a
        // backslash and a space.
        const char e = s[++i];
        if (e == 's' || e == 'n' || e == 't' || e == 'r' || e == '\\') {
            out += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : '\\';
        } else {
            out += '\\';
            out += e;
        }
    }
    return out;
}

// UTF-8 to the program's 8-bit texts (Latin-1; characters past it become '?'); nothing when not UTF-8.
std::optional<std::string> Latin1(std::string_view s) {
    static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : -1;
        if (extra < 0) return std::nullopt;
        // The shifted mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following
        // bytes. The bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9, which fits one Latin-1
        // character.
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) return std::nullopt;
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
        if (cp < Least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
} // namespace

// The array belongs to the caller, must hold capacity items and has to outlive the reader's use,
// as Finish still writes to it.
TSigrokReader::TSigrokReader(uint32_t* items, int32_t capacity) : FItems(items), FCapacity(capacity) {}

TSigrokReader::~TSigrokReader() = default;

// Collects the section's keys first and checks them afterwards, so their order in the text does
// not matter. On failure FError holds the reason, and FMeta may already be partly filled.
bool TSigrokReader::ReadMetadata(std::string_view text) {
    auto fail = [this](const std::string& why) {
        FError = "metadata: " + why;
        return false;
    };
    std::map<std::string, std::string, std::less<>> keys; // of [device 1]
    bool device = false, seen = false;
    int line = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const std::string_view l = Trim(raw);
        if (l.empty() || l[0] == '#') continue;
        if (l[0] == '[') {
            if (l.back() != ']') return fail("line " + std::to_string(line) + ": a section without ']'");
            device = l == "[device 1]";
            seen = seen || device;
            continue;
        }
        const auto eq = l.find('=');
        if (eq == std::string_view::npos) return fail("line " + std::to_string(line) + ": no '='");
        if (!device) continue;
        // A repeated key keeps its last value. The split is at the first '=', so a value may
        // contain more of them.
        keys[std::string(Trim(l.substr(0, eq)))] = std::string(Trim(l.substr(eq + 1)));
    }
    if (!seen) return fail("no [device 1] section");
    auto key = [&](std::string_view name) -> const std::string* {
        const auto it = keys.find(name);
        return it == keys.end() ? nullptr : &it->second;
    };
    const std::string* capture = key("capturefile");
    if (!capture || capture->empty()) return fail("no capturefile");
    FMeta.CaptureFile = *capture;
    const std::string* unit = key("unitsize");
    if (!unit) return fail("no unitsize");
    const auto unitSize = Whole(*unit);
    if (!unitSize || *unitSize < 1 || *unitSize > 8) return fail("unitsize " + *unit + " is not 1 to 8");
    FMeta.UnitSize = static_cast<int>(*unitSize);
    const int unitBits = FMeta.UnitSize * 8;
    if (const std::string* total = key("total probes")) {
        const auto n = Whole(*total);
        if (!n || *n < 0) return fail("total probes " + *total + " is not a count");
        if (*n > unitBits)
            return fail("total probes " + *total + " is more than a unit of " +
                        std::to_string(FMeta.UnitSize) + (FMeta.UnitSize == 1 ? " byte" : " bytes") +
                        " holds");
        FMeta.TotalProbes = static_cast<int>(*n);
    } else {
        return fail("no total probes");
    }
    if (const std::string* analog = key("total analog")) {
        const auto n = Whole(*analog);
        if (!n || *n < 0) return fail("total analog " + *analog + " is not a count");
        FMeta.TotalAnalog = static_cast<int>(std::min<int64_t>(*n, 1 << 20));
    }
    if (const std::string* rate = key("samplerate")) {
        const auto hz = Rate(*rate);
        // Rate refuses 0, but a plain "0" is accepted here and stored as rate 0, the same as a
        // missing samplerate.
        if (!hz && Trim(*rate) != "0") return fail("samplerate " + *rate + " is not a rate");
        FMeta.SampleRate = hz.value_or(0);
    }
    bool named = false;
    uint64_t probes = 0;
    for (const auto& [name, value] : keys) {
        if (name.rfind("probe", 0) != 0) continue;
        const auto n = Whole(std::string_view(name).substr(5));
        // The first digit must be 1 to 9, which excludes "probe0", "probe01" and negative numbers,
        // so the shift below starts at bit 0.
        if (!n || name.size() == 5 || name[5] < '1' || name[5] > '9') continue; // not probeN
        if (*n > FMeta.TotalProbes)
            return fail(name + " lies past total probes " + std::to_string(FMeta.TotalProbes));
        const auto text8 = Latin1(Unescape(value));
        if (!text8) return fail("the name of " + name + " is not UTF-8");
        named = true;
        probes |= uint64_t(1) << (*n - 1);
        if (*n <= 32) FMeta.Names[static_cast<std::size_t>(*n - 1)] = *text8;
    }
    // Without names every probe counts.
    if (!named && FMeta.TotalProbes > 0)
        probes = FMeta.TotalProbes == 64 ? ~uint64_t(0) : (uint64_t(1) << FMeta.TotalProbes) - 1;
    FMeta.Mask = static_cast<uint32_t>(probes);
    for (int b = 32; b < 64; ++b)
        if (probes & (uint64_t(1) << b)) ++FMeta.LeftOut;
    // A run-length item has 16 bits for the value, so no channel above the 16th may be in the
    // mask.
    FCanRunLength = (FMeta.Mask & 0xFFFF0000u) == 0;
    return true;
}

// Stores one masked sample, switching from plain to run-length storage when the array is full.
// Once FFull is set, further samples are dropped.
void TSigrokReader::Sample(uint32_t value) {
    if (FFull) return;
    if (!FRunLength) {
        if (FSamples < FCapacity) {
            FItems[FSamples++] = value;
            return;
        }
        if (!FCanRunLength || !StartRunLength()) {
            FTruncated = true;
            FFull = true;
            return;
        }
    }
    ++FSamples;
    uint32_t& last = FRuns[static_cast<std::size_t>(FRunCount - 1)];
    // The upper half holds the repeats after the first sample: three samples of 5 make 0x00020005.
    // At 65535 repeats the item is full, and an equal value starts a new one.
    if ((last & 0xFFFFu) == value && (last >> 16) < MaxRun - 1) {
        last += 1u << 16;
        return;
    }
    if (FRunCount == FCapacity) {
        // The changes do not fit either: the plain first samples stay.
        FRuns.reset();
        FRunLength = false;
        // FSamples has counted every sample seen in run-length form, so it goes back to the number
        // that FItems holds.
        FSamples = FCapacity;
        FTruncated = true;
        FFull = true;
        return;
    }
    FRuns[static_cast<std::size_t>(FRunCount++)] = value;
}

// Re-encodes the full plain array into a buffer of its own, leaving FItems as it was.
bool TSigrokReader::StartRunLength() {
    FRuns.reset(new uint32_t[static_cast<std::size_t>(FCapacity)]);
    FRunCount = 0;
    for (int32_t i = 0; i < FCapacity; ++i) {
        const uint32_t v = FItems[i];
        if (FRunCount > 0) {
            uint32_t& last = FRuns[static_cast<std::size_t>(FRunCount - 1)];
            if ((last & 0xFFFFu) == v && (last >> 16) < MaxRun - 1) {
                last += 1u << 16;
                continue;
            }
        }
        FRuns[static_cast<std::size_t>(FRunCount++)] = v;
    }
    FRunLength = true;
    // The plain room is full; the run-length items always fit it as they are no more than the samples.
    return true;
}

void TSigrokReader::Feed(const uint8_t* data, std::size_t size) {
    const auto unit = static_cast<std::size_t>(FMeta.UnitSize);
    if (unit == 0 || FFull) return;
    const uint32_t mask = FMeta.Mask;
    const std::size_t bytes = std::min<std::size_t>(unit, 4); // channels past 32 are left out
    auto value = [&](const uint8_t* p) {
        uint32_t v = 0;
        for (std::size_t b = 0; b < bytes; ++b)
            v |= uint32_t(p[b]) << (8 * b);
        return v & mask;
    };
    // Completes a sample split between chunks. With 2-byte units, chunks of 3 and 1 bytes give one
    // sample and a held byte, then the second sample.
    if (FPartialSize > 0) {
        const std::size_t n = std::min(size, unit - static_cast<std::size_t>(FPartialSize));
        std::memcpy(FPartial.data() + FPartialSize, data, n);
        FPartialSize += static_cast<int>(n);
        data += n;
        size -= n;
        if (static_cast<std::size_t>(FPartialSize) < unit) return;
        Sample(value(FPartial.data()));
        FPartialSize = 0;
    }
    const std::size_t whole = size / unit;
    std::size_t i = 0;
    // Plain samples while they fit, without the run-length checks.
    if (!FRunLength) {
        const auto room = static_cast<std::size_t>(std::max<int64_t>(0, FCapacity - FSamples));
        const std::size_t n = std::min(whole, room);
        uint32_t* out = FItems + FSamples;
        if (unit == 4 && mask == 0xFFFFFFFFu) {
            for (; i < n; ++i)
                out[i] = value(data + i * 4);
        } else {
            for (; i < n; ++i)
                out[i] = value(data + i * unit);
        }
        FSamples += static_cast<int64_t>(n);
    }
    // What did not fit plainly goes through Sample, which makes the switch to run-length or stops
    // at the limit.
    for (; i < whole && !FFull; ++i)
        Sample(value(data + i * unit));
    if (FFull) return;
    const std::size_t rest = size - whole * unit;
    std::memcpy(FPartial.data(), data + whole * unit, rest);
    FPartialSize = static_cast<int>(rest);
}

bool TSigrokReader::Finish(TSigrokResult& result) {
    // Left-over bytes are an error only if the reader was still accepting samples; after
    // truncation the tail does not matter.
    if (FPartialSize > 0 && !FFull) {
        FError = "the logic data ends inside a sample";
        return false;
    }
    result.Samples = FSamples;
    result.Truncated = FTruncated;
    result.RunLength = FRunLength;
    if (FRunLength) {
        // Only now are the plain samples overwritten, as no fallback to them can follow. Count is
        // the number of items used, while Samples is the number of samples they stand for.
        std::copy_n(FRuns.get(), FRunCount, FItems);
        result.Count = FRunCount;
    } else {
        result.Count = static_cast<int32_t>(std::min<int64_t>(FSamples, FCapacity));
    }
    return true;
}
