// TDecFreq: the frequency measurement of one channel (frequency, period, duty cycle, pulse widths).
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <string>
#include <vector>

class TDataHold;

struct TDecFreqOptions {
    int Channel = -1;
};

class TDecFreq {
public:
    [[nodiscard]] static std::string Validate(const TDecFreqOptions& o);
    // The findings, one item per result line.
    [[nodiscard]] static TDecItems DecodeItems(TDataHold& store, const TDecContext& context,
                                               const TDecFreqOptions& o);
    // The results window's lines.
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDecFreqOptions& o) {
        return DecodeItems(store, context, o).Lines();
    }
};
