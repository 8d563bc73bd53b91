// The VCD export: the record as a value change dump named after the rows shown.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <string>

// The "$timescale" of a sample rate: i (the power of ten), the text such as "10 ns" and the period in its
// units.
struct TVcdTimescale {
    int Exponent = 0;
    std::string Text;
    double Period = 1;
};
TVcdTimescale VcdTimescale(double sampleRate);

// Writes the record with the context's rows (none: no signals), groups as vectors unless the option says
// otherwise.
TFileResult ExportVcd(const std::string& path, const TFileRequest& context);
