// TDecI2C: the two-wire bus decoder (start, repeated start, address, data, acknowledge, stop).
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <string>
#include <vector>

class TDataHold;

struct TDecI2COptions {
    int SDA = -1; // channel 0..31, -1 when the list has no valid selection
    int SCL = -1;
    bool InvertSDA = false;
    bool InvertSCL = false;
    bool Conflict = false; // two channel boxes on the same entry
};

class TDecI2C {
public:
    // The name of what is wrong (the last failing check), or "" when the settings are valid.
    [[nodiscard]] static std::string Validate(const TDecI2COptions& o);
    // The result lines, from "start of decoding" to "end of decoding"; o must be valid.
    // The findings, one item per result line.
    [[nodiscard]] static TDecItems DecodeItems(TDataHold& store, const TDecContext& context,
                                               const TDecI2COptions& o);
    // The results window's lines.
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDecI2COptions& o) {
        return DecodeItems(store, context, o).Lines();
    }
};
