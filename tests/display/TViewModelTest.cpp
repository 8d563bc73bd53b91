// TViewModel: mapping, view clamping and zoom, cursor texts and snapping, change jumps, keys,
// wheel, mouse modes, value counts and the dialog ranges.
#include "TViewModel.h"

#include "DisplayFakes.h"
#include "TDataHold.h"
#include "TRecordBuilder.h"
#include "TRecordingCanvas.h"
#include "uUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

namespace {
// Panel 1010 wide: a drawing width of 1000 pixels.
class ViewModelTest : public ::testing::Test {
protected:
    TDataHold Store;
    TViewModel View{Store, 1010, 220};
    TFakeStatus Status;
    TFakeLineListener Lines;
    TFakeHost Host;

    void SetUp() override {
        View.SetStatusSink(&Status);
        View.SetCursorLineListener(&Lines);
        View.SetHost(&Host);
    }
    // samples + 1 samples of zero, so LastPosition = samples.
    void Record(int64_t samples) { TRecordBuilder().Hold(0, samples + 1).LoadInto(Store); }
    void OneChannelRow(uint32_t mask, const std::string& name = "CLK") {
        auto& list = View.DisplayList();
        list = TDisplayList{};
        list.Count = 1;
        list.Rows[0].Name = name;
        list.Rows[0].Mask = mask;
        list.Rows[0].Width = 1;
        list.Rows[0].Channels[0] = static_cast<uint8_t>(std::countr_zero(mask));
        list.Rows[0].Color = 0x00FF00;
    }
    void ComputeRowHeight() {
        TRecordingCanvas c;
        View.Renderer().Render(c, 0, 0, View.DisplayWidth(), View.DisplayHeight());
    }
};

TEST_F(ViewModelTest, MappingTruncatesRoundsHalfEvenAndClamps) {
    Record(1000);
    View.ResetView(0, 0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100 // 0.25 samples per pixel
    ASSERT_FLOAT_EQ(View.SamplesPerPixel(), 0.25f);
    EXPECT_EQ(View.PixelToSample(7, 0), 1);          // 1.75 truncated
    EXPECT_EQ(View.PixelToSampleRounded(6, 0), 2);   // 1.5 to even
    EXPECT_EQ(View.PixelToSampleRounded(10, 0), 2);  // 2.5 to even
    EXPECT_EQ(View.PixelToSampleRounded(7, 0), 2);   // 1.75
    EXPECT_EQ(View.PixelToSample(-7, 10), 9);        // toward zero: -1.75 -> -1
    EXPECT_EQ(View.PixelToSample(100000, 0), 1000);  // at most LastPosition
    EXPECT_EQ(View.SampleToPixel(7, 0), 28);
    EXPECT_EQ(View.SampleToPixel(-1, 0), -4);
    EXPECT_EQ(View.SampleToPixel(int64_t(1) << 40, 0), 2147483647);
    EXPECT_EQ(View.SampleToPixel(-(int64_t(1) << 40), 0), -2147483647 - 1);
}

TEST_F(ViewModelTest, SetViewClampsZoomAndPositionAndCouplesScrollBarAndTrackBar) {
    Record(2000); // MaxZoom 30000
    View.ResetView(0, 0, 100);
    EXPECT_EQ(View.Zoom(), 100);
    EXPECT_EQ(View.MaxZoom(), 30000);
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
    View.ResetView(0, 0, 100);
    const int renders = Host.Renders;
    View.SetView(0, 100);
    View.SetZoom(50); // at 100 stays 100
    EXPECT_EQ(Host.Renders, renders);
    View.SetZoom(View.MaxZoom());
    const int atMax = Host.Renders;
    View.SetZoom(View.Zoom() * 2);
    EXPECT_EQ(Host.Renders, atMax);
    EXPECT_EQ(View.Zoom(), 30000);
}

TEST_F(ViewModelTest, ShortRecordsKeepZoom100) {
    for (const int64_t lp : {0, 1, 6}) {
        TRecordBuilder().Hold(0, std::max<int64_t>(lp, 1)).LoadInto(Store);
        View.ResetView(0, 0, 100);
        View.SetZoom(200);
        View.ZoomToRange(0, 1);
        EXPECT_EQ(View.MaxZoom(), 100) << lp;
        EXPECT_EQ(View.Zoom(), 100) << lp;
        EXPECT_FALSE(View.ScrollBar().Enabled()) << lp;
    }
}

TEST_F(ViewModelTest, SetZoomKeepsTheMiddleAndCenterOnCentres) {
    Record(2000);
    View.ResetView(0, 0, 100);
    View.SetZoom(200); // span 1000, middle stays at 1000
    EXPECT_EQ(View.Position(), 500);
    View.SetZoom(400);
    EXPECT_EQ(View.Position(), 750);
    View.CenterOn(400);
    EXPECT_EQ(View.Position(), 150);
    View.CenterOn(0);
    EXPECT_EQ(View.Position(), 0);
}

TEST_F(ViewModelTest, ZoomToRangeFillsNinetyPercent) {
    Record(2000);
    View.ResetView(0, 0, 100);
    View.ZoomToRange(600, 400);
    EXPECT_EQ(View.Zoom(), 900);
    EXPECT_EQ(View.Position(), 400 - 10000 / 900);
    View.ZoomToRange(1000, 1000); // same zoom, a at 5 % from the left
    EXPECT_EQ(View.Zoom(), 900);
    EXPECT_EQ(View.Position(), 1000 - 11);
    View.ZoomToRange(5, 6); // capped at MaxZoom
    EXPECT_EQ(View.Zoom(), 30000);
    EXPECT_EQ(View.Position(), 5);
}

TEST_F(ViewModelTest, MoveCursorTextsMarksAndVisibility) {
    Record(100000);
    View.ResetView(0, 0, 100);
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
    EXPECT_EQ(View.Cursor(0).Left, View.SampleToPixel(60000) + 5 - 1);
    View.MoveCursor(0, 70000);
    EXPECT_FALSE(View.CursorVisible(0));
    View.MoveCursor(2, 500000); // beyond the end: at LastPosition, hidden only because off screen
    EXPECT_EQ(View.CursorSample(2), 100000);
    EXPECT_FALSE(View.CursorVisible(2));
    View.SetView(100000, 800);
    EXPECT_TRUE(View.CursorVisible(2));
}

TEST_F(ViewModelTest, RefreshCursorsKeepsTheActiveCursor) {
    Record(1000);
    View.ResetView(0, 0, 100);
    View.MoveCursor(1, 10);
    ASSERT_EQ(View.ActiveCursor(), 1);
    View.RefreshCursors();
    EXPECT_EQ(View.ActiveCursor(), 1);
    View.SetActiveCursor(0);
    View.RefreshCursors();
    EXPECT_EQ(View.ActiveCursor(), 0);
}

// Channel 1 low until 500, high 500 .. 505, low from 506; one sample per pixel.
class SnapTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        TRecordBuilder().Hold(0, 500).Hold(1, 6).Hold(0, 495).LoadInto(Store);
        OneChannelRow(1);
        View.ResetView(0, 0, 100);
        ASSERT_FLOAT_EQ(View.SamplesPerPixel(), 1.0f);
        View.SetHoverRow(0);
    }
};

