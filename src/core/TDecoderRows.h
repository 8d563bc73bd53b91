// TDecoderRows: the decoder rows of the Wave view, one per decoder, each with the items of its last run.
#pragma once

#include "TDecItems.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct TDecoderRow {
    std::string Key;     // the decoder: its next run replaces the row
    std::string Name;    // the decoder and its channels, "I2C 10/9"
    std::string Caption; // the results window's caption for these items
    TDecItems Items;
    int64_t Offset = 0; // the trigger's position at the decoding: item sample + Offset is a position
    int Highlight = -1; // the item marked from the results window, or -1
    // The names of the row's lanes, one above the other ("MOSI", "MISO"); empty: one lane. Put takes the
    // items' own when it is empty.
    std::vector<std::string> Lanes;

    // Filled by TDecoderRows: the items a row draws, lane by lane and within a lane by last sample; lane
    // k's items are Order[LaneBegin[k]] up to Order[LaneBegin[k + 1]]; and the widest span among them.
    std::vector<uint32_t> Order;
    std::vector<uint32_t> LaneBegin;
    // The result lines alone, by last sample: what a row too low for its lanes draws in one.
    std::vector<uint32_t> LineOrder;
    int64_t MaxSpan = 0;

    // The lanes drawn, at least one.
    [[nodiscard]] int LaneCount() const { return std::max<int>(1, static_cast<int>(Lanes.size())); }
};

class TDecoderRows {
public:
    // Replaces the row with the same key, or adds the row at the end; returns its index.
    int Put(TDecoderRow row);
    void Remove(int index);
    void Clear() { FRows.clear(); }

    [[nodiscard]] int Count() const { return static_cast<int>(FRows.size()); }
    [[nodiscard]] TDecoderRow& operator[](int i) { return FRows.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] const TDecoderRow& operator[](int i) const { return FRows.at(static_cast<std::size_t>(i)); }
    // The index of the row of key, or -1.
    [[nodiscard]] int Find(const std::string& key) const;

private:
    std::vector<TDecoderRow> FRows;
};

// Items a row draws: the findings; the markers of the decoding's start and end and the statistics stay
// in the results window, and so do lines whose row items show them.
[[nodiscard]] inline bool DecoderRowDraws(const TDecItem& item) {
    return item.Numbered && item.Kind != TDecItemKind::Statistics && !item.Hidden;
}
// Items a row shows: those it draws and the lines its row items show in their place.
[[nodiscard]] inline bool DecoderRowShows(const TDecItem& item) {
    return item.Numbered && item.Kind != TDecItemKind::Statistics;
}
