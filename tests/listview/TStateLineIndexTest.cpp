// State lines: the indexed queries give what the plain walk from position 0 gives, cursor included.
#include "listview/TStateLineIndex.h"
#include "TRecordBuilder.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The walks as the Text view defines them, with nothing remembered.
struct TWalk {
    // The walks move this store's own cursor although they are const, so each begins with
    // ValueAt(0) and a caller must expect the cursor elsewhere afterwards.
    TDataHold& Store;
    // Only a change in these bits starts a new line.
    uint32_t Mask;

    // The last, failing search is counted too, which makes up for the line at position 0 that no
    // change starts. Samples 0, 1, 1, 3, 3, 3 with mask 3 change at 1 and 3: two hits and one miss
    // give 3 lines.
    int64_t LineCount() const {
        Store.ValueAt(0);
        int64_t calls = 0;
        bool found = true;
        while (found) {
            found = Store.SeekChange(Mask, true, Store.LastPosition());
            ++calls;
        }
        return calls;
    }
    // Zero or a negative n stays at position 0. An n past the last line ends where the failed
    // search leaves the cursor, at the last position.
    int64_t PositionOfStateLine(int64_t n) const {
        Store.ValueAt(0);
        for (int64_t k = 0; k < n; ++k)
            if (!Store.SeekChange(Mask, true, Store.LastPosition())) break;
        return Store.CursorPosition();
    }
    // Counts the changes at or before t. The search that passes t is not counted, but it has moved
    // the cursor beyond t, and the index must leave it there as well. A search that fails ends the
    // walk, so a t after the record gives the last line.
    int64_t StateLineOfPosition(int64_t t) const {
        Store.ValueAt(0);
        int64_t line = 0;
        while (Store.CursorPosition() < t) {
            if (!Store.SeekChange(Mask, true, Store.LastPosition())) break;
            if (Store.CursorPosition() > t) break;
            ++line;
        }
        return line;
    }
};

// The position alone would not show a wrong item or offset, so the whole cursor is compared.
struct TCursorState {
    int64_t Position;
    int32_t Item;
    int32_t Offset;
    uint32_t Value;
    bool operator==(const TCursorState&) const = default;
};

TCursorState CursorOf(const TDataHold& d) {
    return {d.CursorPosition(), d.CursorItem(), d.CursorOffset(), d.CurrentValue()};
}

// Random record: runs of random length, each run changing random bits of the last value.
TRecordBuilder RandomRecord(std::mt19937& rng, bool runLength, int runs, int64_t maxRun) {
    TRecordBuilder b(runLength);
    std::uniform_int_distribution<int64_t> len(1, maxRun);
    std::uniform_int_distribution<uint32_t> bits(0, 0xFFFFFFFFu);
    uint32_t v = 0;
    for (int i = 0; i < runs; ++i) {
        // ANDing three random words leaves each bit set one time in eight, so about four of the 32
        // bits change per run and a mask of a single bit misses most runs.
        v ^= bits(rng) & bits(rng) & bits(rng); // sometimes no masked change at all
        b.Hold(v, len(rng));
    }
    return b;
}

