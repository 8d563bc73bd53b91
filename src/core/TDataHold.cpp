// TDataHold: cursor movement and change search over the stored items.
#include "TDataHold.h"

#include "uHugePages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr std::size_t ItemBytes = std::size_t(TDataHold::Capacity) * sizeof(uint32_t);
} // namespace

void TDataHold::TItemsFree::operator()(uint32_t* p) const {
    munmap(p, ItemBytes);
}

namespace {
// Room for a record, aligned to a huge page.
uint32_t* Reserve() {
    auto* items = static_cast<uint32_t*>(ReserveHugeAligned(ItemBytes));
    if (!items) throw std::bad_alloc();
    return items;
}
} // namespace

TDataHold::TItems TDataHold::NewItems() {
    // Fresh anonymous memory is zero and costs nothing until touched. Aligned to and marked for huge
    // pages, a whole record is filled with two page faults instead of a thousand.
    uint32_t* items = Reserve();
    madvise(items, ItemBytes, MADV_HUGEPAGE); // a hint: no error matters
    return TItems(items);
}

TDataHold::TItems TDataHold::MapFileItems(int fd, int32_t count) {
    count = std::clamp(count, 0, Capacity);
    TItems items(Reserve());
    const std::size_t bytes = std::size_t(count) * sizeof(uint32_t);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t mapped = (bytes + page - 1) / page * page;
    if (mapped == 0) return items;
    // The file's pages take the place of the zero pages: no copy, and no zeroing of pages that the
    // file fills anyway. A read maps the cached pages as they are, several at a time (a page written
    // later becomes a copy of its own), which costs less than filling the page table up front.
    void* at = mmap(items.get(), mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0);
    if (at == MAP_FAILED) return nullptr;
    // What the last page holds past the words (trailing bytes, the file's rest) is no part of them.
    if (mapped > bytes) std::memset(reinterpret_cast<char*>(items.get()) + bytes, 0, mapped - bytes);
    return items;
}

TDataHold::TDataHold() : FItems(NewItems()) {}

void TDataHold::Load(int32_t count, bool runLength) {
    FItemCount = std::clamp(count, 0, Capacity);
    FRunLengthMode = runLength;
    if (runLength) {
        BuildIndex();
    } else {
        FIndexedBlocks = 0;
        FSampleCount = FItemCount;
    }
    const int64_t n = FSampleCount;
    // One- and two-sample records keep their last index one past the data; readers rely on it.
    FLastPosition = n > 2 ? n - 1 : n;
    FCursorPosition = 0;
    FCursorItem = 0;
    FCursorOffset = 0;
    FCurrentValue = Masked(0);
    ++FLoadCount;
}

void TDataHold::BuildIndex() {
    // Made for the first run-length record only: a plain one never reads it.
    if (!FBlockStart) {
        FBlockStart = std::make_unique_for_overwrite<int64_t[]>(BlockCount + 1);
        FBlockChanges = std::make_unique_for_overwrite<uint32_t[]>(BlockCount);
    }
    const uint32_t* items = FItems.get();
    FIndexedBlocks = FItemCount / BlockItems;
    int64_t n = 0;
    uint32_t before = FItemCount > 0 ? items[0] : 0; // the word ahead of the block
    for (int32_t b = 0; b < FIndexedBlocks; ++b) {
        const uint32_t* p = items + std::ptrdiff_t(b) * BlockItems;
        FBlockStart[static_cast<std::size_t>(b)] = n;
        uint32_t changes = p[0] ^ before;
        int64_t repeats = 0;
        for (int k = 1; k < BlockItems; ++k)
            changes |= p[k] ^ p[k - 1];
        for (int k = 0; k < BlockItems; ++k)
            repeats += p[k] >> 16;
        FBlockChanges[static_cast<std::size_t>(b)] = changes & 0xFFFFu;
        n += repeats + BlockItems;
        before = p[BlockItems - 1];
    }
    FBlockStart[static_cast<std::size_t>(FIndexedBlocks)] = n;
    for (int32_t i = FIndexedBlocks * BlockItems; i < FItemCount; ++i)
        n += Length(i);
    FSampleCount = n;
}

int32_t TDataHold::ItemOfPosition(int64_t p, int64_t& start) const {
    const int64_t* begin = FBlockStart.get();
    const int64_t* block = std::upper_bound(begin, begin + FIndexedBlocks + 1, p) - 1;
    int32_t k = static_cast<int32_t>(block - begin) * BlockItems;
    int64_t s = *block;
    while (s + Length(k) <= p)
        s += Length(k++);
    start = s;
    return k;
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
    // Near targets are stepped to; far ones inside the record are found through the index.
    for (int steps = 0; p != FCursorPosition; ++steps) {
        if (steps == 8 && p < FSampleCount) {
            int64_t start = 0;
            FCursorItem = ItemOfPosition(p, start);
            FCursorOffset = static_cast<int32_t>(p - start);
            FCursorPosition = p;
            return;
        }
        StepTowards(p);
    }
}

