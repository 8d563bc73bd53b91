// TListScrollRange: clamping of the scroll values.
#include "TListScrollRange.h"

bool TListScrollRange::SetParams(int64_t pageSize, int64_t max, int64_t min, int64_t position) {
    if (max < min) max = min;
    if (pageSize > max - min + 1) pageSize = max - min + 1;
    if (position < min) position = min;
    if (pageSize < 2) {
        if (position > max) position = max;
    } else if (position > max - pageSize + 1) {
        position = max - pageSize + 1;
    }
    const bool moved = position != FPosition;
    FMin = min;
    FMax = max;
    FPageSize = pageSize;
    FPosition = position;
    return moved;
}
