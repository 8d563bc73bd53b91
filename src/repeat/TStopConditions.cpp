// TStopConditions: checking the stop conditions and trying them on a record.
#include "TStopConditions.h"

#include "core/TDataHold.h"
#include "core/TDecoderRows.h"
#include "find/TItemFinder.h"
#include "find/TSampleFinder.h"
#include "find/uFindParse.h"

#include <sstream>

// Compile parses a setup into conditions, which CheckRecord then tries on a record's content;
// CheckCount compares the number of records and the seconds with the limits of the same setup. The
// table of FindQueryFields ties each field name to its TFindQuery member, and HasFind,
// ParseFindFields and FindFieldsText walk it instead of naming the members themselves. HasFind
// leaves out Relation, so a relation alone makes no find condition.
bool TStopSetup::HasFind() const {
    for (const auto& [name, member] : FindQueryFields())
        if (member != &TFindQuery::Relation && !(Find.*member).empty()) return true;
    return false;
}

std::string TStopConditions::Compile(const TStopSetup& setup, const TFindTarget& target) {
    // Both conditions are built in locals and stored after the last check, so a refused setup
    // leaves the conditions in force untouched.
    std::optional<TFindCondition> result, find;
    const int given = int(!setup.Text.empty()) + int(!setup.Regex.empty()) + int(!setup.Bytes.empty());
    // The three share the one slot FResult, so a setup can carry one of them at most.
    if (given > 1) return "Give one of text, regular expression and bytes";
    if (given == 1) {
        TFindQuery q;
        q.Text = setup.Text;
        q.Regex = setup.Regex;
        q.Bytes = setup.Bytes;
        TFindCondition c;
        if (std::string e = ParseFindQuery(q, target, c); !e.empty()) return e;
        result = std::move(c);
    }
    if (setup.HasFind()) {
        TFindCondition c;
        if (std::string e = ParseFindQuery(setup.Find, target, c); !e.empty()) return e;
        find = std::move(c);
    }
    if (setup.Records < 0) return "Invalid number of records";
    // Written as a negation so that NaN is refused too: each comparison with NaN is false, and a
    // plain "Seconds < 0" would let it through.
    if (!(setup.Seconds >= 0)) return "Invalid time";
    FSetup = setup;
    FResult = std::move(result);
    FFind = std::move(find);
    return {};
}

namespace {
std::optional<TStopHit> FindInRows(const TDecoderRows& rows, const TFindCondition& c, TStopReason reason) {
    // Rows are tried from the top, so with matches in rows 1 and 3 the hit names row 1, even if
    // the match in row 3 lies earlier in the record.
    for (int r = 0; r < rows.Count(); ++r) {
        const TDecoderRow& row = rows[r];
        TItemFinder finder(row.Items, c, row.Offset);
        // Half the int64_t limits cover any real position and still leave room to add or subtract
        // a row's offset without overflow.
        const auto m = finder.FindAll(INT64_MIN / 2, INT64_MAX / 2, 1);
        if (!m.empty()) return TStopHit{reason, m[0].Text, m[0].At, r};
    }
    return std::nullopt;
}

bool IsFault(TDecItemKind kind) {
    return kind == TDecItemKind::Error || kind == TDecItemKind::NotAcknowledge;
}
} // namespace

std::optional<TStopHit> TStopConditions::CheckRecord(TDataHold& store, double sampleRate,
                                                     const TDecoderRows& rows) const {
    // The order decides the reason given: a record with both a matching result and a fault ends as
    // Match, and the find condition comes last.
    if (FResult)
        if (auto hit = FindInRows(rows, *FResult, TStopReason::Match)) return hit;
    if (FSetup.Fault) {
        for (int r = 0; r < rows.Count(); ++r) {
            const TDecoderRow& row = rows[r];
            for (std::size_t i = 0; i < row.Items.Size(); ++i) {
                const TDecItem& item = row.Items[i];
                // The result lines tell the faults; row items repeat them.
                if (DecoderRowShows(item) && !item.RowOnly && IsFault(item.Kind)) {
                    // Item samples count from the row's offset: Sample 100 in a row with Offset 20
                    // is position 120 of the record.
                    return TStopHit{TStopReason::Fault, std::string(row.Items.Text(item)),
                                    item.Sample + row.Offset, r};
                }
            }
        }
    }
    if (FFind) {
        // A condition on decoder items is settled by the rows alone; without a match there, the
        // samples are not searched.
        if (FFind->OnItems()) return FindInRows(rows, *FFind, TStopReason::Find);
        TSampleFinder finder(store, *FFind, sampleRate);
        const auto m = finder.FindAll(0, store.LastPosition(), 1);
        if (!m.empty()) return TStopHit{TStopReason::Find, m[0].Text, m[0].At, -1};
    }
    return std::nullopt;
}

