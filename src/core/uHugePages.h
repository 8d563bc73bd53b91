// ReserveHugeAligned: anonymous memory aligned to a huge page, for large buffers filled at once.
#pragma once

#include <cstddef>

// Size of the huge pages the room is aligned to.
inline constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// Room of the given size, readable and writable, starting on a huge page; nullptr when the system has none.
// Freed with munmap(p, bytes). Whether it is backed by huge pages is left to the caller (madvise).
[[nodiscard]] void* ReserveHugeAligned(std::size_t bytes);
