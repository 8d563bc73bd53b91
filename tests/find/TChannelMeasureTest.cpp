// Tests of the channel figures and the pulse at a position, on plain and run-length records alike.
#include "find/TChannelMeasure.h"

#include "TRecordBuilder.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
// Loads one known waveform on channel index 2, as a plain record for parameter false and as a
// run-length one for true, and the tests expect the same figures from both. Its levels change at
// samples 5, 8, 15, 18, 25, 31 and 35, and the expected numbers follow from these positions, so a
// changed level in the setup shifts most of them.
class TChannelMeasureTest : public ::testing::TestWithParam<bool> {
protected:
    TDataHold Store;
    void SetUp() override {
        // Channel 3: low 5; then high 3 / low 7 twice; high 6 / low 4 once; high to the end.
        TRecordBuilder b(GetParam());
        b.Level(2, false, 5);
        b.Level(2, true, 3).Level(2, false, 7).Level(2, true, 3).Level(2, false, 7);
        b.Level(2, true, 6).Level(2, false, 4).Level(2, true, 200000);
        b.LoadInto(Store);
    }
};
} // namespace

TEST_P(TChannelMeasureTest, FiguresBetweenTwoPositions) {
    TChannelMeasure m(Store);
    const TChannelFigures f = m.Channel(2, 0, 100);
    // Rising edges at 5, 15, 25 and 35, falling ones at 8, 18 and 31. The high stretch from 35
    // runs past the range's end at 100, so only three high pulses count.
    EXPECT_EQ(f.Rising, 4);
    EXPECT_EQ(f.Falling, 3);
    EXPECT_EQ(f.High.Count, 3);
    EXPECT_EQ(f.High.Min, 3);
    EXPECT_EQ(f.High.Max, 6);
    EXPECT_DOUBLE_EQ(f.High.Mean(), 4);
    EXPECT_EQ(f.Low.Count, 3); // the first low stretch has no start in the range
    EXPECT_EQ(f.Low.Min, 4);
    EXPECT_EQ(f.Low.Max, 7);
    EXPECT_EQ(f.Period.Count, 3);
    EXPECT_EQ(f.Period.Min, 10);
    EXPECT_EQ(f.Period.Max, 10);
    // The high samples of the three full periods over their length: 3 + 3 + 6 = 12 of 30.
    EXPECT_DOUBLE_EQ(f.Duty(), 12.0 / 30.0);

    // At 100 MHz a sample lasts 10 ns, so the shortest pulse of 3 samples reads 30.00ns and a
    // period of 10 samples 10.00MHz.
    const auto rows = FigureRows(f, 100e6);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2].Quantity, "high pulses");
    EXPECT_EQ(rows[2].Min, "30.00ns");
    EXPECT_EQ(rows[2].Mean, "40.00ns");
    EXPECT_EQ(rows[5].Mean, "10.00MHz");
    EXPECT_EQ(rows[6].Mean, "40.00%");
    EXPECT_EQ(FiguresCsv(rows).rfind("quantity,count,min,mean,max\nrising edges,4,,,\nfalling edges,3,,,\n"
                                     "high pulses,3,30.00ns,40.00ns,60.00ns\n",
                                     0),
              0u);

    // From inside the second high pulse: that pulse is cut and counts no more.
    const TChannelFigures g = m.Channel(2, 16, 100);
    EXPECT_EQ(g.Rising, 2);
    EXPECT_EQ(g.High.Count, 1);
    EXPECT_EQ(g.Period.Count, 1);
}

TEST_P(TChannelMeasureTest, PulseUnderAPosition) {
    TChannelMeasure m(Store);
    const TPulseAt high = m.PulseAt(2, 26);
    EXPECT_TRUE(high.High);
    EXPECT_EQ(high.First, 25);
    EXPECT_EQ(high.Last, 30);
    EXPECT_TRUE(high.Bounded);
    ASSERT_TRUE(high.HasCycle);
    EXPECT_EQ(high.Period, 10);
    EXPECT_DOUBLE_EQ(high.Duty, 0.6);

    const TPulseAt low = m.PulseAt(2, 10);
    EXPECT_FALSE(low.High);
    EXPECT_EQ(low.First, 8);
    EXPECT_EQ(low.Last, 14);
    EXPECT_EQ(low.Period, 10);
    // Duty is the high share of the cycle even when the position is in a low pulse: 3 of 10, not 7
    // of 10.
    EXPECT_DOUBLE_EQ(low.Duty, 0.3);

    // No edge comes before sample 5, so this stretch begins with the record and is not bounded.
    const TPulseAt open = m.PulseAt(2, 2);
    EXPECT_FALSE(open.Bounded);
    EXPECT_EQ(open.First, 0);
    EXPECT_EQ(open.Last, 4);
}

TEST_P(TChannelMeasureTest, GroupChangesAndDistinctValues) {
    TChannelMeasure m(Store);
    // The mask 0x4 selects bit 2 alone, so the changes are its 4 rising and 3 falling edges.
    const TGroupFigures f = m.Group(0x4, 0, 100);
    EXPECT_EQ(f.Changes, 7);
    EXPECT_EQ(f.Distinct, 2);
}

INSTANTIATE_TEST_SUITE_P(StoreModes, TChannelMeasureTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RunLength" : "Plain"; });
