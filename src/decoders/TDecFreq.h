// TDecFreq: the frequency measurement of one channel (frequency, period, duty cycle, pulse widths).
#pragma once

#include "TDecContext.h"

#include <string>
#include <vector>

class TDataHold;

struct TDecFreqOptions {
    int Channel = -1;
};

class TDecFreq {
public:
    [[nodiscard]] static std::string Validate(const TDecFreqOptions& o);
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDecFreqOptions& o);
};