uint32_t TDataHold::ValueAt(int64_t position) {
    MoveTo(Clamp(position));
    FCurrentValue = Masked(FCursorItem);
    return FCurrentValue;
}

namespace {
// Whether one of the N words from p differs from reference under mask; with N fixed the compiler makes
// vector code of it.
template <int N> bool Differs(const uint32_t* p, uint32_t mask, uint32_t reference) {
    uint32_t diff = 0;
    for (int k = 0; k < N; ++k)
        diff |= p[k] ^ reference;
    return (diff & mask) != 0;
}
} // namespace

bool TDataHold::SeekChange(uint32_t mask, bool forward, int64_t limit) {
    limit = Clamp(limit);
    if (FRunLengthMode) mask &= 0xFFFFu;
    const uint32_t reference = Item(FCursorItem) & mask;
    uint32_t v = reference;

    if (!FRunLengthMode) {
        const uint32_t* items = FItems.get();
        int64_t i = FCursorPosition;
        if (forward) {
            // Blocks of 32 words without a change are passed in one step; in the one that holds a change,
            // groups of 8 and then single words lead to it.
            while (limit - i >= 32 && !Differs<32>(items + i + 1, mask, reference))
                i += 32;
            if (limit - i >= 32)
                while (!Differs<8>(items + i + 1, mask, reference))
                    i += 8;
            while (i < limit && (items[i + 1] & mask) == reference)
                ++i;
            if (i < limit) ++i; // the change
        } else {
            while (i > limit) {
                --i;
                if ((items[i] & mask) != reference) break;
            }
        }
        MoveTo(i);
        v = items[i] & mask;
    } else {
        const bool found = forward ? SeekForwardIndexed(mask, reference, limit)
                                   : SeekBackwardIndexed(mask, reference, limit);
        if (found) v = Item(FCursorItem) & mask;
    }
    FCurrentValue = v;
    return v != reference;
}

// The item-by-item walk, except that a whole block without a change of the mask that ends before
// limit is passed in one step.
bool TDataHold::SeekForwardIndexed(uint32_t mask, uint32_t reference, int64_t limit) {
    if (FCursorPosition >= limit) return false;
    int32_t k = FCursorItem;
    int64_t s = FCursorPosition - FCursorOffset + Length(k); // first position of item k + 1
    while (s <= limit) {
        const int32_t n = k + 1;
        if (n % BlockItems == 0) {
            const int32_t b = n / BlockItems;
            if (b < FIndexedBlocks && (FBlockChanges[static_cast<std::size_t>(b)] & mask) == 0 &&
                FBlockStart[static_cast<std::size_t>(b) + 1] <= limit) {
                k = n + BlockItems - 1;
                s = FBlockStart[static_cast<std::size_t>(b) + 1];
                continue;
            }
        }
        if ((Item(n) & mask) != reference) {
            FCursorItem = n;
            FCursorPosition = s;
            FCursorOffset = 0;
            return true;
        }
        k = n;
        s += Length(n);
    }
    // No change up to limit, which lies inside item k.
    FCursorItem = k;
    FCursorOffset = static_cast<int32_t>(limit - (s - Length(k)));
    FCursorPosition = limit;
    return false;
}

bool TDataHold::SeekBackwardIndexed(uint32_t mask, uint32_t reference, int64_t limit) {
    if (FCursorPosition <= limit) return false;
    int32_t k = FCursorItem;
    int64_t s = FCursorPosition - FCursorOffset; // first position of item k
    while (s > limit) {
        const int32_t p = k - 1;
        if ((Item(p) & mask) != reference) {
            FCursorItem = p;
            FCursorPosition = s - 1;
            FCursorOffset = static_cast<int32_t>(Item(p) >> 16);
            return true;
        }
        k = p;
        s -= Length(p);
        // Entered a block at its last item: the rest of it is passed when nothing in it changes.
        if (k % BlockItems == BlockItems - 1) {
            const int32_t b = k / BlockItems;
            if (b < FIndexedBlocks && (FBlockChanges[static_cast<std::size_t>(b)] & mask) == 0 &&
                FBlockStart[static_cast<std::size_t>(b)] > limit) {
                k = b * BlockItems;
                s = FBlockStart[static_cast<std::size_t>(b)];
            }
        }
    }
    FCursorItem = k;
    FCursorOffset = static_cast<int32_t>(limit - s);
    FCursorPosition = limit;
    return false;
}
