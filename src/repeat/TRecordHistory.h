// TRecordHistory: the last records of a repeated capture, each with its decoder rows, within a memory
// limit; one of them is the one shown.
#pragma once

#include "core/TDecoderRows.h"
#include "core/TriggerSettings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class TRecord;

struct THistoryRecord {
    int64_t Number = 0; // the record's count in its run, from 1
    std::vector<uint32_t> Words;
    bool RunLength = false;
    double SampleRate = 0;
    int64_t TriggerPosition = 0;
    TriggerSettings Trigger;
    TDecoderRows Rows;
    std::size_t Bytes = 0; // what it holds in memory
};

class TRecordHistory {
public:
    static constexpr std::size_t DefaultLimit = std::size_t(64) << 20;

    explicit TRecordHistory(std::size_t limitBytes = DefaultLimit) : FLimit(limitBytes) {}

    // The oldest records go until the rest fits.
    void SetLimit(std::size_t bytes);
    [[nodiscard]] std::size_t Limit() const { return FLimit; }
    [[nodiscard]] std::size_t Bytes() const { return FBytes; }

    // A copy of record and its rows becomes the newest entry and the current one; the oldest go while the
    // whole exceeds the limit (a record larger than the limit is not kept).
    void Add(const TRecord& record, int64_t number);
    void Clear();

    [[nodiscard]] std::size_t Count() const { return FEntries.size(); }
    [[nodiscard]] const THistoryRecord& operator[](std::size_t i) const { return FEntries[i]; }
    // The entry shown, or -1.
    [[nodiscard]] int Current() const { return FCurrent; }
    [[nodiscard]] bool CanStep(int delta) const;
    // Moves the current entry by delta (-1 older, +1 newer); false when there is none that way.
    bool Step(int delta);
    // Puts entry i into record as a captured record, its decoder rows with it.
    void Restore(std::size_t i, TRecord& record) const;

private:
    void Trim();

    std::deque<THistoryRecord> FEntries;
    std::vector<uint32_t> FSpare; // the words of the last entry that went, reused by the next one
    std::size_t FLimit;
    std::size_t FBytes = 0;
    int FCurrent = -1;
};
