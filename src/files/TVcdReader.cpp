// TVcdReader: words of the dump one by one, the record built from the times at the end.
#include "TVcdReader.h"

#include "core/uUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr std::array<bool, 256> Spaces = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\v', '\f'})
        t[c] = true;
    return t;
}();

inline bool IsSpace(char c) {
    return Spaces[static_cast<unsigned char>(c)];
}

std::string Quoted(std::string_view w) {
    constexpr std::size_t Shown = 40;
    return "'" + std::string(w.substr(0, Shown)) + (w.size() > Shown ? "...'" : "'");
}

// A decimal number with an optional fraction and exponent, or an infinity or NaN; the value is not needed.
bool IsReal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::string_view rest = t.substr(i);
    if (rest == "inf" || rest == "nan" || rest == "INF" || rest == "NaN" || rest == "NAN") return true;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

// The signal types that become channels.
bool IsSignalType(std::string_view type) {
    return type == "wire" || type == "reg" || type == "logic" || type == "integer";
}

// "1", "10" or "100" and a unit, written together or apart; the power of ten of the step.
std::optional<int> TimescaleExponent(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string number = text.substr(0, digits);
    const std::string unit = text.substr(digits);
    int e = 0;
    if (number == "1")
        e = 0;
    else if (number == "10")
        e = 1;
    else if (number == "100")
        e = 2;
    else
        return std::nullopt;
    static const char* const units[6] = {"s", "ms", "us", "ns", "ps", "fs"};
    for (int u = 0; u < 6; ++u)
        if (unit == units[u]) return e - 3 * u;
    return std::nullopt;
}

} // namespace

TVcdReader::TVcdReader(uint32_t* items, int32_t capacity) : FItems(items), FCapacity(capacity) {}

void TVcdReader::Fail(const std::string& reason) {
    if (FError.empty()) FError = "line " + std::to_string(FWordLine) + ": " + reason;
}

void TVcdReader::Feed(const char* data, std::size_t size) {
    std::size_t i = 0;
    if (!FCarry.empty()) {
        while (i < size && !IsSpace(data[i]))
            FCarry.push_back(data[i++]);
        if (FCarry.size() > MaxWord) {
            Fail("a word longer than " + std::to_string(MaxWord) + " characters");
            FCarry.clear();
        }
        if (i == size) return;
        Word(FCarry);
        FCarry.clear();
    }
    // The word and the line live in registers here; the scalar changes of one-character codes, most of a
    // dump, are taken on the spot.
    uint32_t word = FWord;
    int64_t line = FLine;
    const auto fastNow = [this] {
        return FChangedAtTime && !FPending && FBlock == TBlock::None && FSimulation;
    };
    bool fast = fastNow();
    const int* single = FSingleCodes.data();
    const uint32_t* begin = FSlotBegin.data();
    const TTarget* targets = FTargets.data();
    while (i < size) {
        const char c = data[i];
        if (IsSpace(c)) {
            line += c == '\n';
            ++i;
            continue;
        }
        if (fast && (c == '0' || c == '1') && i + 2 < size && IsSpace(data[i + 2])) {
            const auto code = static_cast<unsigned char>(data[i + 1]);
            const int slot = code < 128 ? single[code] - 1 : -1;
            if (slot >= 0) {
                const uint32_t value = c == '1' ? 1u : 0u;
                const auto sl = static_cast<std::size_t>(slot);
                for (uint32_t k = begin[sl]; k < begin[sl + 1]; ++k) {
                    const TTarget t = targets[k];
                    word = (word & ~t.Mask) | ((value << t.Shift) & t.Mask);
                }
                i += 2;
                if (i + 1 < size && data[i] == '\r' && data[i + 1] == '\n') {
                    i += 2;
                    ++line;
                }
                continue;
            }
        }
        const std::size_t start = i;
        while (i < size && !IsSpace(data[i]))
            ++i;
        if (i == size) {
            FCarry.assign(data + start, size - start);
            FWordLine = line;
            break;
        }
        FWord = word;
        FLine = line;
        FWordLine = line;
        Word(std::string_view(data + start, i - start));
        if (!FError.empty()) return;
        word = FWord;
        fast = fastNow();
        begin = FSlotBegin.data();
        targets = FTargets.data();
    }
    FWord = word;
    FLine = line;
}

