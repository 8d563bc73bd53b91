// TDisplayList: rows from the channel model and value texts by radix.
#include "TDisplayList.h"

#include "TChannelModel.h"
#include "TDataHold.h"
#include "uUtils.h"

// Flattens the channel model into at most MaxRows rows and turns a 32-bit sample, one bit per
// channel, into the text of a row. Groups come first, then the enabled and available channels that
// no group took. The channel order stored in a row here is what RowValue later gathers bits by, so
// a change in the model shows only after the list is built again.
void BuildDisplayList(TDisplayList& list, const TChannelModel& model) {
    list = TDisplayList{};
    uint32_t grouped = 0;
    for (int g = 0; g < model.GroupCount() && list.Count < TDisplayList::MaxRows; ++g) {
        const auto& group = model.Group(g);
        if (group.Members.empty()) continue;
        auto& row = list.Rows[list.Count];
        row.Name = group.Name;
        row.IsGroup = true;
        row.Color = GroupRowColor;
        row.Radix = group.Radix;
        for (const auto& m : group.Members) {
            // An entry that names no channel, or a channel already in the row, adds no bit.
            if (m.Channel < 0 || (row.Mask & (1u << m.Channel)) || row.Width >= 32) continue;
            row.Channels[row.Width++] = static_cast<uint8_t>(m.Channel);
            row.Mask |= 1u << m.Channel;
        }
        if (row.Width == 0) {
            // The slot was partly filled but Count did not advance, so it is reset; otherwise a
            // single channel landing here would inherit IsGroup and the radix.
            row = TDisplayItem{};
            continue;
        }
        grouped |= row.Mask;
        ++list.Count;
    }
    for (int n = 0; n < TChannelModel::ChannelCount && list.Count < TDisplayList::MaxRows; ++n) {
        const auto& c = model.Channel(n);
        // Only single channels are filtered by Enabled and Available; a group keeps its members
        // regardless.
        if ((grouped & (1u << n)) || !c.Enabled || !c.Available) continue;
        auto& row = list.Rows[list.Count++];
        row.Name = c.Description;
        row.Color = c.Color;
        row.Mask = 1u << n;
        row.Width = 1;
        row.Channels[0] = static_cast<uint8_t>(n);
    }
}

uint32_t RowValue(const TDisplayItem& row, uint32_t sample) {
    uint32_t v = 0;
    // With Channels 4, 1 and sample 0x02, channel 4 gives bit 0 = 0 and channel 1 gives bit 1 = 1,
    // so the value is 2.
    for (int k = 0; k < row.Width; ++k)
        v |= ((sample >> row.Channels[static_cast<std::size_t>(k)]) & 1u) << k;
    return v;
}

std::string ValueText(const TDisplayList& list, uint32_t sample, int row) {
    // The bound is MaxRows, not Count: a row left unused by the build has mask 0 and reads "0".
    if (row < 0 || row >= TDisplayList::MaxRows) return {};
    const auto& r = list.Rows[static_cast<std::size_t>(row)];
    if (!r.IsGroup) return (sample & r.Mask) ? "1" : "0";
    const uint32_t v = RowValue(r, sample);
    switch (r.Radix) {
    case 0:
        return BinText(v, r.Width, false) + "b";
    case 1:
        return OctText(v, r.Width) + "o";
    case 2:
        return std::to_string(v);
    case 3:
        return HexText(v, r.Width) + "h";
    default:
        return {};
    }
}

std::string ValueTextAt(const TDisplayList& list, TDataHold& store, int row, int64_t position) {
    return ValueText(list, store.ValueAt(position), row);
}
