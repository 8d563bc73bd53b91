// TAnalyzerState: the controller's states, as the main window's command rules also see them.
#pragma once

#include <cstdint>

enum class TAnalyzerState : uint8_t {
    NotDetected = 0,
    Ready = 1,
    Running = 2,
    RunningFlagged = 3,
    ReadingBack = 4
};