void TVcdReader::Word(std::string_view w) {
    if (!FError.empty()) return;
    if (FPending) {
        FPending = false;
        Change(w, FPendingBits, FPendingUnknown);
        return;
    }
    if (FBlock == TBlock::Skip || FBlock == TBlock::Collect) {
        if (w == "$end") {
            EndCommand();
        } else if (FBlock == TBlock::Collect) {
            if (FCollected.size() > 4096) {
                Fail(FCommand + " too long");
                return;
            }
            FCollected.emplace_back(w);
        }
        return;
    }
    switch (w[0]) {
    case '$':
        Command(w);
        return;
    case '#':
        Time(w);
        return;
    case '0':
    case '1':
    case 'x':
    case 'X':
    case 'z':
    case 'Z':
    case 'b':
    case 'B':
    case 'r':
    case 'R':
        if (!FSimulation) {
            Fail("value change before $enddefinitions");
            return;
        }
        if (w[0] == 'b' || w[0] == 'B' || w[0] == 'r' || w[0] == 'R')
            Vector(w);
        else
            Scalar(w);
        return;
    default:
        Fail(FSimulation ? "invalid value change " + Quoted(w) : "not a value change dump: " + Quoted(w));
    }
}

void TVcdReader::Command(std::string_view w) {
    FCommand = std::string(w);
    FCommandLine = FWordLine;
    FCollected.clear();
    const bool declaration = w == "$var" || w == "$scope" || w == "$upscope" || w == "$timescale" ||
                             w == "$enddefinitions" || w == "$date" || w == "$version";
    if (w == "$comment") {
        FBlock = TBlock::Skip;
    } else if (declaration) {
        if (FSimulation) {
            Fail(FCommand + " after $enddefinitions");
            return;
        }
        FBlock = w == "$date" || w == "$version" ? TBlock::Skip : TBlock::Collect;
    } else if (w == "$dumpvars" || w == "$dumpall" || w == "$dumpon" || w == "$dumpoff") {
        if (!FSimulation) {
            Fail(FCommand + " before $enddefinitions");
            return;
        }
        if (FInDump) {
            Fail(FCommand + " inside another block");
            return;
        }
        FInDump = true;
    } else if (w == "$end") {
        if (!FInDump) {
            Fail("$end without a command");
            return;
        }
        FInDump = false;
    } else {
        Fail("unknown command " + Quoted(w));
    }
}

void TVcdReader::EndCommand() {
    FBlock = TBlock::None;
    const std::vector<std::string>& c = FCollected;
    if (FCommand == "$var") {
        Declare();
    } else if (FCommand == "$scope") {
        ++FScopeDepth;
    } else if (FCommand == "$upscope") {
        if (FScopeDepth == 0) {
            Fail("$upscope without $scope");
            return;
        }
        --FScopeDepth;
    } else if (FCommand == "$timescale") {
        std::string text;
        for (const auto& part : c)
            text += part;
        const std::optional<int> e = TimescaleExponent(text);
        if (!e) {
            Fail("invalid timescale " + Quoted(text));
            return;
        }
        FTimescaleExponent = *e;
    } else if (FCommand == "$enddefinitions") {
        EndDefinitions();
    }
}

int TVcdReader::FindCode(std::string_view code) const {
    if (code.size() == 1) {
        const auto c = static_cast<unsigned char>(code[0]);
        return c < 128 ? FSingleCodes[c] - 1 : -1;
    }
    return FindLongCode(code);
}

int TVcdReader::FindLongCode(std::string_view code) const {
    const auto it = FLongCodes.find(code);
    return it == FLongCodes.end() ? -1 : it->second;
}

int TVcdReader::AddCode(std::string_view code) {
    if (const int slot = FindCode(code); slot >= 0) return slot;
    const int slot = FSlotCount++;
    if (code.size() == 1 && static_cast<unsigned char>(code[0]) < 128)
        FSingleCodes[static_cast<unsigned char>(code[0])] = slot + 1;
    else
        FLongCodes.emplace(std::string(code), slot);
    return slot;
}

