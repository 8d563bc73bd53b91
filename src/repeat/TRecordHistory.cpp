// TRecordHistory: keeping, trimming and restoring the records of a repeated capture.
#include "TRecordHistory.h"

#include "core/TRecord.h"

#include <algorithm>

namespace {
// Estimates the memory of the rows: the order list by its capacity, the items by their count plus
// their three text sizes.
std::size_t RowBytes(const TDecoderRows& rows) {
    std::size_t n = 0;
    for (int r = 0; r < rows.Count(); ++r) {
        const TDecoderRow& row = rows[r];
        n += sizeof(TDecoderRow) + row.Order.capacity() * sizeof(uint32_t);
        for (std::size_t i = 0; i < row.Items.Size(); ++i) {
            const TDecItem& item = row.Items[i];
            n += sizeof(TDecItem) + item.TextSize + item.MiddleSize + item.ShortSize;
        }
    }
    return n;
}
} // namespace

void TRecordHistory::SetLimit(std::size_t bytes) {
    FLimit = bytes;
    Trim();
}

// The new entry is added before trimming, so it counts towards the limit and may itself be
// removed.
void TRecordHistory::Add(const TRecord& record, int64_t number) {
    const TDataHold& store = record.Store();
    const auto count = static_cast<std::size_t>(store.ItemCount());
    THistoryRecord e;
    e.Number = number;
    // The words of the entry that went last keep their memory: a full history then allocates nothing.
    e.Words.swap(FSpare);
    e.Words.assign(store.Items(), store.Items() + count);
    e.RunLength = store.RunLengthMode();
    e.SampleRate = record.SampleRate();
    e.TriggerPosition = record.TriggerPosition();
    e.Trigger = record.Trigger();
    e.Rows = record.Decodings();
    // Counts capacity, not length, because a reused buffer can be larger than the record in it.
    e.Bytes = e.Words.capacity() * sizeof(uint32_t) + RowBytes(e.Rows);
    FBytes += e.Bytes;
    FEntries.push_back(std::move(e));
    FCurrent = static_cast<int>(FEntries.size()) - 1;
    Trim();
}

// Drops the oldest entries until the total fits. With a limit of 100 and three entries of 40, one
// goes and 80 remain.
void TRecordHistory::Trim() {
    while (!FEntries.empty() && FBytes > FLimit) {
        THistoryRecord& oldest = FEntries.front();
        FBytes -= oldest.Bytes;
        FSpare.swap(oldest.Words);
        FEntries.pop_front();
        // Removing the front shifts every index down by one, so the same entry stays current.
        --FCurrent;
    }
    if (FEntries.empty()) FCurrent = -1;
    // If the current entry itself was removed, the oldest one left becomes current.
    FCurrent = std::max(FCurrent, FEntries.empty() ? -1 : 0);
}

void TRecordHistory::Clear() {
    FEntries.clear();
    FSpare = {};
    FBytes = 0;
    FCurrent = -1;
}

// With three entries and the last current, -1 leads to index 1 and is allowed; +1 leads to 3 and
// is not.
bool TRecordHistory::CanStep(int delta) const {
    const int to = FCurrent + delta;
    return FCurrent >= 0 && to >= 0 && to < static_cast<int>(FEntries.size());
}

bool TRecordHistory::Step(int delta) {
    if (!CanStep(delta)) return false;
    FCurrent += delta;
    return true;
}

void TRecordHistory::Restore(std::size_t i, TRecord& record) const {
    // An index out of range throws std::out_of_range before record is touched.
    const THistoryRecord& e = FEntries.at(i);
    TDataHold& store = record.Store();
    const std::size_t count = std::min<std::size_t>(e.Words.size(), TDataHold::Capacity);
    std::copy_n(e.Words.begin(), count, store.Items());
    record.SetSampleRate(e.SampleRate);
    record.SetTrigger(e.Trigger);
    // At least one item is loaded, even from an entry without words.
    store.Load(static_cast<int32_t>(std::max<std::size_t>(count, 1)), e.RunLength);
    record.SetTriggerPosition(e.TriggerPosition);
    // Announced once the samples, rate and trigger are in place; the decoder rows follow.
    record.Replaced(TRecordChange::Captured);
    for (int r = 0; r < e.Rows.Count(); ++r)
        record.Decodings().Put(e.Rows[r]);
}
