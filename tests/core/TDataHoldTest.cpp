// Sample store: loading, clamping, cursor walks and change search in both modes.
#include "core/TDataHold.h"
#include "TRecordBuilder.h"
#include "TTempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

TEST(TDataHold, StartsAsOneEmptySample) {
    TDataHold d;
    EXPECT_EQ(d.ItemCount(), 1);
    EXPECT_FALSE(d.RunLengthMode());
    EXPECT_EQ(d.LastPosition(), 0);
    EXPECT_EQ(d.CursorPosition(), 0);
}

TEST(TDataHold, LastPositionRule) {
    // N > 2 gives N - 1; smaller records keep N.
    const struct {
        int32_t count;
        int64_t last;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {1048576, 1048575}};
    TDataHold d;
    for (const auto& c : cases) {
        d.Load(c.count, false);
        EXPECT_EQ(d.LastPosition(), c.last) << "count " << c.count;
    }
}

TEST(TDataHold, PlainClampsPositions) {
    TDataHold d;
    d.Items()[1048575] = 0xAB;
    d.Items()[0] = 0x12;
    d.Load(1048576, false);
    EXPECT_EQ(d.ValueAt(2000000), 0xABu);
    EXPECT_EQ(d.CursorPosition(), 1048575);
    EXPECT_EQ(d.ValueAt(-5), 0x12u);
    EXPECT_EQ(d.CursorPosition(), 0);
}

TEST(TDataHold, OneSampleRecordReadsTheSlotPastIt) {
    TDataHold d;
    d.Items()[0] = 3;
    d.Items()[1] = 9; // left over from an earlier record
    d.Load(1, false);
    EXPECT_EQ(d.ValueAt(1), 9u);
}

class RunLengthExample : public ::testing::Test {
protected:
    void SetUp() override {
        d.Items()[0] = 5u | (2u << 16);
        d.Items()[1] = 7u;
        d.Load(2, true);
    }
    TDataHold d;
};

TEST_F(RunLengthExample, PositionsAndItems) {
    EXPECT_EQ(d.LastPosition(), 3);
    EXPECT_EQ(d.ValueAt(0), 5u);
    EXPECT_EQ(d.ValueAt(1), 5u);
    EXPECT_EQ(d.ValueAt(2), 5u);
    EXPECT_EQ(d.ValueAt(3), 7u);
    EXPECT_EQ(d.CursorItem(), 1);
    EXPECT_EQ(d.ValueAt(1), 5u); // walking back into the run
    EXPECT_EQ(d.CursorItem(), 0);
    EXPECT_EQ(d.CursorOffset(), 1);
    EXPECT_EQ(d.PositionOfItem(1), 3);
    EXPECT_EQ(d.PositionOfItem(2), -1);
    EXPECT_EQ(d.PositionOfItem(-3), 0);
}

TEST_F(RunLengthExample, SeekChangeBothWays) {
    d.ValueAt(0);
    EXPECT_TRUE(d.SeekChange(0xFFFF, true, 3));
    EXPECT_EQ(d.CursorPosition(), 3);
    EXPECT_EQ(d.CurrentValue(), 7u);
    EXPECT_TRUE(d.SeekChange(0xFFFF, false, 0));
    EXPECT_EQ(d.CursorPosition(), 2);
    EXPECT_EQ(d.CurrentValue(), 5u);
}

TEST_F(RunLengthExample, RepeatCountBitsNeverCount) {
    d.ValueAt(0);
    EXPECT_FALSE(d.SeekChange(0xFFFF0000u, true, 3));
    EXPECT_EQ(d.CursorPosition(), 3);
}

TEST_F(RunLengthExample, LimitInsideARunStopsThere) {
    d.ValueAt(0);
    EXPECT_FALSE(d.SeekChange(0xFFFF, true, 1));
    EXPECT_EQ(d.CursorPosition(), 1);
    EXPECT_EQ(d.CursorOffset(), 1);
}

TEST(TDataHold, SeekChangeAtOrPastItsLimitTakesNoStep) {
    TDataHold d;
    TRecordBuilder().Samples({0, 1, 0, 1}).LoadInto(d);
    d.ValueAt(2);
    EXPECT_FALSE(d.SeekChange(1, true, 2));
    EXPECT_EQ(d.CursorPosition(), 2);
    EXPECT_FALSE(d.SeekChange(1, true, 1)); // limit behind a forward search
    EXPECT_EQ(d.CursorPosition(), 2);
    EXPECT_FALSE(d.SeekChange(1, false, 3));
    EXPECT_EQ(d.CursorPosition(), 2);
    // Limits beyond the record are clamped.
    EXPECT_TRUE(d.SeekChange(1, true, 99));
    EXPECT_EQ(d.CursorPosition(), 3);
    EXPECT_FALSE(d.SeekChange(1, true, 99));
}

TEST(TDataHold, SeekWithoutChangeEndsAtTheLimit) {
    TDataHold d;
    TRecordBuilder().Hold(4, 10).LoadInto(d);
    d.ValueAt(2);
    EXPECT_FALSE(d.SeekChange(0xFFFFFFFF, true, 7));
    EXPECT_EQ(d.CursorPosition(), 7);
    EXPECT_FALSE(d.SeekChange(0xFFFFFFFF, false, -4));
    EXPECT_EQ(d.CursorPosition(), 0);
}

