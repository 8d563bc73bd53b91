// TViewModel: view updates coupled to scroll bar, track bar and picture; cursor moves with their
// status texts, marks and visibility.
#include "ViewModelFixture.h"
#include "core/TRecord.h"

namespace {
using ViewModelTest = TViewFixture;

TEST_F(ViewModelTest, SetViewClampsZoomAndPositionAndCouplesScrollBarAndTrackBar) {
    Record(2000); // MaxZoom 30000
    View.ResetView(0, 100);
    EXPECT_EQ(View.Zoom(), 100);
    EXPECT_EQ(View.Viewport().MaxZoom(), 30000);
    EXPECT_FALSE(View.ScrollBar().Enabled());
    EXPECT_EQ(View.InfoText(), "Position: 0.0%");

    View.SetView(5000, 400); // past the end: shows the last 500 samples
    EXPECT_EQ(View.Zoom(), 400);
    EXPECT_EQ(View.Position(), 1500);
    auto& bar = View.ScrollBar();
    EXPECT_TRUE(bar.Enabled());
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 2000);
    EXPECT_EQ(bar.PageSize(), 500);
    EXPECT_EQ(bar.Position(), 1500);
    EXPECT_EQ(bar.SmallChange, 50);
    EXPECT_EQ(bar.LargeChange, 400);
    EXPECT_EQ(View.InfoText(), "Position: 100.0%");
    EXPECT_EQ(Status.TrackMax, 8); // Log2Int(300)
    EXPECT_EQ(Status.TrackPos, 2);
    EXPECT_EQ(Status.TrackSteps, (std::vector<int>{0, 0, 0}));

    View.SetView(300, 400);
    EXPECT_EQ(View.InfoText(), "Position: 20.0%");
    View.SetView(0, 99999);
    EXPECT_EQ(View.Zoom(), 30000);
    View.SetView(0, 150.5); // whole numbers, ties to even
    EXPECT_EQ(View.Zoom(), 150);
    View.SetView(0, 151.5);
    EXPECT_EQ(View.Zoom(), 152);
    View.SetView(-10, 50);
    EXPECT_EQ(View.Zoom(), 100);
    EXPECT_EQ(View.Position(), 0);
}

TEST_F(ViewModelTest, SetViewWithoutChangeDoesNotRender) {
    Record(2000);
    View.ResetView(0, 100);
    const int renders = Host.Renders;
    View.SetView(0, 100);
    View.SetZoom(50); // at 100 stays 100
    EXPECT_EQ(Host.Renders, renders);
    View.SetZoom(View.Viewport().MaxZoom());
    const int atMax = Host.Renders;
    View.SetZoom(View.Zoom() * 2);
    EXPECT_EQ(Host.Renders, atMax);
    EXPECT_EQ(View.Zoom(), 30000);
}

TEST_F(ViewModelTest, MoveCursorTextsMarksAndVisibility) {
    Record(100000);
    View.ResetView(0, 100);
    Lines.Marks.clear();
    View.MoveCursor(2, 1024);
    EXPECT_EQ(Status.Panels[1], "Trigger: 1 024  (10.24us)");
    View.MoveCursor(0, 1024);
    View.MoveCursor(1, 1021);
    EXPECT_EQ(Status.Panels[2], "1: 0  (0.00s)");
    EXPECT_EQ(Status.Panels[3], "2: -3  (-30.00ns)");
    EXPECT_EQ(Status.Panels[4], "Diff.: -3  (-30.00ns)");
    EXPECT_EQ(View.ActiveCursor(), 1);
    EXPECT_EQ(View.ScrollBar().CursorPosition(1), 1021);
    EXPECT_EQ(Lines.Marks.back(), (std::pair<int, int64_t>{1, 1021}));
    EXPECT_EQ(Host.ValueRefreshes > 0, true);

    View.SetView(50000, 800); // shows 50000 .. 62500
    View.MoveCursor(0, 60000);
    EXPECT_TRUE(View.CursorVisible(0));
    EXPECT_EQ(View.Cursor(0).Left, View.Viewport().SampleToPixel(60000) + 5 - 1);
    View.MoveCursor(0, 70000);
    EXPECT_FALSE(View.CursorVisible(0));
    Rec.SetTriggerPosition(500000); // beyond the end: at LastPosition, hidden only because off screen
    View.RefreshCursors();
    EXPECT_EQ(View.CursorSample(2), 100000);
    EXPECT_FALSE(View.CursorVisible(2));
    View.SetView(100000, 800);
    EXPECT_TRUE(View.CursorVisible(2));
}

TEST_F(ViewModelTest, RefreshCursorsKeepsTheActiveCursor) {
    Record(1000);
    View.ResetView(0, 100);
    View.MoveCursor(1, 10);
    ASSERT_EQ(View.ActiveCursor(), 1);
    View.RefreshCursors();
    EXPECT_EQ(View.ActiveCursor(), 1);
    View.SetActiveCursor(TCursorId::Cursor1);
    View.RefreshCursors();
    EXPECT_EQ(View.ActiveCursor(), 0);
}

// The resize of the panel's parent and a view update at the new width fit the view the same way.
TEST_F(ViewModelTest, AdjustSizeFitsLikeAViewUpdateAndResizesTheMarkers) {
    Record(2000);
    View.ResetView(0, 100);
    View.SetView(1500, 400);
    Record(1000); // a shorter record: the view would run past its end
    View.AdjustSize(510, 240);
    EXPECT_EQ(View.Zoom(), 400);
    EXPECT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 0.5f);
    EXPECT_EQ(View.Position(), 750);
    EXPECT_EQ(View.Cursor(0).Height, 240 - 20 - 27);
    EXPECT_EQ(View.Cursor(4).Width, 510 - 4);

    TViewModel updated{Rec, 510, 220};
    updated.ResetView(0, 100);
    updated.SetView(1500, 400);
    EXPECT_EQ(updated.Viewport().SamplesPerPixel(), View.Viewport().SamplesPerPixel());
    EXPECT_EQ(updated.Position(), View.Position());
}
} // namespace
