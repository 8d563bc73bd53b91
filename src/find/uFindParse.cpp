// uFindParse: the checks of a typed search condition and the meaning of its fields.
#include "uFindParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// Turns typed text into a TFindCondition: ParseFindQuery first refuses combinations that
// contradict each other, then fills the fields of the one kind that is left, using ParseGroupValue
// for group values and ParseWidth for pulse limits. Each of these parsers returns an empty string
// on success or the sentence that tells the user why the input is refused, and writes its result
// only on success. Channels are typed from 1 and kept from 0. Range checks come before the shifts
// and conversions that rely on them, so their order matters.
constexpr std::size_t MaxRegexSize = 256; // a longer expression is no search anyone types
constexpr std::size_t MaxSequence = 64;

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// Words separated by blanks or commas.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    // The added blank ends the last word, so no separate step after the loop is needed; separators
    // in a row give no empty word, and a text of separators alone gives an empty list.
    for (const char c : s + " ") {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// A channel as the user counts them, within the record.
std::string ParseChannel(const std::string& text, const TFindTarget& target, int& channel) {
    int n = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blank or plus sign and reports overflow through ec; comparing
    // ptr with end refuses a number with something after it, such as 3a.
    const auto r = std::from_chars(text.data(), end, n);
    if (text.empty() || r.ec != std::errc() || r.ptr != end)
        return "channel '" + text + "' is no channel number";
    if (n < 1 || n > target.Channels)
        return "channel " + text + ": the record has channels 1.." + std::to_string(target.Channels);
    channel = n - 1;
    return {};
}

// Reads hexadecimal digits whatever the radix, so a caller with a smaller base has to check the
// result against it.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A back reference or a repeat count too long for an int: the library's regex compiler overflows on one.
bool HasLongRegexNumber(const std::string& e) {
    const auto digits = [&e](std::size_t at) {
        std::size_t n = 0;
        while (at + n < e.size() && e[at + n] >= '0' && e[at + n] <= '9')
            ++n;
        return n;
    };
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        if (e[i] == '\\') {
            // Nine digits at most, since 999999999 still fits a 32-bit int and ten digits may not.
            if (digits(i + 1) > 9) return true;
            ++i; // the escaped character is no operator
        } else if (e[i] == '{') {
            const std::size_t lo = digits(i + 1);
            // lo digits stand after the brace, so in {2,5} the comma is at i + 2 and the upper
            // count starts at i + 3.
            if (lo > 9 || (i + 1 + lo < e.size() && e[i + 1 + lo] == ',' && digits(i + 2 + lo) > 9))
                return true;
        }
    }
    return false;
}

const char* RadixWord(int radix) {
    static const char* const words[] = {"binary", "octal", "decimal", "hexadecimal"};
    return radix >= 0 && radix <= 3 ? words[radix] : "unknown";
}
} // namespace

