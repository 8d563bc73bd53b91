// Decoder stepping: range, change search, time steps and the line format.
#include "decoders/uDecUtils.h"

#include "TRecordBuilder.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
TEST(DecStepping, RangeIsOrderedAndClamped) {
    TDataHold store;
    TRecordBuilder b;
    b.Hold(0, 50).Hold(1, 50);
    b.LoadInto(store);
    TDecData d(store, 1e6, 10);
    DecStart(d, 500, -20);
    EXPECT_EQ(d.DecEnd, 99);
    EXPECT_EQ(store.CursorPosition(), 0);
    EXPECT_EQ(d.DecSample, -10);
    EXPECT_DOUBLE_EQ(d.DecTime, -10e-6);
    EXPECT_EQ(DecLine(d, "x"), "-10 (-10.00us) x");
}

TEST(DecStepping, NextChangeStopsAtEdgesThenAtTheEnd) {
    for (const bool rl : {false, true}) {
        TDataHold store;
        TRecordBuilder b(rl);
        b.Hold(0, 30).Hold(2, 30).Hold(3, 30).Hold(1, 30);
        b.LoadInto(store);
        TDecData d(store, 1e6, 0);
        d.DecInvert = 4;
        DecStart(d, 0, 80);
        EXPECT_FALSE(DecNextChange(d, 1));
        EXPECT_EQ(d.DecSample, 60);
        EXPECT_EQ(d.DecValue, 7u); // the whole sample, inverted where asked
        EXPECT_TRUE(DecNextChange(d, 1));
        EXPECT_EQ(d.DecSample, 80);
        EXPECT_TRUE(DecNextChange(d, 3));
        EXPECT_EQ(d.DecSample, 80);
    }
}

TEST(DecStepping, GoToTimeRoundsHalfToEvenAndKeepsInsideTheRecord) {
    TDataHold store;
    TRecordBuilder b;
    b.Hold(0, 100);
    b.LoadInto(store);
    TDecData d(store, 2, 11); // half a second per sample: the times below are exact
    DecStart(d, 0, 50);
    EXPECT_FALSE(DecGoToTime(d, 1.25)); // 13.5: the even neighbour 14
    EXPECT_EQ(store.CursorPosition(), 14);
    EXPECT_EQ(d.DecSample, 3);
    EXPECT_FALSE(DecGoToTime(d, 1.75)); // 14.5: 14 again
    EXPECT_EQ(store.CursorPosition(), 14);
    EXPECT_FALSE(DecGoToTime(d, 2.25)); // 15.5: 16
    EXPECT_EQ(store.CursorPosition(), 16);
    EXPECT_TRUE(DecGoToTime(d, 45)); // sample 101 lies outside
    EXPECT_EQ(store.CursorPosition(), 16);
    EXPECT_TRUE(DecGoToTime(d, -6));  // sample -1
    EXPECT_FALSE(DecGoToTime(d, 44)); // beyond the range end is allowed
    EXPECT_EQ(d.DecSample, 88);
    EXPECT_TRUE(DecNextChange(d, 1));
}
} // namespace
