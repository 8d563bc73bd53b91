// TVcdReader: words of the dump one by one, the record built from the times at the end.
#include "TVcdReader.h"

#include "core/uUtils.h"
#include "uChannelNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

// A lookup table built at compile time, because every byte of the dump is tested for white space
// at least once.
constexpr std::array<bool, 256> Spaces = [] {
    std::array<bool, 256> t{};
    // The loop variable is unsigned so that it can index the table directly.
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\v', '\f'})
        t[c] = true;
    return t;
}();

inline bool IsSpace(char c) {
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise become a negative
    // index.
    return Spaces[static_cast<unsigned char>(c)];
}

// A word of the file as a message shows it: bytes other than printable ASCII as \xHH, never raw.
std::string Quoted(std::string_view w) {
    // Only the first 40 bytes are shown and "..." marks the cut, so that a damaged file cannot
    // fill the message.
    constexpr std::size_t Shown = 40;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string s = "'";
    for (const char ch : w.substr(0, Shown)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            s += ch;
        } else {
            s += "\\x";
            s += Hex[c >> 4];
            s += Hex[c & 15];
        }
    }
    return s + (w.size() > Shown ? "...'" : "'");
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

// The types whose values are bits and become channels.
bool IsSignalType(std::string_view type) {
    static constexpr std::string_view Types[] = {
        "wire",   "reg",   "logic", "integer", "tri",     "wand",     "wor",
        "triand", "trior", "tri0",  "tri1",    "supply0", "supply1",  "trireg",
        "bit",    "int",   "time",  "uwire",   "byte",    "shortint", "longint"};
    return std::find(std::begin(Types), std::end(Types), type) != std::end(Types);
}

// Rounds up without forming a + b - 1, which could overflow for large times. CeilDiv(65537, 65536)
// is 2 and CeilDiv(0, b) is 0; b must not be 0.
uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return a / b + (a % b != 0);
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
    // Each unit is three powers of ten below the one before: "10us" gives 1 - 3 * 2 = -5 and
    // "100ns" gives 2 - 3 * 3 = -7.
    for (int u = 0; u < 6; ++u)
        if (unit == units[u]) return e - 3 * u;
    return std::nullopt;
}

} // namespace

// The words of the entries are written to items while the dump is still being read, not only in
// Finish, so the room must hold capacity words from the start. A downsample of 0 is taken as 1, as
// BuildRecord divides by it.
TVcdReader::TVcdReader(uint32_t* items, int32_t capacity, uint32_t downsample)
    : FItems(items), FCapacity(capacity), FDownsample(downsample ? downsample : 1) {}

// The first error stays and later ones are dropped. FWordLine must already be the line to blame,
// which is why some callers set it before they call.
void TVcdReader::Fail(const std::string& reason) {
    if (FError.empty()) FError = "line " + std::to_string(FWordLine) + ": " + reason;
}

