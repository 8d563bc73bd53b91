// TDataHold: the one record of samples, in plain or run-length mode, read through a single cursor.
#pragma once

#include <cstdint>
#include <memory>

class TDataHold {
public:
    static constexpr int32_t Capacity = 1048576;

    struct TItemsFree {
        void operator()(uint32_t* p) const;
    };
    // A record's worth of words, zero at first; the system supplies its pages only when they are touched.
    using TItems = std::unique_ptr<uint32_t[], TItemsFree>;
    [[nodiscard]] static TItems NewItems();

    TDataHold();
    TDataHold(const TDataHold&) = delete;
    TDataHold& operator=(const TDataHold&) = delete;

    // Writers fill Items() from index 0, then call Load.
    void Load(int32_t count, bool runLength);
    // Exchanges the stored words with words, for a reader that filled a buffer of its own (then Load).
    void SwapItems(TItems& words) { FItems.swap(words); }
    [[nodiscard]] int64_t PositionOfItem(int32_t n) const;
    uint32_t ValueAt(int64_t position);
    bool SeekChange(uint32_t mask, bool forward, int64_t limit);

    [[nodiscard]] int32_t ItemCount() const { return FItemCount; }
    [[nodiscard]] int64_t LastPosition() const { return FLastPosition; }
    [[nodiscard]] uint32_t CurrentValue() const { return FCurrentValue; }
    [[nodiscard]] int64_t CursorPosition() const { return FCursorPosition; }
    [[nodiscard]] int32_t CursorItem() const { return FCursorItem; }
    [[nodiscard]] int32_t CursorOffset() const { return FCursorOffset; }
    [[nodiscard]] bool RunLengthMode() const { return FRunLengthMode; }
    // Counts the calls of Load, so readers that keep facts about a record can tell it was replaced.
    [[nodiscard]] uint64_t LoadCount() const { return FLoadCount; }
    [[nodiscard]] uint32_t* Items() { return FItems.get(); }
    [[nodiscard]] const uint32_t* Items() const { return FItems.get(); }

private:
    [[nodiscard]] uint32_t Item(int32_t i) const { return FItems[static_cast<uint32_t>(i) & (Capacity - 1)]; }
    [[nodiscard]] uint32_t Masked(int32_t i) const { return FRunLengthMode ? Item(i) & 0xFFFFu : Item(i); }
    [[nodiscard]] int64_t Clamp(int64_t p) const;
    void StepTowards(int64_t p); // one run-length step of the cursor towards p
    void MoveTo(int64_t p);

    int32_t FItemCount = 1;
    int64_t FLastPosition = 0;
    uint32_t FCurrentValue = 0;
    int64_t FCursorPosition = 0;
    int32_t FCursorItem = 0;
    int32_t FCursorOffset = 0;
    bool FRunLengthMode = false;
    uint64_t FLoadCount = 0;
    TItems FItems;
};
