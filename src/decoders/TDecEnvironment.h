// TDecEnvironment: what the decoder dialogs reach of the rest of the program.
#pragma once

#include "TDecRun.h"
#include "TDecSetup.h"
#include "core/TDecItems.h"

#include <cstdint>
#include <functional>
#include <string>

class TChannelModel;
class TRecord;
class TMessages;
class TStatusSink;
class TViewNavigator;
class TfrmDecDisplay;

// A finished decoding, for the Wave view's decoder row.
struct TDecDecoded {
    TDecKind Kind = TDecKind::I2C;
    std::string Name;    // "I2C 10/9"
    std::string Caption; // the results window's caption
    TDecItems Items;
    int64_t TriggerSample = 0; // where the samples of the items count from
    TDecSetup Setup;           // how to run it again
};

struct TDecEnvironment {
    TRecord* Record = nullptr; // the samples, the rate and the trigger
    TChannelModel* Channels = nullptr;
    TMessages* Messages = nullptr;
    TViewNavigator* View = nullptr; // the Wave view's model: the user cursors
    TStatusSink* Status = nullptr;  // the main window's status panels
    TfrmDecDisplay* Results = nullptr;
    // Called after the results window shows a decoding's lines.
    std::function<void(TDecDecoded&&)> Decoded;
};
