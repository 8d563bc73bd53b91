// TTriggerSetup: opening, ticking, choosing, group values and OK of the trigger dialog.
#include "TTriggerSetup.h"

#include "core/TChannelModel.h"
#include "core/TDisplayList.h"
#include "core/uUtils.h"

#include <charconv>

namespace {
// Holds the working state of the trigger dialog between opening and OK. Open fills it from the
// record, the channel model and the display list, SetTicked, SetColumn and ParseGroupValue change
// it, and Store writes it back. Ticks and columns of the rows are the single source: a group's
// value is computed from them on demand, and a typed value is turned back into ticks and levels.
// Those three changing methods end by rechecking the length rule, which depends on the same rows.
bool IsEdge(int column) {
    return column == ColRising || column == ColFalling;
}
// Rising counts as high because it ends at the high level, so Store sets its value bit and
// GroupValue shows it as 1.
bool IsHigh(int column) {
    return column == ColHigh || column == ColRising;
}

int ColumnOf(TTriggerCondition c) {
    switch (c) {
    case TTriggerCondition::High:
        return ColHigh;
    case TTriggerCondition::Low:
        return ColLow;
    case TTriggerCondition::Rising:
        return ColRising;
    case TTriggerCondition::Falling:
        return ColFalling;
    }
    return ColHigh;
}

// A decimal text that is not a whole signed 32-bit number gives 0.
uint32_t SignedDecimal(const std::string& text) {
    // The whole text must be consumed, so "12a" and " 5" give 0. A minus sign is accepted: "-1"
    // becomes 0xFFFFFFFF and sets every bit of a group.
    int32_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0;
    return static_cast<uint32_t>(v);
}
} // namespace

// The order is tied to the code conversions below: indexes 0 to 14 run from "8K / 120K" to "120K /
// 8K", indexes 15 to 30 from "0K / 8K" to "0K / 128K".
std::vector<std::string> TTriggerSetup::SizeEntries() {
    std::vector<std::string> e;
    for (int j = 1; j <= 15; ++j)
        e.push_back(std::to_string(8 * j) + "K / " + std::to_string(128 - 8 * j) + "K");
    for (int j = 1; j <= 16; ++j)
        e.push_back("0K / " + std::to_string(8 * j) + "K");
    return e;
}

// Code 15 has no entry, so later codes sit one index lower: code 16 is index 15 and code 31 is
// index 30.
int TTriggerSetup::SizeIndexOfCode(uint8_t code) {
    if (code <= 14) return code;
    if (code >= 16 && code <= 31) return code - 1;
    return -1; // code 15 or out of range: no entry
}

// Inverse of SizeIndexOfCode, skipping code 15: index 14 stays 14, index 15 becomes 16. The index
// must not be negative, which Store checks before calling.
uint8_t TTriggerSetup::SizeCodeOfIndex(int index) {
    return static_cast<uint8_t>(index < 15 ? index : index + 1);
}

bool TTriggerSetup::GroupHasTriggerChannel(const TDisplayItem& row) {
    if (!row.IsGroup) return false;
    for (int k = 0; k < row.Width && k < 32; ++k)
        if (row.Channels[static_cast<std::size_t>(k)] < ChannelRows) return true;
    return false;
}

