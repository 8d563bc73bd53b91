// TTriggerSetup: the state of the trigger dialog's pages and every rule that links them.
#pragma once

#include "core/TriggerSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TChannelModel;
struct TDisplayItem;
struct TDisplayList;

// The four condition columns, left to right.
enum TTriggerColumn : int { ColHigh = 0, ColLow = 1, ColRising = 2, ColFalling = 3 };

struct TTriggerRow {
    bool Ticked = false;
    int Column = ColHigh;
};

struct TTriggerGroupRow {
    int DisplayRow = -1; // the row of the display list it was built from
    std::string Name;
    int32_t Radix = 3;
    std::vector<int> Channels; // 0-based, bit order (first is the least significant bit)
};

class TTriggerSetup {
public:
    static constexpr int ChannelRows = TriggerSettings::TriggerChannels;
    static constexpr int ExternalRow = ChannelRows; // the 17th row
    static constexpr int RowCount = ChannelRows + 1;
    static constexpr int SizeEntryCount = 31;

    // The 31 entries of the buffer size box.
    static std::vector<std::string> SizeEntries();
    static int SizeIndexOfCode(uint8_t code);
    static uint8_t SizeCodeOfIndex(int index);
    static bool GroupHasTriggerChannel(const TDisplayItem& row);

    // Rows cleared with the first condition, first size entry, defaults of the record.
    TTriggerSetup() = default;

    // Everything the dialog shows when it opens.
    void Open(const TriggerSettings& t, const TChannelModel& model, const TDisplayList& list);
    // OK: writes the record and the descriptions of channels 1..16, then applies the channel setup.
    void Store(TriggerSettings& t, TChannelModel& model) const;

    [[nodiscard]] const TTriggerRow& Row(int r) const { return FRows.at(static_cast<std::size_t>(r)); }
    [[nodiscard]] bool ExternalTicked() const { return Row(ExternalRow).Ticked; }
    [[nodiscard]] bool BoxEnabled(int r) const { return r == ExternalRow || !ExternalTicked(); }
    [[nodiscard]] bool ButtonEnabled(int r, int column) const;
    void SetTicked(int r, bool ticked);
    void SetColumn(int r, int column);

    // The ">>" button of a channel row and the Groups page row it leads to (-1: the page only).
    [[nodiscard]] bool JumpVisible(int r) const { return FJumpVisible.at(static_cast<std::size_t>(r)); }
    [[nodiscard]] int JumpTarget(int r) const { return FJumpTarget.at(static_cast<std::size_t>(r)); }

    [[nodiscard]] int GroupRowCount() const { return static_cast<int>(FGroups.size()); }
    [[nodiscard]] const TTriggerGroupRow& GroupRow(int g) const {
        return FGroups.at(static_cast<std::size_t>(g));
    }
    // ShowGroupValue: the value text of a group row and whether it is shown in the normal colour.
    [[nodiscard]] std::string GroupValueText(int g) const;
    [[nodiscard]] bool GroupUsable(int g) const;
    // ParseGroupValue: sets the trigger channels of the group from a typed value.
    void ParseGroupValue(int g, const std::string& text);

    // The "View" list of a group row.
    [[nodiscard]] std::string ChannelListCaption(int g) const;
    [[nodiscard]] std::vector<std::string> ChannelListLines(int g, const TChannelModel& model) const;

    // UpdateLengthRule: an edge on a ticked channel row fixes the minimal length at 1.
    [[nodiscard]] bool LengthRuleActive() const;
    void UpdateLengthRule();

    std::array<std::string, ChannelRows> Names;
    int Events = 1;
    int Length = 1;
    int SizeIndex = 0;
    bool Invert = false;

private:
    [[nodiscard]] uint32_t GroupValue(int g) const;

    std::array<TTriggerRow, RowCount> FRows{};
    std::array<bool, ChannelRows> FJumpVisible{};
    std::array<int, ChannelRows> FJumpTarget{};
    std::vector<TTriggerGroupRow> FGroups;
};
