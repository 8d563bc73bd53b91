// TRecordView: cursor bookkeeping clamped to the record.
#include "TRecordView.h"

#include "TDataHold.h"

#include <algorithm>

// Keeps five cursors, numbered 0 to 4. Moves are clamped to the store's positions; a number
// outside that range reads as sample 0 and moves nothing.
int64_t TRecordView::CursorSample(int cursor) const {
    return (cursor >= 0 && cursor < 5) ? FCursors[static_cast<std::size_t>(cursor)] : 0;
}

bool TRecordView::CursorVisible(int cursor) const {
    const int64_t s = CursorSample(cursor);
    return s >= 0 && s <= FStore.LastPosition();
}

void TRecordView::MoveCursor(int cursor, int64_t sample) {
    if (cursor < 0 || cursor >= 5) return;
    FCursors[static_cast<std::size_t>(cursor)] = std::clamp<int64_t>(sample, 0, FStore.LastPosition());
}
