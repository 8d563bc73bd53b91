// Building a zip file in memory through libzip, so that the save itself goes through TAtomicFile.
#pragma once

#include "TLibZip.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TZipEntry {
    std::string Name;
    const void* Data = nullptr; // lives until BuildZip returns
    std::size_t Size = 0;
    bool Store = false; // kept as it is, not deflated
};

// The archive's bytes; false when libzip fails (out of memory).
bool BuildZip(const TLibZip& z, std::span<const TZipEntry> entries, std::vector<uint8_t>& bytes);