void TVcdReader::Declare() {
    const std::vector<std::string>& c = FCollected;
    FWordLine = FCommandLine;
    if (c.size() < 3) {
        Fail("$var needs a type, a width and an identifier code");
        return;
    }
    TVar v;
    int64_t width = 0;
    const auto [end, ec] = std::from_chars(c[1].data(), c[1].data() + c[1].size(), width);
    if (ec != std::errc() || end != c[1].data() + c[1].size() || width < 1 || width > INT32_MAX) {
        Fail("invalid width " + Quoted(c[1]) + " of $var");
        return;
    }
    v.Width = width;
    v.Signal = IsSignalType(c[0]);
    v.Code = AddCode(c[2]);
    for (std::size_t k = 3; k < c.size(); ++k)
        v.Name += (k > 3 ? " " : "") + c[k];
    // A vector's name carries its range ("bus[7:0]", also "one[0:0]"); the group is called without it.
    const auto open = v.Name.rfind('[');
    if (!v.Name.empty() && v.Name.back() == ']' && open != std::string::npos && open > 0 &&
        (v.Width > 1 || v.Name.find(':', open) != std::string::npos)) {
        v.Name.resize(open);
        while (!v.Name.empty() && v.Name.back() == ' ')
            v.Name.pop_back();
        v.Vector = true;
    }
    v.Vector = v.Vector || v.Width > 1;
    FVars.push_back(std::move(v));
}

void TVcdReader::EndDefinitions() {
    if (FScopeDepth != 0) {
        Fail("$scope without $upscope");
        return;
    }
    FSimulation = true;
    TLayout& layout = FLayoutDraft;
    layout = TLayout{};
    std::vector<std::vector<TTarget>> targets(static_cast<std::size_t>(FSlotCount));
    for (int i = 0; i < static_cast<int>(FVars.size()); ++i) {
        TVar& v = FVars[static_cast<std::size_t>(i)];
        if (!v.Signal) continue;
        FSignalBits += v.Width;
        v.Shift = FChannelCount;
        v.Bits = static_cast<int>(std::min<int64_t>(v.Width, 32 - FChannelCount));
        if (v.Bits == 0) continue;
        v.Mask = static_cast<uint32_t>(((uint64_t(1) << v.Bits) - 1) << v.Shift);
        FChannelCount += v.Bits;
        targets[static_cast<std::size_t>(v.Code)].push_back({v.Mask, static_cast<uint32_t>(v.Shift)});
        for (int k = 0; k < v.Bits; ++k)
            layout.Channels[static_cast<std::size_t>(v.Shift + k)].Enabled = true;
        if (!v.Vector) {
            layout.Channels[static_cast<std::size_t>(v.Shift)].Description = v.Name;
        } else {
            TGroupList g(v.Name, -1);
            for (int k = 0; k < v.Bits; ++k)
                g.AddMember(v.Shift + k);
            layout.Groups.push_back(std::move(g));
        }
    }
    FSlotBegin.assign(1, 0);
    for (const auto& t : targets) {
        FTargets.insert(FTargets.end(), t.begin(), t.end());
        FSlotBegin.push_back(static_cast<uint32_t>(FTargets.size()));
    }
}

void TVcdReader::Time(std::string_view w) {
    if (!FSimulation) {
        Fail("time " + Quoted(w) + " before $enddefinitions");
        return;
    }
    uint64_t t = 0;
    const auto [end, ec] = std::from_chars(w.data() + 1, w.data() + w.size(), t);
    if (w.size() < 2 || ec != std::errc() || end != w.data() + w.size() || t > uint64_t(INT64_MAX)) {
        Fail("invalid time " + Quoted(w));
        return;
    }
    if (!FHaveTime) {
        FHaveTime = true;
        FFirstTime = t;
        FTime = t;
        // The dump starts at its first time, whether or not anything changes there.
        FHaveChangeTime = true;
        FLastChangeTime = t;
        FChangedAtTime = true;
        return;
    }
    if (t < FTime) {
        Fail("time " + std::to_string(t) + " before the previous time " + std::to_string(FTime));
        return;
    }
    if (t == FTime) return;
    CloseTime();
    FTime = t;
    FChangedAtTime = false;
}

void TVcdReader::CloseTime() {
    // Beyond one word more than fits, no entry can reach the record.
    if ((FEntries.empty() || FEntries.back().Word != FWord) &&
        FEntries.size() <= static_cast<std::size_t>(FCapacity))
        FEntries.push_back({FHaveTime ? FTime : 0, FWord});
}

void TVcdReader::Scalar(std::string_view w) {
    if (w.size() < 2) {
        Fail("value change " + Quoted(w) + " without an identifier code");
        return;
    }
    const char c = w[0];
    Change(w.substr(1), c == '1' ? 1u : 0u, c != '0' && c != '1');
}