// Gives the value as two bit sets: Care marks the bits that count and Want holds their values. For
// an 8-bit hexadecimal group, 3x leaves Care F0 and Want 30.
std::string ParseGroupValue(const std::string& input, int radix, int width, TFindValue& out) {
    std::string text = Trim(input);
    if (text.empty()) return "empty value";
    if (width < 1 || width > 32) return "the group has no channels";
    static const char suffix[] = {'b', 'o', 0, 'h'};
    // Each letter is no digit in its own radix, so dropping it is never ambiguous. A lone letter
    // is kept and then refused as a digit.
    if (radix >= 0 && radix <= 3 && suffix[radix] && text.size() > 1 &&
        (text.back() == suffix[radix] || text.back() == suffix[radix] - 32))
        text.pop_back();
    const uint64_t all = width == 32 ? 0xFFFFFFFFull : (uint64_t(1) << width) - 1;
    if (radix == 2) {
        uint64_t v = 0;
        for (const char c : text) {
            if (c == '?' || c == 'x' || c == 'X')
                return "decimal value '" + input + "' takes no don't-care digits";
            if (c < '0' || c > '9') return "'" + input + "' is no decimal value";
            v = v * 10 + uint64_t(c - '0');
            // Tested after each digit, so v is at most 32 bits wide before the next multiplication
            // and a text of any length cannot overflow it. With 8 bits, 300 is refused when 30
            // becomes 300, above 255.
            if (v > all)
                return "value '" + input + "' does not fit the group's " + std::to_string(width) + " bits";
        }
        out = {static_cast<uint32_t>(all), static_cast<uint32_t>(v)};
        return {};
    }
    if (radix < 0 || radix > 3) return "the group's radix is unknown";
    const int bits = radix == 0 ? 1 : radix == 1 ? 3 : 4;
    // Rounded up: 10 bits need (10 + 3) / 4 = 3 hexadecimal digits. The limit also bounds the
    // shifts below, at most 33 bits for the 11 octal digits of a 32-bit group, which is why care
    // and want have 64.
    const int digits = (width + bits - 1) / bits;
    if (int(text.size()) > digits)
        return "value '" + input + "' is wider than the group (" + std::to_string(digits) + " " +
               RadixWord(radix) + (digits == 1 ? " digit at most)" : " digits at most)");
    uint64_t care = 0, want = 0;
    for (const char c : text) {
        care <<= bits;
        want <<= bits;
        if (c == '?' || c == 'x' || c == 'X') continue;
        const int d = DigitValue(c);
        if (d < 0 || d >= (1 << bits))
            return "'" + input + "' is no " + std::string(RadixWord(radix)) + " value";
        care |= (uint64_t(1) << bits) - 1;
        want |= uint64_t(d);
    }
    // The top digit can reach past the group: with 10 bits, 7FF has three digits but sets bit 10,
    // outside 3FF.
    if (want & ~all)
        return "value '" + input + "' does not fit the group's " + std::to_string(width) + " bits";
    // A typed top digit marks all its bits as counting, also those above the group, so Care is cut
    // to the width.
    out = {static_cast<uint32_t>(care & all), static_cast<uint32_t>(want)};
    return {};
}

std::string ParseWidth(const std::string& input, double rate, bool roundUp, int64_t& samples) {
    const std::string text = Trim(input);
    if (text.empty()) return "empty width";
    double x = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, x);
    // from_chars also accepts inf and nan, which would pass the sign test, hence isfinite.
    if (r.ec != std::errc() || !std::isfinite(x) || x < 0) return "'" + input + "' is no width";
    const std::string unit = Lower(Trim(std::string(r.ptr, end)));
    double n = x;
    if (!unit.empty()) {
        static const struct {
            const char* Name;
            double Scale;
        } units[] = {{"s", 1}, {"ms", 1e-3}, {"us", 1e-6}, {"ns", 1e-9}, {"ps", 1e-12}};
        const auto* u =
            std::find_if(std::begin(units), std::end(units), [&](const auto& e) { return unit == e.Name; });
        if (u == std::end(units)) return "width '" + input + "': the unit is s, ms, us, ns or ps";
        if (!(rate > 0)) return "width '" + input + "' needs a sample rate";
        n = x * u->Scale * rate;
    } else if (x != std::floor(x)) {
        return "width '" + input + "': a number without a unit counts whole samples";
    }
    // Keeps the cast to int64_t below defined, as the largest value of that type is about 9.22e18.
    if (n > 9e18) return "width '" + input + "' is too large";
    // The product of a time and a rate is rarely a whole number in binary; one near it is meant as it.
    const double near = std::round(n);
    // Without this a product of 3.0000000000000004 would become 4 samples when rounded up. The
    // tolerance grows with the number, one part in 1e9, and is 1e-9 of a sample for small ones.
    if (std::fabs(n - near) <= 1e-9 * std::max(1.0, near)) n = near;
    // 1.5 us at 1 MHz is 1.5 samples: 2 as a minimum, 1 as a maximum.
    samples = static_cast<int64_t>(roundUp ? std::ceil(n) : std::floor(n));
    return {};
}

