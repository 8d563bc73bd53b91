// Fakes of the interfaces the view model reaches: status bar, Text view marks and the widgets.
#pragma once

#include "core/TCursorLineListener.h"
#include "core/TStatusSink.h"
#include "display/TViewWidgets.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Records what the code under test sends to the status bar, the cursor line listener and the
// widgets, either as the last value or as a count of calls, so that tests can compare it
// afterwards.
struct TFakeStatus : TStatusSink {
    void SetStatusText(int panel, const std::string& text) override { Panels[panel] = text; }
    void RepaintStatus() override { ++Repaints; }
    void SetZoomTrackBar(int maximum, int position, int lineSize, int tickFrequency, int pageSize) override {
        TrackMax = maximum;
        TrackPos = position;
        // Kept in the order line size, tick frequency, page size; empty until the first call.
        TrackSteps = {lineSize, tickFrequency, pageSize};
    }
    std::map<int, std::string> Panels;
    int Repaints = 0;
    // Stays at -1 until the track bar is first set.
    int TrackMax = -1;
    int TrackPos = -1;
    std::vector<int> TrackSteps;
};

struct TFakeLineListener : TCursorLineListener {
    void MarkCursorLine(int cursor, int64_t position) override { Marks.emplace_back(cursor, position); }
    // Keeps every call in order, repeats included, unlike Panels, which keeps the last text of
    // each panel.
    std::vector<std::pair<int, int64_t>> Marks;
};

struct TFakeHost : TViewWidgets {
    void RenderDisplay() override { ++Renders; }
    void SetInfoText(const std::string& text) override { Info = text; }
    void RefreshValues() override { ++ValueRefreshes; }
    void RowSelectionChanged() override { ++SelectionChanges; }
    void ShowDisplayPopup() override { ++Popups; }
    int Renders = 0;
    int ValueRefreshes = 0;
    int SelectionChanges = 0;
    int Popups = 0;
    std::string Info;
};
