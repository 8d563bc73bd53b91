// TDecoderRows: replacing a decoder's row and preparing its drawing order.
#include "TDecoderRows.h"

#include <algorithm>

// Builds the index lists that let a view pick out a row's items without sorting or filtering them
// itself. Put works on its own copy of the row, rebuilds Order, LaneBegin, LineOrder and MaxSpan
// whatever the caller left in them, and only then looks up the key to replace a row or append one.
// An index from Put or Find holds until Remove or Clear changes the rows before it.
int TDecoderRows::Put(TDecoderRow row) {
    if (row.Lanes.empty()) row.Lanes = row.Items.Lanes();
    const int lanes = row.LaneCount();
    row.Order.clear();
    row.MaxSpan = 0;
    for (std::size_t i = 0; i < row.Items.Size(); ++i) {
        const TDecItem& item = row.Items[i];
        // A lane beyond the row's lanes is dropped here, which keeps the counting into LaneBegin
        // below from running past its end.
        if (!DecoderRowDraws(item) || item.Lane >= lanes) continue;
        row.Order.push_back(static_cast<uint32_t>(i));
        row.MaxSpan = std::max(row.MaxSpan, item.Last - item.First);
    }
    // Decoders add their items in the order of their samples, with few exceptions; the drawing searches
    // each lane's first item in the view by last sample.
    std::stable_sort(row.Order.begin(), row.Order.end(), [&row](uint32_t a, uint32_t b) {
        const TDecItem &x = row.Items[a], &y = row.Items[b];
        return x.Lane != y.Lane ? x.Lane < y.Lane : x.Last < y.Last;
    });
    row.LineOrder.clear();
    if (lanes > 1) {
        for (std::size_t i = 0; i < row.Items.Size(); ++i) {
            const TDecItem& item = row.Items[i];
            if (DecoderRowShows(item) && !item.RowOnly) {
                row.LineOrder.push_back(static_cast<uint32_t>(i));
                // LineOrder also takes hidden items, which Order leaves out, so the span has to
                // cover them too.
                row.MaxSpan = std::max(row.MaxSpan, item.Last - item.First);
            }
        }
        std::stable_sort(row.LineOrder.begin(), row.LineOrder.end(),
                         [&row](uint32_t a, uint32_t b) { return row.Items[a].Last < row.Items[b].Last; });
    }
    row.LaneBegin.assign(static_cast<std::size_t>(lanes) + 1, 0);
    // Each count goes one slot up so that the running sum gives starts: lanes with 2, 0 and 3
    // items count as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (const uint32_t i : row.Order)
        ++row.LaneBegin[std::size_t(row.Items[i].Lane) + 1];
    for (std::size_t k = 1; k < row.LaneBegin.size(); ++k)
        row.LaneBegin[k] += row.LaneBegin[k - 1];
    row.Highlight = -1;
    const int at = Find(row.Key);
    if (at >= 0) {
        // Replaced in place, so the row keeps its index.
        FRows[static_cast<std::size_t>(at)] = std::move(row);
        return at;
    }
    FRows.push_back(std::move(row));
    return Count() - 1;
}

void TDecoderRows::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    FRows.erase(FRows.begin() + index);
}

int TDecoderRows::Find(const std::string& key) const {
    for (int i = 0; i < Count(); ++i)
        if (FRows[static_cast<std::size_t>(i)].Key == key) return i;
    return -1;
}
