// TListScrollRange: the Text view's scroll bar values (64-bit range, page, position, marks) and their
// clamping.
#pragma once

#include <array>
#include <cstdint>

// The values the window's scroll bar shows, held here so the line model owns the scroll position;
// SetParams clamps with the rule of every scroll bar (TScrollParams), so both always agree.
class TListScrollRange {
public:
    static constexpr int MarkCount = 3;

    // Clamps and stores; returns true when the position changed.
    bool SetParams(int64_t pageSize, int64_t max, int64_t min, int64_t position);
    bool SetPosition(int64_t v) { return SetParams(FPageSize, FMax, FMin, v); }
    bool SetPageSize(int64_t v) { return SetParams(v, FMax, FMin, FPosition); }
    bool SetMin(int64_t v) { return SetParams(FPageSize, FMax, v, FPosition); }
    bool SetMax(int64_t v) { return SetParams(FPageSize, v, FMin, FPosition); }

    [[nodiscard]] int64_t Min() const { return FMin; }
    [[nodiscard]] int64_t Max() const { return FMax; }
    [[nodiscard]] int64_t PageSize() const { return FPageSize; }
    [[nodiscard]] int64_t Position() const { return FPosition; }

    int64_t SmallChange = 1;
    int64_t LargeChange = 4;
    bool Enabled = false;
    std::array<int64_t, MarkCount> Marks{};

private:
    int64_t FMin = 0;
    int64_t FMax = 0;
    int64_t FPageSize = 0;
    int64_t FPosition = 0;
};
