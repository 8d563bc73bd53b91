// TDataHold: cursor movement and change search over the stored items.
#include "TDataHold.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace {
constexpr std::size_t ItemBytes = std::size_t(TDataHold::Capacity) * sizeof(uint32_t);
constexpr std::size_t HugePage = std::size_t(2) << 20;
} // namespace

void TDataHold::TItemsFree::operator()(uint32_t* p) const {
    munmap(p, ItemBytes);
}

TDataHold::TItems TDataHold::NewItems() {
    // Fresh anonymous memory is zero and costs nothing until touched. Aligned to and marked for huge
    // pages, a whole record is filled with two page faults instead of a thousand.
    void* raw =
        mmap(nullptr, ItemBytes + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + HugePage - 1) & ~(HugePage - 1);
    if (aligned > begin) munmap(raw, aligned - begin);
    if (const uintptr_t tail = begin + ItemBytes + HugePage - (aligned + ItemBytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + ItemBytes), tail);
    madvise(reinterpret_cast<void*>(aligned), ItemBytes, MADV_HUGEPAGE); // a hint: no error matters
    return TItems(reinterpret_cast<uint32_t*>(aligned));
}

TDataHold::TDataHold() : FItems(NewItems()) {}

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
            bool found = false;
            while (!found && i < limit) {
                int64_t stop = limit; // word by word up to here
                if (limit - i >= 32) {
                    // A block without a change is passed in one step (the compiler makes vector code of it);
                    // the block that holds one is searched word by word.
                    uint32_t diff = 0;
                    for (int k = 1; k <= 32; ++k)
                        diff |= items[i + k] ^ reference;
                    if ((diff & mask) == 0) {
                        i += 32;
                        continue;
                    }
                    stop = i + 32;
                }
                while (i < stop)
                    if ((items[++i] & mask) != reference) {
                        found = true;
                        break;
                    }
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
