// The session's text part: written as INI sections, read back with every value checked against its decoder.
#include "uSessionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace {

// SessionText writes a session as INI sections, and ParseSessionText reads them back in two
// passes: the lines are first split into TSection entries, then each known section is looked up
// and its values checked. Values pass through Escaped on the way out and, after trimming, through
// Unescaped on the way in. Faults in the line structure, the version, the view or the find section
// refuse the whole text. A decoding or marker that cannot be restored is dropped with a warning
// and the others are kept.
struct TSection {
    std::string Name;
    // Where the section's header stood, for messages about values that are checked after the lines
    // are gone.
    int Line = 0;
    std::vector<std::pair<std::string, std::string>> Keys; // in the order given, later ones win
    // Searches from the back so that the last of several equal keys wins. A null result means the
    // key is absent, which differs from a key with an empty value. The pointer goes into Keys and
    // lasts until Keys changes.
    [[nodiscard]] const std::string* Find(const std::string& key) const {
        for (auto it = Keys.rbegin(); it != Keys.rend(); ++it)
            if (it->first == key) return &it->second;
        return nullptr;
    }
};

// Line breaks would end the entry and the reader trims blanks at either end.
std::string Escaped(const std::string& text) {
    std::string out;
    // One blank at either end is enough to protect: in "  a" the first becomes \s, and the second,
    // now behind it, is out of the trimming's reach. Blanks inside the text stay as they are.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && (i == 0 || i + 1 == text.size()))
            out += "\\s";
        else
            out += c;
    }
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char n = text[++i];
        // A character without a meaning of its own stands for itself, which is also how a doubled
        // backslash turns back into one.
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n == 's' ? ' ' : n;
    }
    return out;
}

