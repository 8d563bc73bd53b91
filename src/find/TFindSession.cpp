// TFindSession: running a search for the find bar and stepping through its matches.
#include "TFindSession.h"

#include "TItemFinder.h"
#include "TSampleFinder.h"

#include <algorithm>

// Keeps the result of the last search as one list, with a current index and a flag for a list cut
// at the limit. Either search replaces all three and leaves no match current; Select and Step then
// move the index, and CountText words the state. Step searches the list by bisection, so the
// matches have to be ordered by At.
void TFindSession::SearchSamples(TDataHold& store, const TFindCondition& condition, double rate, int64_t from,
                                 int64_t to) {
    TSampleFinder finder(store, condition, rate);
    FMatches = finder.FindAll(from, to, MatchLimit);
    FTruncated = finder.Truncated();
    FCurrent = -1;
}

void TFindSession::SearchItems(const TDecItems& items, int64_t offset, const TFindCondition& condition,
                               int64_t from, int64_t to) {
    TItemFinder finder(items, condition, offset);
    // The limit applies before the sort, so a cut list holds the first matches in item order.
    FMatches = finder.FindAll(from, to, MatchLimit);
    // Items are listed by their samples, which need not follow the spans' order.
    std::stable_sort(FMatches.begin(), FMatches.end(),
                     [](const TFindMatch& a, const TFindMatch& b) { return a.At < b.At; });
    FTruncated = finder.Truncated();
    FCurrent = -1;
}

void TFindSession::Clear() {
    FMatches.clear();
    FCurrent = -1;
    FTruncated = false;
}

void TFindSession::Select(int i) {
    FCurrent = i >= 0 && i < static_cast<int>(FMatches.size()) ? i : -1;
}

int TFindSession::Step(int64_t position, bool forward) {
    const auto less = [](const TFindMatch& m, int64_t p) { return m.At < p; };
    int i = -1;
    // A match exactly at position is skipped both ways: with matches at 10, 20 and 30, position 20
    // steps to index 2 forward and index 0 backward.
    if (forward) {
        const auto it = std::upper_bound(FMatches.begin(), FMatches.end(), position,
                                         [](int64_t p, const TFindMatch& m) { return p < m.At; });
        if (it != FMatches.end()) i = static_cast<int>(it - FMatches.begin());
    } else {
        const auto it = std::lower_bound(FMatches.begin(), FMatches.end(), position, less);
        if (it != FMatches.begin()) i = static_cast<int>(it - FMatches.begin()) - 1;
    }
    // Without a match in that direction the current one stays, although -1 is returned.
    if (i >= 0) FCurrent = i;
    return i;
}

std::string TFindSession::CountText() const {
    if (FMatches.empty()) return "no match";
    const std::string total = std::to_string(FMatches.size()) + (FTruncated ? "+" : "");
    if (FCurrent < 0) return total + (FMatches.size() == 1 && !FTruncated ? " match" : " matches");
    return std::to_string(FCurrent + 1) + " of " + total;
}
