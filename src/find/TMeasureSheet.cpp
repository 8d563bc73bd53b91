// TMeasureSheet: computing the chosen rows' figures and writing them as text or CSV.
#include "TMeasureSheet.h"

#include "core/TDataHold.h"
#include "core/uCsv.h"

#include <algorithm>

// Computes the figures of the chosen rows once and keeps them as sections under one heading. Text
// and Csv only format what the last Compute left, so it has to run before them. Measuring uses
// record positions, while the heading counts from the trigger.
void TMeasureSheet::Compute(std::span<const TDisplayItem> rows, int64_t from, int64_t to, double rate,
                            int64_t trigger) {
    if (from > to) std::swap(from, to);
    // The lower bound of 0 keeps the clamp range valid should the store report a negative last
    // position.
    const int64_t last = std::max<int64_t>(FStore.LastPosition(), 0);
    from = std::clamp<int64_t>(from, 0, last);
    to = std::clamp<int64_t>(to, 0, last);
    FSections.clear();
    FHeading = RangeHeading(from - trigger, to - trigger, rate);
    TChannelMeasure measure(FStore);
    for (const TDisplayItem& row : rows) {
        TMeasureSection s{row.Name, row.IsGroup, {}};
        // A group is measured through its mask, any other row through its first channel, which
        // therefore has to exist.
        s.Rows = row.IsGroup ? FigureRows(measure.Group(row.Mask, from, to))
                             : FigureRows(measure.Channel(row.Channels[0], from, to), rate);
        FSections.push_back(std::move(s));
    }
}

std::string TMeasureSheet::Text() const {
    std::string out;
    for (const TMeasureSection& s : FSections) {
        if (!out.empty()) out += "\n";
        out += FiguresText(s.Name + " " + FHeading, s.Rows);
    }
    return out;
}

std::string TMeasureSheet::Csv() const {
    std::string out = "row,quantity,count,min,mean,max\n";
    for (const TMeasureSection& s : FSections)
        for (const TFigureRow& r : s.Rows)
            out += CsvField(s.Name) + "," + r.Quantity + "," + r.Count + "," + r.Min + "," + r.Mean + "," +
                   r.Max + "\n";
    return out;
}
