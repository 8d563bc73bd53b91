// TColorsSetup: the nine swatches of the colours dialog, their defaults and the steps of its OK.
#pragma once

#include "TColorsSink.h"

#include <array>
#include <cstdint>
#include <string>

class TChannelModel;

class TColorsSetup {
public:
    enum TRow : int {
        Cursor1,
        Cursor2,
        Trigger,
        Cross,
        Groups,
        Background,
        AllChannels,
        Scale,
        Grid,
        RowCount
    };

    static std::string RowName(int row);
    static uint32_t DefaultColor(int row);

    // Opening: every swatch from what it applies to (the sink's colours; its last ones without a sink).
    void Open(const TColorsSink* sink, const TChannelModel& model);
    void SetDefaults();
    // OK, in this order: view colours, channel colour default, with Apply every channel, then the refresh.
    void Apply(TColorsSink* sink, TChannelModel& model);

    [[nodiscard]] uint32_t Swatch(int row) const { return FSwatches.at(static_cast<std::size_t>(row)); }
    void SetSwatch(int row, uint32_t color) {
        FSwatches.at(static_cast<std::size_t>(row)) = color & 0xFFFFFF;
    }
    [[nodiscard]] TViewColors ViewColors() const;

    bool ApplyToAll = false; // "Apply" as it was at the last OK

private:
    void SetViewColors(const TViewColors& c);

    std::array<uint32_t, RowCount> FSwatches{16711680, 16711680, 255,      16776960, 3389781,
                                             0,        3389781,  16777215, 4473924};
    TViewColors FLast; // what was applied last, for the opening without a sink
};
