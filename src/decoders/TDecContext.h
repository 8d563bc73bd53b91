// TDecContext: what a decoding needs to know of the view besides the record.
#pragma once

#include "core/uTimebase.h"

#include <cstdint>

struct TDecContext {
    double SampleRate = DefaultSampleRate; // samples per second
    int64_t TriggerSample = 0;             // the trigger cursor's sample
    int64_t Cursor1 = 0;                   // user cursor "1"
    int64_t Cursor2 = 0;                   // user cursor "2"
    bool FullRange = true;                 // "All data"; false: "Between cursors"
    bool RowItems = true;                  // false: the result lines alone, for a reader that shows no row
};
