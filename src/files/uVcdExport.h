// The VCD export: the record as a value change dump named after the rows shown.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <cstdint>
#include <string>

// The "$timescale" of a sample rate: i (the power of ten), the text such as "10 ns" and the period in its
// units.
struct TVcdTimescale {
    int Exponent = 0;
    std::string Text;
    double Period = 1;
};
TVcdTimescale VcdTimescale(double sampleRate);
// The timescale the export writes for end samples: VcdTimescale where its period is whole, else the finest
// one whose whole period, the nearest to the exact one, keeps every time within 63 bits; times are then
// exact multiples of it, which a reader takes back as the grid of the samples.
TVcdTimescale VcdTimeGrid(double sampleRate, int64_t end);
// A name as one word of a dump in UTF-8: blanks and control characters as "_", a leading "$" as "_", the
// channel's 1-based number when empty.
std::string VcdName(const std::string& name, int channel);

// Writes the record with the context's rows (none: no signals), groups as vectors unless the option says
// otherwise.
TFileResult ExportVcd(const std::string& path, const TFileRequest& context);