std::optional<TStopHit> TStopConditions::CheckCount(int64_t records, double seconds) const {
    // A limit of 0 is switched off. The count is looked at before the time, so a record that
    // reaches both limits reports Records.
    if (FSetup.Records > 0 && records >= FSetup.Records) return TStopHit{TStopReason::Records, {}, -1, -1};
    if (FSetup.Seconds > 0 && seconds >= FSetup.Seconds) return TStopHit{TStopReason::Seconds, {}, -1, -1};
    return std::nullopt;
}

std::string StopHitText(const TStopHit& hit) {
    const std::string at = " at " + std::to_string(hit.Position);
    switch (hit.Reason) {
    case TStopReason::Match:
        return "matched " + hit.Text + at;
    case TStopReason::Fault:
        return "fault " + hit.Text + at;
    case TStopReason::Find:
        return "found " + hit.Text + at;
    case TStopReason::Records:
        return "record limit reached";
    case TStopReason::Seconds:
        return "time limit reached";
    }
    return {};
}

// "edge=rising channel=9": the fields of a find condition by the names find's options have.
std::string ParseFindFields(const std::string& text, TFindQuery& q) {
    std::istringstream in(text);
    std::string field;
    bool any = false;
    // Blanks separate the fields, so one VALUE cannot hold a blank; repeating the field is the way
    // to give several words.
    while (in >> field) {
        const auto eq = field.find('=');
        // An empty name ("=9") or an empty value ("edge=") is refused. The first = splits the
        // field, so "text=a=b" gives the value "a=b".
        if (eq == std::string::npos || eq == 0 || eq + 1 == field.size())
            return "takes NAME=VALUE fields (channel, level, edge, pulse, min, max, group, value, "
                   "relation, pattern, text, regex, bytes)";
        const std::string name = field.substr(0, eq), value = field.substr(eq + 1);
        std::string* f = nullptr;
        for (const auto& [fieldName, member] : FindQueryFields())
            if (name == fieldName) f = &(q.*member);
        if (!f) return "unknown field " + name;
        // A repeated field adds to what is there: "bytes=12 bytes=C5" gives "12 C5". Text that q
        // held before the call is extended in the same way.
        if (!f->empty()) *f += ' ';
        *f += value;
        any = true;
    }
    // Text of nothing but blanks is refused as well, as it would set no field.
    return any ? std::string() : std::string("takes NAME=VALUE fields");
}

std::span<const TFindQueryField> FindQueryFields() {
    // Static, because the returned span points into the array and must stay valid after the call.
    static constexpr TFindQueryField Fields[] = {
        {"channel", &TFindQuery::Channel}, {"level", &TFindQuery::Level}, {"edge", &TFindQuery::Edge},
        {"pulse", &TFindQuery::Pulse},     {"min", &TFindQuery::Min},     {"max", &TFindQuery::Max},
        {"group", &TFindQuery::Group},     {"value", &TFindQuery::Value}, {"relation", &TFindQuery::Relation},
        {"pattern", &TFindQuery::Pattern}, {"text", &TFindQuery::Text},   {"regex", &TFindQuery::Regex},
        {"bytes", &TFindQuery::Bytes}};
    return Fields;
}

std::string FindFieldsText(const TFindQuery& query) {
    std::string text;
    for (const auto& [name, member] : FindQueryFields())
        if (!(query.*member).empty())
            text += (text.empty() ? "" : " ") + std::string(name) + "=" + query.*member;
    return text;
}