// Splits the data at white space and hands each word to Word. Data may be cut anywhere: a word
// that touches the end of a buffer waits in FCarry until white space arrives in a later call, or
// until Finish. After an error the remaining words are ignored.
void TVcdReader::Feed(const char* data, std::size_t size) {
    std::size_t i = 0;
    if (!FCarry.empty()) {
        while (i < size && !IsSpace(data[i]))
            FCarry.push_back(data[i++]);
        // Input without white space would otherwise make FCarry grow with every call.
        if (FCarry.size() > MaxWord) {
            Fail("a word longer than " + std::to_string(MaxWord) + " characters");
            FCarry.clear();
        }
        // The buffer ended before the word did, so the word may still go on in the next call.
        if (i == size) return;
        Word(FCarry);
        FCarry.clear();
    }
    // The word and the line live in registers here; the scalar changes of one-character codes, most of a
    // dump, are taken on the spot.
    uint32_t word = FWord;
    int64_t line = FLine;
    // The short path bypasses Change, so it is open only when a change at the present time is
    // already noted and FGrid needs no update. It leaves FAnyChangeAtTime alone; at the dump's
    // first time that flag may stay false, which does no harm, as the span is then 0 and one
    // sample results either way.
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
        // Takes exactly a digit, a one-character code and white space. The white space must lie in
        // this buffer, otherwise the code might be longer. Values x and z go the long way, where
        // Change counts them.
        if (fast && (c == '0' || c == '1') && i + 2 < size && IsSpace(data[i + 2])) {
            const auto code = static_cast<unsigned char>(data[i + 1]);
            // The table holds slot + 1, so that 0 stands for a code not declared and gives -1
            // here.
            const int slot = code < 128 ? single[code] - 1 : -1;
            if (slot >= 0) {
                const uint32_t value = c == '1' ? 1u : 0u;
                const auto sl = static_cast<std::size_t>(slot);
                for (uint32_t k = begin[sl]; k < begin[sl + 1]; ++k) {
                    const TTarget t = targets[k];
                    word = (word & ~t.Mask) | ((value << t.Shift) & t.Mask);
                }
                i += 2;
                // Steps over a CR LF pair at once. The line must be counted here, since the loop
                // above no longer sees the line feed.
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
        // The word may continue in the next buffer. Its line is kept in FWordLine now, as the
        // errors of the carried word are reported with it.
        if (i == size) {
            FCarry.assign(data + start, size - start);
            FWordLine = line;
            break;
        }
        // Word and the methods below it work on the members, so the local copies are written back
        // before the call and the word is read again after it.
        FWord = word;
        FLine = line;
        FWordLine = line;
        Word(std::string_view(data + start, i - start));
        if (!FError.empty()) return;
        word = FWord;
        fast = fastNow();
        // EndDefinitions fills these two vectors and may move their storage, so pointers taken
        // before the call could dangle.
        begin = FSlotBegin.data();
        targets = FTargets.data();
    }
    FWord = word;
    FLine = line;
}

// Decides what a word is from the state left by the words before it. The order of the tests
// matters: an open META line, then a value waiting for its code, then an open block, and only then
// the word's own first character. w must not be empty.
void TVcdReader::Word(std::string_view w) {
    if (!FError.empty()) return;
    if (FMetaLine != 0) {
        // A META line has no end mark. Its words are collected while the line number stays the
        // same, and the first word of a later line closes it and is then handled as usual.
        if (FWordLine == FMetaLine) {
            if (FMeta.size() >= 64) Fail("META line too long");
            FMeta.emplace_back(w);
            return;
        }
        EndMeta();
        if (!FError.empty()) return;
    }
    // This word is the identifier code of a vector or real value. It is taken before the switch
    // because a code may itself begin with '$', '#' or a digit.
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
    if (w == "META" && !FSimulation) {
        FMetaLine = FWordLine;
        FMeta.clear();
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

// Starts a command. Commands with a body set FBlock, and Word then swallows the words up to $end;
// the dump commands set only FInDump, so that the value changes between them and their $end are
// handled like others.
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
        // Bodies of $date and $version are free text and are dropped; the other declarations are
        // collected for EndCommand.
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
        // An $end that closes a body is taken in Word and never gets here, so this one must belong
        // to a dump block.
        if (!FInDump) {
            Fail("$end without a command");
            return;
        }
        FInDump = false;
    } else {
        Fail("unknown command " + Quoted(w));
    }
}

// Runs a declaration once its whole body is there. Skipped bodies and $upscope need no collected
// words.
void TVcdReader::EndCommand() {
    FBlock = TBlock::None;
    const std::vector<std::string>& c = FCollected;
    if (FCommand == "$var") {
        Declare();
    } else if (FCommand == "$scope") {
        // The body is a type and a name. A scope without a name is still pushed, as an empty one,
        // so that its $upscope finds a match.
        FScopes.push_back(c.size() >= 2 ? c[1] : std::string());
    } else if (FCommand == "$upscope") {
        if (FScopes.empty()) {
            Fail("$upscope without $scope");
            return;
        }
        FScopes.pop_back();
    } else if (FCommand == "$timescale") {
        // "1 ns" arrives as two words and "1ns" as one; joined, both read the same.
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

void TVcdReader::EndMeta() {
    const int64_t line = FMetaLine;
    // Closed before the parsing, so that the word which ended the line is not taken for a part of
    // it.
    FMetaLine = 0;
    // Keys other than the rate say nothing the record keeps.
    for (std::size_t k = 0; k < FMeta.size(); ++k) {
        if (FMeta[k] != "samplerate:") continue;
        const std::string_view v = k + 1 < FMeta.size() ? std::string_view(FMeta[k + 1]) : std::string_view();
        uint64_t rate = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), rate);
        // The whole word must be a number. Zero is refused because BuildRecord takes a rate of 0
        // as none given.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || rate == 0) {
            // The error names the META line, not the word after it that ended it.
            const int64_t at = FWordLine;
            FWordLine = line;
            Fail("invalid sample rate " + Quoted(v) + " of META");
            FWordLine = at;
            return;
        }
        FMetaRate = rate;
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

// Gives each new code the next slot number, by which FCounts and FSlotBegin are indexed later. A
// code found again returns its old slot, so variables that share a code share its changes.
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
    // Errors name the line of the $var and not that of its $end, which may come later.
    FWordLine = FCommandLine;
    if (c.size() < 3) {
        Fail("$var needs a type, a width and an identifier code");
        return;
    }
    TVar v;
    int64_t width = 0;
    const auto [end, ec] = std::from_chars(c[1].data(), c[1].data() + c[1].size(), width);
    // The upper limit keeps each width within 32 bits; the sum in FSignalBits is what a dump far
    // wider than the record reports.
    if (ec != std::errc() || end != c[1].data() + c[1].size() || width < 1 || width > INT32_MAX) {
        Fail("invalid width " + Quoted(c[1]) + " of $var");
        return;
    }
    v.Width = width;
    v.Type = c[0];
    v.Signal = IsSignalType(c[0]);
    v.Code = AddCode(c[2]);
    for (std::size_t k = 3; k < c.size(); ++k)
        v.Name += (k > 3 ? " " : "") + c[k];
    // A vector's name carries its range ("bus[7:0]", also "one[0:0]"); the group is called without it.
    const auto open = v.Name.rfind('[');
    // "bus [7:0]" becomes "bus", the blank before the range going too. "bit[3]" of width 1 keeps
    // its index, since it has no colon and names one bit of something. A name that is nothing but
    // a range stays as it is.
    if (!v.Name.empty() && v.Name.back() == ']' && open != std::string::npos && open > 0 &&
        (v.Width > 1 || v.Name.find(':', open) != std::string::npos)) {
        v.Name.resize(open);
        while (!v.Name.empty() && v.Name.back() == ' ')
            v.Name.pop_back();
        v.Vector = true;
    }
    v.Vector = v.Vector || v.Width > 1;
    // The path is the open scopes and the name; NamedLayout compares these paths to tell equal
    // names apart.
    v.Path = FScopes;
    v.Path.push_back(v.Name);
    FVars.push_back(std::move(v));
}

// Hands out the 32 channels in the order of declaration and builds the tables that Change and Feed
// use. Until this has run, FSimulation is false and value changes and times are refused.
void TVcdReader::EndDefinitions() {
    if (!FScopes.empty()) {
        Fail("$scope without $upscope");
        return;
    }
    FSimulation = true;
    std::vector<std::vector<TTarget>> targets(static_cast<std::size_t>(FSlotCount));
    FCounts.assign(static_cast<std::size_t>(FSlotCount), false);
    std::vector<bool> declared(static_cast<std::size_t>(FSlotCount), false);
    for (TVar& v : FVars) {
        const auto slot = static_cast<std::size_t>(v.Code);
        if (!v.Signal) {
            // The sample counter of our own export marks the grid of its samples.
            if (v.Type == "real" && v.Path == std::vector<std::string>{"qubrix", "sample"})
                FCounts[slot] = true;
            else if (std::find(FSkippedTypes.begin(), FSkippedTypes.end(), v.Type) == FSkippedTypes.end())
                FSkippedTypes.push_back(v.Type);
            continue;
        }
        // A code declared again (the same net seen from several scopes) is the same signal.
        if (declared[slot]) continue;
        declared[slot] = true;
        FSignalBits += v.Width;
        v.Shift = FChannelCount;
        // A variable gets what is left of the 32 channels. After one of width 24, one of width 16
        // has Shift 24 and Bits 8: its low eight bits are kept, while FSignalBits still counts all
        // 40.
        v.Bits = static_cast<int>(std::min<int64_t>(v.Width, 32 - FChannelCount));
        if (v.Bits == 0) continue;
        // Formed in 64 bits, because Bits may be 32 and a 32-bit shift by 32 is undefined. Bits 8
        // at Shift 24 gives 0xFF000000.
        v.Mask = static_cast<uint32_t>(((uint64_t(1) << v.Bits) - 1) << v.Shift);
        FChannelCount += v.Bits;
        FCounts[slot] = true;
        targets[slot].push_back({v.Mask, static_cast<uint32_t>(v.Shift)});
    }
    FLayoutDraft = NamedLayout();
    // The targets of slot s are FTargets[FSlotBegin[s]] up to, but not including,
    // FTargets[FSlotBegin[s + 1]]. The list has one entry more than there are slots, and a slot
    // without channels has an empty range, so its changes pass without effect.
    FSlotBegin.assign(1, 0);
    for (const auto& t : targets) {
        FTargets.insert(FTargets.end(), t.begin(), t.end());
        FSlotBegin.push_back(static_cast<uint32_t>(FTargets.size()));
    }
    // Changes may share a sample when steps are kept apart or the grid is finer than the device's shortest
    // period; only then can an entry past the capacity reach the record.
    FKeepAll = FDownsample > 1 || FTimescaleExponent < -10;
    FSteps.reserve(static_cast<std::size_t>(FCapacity) + 2);
}

TLayout TVcdReader::NamedLayout() {
    // At most 32 variables get here, as each holds at least one channel, so comparing each with
    // all the others stays cheap.
    std::vector<const TVar*> loaded;
    for (const TVar& v : FVars)
        if (v.Bits > 0) loaded.push_back(&v);
    // The fewest trailing parts of its path that no variable of another path shares.
    const auto suffix = [](const std::vector<std::string>& path, std::size_t n) {
        std::string s;
        for (std::size_t k = path.size() - std::min(n, path.size()); k < path.size(); ++k)
            s += (s.empty() ? "" : ".") + path[k];
        return s;
    };
    TLayout layout;
    for (const TVar* v : loaded) {
        std::size_t n = 1;
        // With top.a.clk and top.b.clk, "clk" is shared, so the names become "a.clk" and "b.clk".
        // Equal paths do not count as shared, as no longer suffix could part them; if nothing
        // shorter serves, the whole path is used.
        for (; n < v->Path.size(); ++n) {
            bool shared = false;
            for (const TVar* o : loaded)
                shared = shared || (o->Path != v->Path && suffix(o->Path, n) == suffix(v->Path, n));
            if (!shared) break;
        }
        const std::string name = Utf8ToLatin1(n == 1 ? v->Name : suffix(v->Path, n));
        for (int k = 0; k < v->Bits; ++k)
            layout.Channels[static_cast<std::size_t>(v->Shift + k)].Enabled = true;
        if (!v->Vector) {
            layout.Channels[static_cast<std::size_t>(v->Shift)].Description = name;
        } else {
            TGroupList g(name, -1);
            for (int k = 0; k < v->Bits; ++k)
                g.AddMember(v->Shift + k);
            layout.Groups.push_back(std::move(g));
        }
    }
    return layout;
}

// Moves to a new time. The changes since the last one are settled first, as one entry at the old
// time, so the order of CloseTime and the new FTime must stay.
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
        // The first entry's step is counted from here and is therefore 0, which puts it at sample
        // 0 however late the dump begins.
        FEntryTime = t;
        // The dump starts at its first time, whether or not anything changes there.
        FChangedAtTime = true;
        FAnyChangeAtTime = false;
        return;
    }
    if (t < FTime) {
        Fail("time " + std::to_string(t) + " before the previous time " + std::to_string(FTime));
        return;
    }
    // A time given twice goes on collecting changes into the same entry.
    if (t == FTime) return;
    CloseTime();
    FTime = t;
    FChangedAtTime = false;
    FAnyChangeAtTime = false;
}

