// TScrollBarModel: SetParams clamping and events, thumb geometry, marks, hit test and auto-repeat.
#include "display/TScrollBarModel.h"

#include <gtest/gtest.h>

namespace {
struct TParamsCase {
    int64_t P, X, N, V;     // requested PageSize, Max, Min, Position
    int64_t eP, eX, eN, eV; // stored
};

class SetParamsTest : public ::testing::TestWithParam<TParamsCase> {};

TEST_P(SetParamsTest, ClampsAsDocumented) {
    const auto c = GetParam();
    TScrollBarModel bar;
    bar.SetParams(c.P, c.X, c.N, c.V);
    EXPECT_EQ(bar.PageSize(), c.eP);
    EXPECT_EQ(bar.Max(), c.eX);
    EXPECT_EQ(bar.Min(), c.eN);
    EXPECT_EQ(bar.Position(), c.eV);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetParamsTest,
    ::testing::Values(TParamsCase{10, 5, 20, 30, 1, 20, 20, 20},   // Max below Min raised
                      TParamsCase{500, 100, 0, 0, 101, 100, 0, 0}, // page cut to the range
                      TParamsCase{0, 100, 0, 100, 0, 100, 0, 100}, // page 0 reaches Max
                      TParamsCase{1, 100, 0, 150, 1, 100, 0, 100},
                      TParamsCase{20, 100, 0, 100, 20, 100, 0, 81}, // at most Max - P + 1
                      TParamsCase{20, 100, 0, -5, 20, 100, 0, 0},
                      TParamsCase{2, int64_t(1) << 40, 0, int64_t(1) << 40, 2, int64_t(1) << 40, 0,
                                  (int64_t(1) << 40) - 1}));

TEST(TScrollBarModel, ChangeEventOnlyWhenPositionMoves) {
    TScrollBarModel bar;
    int changes = 0;
    int repaints = 0;
    bar.OnChange = [&] { ++changes; };
    bar.OnRepaint = [&] { ++repaints; };
    bar.SetParams(10, 100, 0, 50);
    EXPECT_EQ(changes, 0); // Position stays 50 (Min changed only)
    EXPECT_EQ(repaints, 1);
    bar.SetPosition(50);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(repaints, 1);
    bar.SetPosition(60);
    EXPECT_EQ(changes, 1);
    bar.SetMax(50); // Position must be clamped to 41
    EXPECT_EQ(bar.Position(), 41);
    EXPECT_EQ(changes, 2);
    bar.SetParams(10, 100, 0, 70, false); // the view model's silent form
    EXPECT_EQ(bar.Position(), 70);
    EXPECT_EQ(changes, 2);
}

TEST(TScrollBarModel, ThumbIsAtLeastSixPixelsAndScaleShrinks) {
    TScrollBarModel bar;
    bar.SetSize(232, 16); // track 200
    bar.ButtonSize = 16;
    bar.SetParams(50, 100, 0, 0);
    EXPECT_FLOAT_EQ(bar.Scale(), 2.0f);
    EXPECT_EQ(bar.ThumbLength(), 100);
    EXPECT_EQ(bar.ThumbRect(), (TOSBRect{17, 1, 117, 15}));

    bar.SetParams(1, 1000000, 0, 0);
    EXPECT_EQ(bar.ThumbLength(), 6);
    const float base = 200.0f / 1000000.0f;
    EXPECT_FLOAT_EQ(bar.Scale(), base - 6.0f / 1000000.0f);
    bar.SetPosition(1000000);
    const TOSBRect t = bar.ThumbRect();
    EXPECT_LE(t.Right, 232 - 16 + 1); // the longer thumb still fits the track
}

TEST(TScrollBarModel, MarksOutsideMinMaxAreNotDrawn) {
    TScrollBarModel bar;
    bar.SetSize(232, 16);
    bar.ButtonSize = 16;
    bar.SetParams(50, 100, 0, 0);
    bar.SetCursorPosition(0, 50);
    bar.SetCursorPosition(1, 101);
    bar.SetCursorPosition(2, -1);
    EXPECT_EQ(bar.MarkPixel(0), 16 + 100 + 1);
    EXPECT_EQ(bar.MarkPixel(1), -1);
    EXPECT_EQ(bar.MarkPixel(2), -1);
    int repaints = 0;
    bar.OnRepaint = [&] { ++repaints; };
    bar.SetCursorPosition(0, 50);
    bar.SetCursorColor(0, 0);
    EXPECT_EQ(repaints, 0); // unchanged values repaint nothing
}

TEST(TScrollBarModel, HitTestByDirection) {
    TScrollBarModel bar;
    bar.SetSize(232, 16);
    bar.ButtonSize = 16;
    bar.SetParams(50, 100, 0, 25); // thumb 67 .. 167
    EXPECT_EQ(bar.HitTest(3, 8), 1);
    EXPECT_EQ(bar.HitTest(228, 8), 2);
    EXPECT_EQ(bar.HitTest(30, 8), 3);
    EXPECT_EQ(bar.HitTest(100, 8), 5);
    EXPECT_EQ(bar.HitTest(200, 8), 4);
    EXPECT_EQ(bar.HitTest(-1, 8), 0);
    EXPECT_EQ(bar.HitTest(167, 8), 0); // exactly at the thumb's far edge

    TScrollBarModel v;
    v.SetKind(osbVertical);
    v.SetSize(16, 232);
    v.ButtonSize = 16;
    v.SetParams(50, 100, 0, 25);
    EXPECT_EQ(v.HitTest(8, 3), 2);   // top arrow
    EXPECT_EQ(v.HitTest(8, 228), 1); // bottom arrow
    EXPECT_EQ(v.HitTest(8, 30), 4);  // track above the thumb
    EXPECT_EQ(v.HitTest(8, 200), 3);
    v.MousePress(8, 3);
    EXPECT_EQ(v.Position(), 24); // the top arrow steps back
}

TEST(TScrollBarModel, HeldArrowRepeatsOnlyWhilePointerStaysOnIt) {
    TScrollBarModel bar;
    bar.SetSize(232, 16);
    bar.ButtonSize = 16;
    bar.SetParams(10, 100, 0, 50);
    bar.SmallChange = 1;
    EXPECT_TRUE(bar.MousePress(3, 8)); // one step at once, timer on
    EXPECT_EQ(bar.Position(), 49);
    bar.TimerTick();
    bar.TimerTick();
    EXPECT_EQ(bar.Position(), 47);
    bar.MouseMove(100, 8); // off the arrow: drawn released, no stepping
    EXPECT_FALSE(bar.PartDrawnPressed(1));
    bar.TimerTick();
    EXPECT_EQ(bar.Position(), 47);
    bar.MouseMove(4, 8);
    bar.TimerTick();
    EXPECT_EQ(bar.Position(), 46);
    bar.MouseRelease();
    bar.TimerTick();
    EXPECT_EQ(bar.Position(), 46);
}

TEST(TScrollBarModel, HeldTrackPagesUntilThumbReachesPointer) {
    TScrollBarModel bar;
    bar.SetSize(232, 16);
    bar.ButtonSize = 16;
    bar.SetParams(10, 100, 0, 0); // scale 2, thumb 17 .. 37
    bar.LargeChange = 10;
    EXPECT_TRUE(bar.MousePress(120, 8));
    for (int i = 0; i < 20; ++i)
        bar.TimerTick();
    // Stops once the thumb covers the pointer (thumb start 17 + 2 x Position).
    EXPECT_EQ(bar.Position(), 50);
}

TEST(TScrollBarModel, ThumbDragKeepsGrabbedPoint) {
    TScrollBarModel bar;
    bar.SetSize(232, 16);
    bar.ButtonSize = 16;
    bar.SetParams(10, 100, 0, 20); // thumb starts at 57
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    EXPECT_FALSE(bar.MousePress(60, 8));
    bar.MouseMove(60, 8);
    EXPECT_EQ(bar.Position(), 20); // not moved, no jump
    bar.MouseMove(80, 8);
    EXPECT_EQ(bar.Position(), 30);
    EXPECT_EQ(changes, 1);
}
} // namespace
