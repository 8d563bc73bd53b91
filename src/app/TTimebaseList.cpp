// TTimebaseList: timebase entries from the controller's rates, selection and stepping.
#include "TTimebaseList.h"

#include "core/uUtils.h"

// Builds the entries of the timebase list and keeps indexes into it valid; it holds no state, so
// callers pass selection and count each time. A rate of 0 gives a period of 0, not a division by
// zero.
std::string TTimebaseList::PeriodText(double rate) {
    return FormatSI(2, rate == 0 ? 0.0 : 1.0 / rate) + "s";
}

std::vector<std::string> TTimebaseList::Entries(bool saMode, double frequency, const double* rates) {
    std::vector<std::string> entries;
    if (saMode) {
        entries.push_back(PeriodText(frequency));
        return entries;
    }
    // Reads rates[0] to rates[18], so the array needs at least 19 values.
    for (int i = 0; i < TimedEntries; ++i)
        entries.push_back(PeriodText(rates[i]));
    entries.emplace_back("EXT. CLK");
    return entries;
}

int TTimebaseList::SelectionAfterRebuild(bool saMode, int remembered, int count) {
    if (saMode) return count > 0 ? 0 : -1;
    return remembered >= 0 && remembered < count ? remembered : -1;
}

int TTimebaseList::Step(int selected, int count, int delta) {
    const int next = selected + delta;
    if (selected < 0 || next < 0 || next >= count) return selected;
    return next;
}

int TTimebaseList::CaptureIndex(int selected, int count) {
    if (count <= 0 || selected < 0) return 0;
    // An index left from a longer list falls back to the last entry: 26 of 20 entries gives 19.
    return selected < count ? selected : count - 1;
}