void TVcdReader::CloseTime() {
    // Unless changes share samples, no entry beyond one more than fits can reach the record.
    if ((FEntryCount == 0 || FEntryLast != FWord) &&
        (FKeepAll || FEntryCount <= static_cast<std::size_t>(FCapacity)))
        AddEntry(FHaveTime ? FTime : 0, FWord);
}

// An entry is a word and the time since the entry before it. Steps take 32 bits; one of UINT32_MAX
// or more is stored as that mark, with its real length in FLongSteps. A step of 5000000000 is kept
// this way. Readers must take the long steps in the same order.
void TVcdReader::AddEntry(uint64_t time, uint32_t word) {
    const uint64_t step = time - FEntryTime;
    if (step >= UINT32_MAX) {
        FSteps.push_back(UINT32_MAX);
        FLongSteps.push_back(step);
    } else {
        FSteps.push_back(static_cast<uint32_t>(step));
    }
    FEntryTime = time;
    FEntryLast = word;
    // The caller's room serves as storage for the first words, so that only the excess needs
    // memory of its own. BuildRecord later turns it into the record in place.
    if (FEntryCount < static_cast<std::size_t>(FCapacity))
        FItems[FEntryCount] = word;
    else
        FMoreWords.push_back(word);
    ++FEntryCount;
}

