// TDecSetup: a decoding as the user set it up (decoder, settings, range), to run again on a record.
#pragma once

#include "TDecContext.h"
#include "TDecoderInfo.h"

#include <string>

class TChannelModel;
class TDataHold;

struct TDecSetup {
    TDecKind Kind = TDecKind::I2C;
    TDecValues Values;   // as the dialog or the command line gave them, after Resolve
    TDecContext Context; // the range; the rate and the trigger are the record's at each run
};

// What a run of a setup gives.
struct TDecSetupRun {
    std::string Error; // "Invalid SDA channel" when the values are not valid; then nothing else is set
    std::string Name;  // the row's name, "I2C 10/9"
    TDecItems Items;
};

// Runs setup on the store at the record's rate and trigger. With a model, a bus group's channels and
// radix are resolved again first (the group may have changed since).
[[nodiscard]] TDecSetupRun RunDecSetup(TDataHold& store, const TDecSetup& setup, double sampleRate,
                                       int64_t triggerSample, const TChannelModel* model = nullptr);
