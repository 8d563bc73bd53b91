// TCommandStates: which main-window commands are usable, following the device state and the start command.
#pragma once

#include "device/TAnalyzerState.h"

#include <cstdint>
#include <string>

// Tool-bar pictures of the start button.
inline constexpr int PictureStart = 14;
inline constexpr int PictureStop = 15;

// What the main window must do after a state report, besides showing the controls' new state.
struct TStateReaction {
    std::string Panel0;           // device text of status panel 0
    bool RebuildTimebase = false; // the device appeared or its firmware changed
    int LimitChannels = 0;        // 16 or 32 with RebuildTimebase, else 0
    bool TakeOver = false;        // a capture has ended: copy it into the store and the views
};

class TCommandStates {
public:
    // Open/Save/Print buttons, timebase controls, menus File, Setup, Trigger, Help, Port Values Window,
    // Decoders.
    bool CommandsEnabled = true;
    bool PrintEnabled = true;
    bool TimebaseEnabled = true; // cbTimebase, btnTimeBaseDec, btnTimeBaseInc
    bool GoEnabled = false;      // the Go! menu item and btnStart (disabled at design)
    bool GoIsStop = false;       // caption "Stop!" and picture 15 while a capture runs

    [[nodiscard]] int StartPicture() const { return GoIsStop ? PictureStop : PictureStart; }
    [[nodiscard]] const char* GoCaption() const { return GoIsStop ? "Stop!" : "Go!"; }

    // The controller's state change callback; previous is the state at the start of its poll tick.
    TStateReaction DeviceStateChanged(TAnalyzerState state, TAnalyzerState previous, uint16_t firmwareVersion,
                                      bool saMode);
    // Go! given while the device is ready: everything but Print and Go!/Stop! is locked.
    void CaptureStarted();
    // The timebase list was rebuilt: one fixed entry in SA mode.
    void TimebaseRebuilt(bool saMode) { TimebaseEnabled = !saMode; }

    // "FW %d.%d(%s) Ready ..."
    static std::string ReadyText(uint16_t firmwareVersion, bool saMode);

private:
    void EnableAll();
};
