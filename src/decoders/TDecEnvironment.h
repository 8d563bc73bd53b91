// TDecEnvironment: what the decoder dialogs reach of the rest of the program.
#pragma once

class TChannelModel;
class TDataHold;
class TMessages;
class TStatusSink;
class TViewNavigator;
class TfrmDecDisplay;

struct TDecEnvironment {
    TDataHold* Store = nullptr;
    TChannelModel* Channels = nullptr;
    TMessages* Messages = nullptr;
    TViewNavigator* View = nullptr; // the Wave view's model: sample rate and cursors
    TStatusSink* Status = nullptr;  // the main window's status panels
    TfrmDecDisplay* Results = nullptr;
};
