// TDec232: the asynchronous serial line decoder, sampling mid-bit by time.
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <string>
#include <vector>

class TDataHold;

enum class TDecParity { None, Odd, Even, Mark, Space };

struct TDec232Options {
    int Channel = -1;
    bool Invert = false;
    std::string Baudrate = "9600"; // as typed
    int Parity = 0;                // index of "None", "Odd", "Even", "Mark", "Space"; -1 none selected
    int StopBits = 0;              // index: 0 one stop bit, 1 two
    int DataBits = 3;              // index: 0..4 for 5..9 data bits
    bool BurstDiv = true;          // "Separate bursts"
};

class TDec232 {
public:
    [[nodiscard]] static std::string Validate(const TDec232Options& o);
    // The findings, one item per result line.
    [[nodiscard]] static TDecItems DecodeItems(TDataHold& store, const TDecContext& context,
                                               const TDec232Options& o);
    // The results window's lines.
    [[nodiscard]] static std::vector<std::string> Decode(TDataHold& store, const TDecContext& context,
                                                         const TDec232Options& o) {
        return DecodeItems(store, context, o).Lines();
    }
    // The baud rate text as a whole number, or 0 when it is not one.
    [[nodiscard]] static int64_t ParseBaudrate(const std::string& text);
};
