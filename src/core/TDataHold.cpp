// TDataHold: cursor movement and change search over the stored items.
#include "TDataHold.h"

#include <algorithm>

TDataHold::TDataHold() : FItems(new uint32_t[Capacity]()) {}

void TDataHold::Load(int32_t count, bool runLength) {
    FItemCount = std::clamp(count, 0, Capacity);
    FRunLengthMode = runLength;
    int64_t n = 0;
    if (runLength) {
        for (int32_t i = 0; i < FItemCount; ++i)
            n += int64_t(FItems[i] >> 16) + 1;
    } else {
        n = FItemCount;
    }
    // One- and two-sample records keep their last index one past the data; readers rely on it.
    FLastPosition = n > 2 ? n - 1 : n;
    FCursorPosition = 0;
    FCursorItem = 0;
    FCursorOffset = 0;
    FCurrentValue = Masked(0);
    ++FLoadCount;
}

int64_t TDataHold::PositionOfItem(int32_t n) const {
    if (n > FItemCount - 1) return -1;
    if (!FRunLengthMode) return std::max<int32_t>(n, 0);
    int64_t p = 0;
    for (int32_t i = 0; i < n; ++i)
        p += int64_t(FItems[i] >> 16) + 1;
    return p;
}

int64_t TDataHold::Clamp(int64_t p) const {
    if (p > FLastPosition) p = FLastPosition;
    if (p < 0) p = 0;
    return p;
}

void TDataHold::StepTowards(int64_t p) {
    if (p > FCursorPosition) {
        const int64_t next = FCursorPosition - FCursorOffset + int64_t(Item(FCursorItem) >> 16) + 1;
        if (next > p) {
            FCursorOffset += static_cast<int32_t>(p - FCursorPosition);
            FCursorPosition = p;
        } else {
            FCursorPosition = next;
            ++FCursorItem;
            FCursorOffset = 0;
        }
    } else if (p < FCursorPosition) {
        const int64_t start = FCursorPosition - FCursorOffset;
        if (start > p) {
            --FCursorItem;
            FCursorPosition = start - 1;
            FCursorOffset = static_cast<int32_t>(Item(FCursorItem) >> 16);
        } else {
            FCursorOffset -= static_cast<int32_t>(FCursorPosition - p);
            FCursorPosition = p;
        }
    }
}

void TDataHold::MoveTo(int64_t p) {
    if (!FRunLengthMode) {
        // In plain mode item and position coincide, so the walk collapses into one assignment.
        FCursorPosition = p;
        FCursorItem = static_cast<int32_t>(p);
        FCursorOffset = 0;
        return;
    }
    while (p != FCursorPosition)
        StepTowards(p);
}

uint32_t TDataHold::ValueAt(int64_t position) {
    MoveTo(Clamp(position));
    FCurrentValue = Masked(FCursorItem);
    return FCurrentValue;
}

bool TDataHold::SeekChange(uint32_t mask, bool forward, int64_t limit) {
    limit = Clamp(limit);
    if (FRunLengthMode) mask &= 0xFFFFu;
    const uint32_t reference = Item(FCursorItem) & mask;
    uint32_t v = reference;

    if (!FRunLengthMode) {
        const uint32_t* items = FItems.get();
        int64_t i = FCursorPosition;
        if (forward) {
            while (i < limit) {
                ++i;
                if ((items[i] & mask) != reference) break;
            }
        } else {
            while (i > limit) {
                --i;
                if ((items[i] & mask) != reference) break;
            }
        }
        MoveTo(i);
        v = items[i] & mask;
    } else if (forward) {
        while (FCursorPosition < limit) {
            StepTowards(limit);
            v = Item(FCursorItem) & mask;
            if (v != reference) break;
        }
    } else {
        while (FCursorPosition > limit) {
            StepTowards(limit);
            v = Item(FCursorItem) & mask;
            if (v != reference) break;
        }
    }
    FCurrentValue = v;
    return v != reference;
}