// Reference search: one position at a time over logical samples.
struct TNaive {
    std::vector<uint32_t> samples;
    int64_t cursor = 0;
    int64_t last() const {
        const int64_t n = static_cast<int64_t>(samples.size());
        return n > 2 ? n - 1 : n;
    }
    uint32_t at(int64_t p) const { return p < static_cast<int64_t>(samples.size()) ? samples[p] : 0; }
    bool seek(uint32_t mask, bool forward, int64_t limit) {
        limit = std::clamp<int64_t>(limit, 0, last());
        const uint32_t ref = at(cursor) & mask;
        while (forward ? cursor < limit : cursor > limit) {
            cursor += forward ? 1 : -1;
            if ((at(cursor) & mask) != ref) return true;
        }
        return false;
    }
};

// One suite over both item layouts: the same logical record must read the same in each.
class StoreEquivalence : public ::testing::TestWithParam<bool> {};

TEST_P(StoreEquivalence, RandomWalksMatchTheReference) {
    const bool runLength = GetParam();
    // Short runs, and long ones that the plain search passes in whole blocks; then quiet records
    // whose value seldom changes, so that whole blocks of run-length items hold one value (the
    // run-length search passes those in one step).
    struct TShape {
        int Runs;
        int64_t Spread;
        uint32_t ChangeOneIn;
    };
    for (const TShape shape :
         {TShape{400, 5, 1}, TShape{400, 100, 1}, TShape{3000, 3, 40}, TShape{3000, 2, 400}}) {
        std::mt19937 rng(7);
        TRecordBuilder b(runLength);
        TNaive ref;
        uint32_t v = 0;
        for (int i = 0; i < shape.Runs; ++i) {
            if (rng() % shape.ChangeOneIn == 0) v = rng() & 0x0F0Fu;
            const int64_t len = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(shape.Spread));
            b.Hold(v, len);
            ref.samples.insert(ref.samples.end(), static_cast<std::size_t>(len), v);
        }
        TDataHold d;
        d.Items()[b.Items().size()] = 0; // the slot past the record reads as zero for the reference too
        b.LoadInto(d);
        ASSERT_EQ(d.LastPosition(), ref.last());
        for (int step = 0; step < 3000; ++step) {
            const int64_t start = static_cast<int64_t>(rng() % (ref.last() + 1));
            const uint32_t masks[] = {0x1u, 0x100u, 0x0F0Fu, 0x0800u};
            const uint32_t mask = masks[rng() % 4];
            const bool forward = rng() & 1;
            const int64_t limit = static_cast<int64_t>(rng() % (ref.last() + 40)) - 20;
            ASSERT_EQ(d.ValueAt(start), ref.at(start));
            ref.cursor = start;
            const bool found = ref.seek(mask, forward, limit);
            ASSERT_EQ(d.SeekChange(mask, forward, limit), found) << "start " << start << " limit " << limit;
            ASSERT_EQ(d.CursorPosition(), ref.cursor);
            ASSERT_EQ(d.CurrentValue(), ref.at(ref.cursor) & mask);
            if (step % 2) { // and the whole word there
                ASSERT_EQ(d.ValueAtCursor(), ref.at(ref.cursor));
            }
            if (runLength && ref.cursor < static_cast<int64_t>(ref.samples.size())) {
                // The cursor's item and offset agree with its position, however it got there.
                ASSERT_EQ(d.PositionOfItem(d.CursorItem()) + d.CursorOffset(), ref.cursor);
                ASSERT_LE(d.CursorOffset(), int32_t(d.Items()[d.CursorItem()] >> 16));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreEquivalence, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RunLength" : "Plain"; });

TEST(TDataHold, RunLengthRecordBeyond32BitPositions) {
    TDataHold d;
    TRecordBuilder b(true);
    b.Hold(1, 65536LL * 70000).Hold(2, 3);
    b.LoadInto(d);
    const int64_t n = 65536LL * 70000 + 3;
    EXPECT_EQ(d.LastPosition(), n - 1);
    EXPECT_EQ(d.ValueAt(n - 1), 2u);
    EXPECT_EQ(d.PositionOfItem(70000), 65536LL * 70000);
    d.ValueAt(0);
    EXPECT_TRUE(d.SeekChange(3, true, n));
    EXPECT_EQ(d.CursorPosition(), 65536LL * 70000);
}

} // namespace

// Words mapped from a file: the first count are the file's, everything after them is zero (trailing
// bytes and the file's rest too), and writing one leaves the file as it was.
TEST(TDataHold, MappedFileWordsAreTheFilesAndZeroPastThem) {
    struct TCase {
        int32_t fileWords, trailingBytes, count;
    };
    for (const TCase c : {TCase{1, 2, 1}, TCase{1025, 0, 1025}, TCase{3000, 3, 1024}, TCase{2, 0, 0}}) {
        TTempDir dir;
        const std::string path = dir.File("words.bin");
        std::string bytes;
        for (int32_t i = 0; i < c.fileWords; ++i) {
            const uint32_t w = 0x01020304u * static_cast<uint32_t>(i + 1);
            bytes.append(reinterpret_cast<const char*>(&w), 4);
        }
        bytes.append(static_cast<std::size_t>(c.trailingBytes), '\xAB');
        TTempDir::WriteAll(path, bytes);
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        TDataHold::TItems items = TDataHold::MapFileItems(fd, c.count);
        close(fd);
        ASSERT_TRUE(items) << c.fileWords;
        for (int32_t i = 0; i < c.count; ++i)
            ASSERT_EQ(items[static_cast<std::size_t>(i)], 0x01020304u * static_cast<uint32_t>(i + 1)) << i;
        for (int32_t i = c.count; i < c.count + 5000; ++i)
            ASSERT_EQ(items[static_cast<std::size_t>(i)], 0u) << c.fileWords << " word " << i;
        EXPECT_EQ(items[TDataHold::Capacity - 1], 0u);
        items[0] = 0xDEADBEEFu;
        EXPECT_EQ(TTempDir::ReadAll(path), bytes) << "the file is not written";
    }
}
