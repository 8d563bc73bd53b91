// ReserveHugeAligned: a mapping one huge page larger than asked, trimmed to an aligned start.
#include "uHugePages.h"

#include <cstdint>
#include <sys/mman.h>

void* ReserveHugeAligned(std::size_t bytes) {
    void* raw =
        mmap(nullptr, bytes + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + HugePageBytes - 1) & ~(HugePageBytes - 1);
    if (aligned > begin) munmap(raw, aligned - begin);
    if (const uintptr_t tail = begin + bytes + HugePageBytes - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}
