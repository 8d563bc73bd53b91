// TCommandStates: the enabling rules of the main window's commands by device state.
#include "TCommandStates.h"

#include <cstdio>

// Keeps the flags that enable the main window's commands in step with the device state and
// returns, as a TStateReaction, what the window must do itself. CaptureStarted locks the commands
// and turns Go into Stop; the state change that ends the capture undoes this through EnableAll.
std::string TCommandStates::ReadyText(uint16_t firmwareVersion, bool saMode) {
    char text[64];
    // Bits 4 to 6 are the major number and the low four bits the minor: 0x23 gives "FW 2.3".
    std::snprintf(text, sizeof text, "FW %d.%d(%s) Ready ...", (firmwareVersion >> 4) & 7,
                  firmwareVersion & 15, saMode ? "SA" : "TA");
    return text;
}

void TCommandStates::EnableAll() {
    CommandsEnabled = true;
    PrintEnabled = true;
    TimebaseEnabled = true;
    GoIsStop = false;
}

TStateReaction TCommandStates::DeviceStateChanged(TAnalyzerState state, TAnalyzerState previous,
                                                  uint16_t firmwareVersion, bool saMode) {
    TStateReaction r;
    switch (state) {
    case TAnalyzerState::NotDetected:
        r.Panel0 = "HW Not Detected";
        EnableAll();
        // EnableAll leaves GoEnabled alone, so it is cleared here and stays so until Ready
        // follows.
        GoEnabled = false;
        break;
    case TAnalyzerState::Ready:
        r.Panel0 = ReadyText(firmwareVersion, saMode);
        // Ready after any other state means a capture has ended, so its record is to be taken
        // over.
        if (previous == TAnalyzerState::NotDetected || previous == TAnalyzerState::Ready) {
            GoEnabled = true;
            r.RebuildTimebase = true;
            r.LimitChannels = saMode ? 16 : 32;
        } else {
            EnableAll();
            r.TakeOver = true;
        }
        break;
    case TAnalyzerState::Running:
    case TAnalyzerState::RunningFlagged:
        r.Panel0 = "Capturing...";
        break;
    case TAnalyzerState::ReadingBack:
        r.Panel0 = "Reading...";
        break;
    }
    return r;
}

void TCommandStates::CaptureStarted() {
    CommandsEnabled = false;
    TimebaseEnabled = false;
    GoIsStop = true;
}