// The result is a view into s, so the text behind it must outlive it. A carriage return is dropped
// at the end, which makes files with CR LF line ends read like those with LF.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be the number: "12x", " 12", "+12" and an empty text give no value, and
// neither does a number too large for int64_t.
std::optional<int64_t> Integer(const std::string& text) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// from_chars also accepts "inf" and "nan", which isfinite turns away; callers can therefore
// compare the result without minding NaN.
std::optional<double> Real(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> YesNo(const std::string& text) {
    if (text == "yes" || text == "1") return true;
    if (text == "no" || text == "0") return false;
    return std::nullopt;
}

// 17 significant digits are enough to tell any two doubles apart. The longest finite result has 24
// characters, well within the buffer.
std::string Real17(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

const char* YesNoText(bool b) {
    return b ? "yes" : "no";
}

// A flag word without its dashes ("--lsb-first" gives "lsb-first").
std::string FlagWord(const char* flag) {
    std::string_view w(flag);
    while (!w.empty() && w.front() == '-')
        w.remove_prefix(1);
    return std::string(w);
}

// The key goes out unescaped and the reader splits at the first =, so a key must hold neither =
// nor a line break; the value may hold both.
void Put(std::string& out, const std::string& key, const std::string& value) {
    out += key + "=" + Escaped(value) + "\n";
}

std::string DecoderText(const TDecSetup& s) {
    const TDecoderInfo& d = Decoder(s.Kind);
    std::string out;
    // The decoder is stored under its command line name, which ReadDecoder looks up again, so the
    // file does not depend on the numbering of the kinds.
    Put(out, "decoder", d.CliName);
    Put(out, "range", s.Context.FullRange ? "all" : "cursors");
    Put(out, "cursor1", std::to_string(s.Context.Cursor1));
    Put(out, "cursor2", std::to_string(s.Context.Cursor2));
    // Bounded by the table and by the values, so a setup with fewer values than the decoder has
    // channels is written as far as it goes.
    for (std::size_t i = 0; i < d.Channels.size() && i < s.Values.Channels.size(); ++i) {
        const TDecChannelInfo& c = d.Channels[i];
        const int ch = s.Values.Channels[i];
        // Channels are stored from 1: index 8 is written as 9. A negative index, a channel not
        // assigned, becomes an empty value, which ReadDecoder turns back into -1.
        Put(out, c.SettingsKey, ch < 0 ? std::string() : std::to_string(ch + 1));
        // An empty InvertKey marks a channel that has no invert setting.
        if (*c.InvertKey && i < s.Values.Inverted.size())
            Put(out, c.InvertKey, YesNoText(s.Values.Inverted[i]));
    }
    for (std::size_t i = 0; i < d.Options.size() && i < s.Values.Options.size(); ++i) {
        const TDecOptionInfo& o = d.Options[i];
        const int v = s.Values.Options[i];
        std::string text;
        switch (o.Form) {
        case TDecOptionForm::Flag:
            text = YesNoText(v != 0);
            break;
        case TDecOptionForm::Flags:
        case TDecOptionForm::Words:
            // A choice is stored as its word, not its index, so a changed order of the words does
            // not change its meaning. An index outside the list leaves the text empty.
            if (v >= 0 && std::size_t(v) < o.Words.size())
                text = o.Form == TDecOptionForm::Flags ? FlagWord(o.Words[std::size_t(v)])
                                                       : o.Words[std::size_t(v)];
            break;
        case TDecOptionForm::Numbers:
            // Here the option holds the distance from Min: with Min 5 and v 3 the file says 8.
            // Range below holds the number itself, and ReadDecoder makes the same distinction.
            if (v >= 0) text = std::to_string(o.Min + v);
            break;
        case TDecOptionForm::Range:
            text = std::to_string(v);
            break;
        case TDecOptionForm::Text:
            if (i < s.Values.Texts.size()) text = s.Values.Texts[i];
            break;
        }
        Put(out, o.SettingsKey, text);
    }
    return out;
}

// One decoding from its section; "" or why it cannot be restored.
std::string ReadDecoder(const TSection& sec, TDecSetup& setup) {
    const std::string* name = sec.Find("decoder");
    if (!name) return "names no decoder";
    const TDecoderInfo* d = DecoderOfCliName(*name);
    // The sigrok plugin's decoders are not kept in sessions: only the program's own table is looked up, so
    // no option naming a program or a path is ever taken from a file.
    if (!d) return "unknown decoder '" + name->substr(0, 64) + "'";
    setup.Kind = d->Kind;
    // Reading starts from the decoder's defaults, so a key that the section lacks keeps its
    // default and is no error.
    TDecValues v = d->Defaults();
    TDecContext& c = setup.Context;
    if (const std::string* r = sec.Find("range")) {
        if (*r != "all" && *r != "cursors") return "range=" + r->substr(0, 64) + " is not all or cursors";
        c.FullRange = *r == "all";
    }
    for (const char* key : {"cursor1", "cursor2"})
        if (const std::string* t = sec.Find(key)) {
            const auto n = Integer(*t);
            if (!n || *n < 0) return std::string(key) + "=" + t->substr(0, 64) + " is no sample number";
            (std::string_view(key) == "cursor1" ? c.Cursor1 : c.Cursor2) = *n;
        }
    // Collects every key this decoder understands while the values are read; the check further
    // down refuses whatever is left over.
    std::vector<std::string> known{"decoder", "range", "cursor1", "cursor2"};
    for (std::size_t i = 0; i < d->Channels.size(); ++i) {
        const TDecChannelInfo& ch = d->Channels[i];
        known.push_back(ch.SettingsKey);
        if (const std::string* t = sec.Find(ch.SettingsKey)) {
            const auto n = Integer(*t);
            // The empty value has to be tested first, because Integer gives nothing for it and the
            // next branch would refuse it as out of range.
            if (t->empty())
                v.Channels[i] = -1;
            else if (!n || *n < 1 || *n > 32)
                return std::string(ch.SettingsKey) + "=" + t->substr(0, 64) + " is out of range (1..32)";
            else
                v.Channels[i] = int(*n - 1);
        }
        if (*ch.InvertKey) {
            known.push_back(ch.InvertKey);
            if (const std::string* t = sec.Find(ch.InvertKey)) {
                const auto b = YesNo(*t);
                if (!b) return std::string(ch.InvertKey) + "=" + t->substr(0, 64) + " is not yes or no";
                v.Inverted[i] = *b;
            }
        }
    }
    for (std::size_t i = 0; i < d->Options.size(); ++i) {
        const TDecOptionInfo& o = d->Options[i];
        known.push_back(o.SettingsKey);
        const std::string* t = sec.Find(o.SettingsKey);
        if (!t) continue;
        // Quoted values are cut at 64 characters so that a huge one in the file cannot swell the
        // message.
        const std::string bad = std::string(o.SettingsKey) + "=" + t->substr(0, 64);
        int& value = v.Options[i];
        switch (o.Form) {
        case TDecOptionForm::Flag: {
            const auto b = YesNo(*t);
            if (!b) return bad + " is not yes or no";
            value = *b ? 1 : 0;
            break;
        }
        case TDecOptionForm::Flags:
        case TDecOptionForm::Words: {
            // Compares with the same form DecoderText writes: for Flags the word without its
            // dashes, for Words the word as it stands.
            const auto it = std::find_if(o.Words.begin(), o.Words.end(), [&](const char* w) {
                return (o.Form == TDecOptionForm::Flags ? FlagWord(w) : std::string(w)) == *t;
            });
            if (it == o.Words.end()) return bad + " is none of its choices";
            value = int(it - o.Words.begin());
            break;
        }
        case TDecOptionForm::Numbers:
        case TDecOptionForm::Range: {
            // The range is checked on the 64-bit number, so the cast to int below cannot cut a
            // large value down to one that looks valid.
            const auto n = Integer(*t);
            if (!n || *n < o.Min || *n > o.Max)
                return bad + " is out of range (" + std::to_string(o.Min) + ".." + std::to_string(o.Max) +
                       ")";
            value = int(o.Form == TDecOptionForm::Numbers ? *n - o.Min : *n);
            break;
        }
        case TDecOptionForm::Text:
            v.Texts[i] = *t;
            break;
        }
    }
    // One unknown key refuses the decoding, so it is not restored with a setting silently missing.
    for (const auto& [key, value] : sec.Keys)
        if (std::find(known.begin(), known.end(), key) == known.end())
            return "unknown setting " + key.substr(0, 64);
    // Runs after all options are read, since the other option may come later in the table or keep
    // its default. Equal values are refused too: 8 is not below 8.
    for (std::size_t i = 0; i < d->Options.size(); ++i)
        if (const int below = d->Options[i].Below;
            below >= 0 && v.Options[i] >= v.Options[std::size_t(below)])
            return std::string(d->Options[i].SettingsKey) + " must be below " +
                   d->Options[std::size_t(below)].SettingsKey;
    // From here setup is filled even if Validate then refuses it; the caller has to discard it
    // when a reason comes back.
    setup.Values = std::move(v);
    // A bus group's channels are resolved when it runs, against the layout of that moment.
    if (!d->Resolve)
        if (const std::string invalid = d->Validate(setup.Values); !invalid.empty())
            return "Invalid " + invalid;
    return {};
}

// A numbered section "<kind> N": N, or 0 when the name is another.
int64_t Numbered(const std::string& name, std::string_view kind) {
    // The name must continue with a blank and at least one more character: "decoder 3" gives 3,
    // while "decoder", "decoder3" and "decoder x" give 0.
    if (name.size() <= kind.size() + 1 || name.compare(0, kind.size(), kind) != 0 || name[kind.size()] != ' ')
        return 0;
    const auto n = Integer(name.substr(kind.size() + 1));
    return n && *n > 0 ? *n : 0;
}

} // namespace

std::string SessionText(const TSession& s) {
    // The first line is a comment to the reader; what identifies the file is the [session] section
    // with its version.
    std::string out = "; Qubrix session\n[session]\n";
    Put(out, "version", std::to_string(SessionTextVersion));
    out += "\n[view]\n";
    Put(out, "position", std::to_string(s.View.Position));
    Put(out, "zoom", Real17(s.View.Zoom));
    Put(out, "cursor1", std::to_string(s.View.Cursor1));
    Put(out, "cursor2", std::to_string(s.View.Cursor2));
    Put(out, "text view", YesNoText(s.View.TextView));
    Put(out, "results", YesNoText(s.View.Results));
    // Without a search the section is left out entirely, and reading then leaves Find empty.
    if (s.Find) {
        const TFindFields& f = *s.Find;
        out += "\n[find]\n";
        Put(out, "open", YesNoText(f.Open));
        Put(out, "what", f.What);
        Put(out, "row", f.Row);
        Put(out, "value", f.Value);
        Put(out, "min", f.Min);
        Put(out, "max", f.Max);
        Put(out, "between cursors", YesNoText(f.Between));
    }
    // Numbers start at 1 because Numbered uses 0 for "not such a section".
    for (std::size_t i = 0; i < s.Decoders.size(); ++i)
        out += "\n[decoder " + std::to_string(i + 1) + "]\n" + DecoderText(s.Decoders[i]);
    for (std::size_t i = 0; i < s.Markers.size(); ++i) {
        const TMarker& m = s.Markers[i];
        out += "\n[marker " + std::to_string(i + 1) + "]\n";
        Put(out, "position", std::to_string(m.Position));
        Put(out, "name", m.Name);
        Put(out, "note", m.Note);
    }
    return out;
}

std::string ParseSessionText(std::string_view text, TSession& s, std::vector<std::string>& warnings) {
    std::vector<TSection> sections;
    int line = 0;
    while (!text.empty()) {
        ++line;
        // Without a line break find gives npos, and the minimum makes the rest of the text the
        // last line. The minimum below likewise keeps remove_prefix within the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view l = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // Only a ; or # at the start of a line makes it a comment; inside a value both are
        // ordinary characters.
        if (l.empty() || l.front() == ';' || l.front() == '#') continue;
        const std::string where = "line " + std::to_string(line) + ": ";
        if (l.front() == '[') {
            // A line of just "[" fails here too, so the length l.size() - 2 below cannot wrap.
            if (l.back() != ']') return where + "a section name lacks its ]";
            const std::string name(Trimmed(l.substr(1, l.size() - 2)));
            // Refused because the lookups by name stop at the first match, and a second section's
            // keys would be lost without a word.
            for (const TSection& sec : sections)
                if (sec.Name == name) return where + "[" + name.substr(0, 64) + "] twice";
            sections.push_back({name, line, {}});
            continue;
        }
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) return where + "neither a [section] nor a key=value line";
        if (sections.empty()) return where + "a key before the first [section]";
        // Trimming has to come before Unescaped: the other way round, a blank restored from \s
        // would be trimmed off again.
        sections.back().Keys.emplace_back(std::string(Trimmed(l.substr(0, eq))),
                                          Unescaped(Trimmed(l.substr(eq + 1))));
    }
    // The pointers returned go into sections, which must not grow from here on; the maps of
    // decodings and markers rely on the same.
    const auto find = [&](const char* name) -> const TSection* {
        for (const TSection& sec : sections)
            if (sec.Name == name) return &sec;
        return nullptr;
    };
    const TSection* head = find("session");
    if (!head) return "no [session] section: not a Qubrix session";
    const std::string* version = head->Find("version");
    const auto v = version ? Integer(*version) : std::nullopt;
    if (!v || *v < 1) return "[session] has no valid version";
    // A later version is refused outright, before any of its values is interpreted.
    if (*v > SessionTextVersion)
        return "version " + std::to_string(*v) + " was written by a newer program (this one reads " +
               std::to_string(SessionTextVersion) + ")";

    TSession out;
    // The text part holds no layout, so the one in s is carried over before s is replaced.
    out.Layout = std::move(s.Layout);
    if (const TSection* view = find("view")) {
        const auto where = [&](const std::string& key) {
            return "line " + std::to_string(view->Line) + ": [view] " + key + "=";
        };
        for (const char* key : {"position", "cursor1", "cursor2"})
            if (const std::string* t = view->Find(key)) {
                const auto n = Integer(*t);
                if (!n) return where(key) + t->substr(0, 64) + " is no sample number";
                const std::string_view k(key);
                (k == "position"  ? out.View.Position
                 : k == "cursor1" ? out.View.Cursor1
                                  : out.View.Cursor2) = *n;
            }
        if (const std::string* t = view->Find("zoom")) {
            const auto z = Real(*t);
            // Real has already turned away infinity and NaN, so the zoom that gets through is
            // finite and above zero.
            if (!z || *z <= 0) return where("zoom") + t->substr(0, 64) + " is no zoom";
            out.View.Zoom = *z;
        }
        for (const char* key : {"text view", "results"})
            if (const std::string* t = view->Find(key)) {
                const auto b = YesNo(*t);
                if (!b) return where(key) + t->substr(0, 64) + " is not yes or no";
                (std::string_view(key) == "results" ? out.View.Results : out.View.TextView) = *b;
            }
    }
    if (const TSection* f = find("find")) {
        TFindFields fields;
        const auto text = [&](const char* key, std::string& into) {
            if (const std::string* t = f->Find(key)) into = *t;
        };
        // These five are taken as written, without a check of their content; only the two yes/no
        // keys below can refuse the text.
        text("what", fields.What);
        text("row", fields.Row);
        text("value", fields.Value);
        text("min", fields.Min);
        text("max", fields.Max);
        for (const char* key : {"open", "between cursors"})
            if (const std::string* t = f->Find(key)) {
                const auto b = YesNo(*t);
                if (!b)
                    return "line " + std::to_string(f->Line) + ": [find] " + key + "=" + t->substr(0, 64) +
                           " is not yes or no";
                (std::string_view(key) == "open" ? fields.Open : fields.Between) = *b;
            }
        out.Find = std::move(fields);
    }
    // Decodings and markers in the order of their numbers.
    std::map<int64_t, const TSection*> decoders, markers;
    // The map sorts by number, so "decoder 10" comes after "decoder 2" wherever the sections stand
    // in the file. Gaps in the numbers do no harm.
    for (const TSection& sec : sections) {
        if (const int64_t n = Numbered(sec.Name, "decoder")) decoders[n] = &sec;
        if (const int64_t n = Numbered(sec.Name, "marker")) markers[n] = &sec;
    }
    for (const auto& [n, sec] : decoders) {
        TDecSetup setup;
        std::string why = ReadDecoder(*sec, setup);
        // One decoding of each kind is kept, the one with the lowest number. Only those restored
        // count: if decoder 1 is refused, a decoder 2 of the same kind still gets in.
        if (why.empty())
            for (const TDecSetup& other : out.Decoders)
                if (other.Kind == setup.Kind)
                    why = "a second " + std::string(Decoder(setup.Kind).Name) + " decoding";
        if (!why.empty()) {
            warnings.push_back("decoder " + std::to_string(n) + ": " + why);
            continue;
        }
        out.Decoders.push_back(std::move(setup));
    }
    for (const auto& [n, sec] : markers) {
        // Counts the markers kept, so those skipped for a bad position do not use up the limit.
        // The warning comes once, and only if a further section exists.
        if (int(out.Markers.size()) >= MaxSessionMarkers) {
            warnings.push_back("only the first " + std::to_string(MaxSessionMarkers) + " markers are kept");
            break;
        }
        const std::string* pos = sec->Find("position");
        const auto p = pos ? Integer(*pos) : std::nullopt;
        if (!p || *p < 0) {
            warnings.push_back("marker " + std::to_string(n) + ": no valid position");
            continue;
        }
        TMarker m;
        m.Position = *p;
        // A marker needs no more than a position; a missing name or note keeps the default of
        // TMarker.
        if (const std::string* t = sec->Find("name")) m.Name = *t;
        if (const std::string* t = sec->Find("note")) m.Note = *t;
        out.Markers.push_back(std::move(m));
    }
    s = std::move(out);
    return {};
}
