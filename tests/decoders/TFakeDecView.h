// TFakeDecView: the view the results window jumps in: cursor samples, a shown range, and a log of moves.
#pragma once

#include "core/TViewNavigator.h"

#include <cstdint>
#include <string>
#include <vector>

struct TFakeDecView : TViewNavigator {
    int64_t Samples[3] = {0, 0, 0}; // cursor 1, cursor 2, trigger
    int64_t ShownFrom = 0, ShownTo = 1000;
    std::vector<std::string> Log;
    int64_t CursorSample(int c) const override { return Samples[c]; }
    bool CursorVisible(int c) const override { return Samples[c] >= ShownFrom && Samples[c] <= ShownTo; }
    int ActiveCursor() const override { return 0; }
    void MoveCursor(int c, int64_t s) override {
        Samples[c] = s;
        Log.push_back("move " + std::to_string(c) + " " + std::to_string(s));
    }
    void CenterOn(int64_t s) override { Log.push_back("center " + std::to_string(s)); }
    void SetView(int64_t, double) override {}
};