void TTriggerSetup::Open(const TriggerSettings& t, const TChannelModel& model, const TDisplayList& list) {
    for (int i = 0; i < ChannelRows; ++i)
        Names[static_cast<std::size_t>(i)] = model.Channel(i).Description;

    FGroups.clear();
    for (int r = 0; r < list.Count && r < TDisplayList::MaxRows; ++r) {
        const auto& item = list.Rows[static_cast<std::size_t>(r)];
        if (!GroupHasTriggerChannel(item)) continue;
        TTriggerGroupRow g;
        // Rows without a trigger channel are skipped, so a group's index in FGroups can be lower
        // than its display row.
        g.DisplayRow = r;
        g.Name = item.Name;
        g.Radix = item.Radix;
        for (int k = 0; k < item.Width && k < 32; ++k)
            g.Channels.push_back(item.Channels[static_cast<std::size_t>(k)]);
        FGroups.push_back(std::move(g));
    }

    for (int i = 0; i < ChannelRows; ++i) {
        auto& row = FRows[static_cast<std::size_t>(i)];
        row.Ticked = t.Enabled(i);
        row.Column = ColumnOf(t.Condition(i));
    }
    FRows[ExternalRow].Ticked = t.ExternalEnabled;
    FRows[ExternalRow].Column = t.ExternalHigh != 0 ? ColHigh : ColLow;

    // Must follow the filling of the rows, since BoxEnabled reads the external tick, and of
    // FGroups, which is searched by name. The first match wins; a group that is not listed leaves
    // -1.
    for (int i = 0; i < ChannelRows; ++i) {
        const int group = model.GroupOfChannel(i);
        FJumpVisible[static_cast<std::size_t>(i)] = group >= 0 && BoxEnabled(i);
        int target = -1;
        if (group >= 0)
            for (int g = 0; g < GroupRowCount() && target < 0; ++g)
                if (FGroups[static_cast<std::size_t>(g)].Name == model.Group(group).Name) target = g;
        FJumpTarget[static_cast<std::size_t>(i)] = target;
    }

    Events = t.TriggerEvents;
    UpdateLengthRule();
    Length = t.TriggerLength;
    SizeIndex = SizeIndexOfCode(t.SizeCode);
    Invert = t.InvertInternal;
}

void TTriggerSetup::Store(TriggerSettings& t, TChannelModel& model) const {
    for (int i = 0; i < ChannelRows; ++i)
        model.SetDescription(i, Names[static_cast<std::size_t>(i)]);
    model.ApplyChannelSetup();

    // Two masks encode the condition: High is value 1 edge 0, Low 0 and 0, Rising 1 and 1, Falling
    // 0 and 1. They are written for unticked rows too, so a row's condition survives being
    // switched off.
    t.EnableMask = t.ValueMask = t.EdgeMask = 0;
    for (int i = 0; i < ChannelRows; ++i) {
        const auto& row = FRows[static_cast<std::size_t>(i)];
        const uint32_t bit = 1u << i;
        if (row.Ticked) t.EnableMask |= bit;
        if (IsHigh(row.Column)) t.ValueMask |= bit;
        if (IsEdge(row.Column)) t.EdgeMask |= bit;
    }
    t.TriggerEvents = static_cast<uint8_t>(Events);
    t.TriggerLength = static_cast<uint8_t>(Length);
    if (SizeIndex >= 0) t.SizeCode = SizeCodeOfIndex(SizeIndex); // no entry chosen keeps the stored code
    t.InvertInternal = Invert;
    t.ExternalEnabled = FRows[ExternalRow].Ticked;
    t.ExternalHigh = FRows[ExternalRow].Column == ColHigh ? 1 : 0;
}

// A condition can be chosen only on a ticked row, and a ticked external input locks all the
// channel rows.
bool TTriggerSetup::ButtonEnabled(int r, int column) const {
    if (r == ExternalRow && IsEdge(column)) return false;
    return BoxEnabled(r) && Row(r).Ticked;
}

void TTriggerSetup::SetTicked(int r, bool ticked) {
    FRows.at(static_cast<std::size_t>(r)).Ticked = ticked;
    UpdateLengthRule();
}

void TTriggerSetup::SetColumn(int r, int column) {
    if (column < ColHigh || column > ColFalling) return;
    if (r == ExternalRow && IsEdge(column)) return; // the external input has levels only
    FRows.at(static_cast<std::size_t>(r)).Column = column;
    UpdateLengthRule();
}