uint32_t TVcdReader::EntryWord(std::size_t i) const {
    return i < static_cast<std::size_t>(FCapacity) ? FItems[i]
                                                   : FMoreWords[i - static_cast<std::size_t>(FCapacity)];
}

void TVcdReader::SetEntryWord(std::size_t i, uint32_t word) {
    if (i < static_cast<std::size_t>(FCapacity))
        FItems[i] = word;
    else
        FMoreWords[i - static_cast<std::size_t>(FCapacity)] = word;
}

void TVcdReader::Scalar(std::string_view w) {
    if (w.size() < 2) {
        Fail("value change " + Quoted(w) + " without an identifier code");
        return;
    }
    const char c = w[0];
    // An unknown value is stored as 0 and counted.
    Change(w.substr(1), c == '1' ? 1u : 0u, c != '0' && c != '1');
}

// Keeps the value until the next word names its code. A real value is checked for form and leaves
// the bits 0.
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
            // The last digit is bit 0: in "b1010" n is 5, so the digit at k = 1 is bit 3 and the
            // value is 10. Digits above bit 31 have no channel to go to, but are still checked.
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
    // Counted once for each value, however many of its digits are unknown.
    if (unknown) ++FUnknown;
    FAnyChangeAtTime = true;
    // FGrid becomes the greatest common divisor of the change times, counted from the first:
    // changes at 30 and 45 give 15. One step for each time is enough, and codes without a channel
    // do not make the grid finer.
    if (!FChangedAtTime && FCounts[static_cast<std::size_t>(slot)]) {
        FChangedAtTime = true;
        FGrid = std::gcd(FGrid, FTime - FFirstTime);
    }
    const auto s = static_cast<std::size_t>(slot);
    for (uint32_t k = FSlotBegin[s]; k < FSlotBegin[s + 1]; ++k) {
        const TTarget t = FTargets[k];
        // The mask drops value bits beyond the variable's own, and a value with fewer digits than
        // the width clears the upper ones.
        FWord = (FWord & ~t.Mask) | (static_cast<uint32_t>(uint64_t(value) << t.Shift) & t.Mask);
    }
}

