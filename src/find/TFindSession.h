// TFindSession: the find bar's state: the matches of the last search, the current one, and stepping.
#pragma once

#include "TFindMatch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TDataHold;
class TDecItems;
struct TFindCondition;

class TFindSession {
public:
    // More are not listed; the count then says so.
    static constexpr std::size_t MatchLimit = 100000;

    // Searches the samples from..to (record positions).
    void SearchSamples(TDataHold& store, const TFindCondition& condition, double rate, int64_t from,
                       int64_t to);
    // Searches a decoder row's items; offset turns an item's sample into a record position.
    void SearchItems(const TDecItems& items, int64_t offset, const TFindCondition& condition, int64_t from,
                     int64_t to);
    void Clear();

    [[nodiscard]] const std::vector<TFindMatch>& Matches() const { return FMatches; }
    [[nodiscard]] int Current() const { return FCurrent; }
    [[nodiscard]] bool Truncated() const { return FTruncated; }
    // Makes match i the current one (-1: none).
    void Select(int i);
    // The first match after position (forward) or the last one before it becomes current; -1 if none.
    int Step(int64_t position, bool forward);
    // "12 of 340", "340 matches", "no match"; "100000+" when the limit cut the list.
    [[nodiscard]] std::string CountText() const;

private:
    std::vector<TFindMatch> FMatches;
    int FCurrent = -1;
    bool FTruncated = false;
};
