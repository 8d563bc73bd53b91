// TScrollParams: the values of a 64-bit scroll bar and the one clamping rule every bar follows.
#pragma once

#include <cstdint>

struct TScrollParams {
    int64_t PageSize = 0;
    int64_t Max = 0;
    int64_t Min = 0;
    int64_t Position = 0;

    // Max at least Min, the page no larger than the range, the position inside what the page allows.
    [[nodiscard]] static TScrollParams Clamped(int64_t pageSize, int64_t max, int64_t min, int64_t position) {
        if (max < min) max = min;
        if (pageSize > max - min + 1) pageSize = max - min + 1;
        if (position < min) position = min;
        if (pageSize < 2) {
            if (position > max) position = max;
        } else if (position > max - pageSize + 1) {
            position = max - pageSize + 1;
        }
        return {pageSize, max, min, position};
    }
};
