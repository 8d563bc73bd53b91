// TDecParallel: the parallel-bus decoder: a set of channels sampled on a clock's edges or on every change.
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <string>
#include <vector>

class TChannelModel;
class TDataHold;

enum class TDecClockEdge { Rising, Falling, Both };

struct TDecParallelOptions {
    std::string Channels = "1-8"; // the bus from its least significant bit up: "1-8", "3,5,9-12"
    std::string Group;            // the bus group the channels came from, "" for none
    std::string Clock;            // the clock channel 1..32; "" or "none": every change of the bus
    int Edge = 0;                 // TDecClockEdge; -1 none selected
    std::string Enable;           // the enable (select) channel 1..32, or "" / "none"
    int Active = 0;               // the enable's active level: 0 low, 1 high; -1 none selected
    int Radix = 3;                // 0 binary, 1 octal, 2 decimal, 3 hexadecimal
};

class TDecParallel {
public:
    // The bus channels (0..31) of a list text, least significant first; empty when it is no valid list.
    [[nodiscard]] static std::vector<int> ParseChannels(const std::string& text);
    // A channel text 1..32 as 0..31; -1 for "" or "none"; -2 when it is no channel.
    [[nodiscard]] static int ParseChannel(const std::string& text);
    // The list text of a group's members ("1-8"), and its radix; "" when the model has no such group.
    [[nodiscard]] static std::string GroupChannels(const TChannelModel& model, const std::string& name,
                                                   int* radix = nullptr);

    [[nodiscard]] static std::string Validate(const TDecParallelOptions& o);
    // One item per sampled value; o must be valid.
    [[nodiscard]] static TDecItems DecodeItems(TDataHold& store, const TDecContext& context,
                                               const TDecParallelOptions& o);
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDecParallelOptions& o) {
        return DecodeItems(store, context, o).Lines();
    }
};
