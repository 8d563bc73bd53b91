// TTimebaseList: the entries of the timebase list and the moves of its step buttons.
#pragma once

#include <string>
#include <vector>

class TTimebaseList {
public:
    static constexpr int TimedEntries = 19; // internal sample periods, then "EXT. CLK"
    static constexpr int ExternalClockIndex = 19;

    // SA mode: one entry, the period of frequency. Otherwise the periods of rates[0..18], then "EXT. CLK".
    static std::vector<std::string> Entries(bool saMode, double frequency, const double* rates);
    // The period text of one rate: FormatSI(2, 1 / rate) + "s", a period of 0 for a rate of 0.
    static std::string PeriodText(double rate);
    // The entry selected after a rebuild: remembered when it exists, else none (-1); SA mode always 0.
    static int SelectionAfterRebuild(bool saMode, int remembered, int count);
    // Decrease (delta -1) and Increase (+1); no move past either end.
    static int Step(int selected, int count, int delta);
    // The index a capture starts with: never outside the list, so a capture always has a timebase.
    static int CaptureIndex(int selected, int count);
};
