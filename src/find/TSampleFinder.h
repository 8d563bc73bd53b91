// TSampleFinder: finds where a condition holds in the samples, change by change through the store.
#pragma once

#include "TFindCondition.h"
#include "TFindMatch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TDataHold;

class TSampleFinder {
public:
    TSampleFinder(TDataHold& store, const TFindCondition& condition, double sampleRate)
        : FStore(store), FCondition(condition), FRate(sampleRate) {}

    // The matches that lie within from..to (both included), in order, at most limit of them.
    // Only the changes of the condition's channels are visited, so a run-length record is searched
    // through its block index.
    [[nodiscard]] std::vector<TFindMatch> FindAll(int64_t from, int64_t to, std::size_t limit = SIZE_MAX);
    // True when the last FindAll stopped at its limit.
    [[nodiscard]] bool Truncated() const { return FTruncated; }

private:
    [[nodiscard]] bool StateHolds(uint32_t sample) const;
    [[nodiscard]] std::string Describe(uint32_t sample) const;
    [[nodiscard]] std::string GroupText(uint32_t value) const;

    TDataHold& FStore;
    const TFindCondition& FCondition;
    double FRate;
    bool FTruncated = false;
};
