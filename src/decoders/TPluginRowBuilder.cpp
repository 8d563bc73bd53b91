// TPluginRowBuilder: annotations sorted into their decoder's rows, item kinds guessed from class names.
#include "TPluginRowBuilder.h"

#include <algorithm>

namespace {
// Colours come from our item kinds; the decoders' class ids say which fits.
TDecItemKind KindOf(const std::string& cls) {
    auto has = [&](const char* word) { return cls.find(word) != std::string::npos; };
    // The first match wins, so the order carries meaning: "nack" contains "ack" and has to be
    // tested before it, and a class such as "addr-nack" becomes NotAcknowledge rather than
    // Address.
    if (has("warn") || has("err")) return TDecItemKind::Error;
    if (has("nack")) return TDecItemKind::NotAcknowledge;
    if (has("ack")) return TDecItemKind::Acknowledge;
    if (has("stop")) return TDecItemKind::Stop;
    if (has("start")) return TDecItemKind::Start;
    if (has("addr")) return TDecItemKind::Address;
    // Compared whole, not searched for: an id like "databits" stays Data.
    if (cls == "bit" || cls == "bits") return TDecItemKind::Bit;
    return TDecItemKind::Data;
}
} // namespace

TPluginRowBuilder::TPluginRowBuilder(std::vector<const TPluginDecoder*> stack, double sampleRate,
                                     int64_t triggerSample, TTextConversion text)
    : FRate(sampleRate > 0 ? sampleRate : 1), FTrigger(triggerSample), FKeyPrefix("sigrok:"),
      FText(text ? std::move(text) : [](const std::string& s) { return s; }) {
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const TPluginDecoder& d = *stack[i];
        FKeyPrefix += (i ? "," : "") + d.Id;
        // Each class starts out in the extra row, index Rows.size(), and the loop below moves the
        // classes that a row lists. With 3 rows and row 1 listing classes 0 and 2, those two map
        // to 1 and the others to 3. A class listed by two rows ends in the later one. The level
        // keeps only a pointer, so the decoder must outlive this builder.
        TLevel level{&d, std::vector<int>(d.Classes.size(), int(d.Rows.size())), {}};
        level.Rows.resize(d.Rows.size() + 1);
        for (std::size_t r = 0; r < d.Rows.size(); ++r)
            for (const int c : d.Rows[r].Classes)
                if (c >= 0 && std::size_t(c) < level.RowOfClass.size())
                    level.RowOfClass[std::size_t(c)] = int(r);
        FLevels.push_back(std::move(level));
    }
    // The closing colon keeps the prefix of a stack "i2c" from also matching the keys of
    // "i2c,eeprom24xx".
    FKeyPrefix += ":";
}

void TPluginRowBuilder::Add(const TPluginAnnotation& a) {
    // Rows() reads Texts[0] unchecked, so an annotation without texts must not get in. What is
    // dropped here is not counted either.
    if (a.Level < 0 || std::size_t(a.Level) >= FLevels.size() || a.Texts.empty()) return;
    TLevel& level = FLevels[std::size_t(a.Level)];
    // A class number outside the decoder's table still gets a place: the extra last row, with an
    // empty class name and so the kind Data.
    const bool known = a.Class >= 0 && std::size_t(a.Class) < level.RowOfClass.size();
    const std::size_t row =
        known ? std::size_t(level.RowOfClass[std::size_t(a.Class)]) : level.Rows.size() - 1;
    const std::string cls = known ? level.Decoder->Classes[std::size_t(a.Class)].Id : std::string();
    std::vector<std::string> texts;
    for (const std::string& t : a.Texts)
        texts.push_back(FText(t));
    level.Rows[row].push_back({a.Start, std::max(a.Start, a.End), KindOf(cls), std::move(texts)});
    ++FCount;
}

// Sorts copies and leaves the pending items alone, so it can be called between Add() calls; each
// call returns everything gathered so far.
std::vector<TDecoderRow> TPluginRowBuilder::Rows() const {
    std::vector<TDecoderRow> rows;
    for (std::size_t l = 0; l < FLevels.size(); ++l) {
        const TLevel& level = FLevels[l];
        const TPluginDecoder& d = *level.Decoder;
        for (std::size_t r = 0; r < level.Rows.size(); ++r) {
            if (level.Rows[r].empty()) continue;
            std::vector<TPending> items = level.Rows[r];
            // Ordering by End, then Start, keeps the last samples computed below from running
            // backwards: with End 10 for both, an item from 3 (last sample 9) comes before an
            // empty one at 10 (last sample 10). Full ties keep their order of arrival.
            std::stable_sort(items.begin(), items.end(), [](const TPending& x, const TPending& y) {
                return x.End != y.End ? x.End < y.End : x.Start < y.Start;
            });
            const bool own = r < d.Rows.size();
            const std::string rowId = own ? d.Rows[r].Id : std::string("other");
            TDecoderRow row;
            // The level number keeps the keys apart when one decoder occurs twice in the stack.
            row.Key = FKeyPrefix + std::to_string(l) + ":" + rowId;
            // The decoder's id: its name may hold letters our 8-bit texts lack ("I²C").
            row.Name = d.Id + (own ? ": " + FText(d.Rows[r].Description) : std::string());
            row.Caption = "sigrok " + row.Name;
            for (const TPending& p : items) {
                // The library's end is the sample after the annotation.
                const int64_t first = int64_t(p.Start) - FTrigger;
                // Start 100, End 110 and trigger 40 give first 60 and last 69. The maximum serves
                // an annotation of no length: Start and End 100 give 60 for both.
                const int64_t last = std::max(int64_t(p.Start), int64_t(p.End) - 1) - FTrigger;
                const std::size_t n = p.Texts.size();
                // Three texts give entry 1 as the middle one, four give entry 2; with two there is
                // only a short text, with one neither.
                const std::string_view middle = n > 2 ? std::string_view(p.Texts[n / 2]) : std::string_view();
                const std::string_view shortText =
                    n > 1 ? std::string_view(p.Texts[n - 1]) : std::string_view();
                row.Items.Add(last, double(last) / FRate, p.Kind, first, p.Texts[0], middle, shortText);
            }
            row.Offset = FTrigger;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}