// Bit k belongs to the k-th member. With members High, Low, Rising, all ticked, the value is 1 + 4
// = 5. The limit of 32 keeps the shift within the width of uint32_t.
uint32_t TTriggerSetup::GroupValue(int g) const {
    uint32_t v = 0;
    const auto& channels = GroupRow(g).Channels;
    for (std::size_t k = 0; k < channels.size() && k < 32; ++k) {
        const int c = channels[k];
        if (c < 0 || c >= ChannelRows) continue; // outside the trigger channels: bit stays 0
        const auto& row = Row(c);
        if (row.Ticked && IsHigh(row.Column)) v |= 1u << k;
    }
    return v;
}

// One unticked member, or a ticked external input, makes the group unusable. Members outside the
// trigger channels do not count.
bool TTriggerSetup::GroupUsable(int g) const {
    for (const int c : GroupRow(g).Channels)
        if (c >= 0 && c < ChannelRows && !(BoxEnabled(c) && Row(c).Ticked)) return false;
    return true;
}

std::string TTriggerSetup::GroupValueText(int g) const {
    const auto& row = GroupRow(g);
    const int width = static_cast<int>(row.Channels.size());
    const uint32_t v = GroupValue(g);
    switch (row.Radix) {
    case 0:
        return BinText(v, width, false);
    case 1:
        return OctText(v, width);
    case 2:
        return std::to_string(v);
    case 3:
        return HexText(v, width);
    default:
        return "";
    }
}

void TTriggerSetup::ParseGroupValue(int g, const std::string& text) {
    const auto& row = GroupRow(g);
    uint32_t v = 0;
    switch (row.Radix) {
    case 0:
        v = BinToInt(text);
        break;
    case 1:
        v = OctToInt(text);
        break;
    case 2:
        v = SignedDecimal(text);
        break;
    case 3:
        v = HexToInt(text);
        break;
    default:
        break;
    }
    // Every trigger channel of the group gets ticked and set to a level, replacing an edge. Typing
    // 5 for four channels gives High, Low, High, Low, starting at the least significant bit.
    for (std::size_t k = 0; k < row.Channels.size() && k < 32; ++k) {
        const int c = row.Channels[k];
        if (c < 0 || c >= ChannelRows) continue;
        auto& r = FRows[static_cast<std::size_t>(c)];
        r.Ticked = true;
        r.Column = ((v >> k) & 1u) ? ColHigh : ColLow;
    }
    UpdateLengthRule();
}

std::string TTriggerSetup::ChannelListCaption(int g) const {
    return "Group \"" + GroupRow(g).Name + "\" - channels";
}

std::vector<std::string> TTriggerSetup::ChannelListLines(int g, const TChannelModel& model) const {
    const auto& channels = GroupRow(g).Channels;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int c = channels[k];
        const bool known = c >= 0 && c < TChannelModel::ChannelCount;
        std::string line =
            std::to_string(c + 1) + ". " + (known ? model.Channel(c).Description : std::string());
        // A group of one channel gets neither mark, as its only bit would be both.
        if (channels.size() > 1 && k == 0) line += " (LSB)";
        if (channels.size() > 1 && k + 1 == channels.size()) line += " (MSB)";
        if (c >= ChannelRows)
            line += " (unavailable for trigger)";
        else if (!(BoxEnabled(c) && Row(c).Ticked))
            line += " (triggering disabled)";
        lines.push_back(std::move(line));
    }
    return lines;
}

// An edge chosen on an unticked row does not count, nor does the external row, which has levels
// only.
bool TTriggerSetup::LengthRuleActive() const {
    for (int i = 0; i < ChannelRows; ++i)
        if (FRows[static_cast<std::size_t>(i)].Ticked && IsEdge(FRows[static_cast<std::size_t>(i)].Column))
            return true;
    return false;
}

// The earlier length is not remembered: once the last edge is gone, Length stays 1 until it is set
// again.
void TTriggerSetup::UpdateLengthRule() {
    if (LengthRuleActive()) Length = 1;
}