void ExpectSameAsWalk(TDataHold& store, uint32_t mask, std::mt19937& rng, const std::string& what) {
    // One index answers all the queries below, so whatever it remembers from one of them is put to
    // the test by the next.
    TStateLineIndex index;
    const TWalk walk{store, mask};
    const int64_t lines = walk.LineCount();
    EXPECT_EQ(index.LineCount(store, mask), lines) << what;
    const int64_t last = store.LastPosition();

    // Holds lines before the first, around the last and beyond it, and those near multiples of
    // Stride. In a tiny record lines - 2 can be negative and the Stride entries lie past the end.
    std::vector<int64_t> ns = {-3,
                               0,
                               1,
                               2,
                               lines - 2,
                               lines - 1,
                               lines,
                               lines + 5,
                               TStateLineIndex::Stride,
                               TStateLineIndex::Stride + 1,
                               2 * TStateLineIndex::Stride - 1};
    std::uniform_int_distribution<int64_t> anyLine(0, lines + 2);
    for (int i = 0; i < 40; ++i)
        ns.push_back(anyLine(rng));
    for (const int64_t n : ns) {
        // The walk goes first and its cursor is saved, because both sides share the store. The
        // cursor is then moved away, so that a match cannot be a leftover of the walk.
        const int64_t expected = walk.PositionOfStateLine(n);
        const TCursorState after = CursorOf(store);
        store.ValueAt(last / 2); // leave the cursor somewhere else first
        EXPECT_EQ(index.PositionOfStateLine(store, mask, n), expected) << what << " line " << n;
        EXPECT_EQ(CursorOf(store), after) << what << " line " << n;
    }

    std::vector<int64_t> ts = {-1, 0, 1, 2, last - 1, last, last + 10};
    std::uniform_int_distribution<int64_t> anyPosition(0, last);
    for (int i = 0; i < 40; ++i)
        ts.push_back(anyPosition(rng));
    // Positions of lines and their neighbours, where off-by-one faults show.
    for (int i = 0; i < 10; ++i) {
        // A line starts exactly at p, so p - 1 still belongs to the line before, if there is one.
        const int64_t p = walk.PositionOfStateLine(anyLine(rng));
        ts.insert(ts.end(), {p - 1, p, p + 1});
    }
    for (const int64_t t : ts) {
        const int64_t expected = walk.StateLineOfPosition(t);
        const TCursorState after = CursorOf(store);
        store.ValueAt(0);
        EXPECT_EQ(index.StateLineOfPosition(store, mask, t), expected) << what << " position " << t;
        EXPECT_EQ(CursorOf(store), after) << what << " position " << t;
    }
}

TEST(TStateLineIndex, AnswersAsTheWalkOnRandomRecords) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(12345);
    TDataHold store;
    // Mask 0 sees no change and leaves a single line. The others take all bits, one bit at either
    // end or in the middle, and scattered groups.
    const uint32_t masks[] = {0xFFFFFFFFu, 0x1u, 0x80000000u, 0x00F0F0F0u, 0x0u, 0x10000u};
    for (const bool runLength : {false, true}) {
        for (int round = 0; round < 4; ++round) {
            // A run-length item covers at most 65,536 samples, so runs of up to 70,000 sometimes
            // need a second item, whose start is no change of value.
            RandomRecord(rng, runLength, 3000, runLength ? 70000 : 4).LoadInto(store);
            for (const uint32_t mask : masks) {
                ExpectSameAsWalk(store, mask, rng,
                                 (runLength ? "run-length" : "plain") + std::string(" mask ") +
                                     std::to_string(mask));
            }
        }
    }
}

TEST(TStateLineIndex, AnswersAsTheWalkOnTinyRecords) {
    std::mt19937 rng(7);
    TDataHold store;
    for (const bool runLength : {false, true}) {
        // Starts with a builder that was given no run at all.
        for (int runs = 0; runs <= 4; ++runs) {
            RandomRecord(rng, runLength, runs, 2).LoadInto(store);
            ExpectSameAsWalk(store, 0xFFFFFFFFu, rng, "runs " + std::to_string(runs));
        }
    }
}

TEST(TStateLineIndex, FollowsANewRecordAndANewMask) {
    TDataHold store;
    // The same index is kept across both masks and both records, so an answer remembered for the
    // wrong one would show.
    TStateLineIndex index;
    TRecordBuilder().Samples({0, 1, 1, 3, 3, 3}).LoadInto(store);
    EXPECT_EQ(index.LineCount(store, 0x1), 2);
    EXPECT_EQ(index.LineCount(store, 0x3), 3);
    EXPECT_EQ(index.PositionOfStateLine(store, 0x3, 2), 3);
    // Same size, other content: the store's load counter tells the index.
    TRecordBuilder().Samples({0, 0, 0, 0, 0, 1}).LoadInto(store);
    EXPECT_EQ(index.LineCount(store, 0x3), 2);
    EXPECT_EQ(index.PositionOfStateLine(store, 0x3, 1), 5);
    EXPECT_EQ(index.StateLineOfPosition(store, 0x3, 4), 0);
}

TEST(TStateLineIndex, RecordWithoutChangesHasOneLineAtZero) {
    TDataHold store;
    TRecordBuilder().Hold(0x5, 1000).LoadInto(store);
    TStateLineIndex index;
    EXPECT_EQ(index.LineCount(store, 0xFF), 1);
    EXPECT_EQ(index.PositionOfStateLine(store, 0xFF, 0), 0);
    EXPECT_EQ(index.PositionOfStateLine(store, 0xFF, 3), store.LastPosition());
    EXPECT_EQ(index.StateLineOfPosition(store, 0xFF, 999), 0);
}

} // namespace