TEST_F(SnapTest, PlaceCursorSnapsToTheNearestEdgeWithinSevenPixels) {
    struct TCase {
        int64_t from, to;
    };
    for (const auto c : {TCase{495, 500}, TCase{492, 492}, TCase{498, 500}, TCase{502, 500}, TCase{503, 506},
                         TCase{504, 506}, TCase{520, 520}, TCase{511, 506}}) {
        View.PlaceCursor(0, c.from);
        EXPECT_EQ(View.CursorSample(0), c.to) << c.from;
    }
    EXPECT_EQ(View.SelectedRow(), 0);
}

TEST_F(SnapTest, NoSnappingNearTheBordersOrWithoutHoverRow) {
    TRecordBuilder().Hold(0, 3).Hold(1, 1000).Hold(0, 3).LoadInto(Store); // edges at 3 and 1003
    View.ResetView(0, 0, 100);
    View.SetHoverRow(0);
    View.PlaceCursor(0, 5); // x = 5
    EXPECT_EQ(View.CursorSample(0), 5);
    View.PlaceCursor(0, 6); // x = 6: edge at 3 lies before the limit pixel 5
    EXPECT_EQ(View.CursorSample(0), 6);
    View.SetHoverRow(-1);
    View.PlaceCursor(1, 500);
    EXPECT_EQ(View.CursorSample(1), 500);
    try {
        View.PlaceCursor(2, 10);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Snapping works only with cursor 0/1");
    }
}

