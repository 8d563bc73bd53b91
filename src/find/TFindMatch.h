// TFindMatch: one place where a condition holds: its positions and what matched there.
#pragma once

#include <cstdint>
#include <string>

struct TFindMatch {
    int64_t First = 0; // record position where the match starts
    int64_t Last = 0;  // its last position (a pulse's last sample, an item's span end)
    int64_t At = 0;    // where the lists place it: First, or a decoder item's own sample
    std::string Text;  // what matched, as the lists show it
};
