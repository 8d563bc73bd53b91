// TDecoderRows: the decoder rows of the Wave view, one per decoder, each with the items of its last run.
#pragma once

#include "TDecItems.h"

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
    // The names of the row's lanes, one above the other ("MOSI", "MISO"); empty: one lane.
    std::vector<std::string> Lanes;

    // Filled by TDecoderRows: the items a row draws, by last sample, and the widest span among them.
    std::vector<uint32_t> Order;
    int64_t MaxSpan = 0;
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
// in the results window.
[[nodiscard]] inline bool DecoderRowDraws(const TDecItem& item) {
    return item.Numbered && item.Kind != TDecItemKind::Statistics;
}