// Turns the entries into plain samples or run-length items inside FItems, which still holds the
// entries' words. It overwrites them and can therefore run only once.
void TVcdReader::BuildRecord(TVcdResult& r) {
    // One sample per step of the grid of the change times; downsampled, every nth of them.
    uint64_t grid = FGrid ? FGrid : 1;
    // A named rate whose period is a whole number of time units and divides every change time is the
    // grid the dump was written on: the samples of the capture come back, not only those that changed.
    r.NamedRate = static_cast<double>(FMetaRate);
    if (FMetaRate > 0 && FTimescaleExponent <= 0) {
        uint64_t units = 1;
        for (int k = 0; k < -FTimescaleExponent; ++k)
            units *= 10;
        // At 1 ns and 25 MHz the period is 1000000000 / 25000000 = 40 units; with FGrid 120 the
        // step is 40 and not 120. A rate of 24 MHz leaves a remainder, so the grid of the changes
        // is used.
        const uint64_t period = units % FMetaRate == 0 ? units / FMetaRate : 0;
        if (period > 0 && (FGrid == 0 || FGrid % period == 0)) {
            grid = period;
            r.NamedRateKept = true;
        }
    }
    // Held at the largest value instead of wrapping round to a small step.
    uint64_t step = grid > UINT64_MAX / FDownsample ? UINT64_MAX : grid * FDownsample;
    const double unitsPerSecond = std::pow(10.0, -FTimescaleExponent);
    // Changes closer than the device's shortest period fall into one sample, the later one winning.
    if (unitsPerSecond / static_cast<double>(step) > MaxSampleRate) {
        // Rounded up, so that the rate does not end above the limit.
        step = static_cast<uint64_t>(std::ceil(unitsPerSecond / MaxSampleRate));
        r.Merged = grid % step != 0;
    }
    r.SampleRate = unitsPerSecond / static_cast<double>(step);
    const uint64_t span = FHaveTime ? FTime - FFirstTime : 0;
    // A last time without changes is the end of the dump, one with changes its last sample.
    const uint64_t samples = std::max<uint64_t>(FAnyChangeAtTime ? span / step + 1 : CeilDiv(span, step), 1);
    r.Samples = samples;
    // Rounds up, because a sample shows the state at its own time: with a step of 40, a change at
    // 50 is first seen in sample 2, at 80.
    const auto position = [&](uint64_t time) { return CeilDiv(time - FFirstTime, step); };

    // The entries' positions, from the first or from the last; entries sharing a sample are merged first,
    // the later word kept.
    std::size_t n = FEntryCount;
    std::vector<uint64_t> merged;
    // With the step equal to the grid, each entry has a sample of its own and no list of positions
    // is needed.
    const bool mayMerge = step != grid;
    if (mayMerge) {
        uint64_t t = FFirstTime;
        std::size_t kept = 0;
        for (std::size_t i = 0, big = 0; i < n; ++i) {
            t += FSteps[i] == UINT32_MAX ? FLongSteps[big++] : FSteps[i];
            const uint64_t p = position(t);
            if (kept > 0 && merged.back() == p) {
                // Writing in place is possible because kept never passes i, so no word is
                // overwritten before it is read.
                SetEntryWord(kept - 1, EntryWord(i));
                continue;
            }
            merged.push_back(p);
            SetEntryWord(kept++, EntryWord(i));
        }
        n = kept;
    }
    struct TWalk {
        std::size_t I;
        uint64_t Time;
        std::size_t Big;
    };
    // Walks back from the last entry: its position, then the one before.
    TWalk back{n, FEntryTime, FLongSteps.size()};
    const auto previous = [&]() {
        --back.I;
        if (mayMerge) return merged[back.I];
        const uint64_t p = position(back.Time);
        const uint32_t s = FSteps[back.I];
        // Taking off the entry's own step gives the time of the one before; the long steps are
        // used up from their end.
        back.Time -= s == UINT32_MAX ? FLongSteps[--back.Big] : s;
        return p;
    };
    const auto capacity = static_cast<uint64_t>(FCapacity);
    // A run-length item keeps 16 bits for the channels, so wider records are cut to the capacity
    // instead.
    if (samples > capacity && FChannelCount <= 16) {
        r.RunLength = true;
        const auto items = [](uint64_t length) { return CeilDiv(length, 65536); };
        // The items of all entries, counted forward, then written from the back: an entry's first item
        // never lies before the entry's own word.
        uint64_t total = 0;
        {
            uint64_t t = FFirstTime, last = 0;
            for (std::size_t i = 0, big = 0; i < n; ++i) {
                uint64_t p = 0;
                if (mayMerge) {
                    p = merged[i];
                } else {
                    t += FSteps[i] == UINT32_MAX ? FLongSteps[big++] : FSteps[i];
                    p = position(t);
                }
                if (i > 0) total += items(p - last);
                last = p;
            }
            if (n > 0) total += items(samples - last);
        }
        r.Truncated = total > capacity;
        uint64_t end = total, next = samples;
        while (back.I > 0) {
            const uint64_t p = previous();
            const uint32_t word = EntryWord(back.I) & 0xFFFFu;
            const uint64_t length = next - p;
            uint64_t item = end - items(length);
            end = item;
            next = p;
            for (uint64_t done = 0; done < length; done += 65536, ++item) {
                if (item >= capacity) break;
                const uint64_t run = std::min<uint64_t>(length - done, 65536);
                // The upper half holds the run less one, so 65536 samples fit as 0xFFFF. A length
                // of 70000 takes two items, of 65536 and 4464 samples.
                FItems[item] = word | static_cast<uint32_t>((run - 1) << 16);
            }
        }
        r.Count = static_cast<int32_t>(std::min(total, capacity));
        return;
    }
    const uint64_t count = std::min(samples, capacity);
    r.Truncated = samples > capacity;
    uint64_t next = samples;
    // Goes from the back because the entries' words lie in the same room. Positions rise by at
    // least one for each entry, so entry i fills from index i or later and leaves the words of
    // earlier entries whole.
    while (back.I > 0) {
        const uint64_t from = previous();
        const uint32_t word = EntryWord(back.I);
        const uint64_t to = std::min(next, count);
        next = from;
        // Entries that begin past the end of the record have nothing to fill.
        if (from < to) std::fill(FItems + from, FItems + to, word);
    }
    r.Count = static_cast<int32_t>(count);
}

// Takes the last word, checks that the dump is complete, and builds the record. It is to be called
// once, after the last Feed; on failure result is left as it was.
bool TVcdReader::Finish(TVcdResult& result) {
    if (!FCarry.empty()) {
        Word(FCarry);
        FCarry.clear();
    }
    // What is still open at the end is reported with the last line reached.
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
    // No later time follows to settle the last changes, so it is done here, before the record is
    // built.
    CloseTime();
    TVcdResult r;
    BuildRecord(r);
    r.SignalBits = FSignalBits;
    r.Channels = FChannelCount;
    r.UnknownValues = FUnknown;
    r.SkippedTypes = FSkippedTypes;
    r.Layout = std::move(FLayoutDraft);
    result = std::move(r);
    return true;
}
