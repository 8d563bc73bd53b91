// Fakes and row builders for the Text view tests: a recording view model and display rows.
#pragma once

#include "core/TDisplayList.h"
#include "core/TViewNavigator.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Stands in for the view model: calls that would move something are logged as text in their order,
// so a test can compare the whole sequence at once. MoveCursor also stores the new position, which
// CursorSample then returns, while CenterOn and SetView leave nothing but their log entry.
class TFakeNavigator final : public TViewNavigator {
public:
    [[nodiscard]] int64_t CursorSample(int cursor) const override {
        // at() throws for an index outside the array, a negative one included, since the cast
        // makes it huge.
        return Cursors.at(static_cast<std::size_t>(cursor));
    }
    [[nodiscard]] bool CursorVisible(int) const override { return true; }
    [[nodiscard]] int ActiveCursor() const override { return 0; }
    void MoveCursor(int cursor, int64_t sample) override {
        Calls.push_back("MoveCursor " + std::to_string(cursor) + " " + std::to_string(sample));
        Cursors.at(static_cast<std::size_t>(cursor)) = sample;
    }
    void CenterOn(int64_t sample) override { Calls.push_back("CenterOn " + std::to_string(sample)); }
    void SetView(int64_t position, double) override {
        Calls.push_back("SetView " + std::to_string(position));
    }

    // Tests may set these directly, which logs no call.
    std::array<int64_t, 5> Cursors{};
    std::vector<std::string> Calls;
};

// The channel counts from 0 and must stay below 32, the width of the mask.
inline TDisplayItem ChannelRow(const std::string& name, int channel) {
    TDisplayItem row;
    row.Name = name;
    row.Mask = 1u << channel;
    row.Width = 1;
    row.Channels[0] = static_cast<uint8_t>(channel);
    return row;
}

// A group of the channels first .. first + width - 1 (bit k of the value is channel first + k).
inline TDisplayItem GroupRow(const std::string& name, int first, int width, int radix) {
    TDisplayItem row;
    row.Name = name;
    row.IsGroup = true;
    row.Radix = radix;
    row.Width = static_cast<uint8_t>(width);
    // Channels 1 to 8 (first 1, width 8) give the mask 0x1FE. first + width may not exceed 32.
    for (int k = 0; k < width; ++k) {
        row.Channels[static_cast<std::size_t>(k)] = static_cast<uint8_t>(first + k);
        row.Mask |= 1u << (first + k);
    }
    return row;
}

// Rows keep the order given. The result can be assigned to a list that a model already points to,
// which then sees the new rows at its next refresh.
inline TDisplayList MakeList(std::initializer_list<TDisplayItem> rows) {
    TDisplayList list;
    for (const auto& r : rows)
        list.Rows[list.Count++] = r;
    return list;
}