std::string ParseFindQuery(const TFindQuery& q, const TFindTarget& target, TFindCondition& out) {
    // Built apart and moved to out at the very end, so that a refusal halfway leaves out
    // untouched.
    TFindCondition c;
    const bool onItems = !q.Text.empty() || !q.Regex.empty() || !q.Bytes.empty();
    const int given = int(onItems) + int(!q.Group.empty()) + int(!q.Pattern.empty()) +
                      int(!q.Pulse.empty() || !q.Edge.empty() || !q.Level.empty());
    // A channel or a value typed alone is let through here, so that a later check can say what is
    // missing.
    if (given == 0 && q.Channel.empty() && q.Value.empty()) return "no condition given";
    if (given > 1 || int(!q.Text.empty()) + int(!q.Regex.empty()) + int(!q.Bytes.empty()) > 1 ||
        int(!q.Pulse.empty()) + int(!q.Edge.empty()) + int(!q.Level.empty()) > 1)
        return "give one condition: a level, an edge, a pulse, a group value, a pattern or a decoded text";
    if (onItems && !q.Channel.empty()) return "a decoded text takes no channel";
    if (!q.Value.empty() && q.Group.empty()) return "a value needs a group";
    if ((!q.Min.empty() || !q.Max.empty()) && q.Pulse.empty()) return "a width limit needs a pulse";
    if (!q.Relation.empty() && q.Group.empty()) return "a relation needs a group";

    if (!q.Text.empty()) {
        c.Kind = TFindKind::Text;
        c.Text = q.Text;
    } else if (!q.Regex.empty()) {
        c.Kind = TFindKind::Regex;
        if (q.Regex.size() > MaxRegexSize) return "the regular expression is too long";
        // Both this and the length test have to run before the constructor below, which is where
        // the expression is compiled.
        if (HasLongRegexNumber(q.Regex))
            return "the regular expression '" + q.Regex + "' holds a number too large";
        try {
            c.Pattern = std::make_shared<const std::regex>(q.Regex, std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            return "the regular expression '" + q.Regex + "' does not compile: " + e.what();
        }
        c.Text = q.Regex;
    } else if (!q.Bytes.empty()) {
        c.Kind = TFindKind::Bytes;
        for (std::string w : Words(q.Bytes)) {
            // The prefix goes only when something follows it: 0x1F becomes 1F, or 1 * 16 + 15 =
            // 31, while a bare 0x stays and is refused at its x.
            if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) w = w.substr(2);
            if (w.empty() || w.size() > 2 || DigitValue(w[0]) < 0 || (w.size() == 2 && DigitValue(w[1]) < 0))
                return "bytes '" + q.Bytes + "': each byte is one or two hexadecimal digits";
            c.Bytes.push_back(
                uint8_t(w.size() == 2 ? DigitValue(w[0]) * 16 + DigitValue(w[1]) : DigitValue(w[0])));
        }
        if (c.Bytes.empty()) return "no bytes given";
        if (c.Bytes.size() > MaxSequence) return "at most " + std::to_string(MaxSequence) + " bytes";
    } else if (!q.Group.empty()) {
        const auto g = std::find_if(target.Groups.begin(), target.Groups.end(),
                                    [&](const TFindGroup& e) { return e.Name == q.Group; });
        if (g == target.Groups.end()) {
            std::string names;
            for (const auto& e : target.Groups)
                names += (names.empty() ? "" : ", ") + e.Name;
            return "no group named '" + q.Group + "'" +
                   (names.empty() ? " (the record has none)" : " (groups: " + names + ")");
        }
        if (g->Channels.empty() || g->Channels.size() > 32) return "group '" + g->Name + "' has no channels";
        // A run-length record has 16 channels, so a group that uses higher ones is refused here.
        for (const int ch : g->Channels)
            if (ch < 0 || ch >= target.Channels)
                return "group '" + g->Name + "' uses channel " + std::to_string(ch + 1) +
                       ", which the record does not have";
        if (Trim(q.Value).empty()) return "empty value";
        c.GroupChannels = g->Channels;
        c.GroupName = g->Name;
        c.Radix = g->Radix;
        const std::string rel = Trim(q.Relation);
        if (rel.empty() || rel == "=" || rel == "==")
            c.Relation = TFindRelation::Equal;
        else if (rel == "!=")
            c.Relation = TFindRelation::NotEqual;
        else if (rel == "<")
            c.Relation = TFindRelation::Less;
        else if (rel == ">")
            c.Relation = TFindRelation::Greater;
        else
            return "relation '" + q.Relation + "': take =, !=, < or >";
        const auto words = Words(q.Value);
        if (words.size() > MaxSequence)
            return "at most " + std::to_string(MaxSequence) + " values in a sequence";
        for (const auto& w : words) {
            TFindValue v;
            if (auto e = ParseGroupValue(w, c.Radix, int(c.GroupChannels.size()), v); !e.empty()) return e;
            c.Values.push_back(v);
        }
        // A group of 32 channels is taken apart because shifting a 32-bit 1 by 32 is undefined.
        const uint32_t all = c.GroupChannels.size() == 32 ? 0xFFFFFFFFu : (1u << c.GroupChannels.size()) - 1;
        if (c.Values.size() > 1 && c.Relation != TFindRelation::Equal)
            return "a sequence of values takes no relation";
        if ((c.Relation == TFindRelation::Less || c.Relation == TFindRelation::Greater) &&
            c.Values[0].Care != all)
            return "a relation < or > takes a value without don't-care digits";
        c.Kind = c.Values.size() > 1 ? TFindKind::Sequence : TFindKind::Value;
    } else if (!q.Pattern.empty()) {
        c.Kind = TFindKind::Pattern;
        for (const auto& w : Words(q.Pattern)) {
            const auto eq = w.find('=');
            // Exactly one character may follow the equals sign. The entries 1=1 3=0 4=r give
            // PatternMask 5, PatternValue 1 and EdgeChannel 3, rising.
            if (eq == std::string::npos || eq + 2 != w.size())
                return "pattern '" + q.Pattern + "': each entry is CHANNEL=0|1|x|r|f|e";
            int ch = -1;
            if (auto e = ParseChannel(w.substr(0, eq), target, ch); !e.empty()) return e;
            const uint32_t bit = 1u << ch;
            // An edge channel is never put in the mask, so it needs its own test.
            if ((c.PatternMask & bit) || ch == c.EdgeChannel)
                return "pattern '" + q.Pattern + "' names channel " + std::to_string(ch + 1) + " twice";
            const char v = char(std::tolower(static_cast<unsigned char>(w[eq + 1])));
            if (v == '0' || v == '1') {
                c.PatternMask |= bit;
                if (v == '1') c.PatternValue |= bit;
            } else if (v == 'r' || v == 'f' || v == 'e') {
                if (c.EdgeChannel >= 0) return "a pattern takes at most one edge";
                c.EdgeChannel = ch;
                c.Edge = v == 'r' ? TFindEdge::Rising : v == 'f' ? TFindEdge::Falling : TFindEdge::Any;
            } else if (v != 'x' && v != '?') {
                return "pattern '" + q.Pattern + "': each entry is CHANNEL=0|1|x|r|f|e";
            }
        }
        // Entries of x alone set nothing and would leave a pattern that every sample meets.
        if (c.PatternMask == 0 && c.EdgeChannel < 0) return "empty pattern";
    } else {
        if (q.Channel.empty()) return "a level, an edge or a pulse needs a channel";
        if (auto e = ParseChannel(Trim(q.Channel), target, c.Channel); !e.empty()) return e;
        // At most one of the three is set by now, so the order of the choice does not matter.
        const std::string word = Lower(Trim(!q.Pulse.empty() ? q.Pulse : !q.Edge.empty() ? q.Edge : q.Level));
        if (!q.Pulse.empty() || !q.Level.empty()) {
            if (word != "high" && word != "low")
                return std::string(!q.Pulse.empty() ? "pulse" : "level") + " '" + word +
                       "': take high or low";
            c.High = word == "high";
            c.Kind = !q.Pulse.empty() ? TFindKind::Pulse : TFindKind::Level;
        } else if (!q.Edge.empty()) {
            if (word != "rising" && word != "falling" && word != "any")
                return "edge '" + word + "': take rising, falling or any";
            c.Kind = TFindKind::Edge;
            c.Edge = word == "rising"    ? TFindEdge::Rising
                     : word == "falling" ? TFindEdge::Falling
                                         : TFindEdge::Any;
        } else {
            return "give a level, an edge or a pulse for channel " + q.Channel;
        }
        if (c.Kind == TFindKind::Pulse) {
            if (!q.Min.empty())
                if (auto e = ParseWidth(q.Min, target.SampleRate, true, c.MinWidth); !e.empty()) return e;
            if (!q.Max.empty())
                if (auto e = ParseWidth(q.Max, target.SampleRate, false, c.MaxWidth); !e.empty()) return e;
            // Compared in samples after rounding: 1.2 us to 1.8 us at 1 MHz gives 2 and 1, with no
            // whole width between them, and is refused.
            if (!q.Min.empty() && !q.Max.empty() && c.MinWidth > c.MaxWidth)
                return "the minimum width " + Trim(q.Min) + " is above the maximum " + Trim(q.Max);
        }
    }
    out = std::move(c);
    return {};
}
