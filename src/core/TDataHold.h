// TDataHold: the one record of samples, in plain or run-length mode, read through a single cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TDataHold {
public:
    static constexpr int32_t Capacity = 1048576;
    // Run-length records are indexed in blocks of this many items.
    static constexpr int32_t BlockItems = 64;
    static constexpr int32_t BlockCount = Capacity / BlockItems;

    struct TItemsFree {
        void operator()(uint32_t* p) const;
    };
    // A record's worth of words, zero at first; the system supplies its pages only when they are touched.
    using TItems = std::unique_ptr<uint32_t[], TItemsFree>;
    [[nodiscard]] static TItems NewItems();
    // A record's worth of words whose first count come straight from the file fd (little-endian words
    // from its start, mapped, not copied) and whose rest is zero; null when the system refuses. The
    // words follow the file until written, so this suits readers that do not outlive their file.
    [[nodiscard]] static TItems MapFileItems(int fd, int32_t count);

    TDataHold();
    TDataHold(const TDataHold&) = delete;
    TDataHold& operator=(const TDataHold&) = delete;

    // Writers fill Items() from index 0, then call Load.
    void Load(int32_t count, bool runLength);
    // Exchanges the stored words with words, for a reader that filled a buffer of its own (then Load).
    void SwapItems(TItems& words) { FItems.swap(words); }
    [[nodiscard]] int64_t PositionOfItem(int32_t n) const;
    uint32_t ValueAt(int64_t position);
    // ValueAt(CursorPosition()): the whole word at the cursor, after a SeekChange left the masked one.
    uint32_t ValueAtCursor() { return FCurrentValue = Masked(FCursorItem); }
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

    // The run-length index that Load builds, so searches pass quiet stretches a block at a time:
    // for each whole block of BlockItems items its first position and the value bits that change
    // into or inside it (from the item before the block up to its last item). None in plain mode,
    // where IndexedBlocks() is 0 and neither BlockStart nor BlockChanges may be asked.
    [[nodiscard]] int32_t IndexedBlocks() const { return FIndexedBlocks; }
    // First position of block b, 0 <= b <= IndexedBlocks() (the last one starts the rest).
    [[nodiscard]] int64_t BlockStart(int32_t b) const { return FBlockStart[static_cast<std::size_t>(b)]; }
    [[nodiscard]] uint32_t BlockChanges(int32_t b) const {
        return FBlockChanges[static_cast<std::size_t>(b)];
    }
    // Run-length mode: the item that holds position p (0 <= p < the record's samples), and its first
    // position in start.
    [[nodiscard]] int32_t ItemOfPosition(int64_t p, int64_t& start) const;
    [[nodiscard]] int64_t SampleCount() const { return FSampleCount; }

private:
    [[nodiscard]] uint32_t Item(int32_t i) const { return FItems[static_cast<uint32_t>(i) & (Capacity - 1)]; }
    [[nodiscard]] uint32_t Masked(int32_t i) const { return FRunLengthMode ? Item(i) & 0xFFFFu : Item(i); }
    [[nodiscard]] int64_t Length(int32_t i) const { return int64_t(Item(i) >> 16) + 1; }
    [[nodiscard]] int64_t Clamp(int64_t p) const;
    void BuildIndex();
    bool SeekForwardIndexed(uint32_t mask, uint32_t reference, int64_t limit);
    bool SeekBackwardIndexed(uint32_t mask, uint32_t reference, int64_t limit);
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
    int64_t FSampleCount = 1;
    int32_t FIndexedBlocks = 0;
    TItems FItems;
    std::unique_ptr<int64_t[]> FBlockStart;
    std::unique_ptr<uint32_t[]> FBlockChanges;
};
