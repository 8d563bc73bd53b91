// TStateLineIndex: the state lines of a record (one per change of the masked value), with shortcuts into the
// walk.
#pragma once

#include <cstdint>
#include <vector>

class TDataHold;

// Every answer is the one the plain walk from position 0 gives, and the store's read cursor is left
// where that walk leaves it; the index only lets a query start at a remembered line near its target.
class TStateLineIndex {
public:
    // A remembered position every Stride lines keeps a query to at most Stride change searches.
    static constexpr int64_t Stride = 64;

    TStateLineIndex();

    // Counts the lines of the record under mask: the number of forward change searches from
    // position 0 until one finds nothing. Walks the record only when it or the mask changed.
    int64_t LineCount(TDataHold& store, uint32_t mask);
    // Position of line n (0 for n <= 0, LastPosition when n lies past the last change).
    int64_t PositionOfStateLine(TDataHold& store, uint32_t mask, int64_t n);
    // Index of the last line whose position is at most t.
    int64_t StateLineOfPosition(TDataHold& store, uint32_t mask, int64_t t);

private:
    void Ensure(TDataHold& store, uint32_t mask);

    bool FValid = false;
    const TDataHold* FStore = nullptr;
    uint64_t FLoadCount = 0;
    uint32_t FMask = 0;
    int64_t FLineCount = 0;
    std::vector<int64_t> FCheckpoints; // position of line k x Stride, allocated once
    int64_t FCheckpointCount = 0;
};
