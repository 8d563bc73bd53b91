// TRecordHistory: the memory limit, stepping, and a record restored with its decoder rows.
#include "repeat/TRecordHistory.h"
#include "RepeatFixtures.h"

#include <gtest/gtest.h>

namespace {

// Fills a history with fixture records and checks which ones it keeps, where its current position
// stands and what Restore() puts back. Adding a record makes it the current one and drops the
// oldest until the total fits the limit. Step() moves the position alone; a record changes when
// Restore() is called with that position.
TEST(TRecordHistory, KeepsTheNewestWithinTheLimit) {
    TRecord record;
    FillRecord(record, false, 1000);
    TRecordHistory probe;
    probe.Add(record, 1);
    const std::size_t one = probe.Bytes();
    ASSERT_GE(one, 4000u);

    // Room for three and a half records: the fourth goes over the limit, so after ten adds the
    // records 8, 9 and 10 are left.
    TRecordHistory history(3 * one + one / 2);
    for (int64_t n = 1; n <= 10; ++n) {
        history.Add(record, n);
        EXPECT_LE(history.Bytes(), history.Limit()) << n;
    }
    ASSERT_EQ(history.Count(), 3u);
    EXPECT_EQ(history[0].Number, 8);
    EXPECT_EQ(history[2].Number, 10);
    EXPECT_EQ(history.Current(), 2);
    // A smaller limit lets the oldest go; one below a record keeps none.
    history.SetLimit(one);
    EXPECT_EQ(history.Count(), 1u);
    EXPECT_EQ(history[0].Number, 10);
    EXPECT_EQ(history.Current(), 0);
    history.SetLimit(one - 1);
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.Current(), -1);
    EXPECT_FALSE(history.CanStep(-1));
}

TEST(TRecordHistory, StepsAndRestoresAnEarlierRecordWithItsRows) {
    TRecord record;
    TRecordHistory history;
    FillRecord(record, true, 300); // record 1: with the NACK
    history.Add(record, 1);
    record.Decodings().Clear();
    FillRecord(record, false, 200);
    // The fixture leaves word 50 at 0, so this value tells record 2 from record 1 after a restore.
    record.Store().Items()[50] = 0xFF;
    history.Add(record, 2);

    EXPECT_FALSE(history.Step(1));
    ASSERT_TRUE(history.Step(-1));
    EXPECT_FALSE(history.CanStep(-1));
    history.Restore(static_cast<std::size_t>(history.Current()), record);
    EXPECT_EQ(record.Store().ItemCount(), 300);
    EXPECT_EQ(record.Store().ValueAt(50), 0u);
    EXPECT_EQ(record.TriggerPosition(), 100);
    ASSERT_EQ(record.Decodings().Count(), 1);
    // Two data items and the NACK; record 2 was filled without the NACK and has two.
    EXPECT_EQ(record.Decodings()[0].Items.Size(), 3u);

    ASSERT_TRUE(history.Step(1));
    history.Restore(static_cast<std::size_t>(history.Current()), record);
    EXPECT_EQ(record.Store().ItemCount(), 200);
    EXPECT_EQ(record.Store().ValueAt(50), 0xFFu);
    EXPECT_EQ(record.Decodings()[0].Items.Size(), 2u);
}

} // namespace
