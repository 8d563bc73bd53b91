// TDisplayList: the rows (groups, then single channels) every view shows, and the text of a row's value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TChannelModel;
class TDataHold;

struct TDisplayItem {
    uint32_t Color = 0; // 0x00BBGGRR; groups hold silver, drawn in the group colour instead
    std::string Name;
    bool IsGroup = false;
    uint32_t Mask = 0;
    uint8_t Width = 0;
    std::array<uint8_t, 32> Channels{}; // Channels[k] is the channel of bit k of the row's value
    int32_t Radix = 0;                  // groups: 0 binary, 1 octal, 2 decimal, 3 hexadecimal
    uint8_t ValueMode = 0;              // 0 value at the cursor; 1 rising, 2 falling, 3 all changes
};

struct TDisplayList {
    static constexpr int MaxRows = 32;
    uint8_t Count = 0;
    std::array<TDisplayItem, MaxRows> Rows{};
};

constexpr uint32_t GroupRowColor = 0xC0C0C0;

void BuildDisplayList(TDisplayList& list, const TChannelModel& model);
// The row's bits gathered from a sample: bit k is channel Channels[k].
uint32_t RowValue(const TDisplayItem& row, uint32_t sample);
std::string ValueText(const TDisplayList& list, uint32_t sample, int row);
// Moves the store's read cursor to position.
std::string ValueTextAt(const TDisplayList& list, TDataHold& store, int row, int64_t position);
