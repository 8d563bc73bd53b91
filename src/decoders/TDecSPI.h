// TDecSPI: the four-wire bus decoder (frames by slave select, one line per byte pair).
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <string>
#include <vector>

class TDataHold;

struct TDecSPIOptions {
    int MOSI = -1, MISO = -1, SCK = -1, SS = -1; // channels 0..31, -1 when not validly selected
    bool InvertMOSI = false, InvertMISO = false, InvertSCK = false, InvertSS = false;
    bool IgnoreSS = false;
    int Mode = 0;     // 0..3, -1 when none is selected
    int BitOrder = 1; // 0 LSB first, 1 MSB first
    bool Conflict = false;
};

class TDecSPI {
public:
    [[nodiscard]] static std::string Validate(const TDecSPIOptions& o);
    // The findings, one item per result line.
    [[nodiscard]] static TDecItems DecodeItems(TDataHold& store, const TDecContext& context,
                                               const TDecSPIOptions& o);
    // The results window's lines.
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDecSPIOptions& o) {
        return DecodeItems(store, context, o).Lines();
    }
};
