// TStateLineIndex: one counting walk per record and mask, then queries from the nearest remembered line.
#include "TStateLineIndex.h"

#include "core/TDataHold.h"

#include <algorithm>

// A record has at most one change per item (run-length) or per position (plain, LastPosition <=
// Capacity), so Capacity + 2 lines bound every record the store can hold.
TStateLineIndex::TStateLineIndex()
    : FCheckpoints(static_cast<std::size_t>((TDataHold::Capacity + 2) / Stride + 2), 0) {}

void TStateLineIndex::Ensure(TDataHold& store, uint32_t mask) {
    if (FValid && FStore == &store && FLoadCount == store.LoadCount() && FMask == mask) return;
    FStore = &store;
    FLoadCount = store.LoadCount();
    FMask = mask;
    FCheckpoints[0] = 0;
    FCheckpointCount = 1;
    const int64_t last = store.LastPosition();
    store.ValueAt(0);
    int64_t calls = 0;
    for (;;) {
        const bool found = store.SeekChange(mask, true, last);
        ++calls;
        if (!found) break;
        // calls is now the index of the line the cursor stands on.
        if (calls % Stride == 0 && FCheckpointCount < static_cast<int64_t>(FCheckpoints.size())) {
            FCheckpoints[static_cast<std::size_t>(FCheckpointCount++)] = store.CursorPosition();
        }
    }
    FLineCount = calls;
    FValid = true;
}

int64_t TStateLineIndex::LineCount(TDataHold& store, uint32_t mask) {
    Ensure(store, mask);
    return FLineCount;
}

int64_t TStateLineIndex::PositionOfStateLine(TDataHold& store, uint32_t mask, int64_t n) {
    Ensure(store, mask);
    if (n <= 0) {
        store.ValueAt(0);
        return store.CursorPosition();
    }
    // Start one or more searches before n, so the last search is the walk's own last search.
    const int64_t c = std::min((n - 1) / Stride, FCheckpointCount - 1);
    store.ValueAt(FCheckpoints[static_cast<std::size_t>(c)]);
    const int64_t last = store.LastPosition();
    for (int64_t k = c * Stride; k < n; ++k) {
        if (!store.SeekChange(mask, true, last)) break;
    }
    return store.CursorPosition();
}

int64_t TStateLineIndex::StateLineOfPosition(TDataHold& store, uint32_t mask, int64_t t) {
    Ensure(store, mask);
    // Last remembered line that lies before t (line 0 at position 0 when t <= 0 too).
    const auto begin = FCheckpoints.begin();
    const auto end = begin + FCheckpointCount;
    const auto it = std::lower_bound(begin, end, t); // first checkpoint at or past t
    const int64_t c = it == begin ? 0 : (it - begin) - 1;
    store.ValueAt(FCheckpoints[static_cast<std::size_t>(c)]);
    int64_t line = c * Stride;
    const int64_t last = store.LastPosition();
    while (store.CursorPosition() < t) {
        if (!store.SeekChange(mask, true, last)) break;
        if (store.CursorPosition() > t) break;
        ++line;
    }
    return line;
}
