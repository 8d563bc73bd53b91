// TDecPWM: the pulse-width coded bit stream decoder (one bit per period, preambles, bursts).
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <string>
#include <vector>

class TDataHold;

struct TDecPWMOptions {
    int Channel = -1;
    bool Invert = false;
    int BitOrder = 1;     // 0 LSB first, 1 MSB first
    int ThresholdHi = 60; // percent duty from which a period is a 1
    int ThresholdLo = 40; // percent duty up to which a period is a 0
    bool SwapLog = false; // long pulses 0, short ones 1
};

class TDecPWM {
public:
    [[nodiscard]] static std::string Validate(const TDecPWMOptions& o);
    // The findings, one item per result line.
    [[nodiscard]] static TDecItems DecodeItems(TDataHold& store, const TDecContext& context,
                                               const TDecPWMOptions& o);
    // The results window's lines.
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDecPWMOptions& o) {
        return DecodeItems(store, context, o).Lines();
    }
};