void TVcdReader::Vector(std::string_view w) {
    if (w.size() < 2) {
        Fail("value " + Quoted(w) + " without digits");
        return;
    }
    FPendingValue.assign(w);
    FPending = true;
    FPendingBits = 0;
    FPendingUnknown = false;
    if (w[0] == 'r' || w[0] == 'R') {
        if (!IsReal(w.substr(1))) Fail("invalid real value " + Quoted(w));
        return;
    }
    uint32_t v = 0;
    const std::size_t n = w.size();
    for (std::size_t k = 1; k < n; ++k) {
        const char c = w[k];
        if (c == '1') {
            if (n - 1 - k < 32) v |= 1u << (n - 1 - k);
        } else if (c == 'x' || c == 'X' || c == 'z' || c == 'Z') {
            FPendingUnknown = true;
        } else if (c != '0') {
            Fail("invalid value " + Quoted(w));
            return;
        }
    }
    FPendingBits = v;
}

void TVcdReader::Change(std::string_view code, uint32_t value, bool unknown) {
    int slot = -1;
    if (code.size() == 1 && static_cast<unsigned char>(code[0]) < 128)
        slot = FSingleCodes[static_cast<unsigned char>(code[0])] - 1;
    else
        slot = FindLongCode(code);
    if (slot < 0) {
        Fail("unknown identifier code " + Quoted(code));
        return;
    }
    if (unknown) ++FUnknown;
    if (!FChangedAtTime) {
        FChangedAtTime = true;
        const uint64_t step = FTime - FLastChangeTime;
        if (FStep == 0 || step < FStep) FStep = step;
        FLastChangeTime = FTime;
    }
    const auto s = static_cast<std::size_t>(slot);
    for (uint32_t k = FSlotBegin[s]; k < FSlotBegin[s + 1]; ++k) {
        const TTarget t = FTargets[k];
        FWord = (FWord & ~t.Mask) | (static_cast<uint32_t>(uint64_t(value) << t.Shift) & t.Mask);
    }
}

void TVcdReader::BuildRecord(TVcdResult& r) {
    uint64_t step = FStep ? FStep : 1;
    // Changes closer than the device's shortest period fall into one sample, the later one winning.
    const double unitsPerSecond = std::pow(10.0, -FTimescaleExponent);
    if (unitsPerSecond / static_cast<double>(step) > MaxSampleRate)
        step = static_cast<uint64_t>(std::ceil(unitsPerSecond / MaxSampleRate));
    const auto capacity = static_cast<uint64_t>(FCapacity);
    // Every time counts for the length, the last one too even when nothing changes there.
    const uint64_t samples = (FTime - FFirstTime) / step + 1;
    r.SampleRate = unitsPerSecond / static_cast<double>(step);
    const auto position = [&](std::size_t i) { return (FEntries[i].Time - FFirstTime) / step; };
    const std::size_t n = FEntries.size();
    if (samples > capacity && FChannelCount <= 16) {
        r.RunLength = true;
        int32_t count = 0;
        for (std::size_t i = 0; i < n && count < FCapacity; ++i) {
            uint64_t length = (i + 1 < n ? position(i + 1) : samples) - position(i);
            while (length > 0 && count < FCapacity) {
                const uint64_t run = std::min<uint64_t>(length, 65536);
                FItems[count++] = (FEntries[i].Word & 0xFFFFu) | static_cast<uint32_t>((run - 1) << 16);
                length -= run;
            }
            if (length > 0 || (count == FCapacity && i + 1 < n)) r.Truncated = true;
        }
        r.Count = count;
        return;
    }
    const uint64_t count = std::min(samples, capacity);
    r.Truncated = samples > capacity;
    for (std::size_t i = 0; i < n; ++i) {
        const uint64_t from = position(i);
        if (from >= count) break;
        const uint64_t to = std::min(i + 1 < n ? position(i + 1) : samples, count);
        std::fill(FItems + from, FItems + to, FEntries[i].Word);
    }
    r.Count = static_cast<int32_t>(count);
}

bool TVcdReader::Finish(TVcdResult& result) {
    if (!FCarry.empty()) {
        Word(FCarry);
        FCarry.clear();
    }
    FWordLine = FLine;
    if (FError.empty()) {
        if (FPending)
            Fail("value " + Quoted(FPendingValue) + " without an identifier code");
        else if (FBlock != TBlock::None || FInDump)
            Fail(FCommand + " without $end");
        else if (!FSimulation)
            Fail("the definitions do not end: $enddefinitions is missing");
    }
    if (!FError.empty()) return false;
    CloseTime();
    TVcdResult r;
    BuildRecord(r);
    r.SignalBits = FSignalBits;
    r.Channels = FChannelCount;
    r.UnknownValues = FUnknown;
    r.Layout = std::move(FLayoutDraft);
    result = std::move(r);
    return true;
}
