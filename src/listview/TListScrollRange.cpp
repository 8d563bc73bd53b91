// TListScrollRange: clamping of the scroll values.
#include "TListScrollRange.h"

#include "core/TScrollParams.h"

// Clamps all four values in one pass, so a new range or page also corrects a position that no
// longer fits it.
bool TListScrollRange::SetParams(int64_t pageSize, int64_t max, int64_t min, int64_t position) {
    const auto p = TScrollParams::Clamped(pageSize, max, min, position);
    const bool moved = p.Position != FPosition;
    FMin = p.Min;
    FMax = p.Max;
    FPageSize = p.PageSize;
    FPosition = p.Position;
    return moved;
}