TEST_F(SnapTest, JumpToChangeWalksEdgesOfTheSelectedRow) {
    View.SelectRow(0);
    View.MoveCursor(0, 100);
    View.JumpToChange(true);
    EXPECT_EQ(View.CursorSample(0), 500);
    View.JumpToChange(true);
    EXPECT_EQ(View.CursorSample(0), 506);
    View.JumpToChange(true); // no later change
    EXPECT_EQ(View.CursorSample(0), 506);
    View.JumpToChange(false);
    EXPECT_EQ(View.CursorSample(0), 500);
    View.JumpToChange(false);
    EXPECT_EQ(View.CursorSample(0), 500); // nothing before the first edge
    View.MoveCursor(0, 0);
    View.JumpToChange(false);
    EXPECT_EQ(View.CursorSample(0), 0);
    View.SelectRow(-1);
    View.SetHoverRow(-1);
    View.JumpToChange(true);
    EXPECT_EQ(View.CursorSample(0), 0);
}

TEST_F(ViewModelTest, KeysScrollByTenthsEighthsAndSamples) {
    Record(2000);
    View.ResetView(0, 0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100 // span 500
    struct TCase {
        int key;
        bool ctrl, alt;
        int64_t start, expected;
    };
    for (const auto c : {TCase{ViewKey::Left, false, false, 1000, 950}, TCase{ViewKey::Left, true, false, 1000, 600},
                         TCase{ViewKey::Left, true, true, 1000, 999}, TCase{ViewKey::Right, false, false, 1000, 1050},
                         TCase{ViewKey::Right, true, false, 1000, 1400}, TCase{ViewKey::Right, false, true, 1000, 1001},
                         TCase{ViewKey::Home, true, false, 1000, 0}, TCase{ViewKey::End, false, false, 10, 1500},
                         TCase{65, false, false, 1000, 1000}}) {
        View.SetPosition(c.start);
        View.KeyDown(c.key, c.ctrl, c.alt);
        EXPECT_EQ(View.Position(), c.expected) << c.key << c.ctrl << c.alt;
    }
    // Every key shows its code; a key that moves the view is followed by the trigger text.
    EXPECT_EQ(Status.Panels[1], "Pressed: 65");
}

TEST_F(ViewModelTest, AltDigitsPlaceUserCursorsAtTheCross) {
    Record(2000);
    View.ResetView(0, 0, 100);
    View.SetHoverRow(-1);
    View.MoveCursor(3, 640);
    View.KeyDown(ViewKey::Key1, false, false);
    EXPECT_EQ(View.CursorSample(0), 0);
    View.KeyDown(ViewKey::Key2, false, true);
    EXPECT_EQ(View.CursorSample(1), 640);
    View.KeyDown(ViewKey::Key1, false, true);
    EXPECT_EQ(View.CursorSample(0), 640);
}

TEST_F(ViewModelTest, WheelScrollsOrZoomsAroundThePointer) {
    Record(2000);
    View.ResetView(0, 0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100
    View.SetPosition(1000);
    View.Wheel(120, true);
    EXPECT_EQ(View.Position(), 1050);
    View.Wheel(60, true); // 60 div 120 = 0: a step down
    EXPECT_EQ(View.Position(), 1000);
    View.Wheel(-120, true);
    EXPECT_EQ(View.Position(), 950);

    View.SetPosition(1000);
    View.MoveCursor(3, 1000); // pointer at the left edge: Position stays
    View.Wheel(120, false);
    EXPECT_EQ(View.Zoom(), 800);
    EXPECT_EQ(View.Position(), 1000);
    View.MoveCursor(3, 1100);
    View.Wheel(-120, false);
    EXPECT_EQ(View.Zoom(), 400);
    EXPECT_EQ(View.Position(), 900);
    View.MoveCursor(3, 1000);
    View.Wheel(120, false);
    EXPECT_EQ(View.Position(), 950);
}

TEST_F(ViewModelTest, HoverTextNamesTheSignalAndItsLevel) {
    TRecordBuilder().Hold(0, 12).Hold(4, 10).LoadInto(Store); // channel 3 high from 12
    OneChannelRow(4);
    View.ResetView(0, 0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100 // 21 samples over 1000 pixels
    View.SetView(0, 100);
    View.SetSampleRate(100e6);
    ComputeRowHeight();
    const int x = 5 + View.SampleToPixel(12) + 1;
    View.DisplayMouseMove(x, 5);
    EXPECT_EQ(View.CursorSample(3), 12);
    EXPECT_EQ(View.InfoText(), "Main: 12  (120.00ns) - Signal: 3 . CLK <log. 1>");
    EXPECT_EQ(View.HoverRow(), 0);
    View.DisplayMouseMove(x, 150); // below the last row
    EXPECT_EQ(View.HoverRow(), -1);
    EXPECT_EQ(View.InfoText(), "Main: 12  (120.00ns)");

    View.DisplayList().Count = 0;
    View.DisplayMouseMove(x, 5);
    EXPECT_EQ(View.InfoText(), "All signals are disabled");
    EXPECT_EQ(View.HoverRow(), -1);
}

TEST_F(ViewModelTest, HoverTextOfAGroup) {
    TRecordBuilder().Hold(0x5, 10).LoadInto(Store);
    auto& list = View.DisplayList();
    list.Count = 1;
    list.Rows[0].Name = "BUS";
    list.Rows[0].IsGroup = true;
    list.Rows[0].Mask = 0x7;
    list.Rows[0].Width = 3;
    list.Rows[0].Channels = {0, 1, 2};
    list.Rows[0].Radix = 3;
    View.ResetView(2, 0, 100);
    ComputeRowHeight();
    View.DisplayMouseMove(5, 4);
    EXPECT_EQ(View.InfoText(), "Main: -2  (-20.00ns) - Group: BUS <5h>");
}

TEST_F(ViewModelTest, MiddleDragZoomsOnlyWhenMovedMoreThanTenPixels) {
    Record(2000);
    View.ResetView(0, 0, 100); // 2 samples per pixel
    View.DisplayMouseMove(105, 20);
    View.CursorMousePress(3, TMouseButton::Middle, 105, 20);
    EXPECT_TRUE(View.ZoomSelecting());
    EXPECT_FALSE(View.Cursor(4).Horizontal);
    EXPECT_EQ(View.Cursor(4).Sample, 200);
    EXPECT_EQ(View.InfoText(), "Select zoom area");
    View.CursorMouseMove(3, 115, 20);
    View.CursorMouseRelease(3, 115, 20);
    EXPECT_FALSE(View.ZoomSelecting());
    EXPECT_TRUE(View.Cursor(4).Horizontal);
    EXPECT_EQ(View.Zoom(), 100);

    View.CursorMousePress(3, TMouseButton::Middle, 115, 20);
    View.CursorMouseMove(3, 305, 20);
    View.CursorMouseRelease(3, 305, 20);
    EXPECT_EQ(View.Zoom(), RoundHalfEven(2000.0 * 90 / 380));
}

TEST_F(ViewModelTest, LeftDragPansAndUserCursorDragStopsAtTheBorders) {
    Record(2000);
    View.ResetView(0, 0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100
    View.SetPosition(1000);
    View.CursorMousePress(3, TMouseButton::Left, 500, 20);
    EXPECT_TRUE(View.Panning());
    EXPECT_FALSE(View.CursorVisible(3));
    EXPECT_EQ(View.InfoText(), "Moving the waveforms left/right");
    View.CursorMouseMove(3, 400, 20); // 100 pixels left: 50 samples on
    EXPECT_EQ(View.Position(), 1050);
    View.CursorMouseRelease(3, 400, 20);
    EXPECT_FALSE(View.Panning());
    EXPECT_TRUE(View.CursorVisible(3));

    View.SetHoverRow(-1);
    View.MoveCursor(0, 1100);
    View.CursorMousePress(0, TMouseButton::Left, 300, 20);
    EXPECT_TRUE(View.Dragging(0));
    View.CursorMouseMove(0, -50, 20);
    EXPECT_EQ(View.CursorSample(0), View.PixelToSampleRounded(0, View.Position()));
    View.CursorMouseMove(0, 5000, 20);
    EXPECT_EQ(View.CursorSample(0), View.PixelToSampleRounded(1010 - 3 - 5, View.Position()));
    View.CursorMouseRelease(0, 5000, 20);
    EXPECT_FALSE(View.Dragging(0));

    View.CursorMousePress(3, TMouseButton::Right, 10, 10);
    EXPECT_EQ(Host.Popups, 1);
}

TEST_F(ViewModelTest, ValueCellsCountChangesBetweenTheCursors) {
    // Channel 1: a clock of period 4 from sample 0; channel 2 high from 20.
    TRecordBuilder b;
    for (int i = 0; i < 50; ++i) b.Hold(((i / 2) % 2) | (i >= 20 ? 2u : 0u), 1);
    b.LoadInto(Store);
    auto& list = View.DisplayList();
    list.Count = 2;
    list.Rows[0] = {};
    list.Rows[0].IsGroup = true;
    list.Rows[0].Name = "G";
    list.Rows[0].Mask = 3;
    list.Rows[0].Width = 2;
    list.Rows[0].Channels = {0, 1};
    list.Rows[0].Radix = 2;
    list.Rows[1] = {};
    list.Rows[1].Mask = 1;
    list.Rows[1].Width = 1;
    View.ResetView(0, 0, 100);
    View.MoveCursor(0, 30);
    View.MoveCursor(1, 10); // active cursor 1 at 10
    struct TCase {
        int row, mode;
        std::string text;
    };
    for (const auto& c : {TCase{1, 0, "1"}, TCase{0, 0, "1"}, TCase{1, 1, "5r"}, TCase{1, 2, "5f"},
                          TCase{1, 3, "10e"}, TCase{0, 1, "N/A"}, TCase{0, 2, "N/A"}, TCase{0, 3, "10e"}}) {
        list.Rows[static_cast<std::size_t>(c.row)].ValueMode = static_cast<uint8_t>(c.mode);
        EXPECT_EQ(View.ValueCell(c.row), c.text) << c.row << " " << c.mode;
    }
    View.MoveCursor(1, 30);
    EXPECT_EQ(View.ValueCell(0), "0e");
}

TEST_F(ViewModelTest, ZoomAndPositionDialogRanges) {
    Record(2000);
    View.ResetView(100, 0, 100);
    View.SetView(0, 400);
    const TSpinRange z = View.ZoomDialogRange();
    EXPECT_EQ(z.Min, 1);
    EXPECT_EQ(z.Max, 9);
    EXPECT_EQ(z.Value, 3);
    EXPECT_EQ(z.Label, "Range from 1x to 9x");
    View.ZoomDialogApply(4);
    EXPECT_EQ(View.Zoom(), 800);

    View.SetPosition(300);
    const TSpinRange p = View.PositionDialogRange();
    EXPECT_EQ(p.Min, -100);
    EXPECT_EQ(p.Max, 1900);
    EXPECT_EQ(p.Value, 200);
    EXPECT_EQ(p.Label, "Range from -100 to 1900");
    View.PositionDialogOK(p.Value); // the former left edge becomes the centre
    EXPECT_EQ(View.Position(), 300 - 125);
    View.PositionDialogApply(400);
    EXPECT_EQ(View.Position(), 500 - 125);

    TRecordBuilder().Hold(0, 3).LoadInto(Store);
    View.ResetView(0, 0, 100);
    EXPECT_EQ(View.ZoomDialogRange().Max, 1);
}
} // namespace
