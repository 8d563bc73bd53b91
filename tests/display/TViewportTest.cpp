// TViewport: mapping, the one fit of samples per pixel and position for resizes and view updates,
// zoom around the middle, centring and zoom to a range.
#include "display/TViewport.h"

#include "ViewModelFixture.h"
#include "core/uUtils.h"

namespace {
using ViewportTest = TViewFixture;

TEST_F(ViewportTest, MappingTruncatesRoundsHalfEvenAndClamps) {
    Record(1000);
    View.ResetView(0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100 // 0.25 samples per pixel
    ASSERT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 0.25f);
    EXPECT_EQ(View.Viewport().PixelToSample(7, 0), 1);         // 1.75 truncated
    EXPECT_EQ(View.Viewport().PixelToSampleRounded(6, 0), 2);  // 1.5 to even
    EXPECT_EQ(View.Viewport().PixelToSampleRounded(10, 0), 2); // 2.5 to even
    EXPECT_EQ(View.Viewport().PixelToSampleRounded(7, 0), 2);  // 1.75
    EXPECT_EQ(View.Viewport().PixelToSample(-7, 10), 9);       // toward zero: -1.75 -> -1
    EXPECT_EQ(View.Viewport().PixelToSample(100000, 0), 1000); // at most LastPosition
    EXPECT_EQ(View.Viewport().SampleToPixel(7, 0), 28);
    EXPECT_EQ(View.Viewport().SampleToPixel(-1, 0), -4);
    EXPECT_EQ(View.Viewport().SampleToPixel(int64_t(1) << 40, 0), 2147483647);
    EXPECT_EQ(View.Viewport().SampleToPixel(-(int64_t(1) << 40), 0), -2147483647 - 1);
}

TEST_F(ViewportTest, ShortRecordsKeepZoom100) {
    for (const int64_t lp : {0, 1, 6}) {
        TRecordBuilder().Hold(0, std::max<int64_t>(lp, 1)).LoadInto(Store);
        View.ResetView(0, 100);
        View.SetZoom(200);
        View.ZoomToRange(0, 1);
        EXPECT_EQ(View.Viewport().MaxZoom(), 100) << lp;
        EXPECT_EQ(View.Zoom(), 100) << lp;
        EXPECT_FALSE(View.ScrollBar().Enabled()) << lp;
    }
}

TEST_F(ViewportTest, SetZoomKeepsTheMiddleAndCenterOnCentres) {
    Record(2000);
    View.ResetView(0, 100);
    View.SetZoom(200); // span 1000, middle stays at 1000
    EXPECT_EQ(View.Position(), 500);
    View.SetZoom(400);
    EXPECT_EQ(View.Position(), 750);
    View.CenterOn(400);
    EXPECT_EQ(View.Position(), 150);
    View.CenterOn(0);
    EXPECT_EQ(View.Position(), 0);
}

TEST_F(ViewportTest, ZoomToRangeFillsNinetyPercent) {
    Record(2000);
    View.ResetView(0, 100);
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

// A resize keeps zoom and position and fits them to the new width exactly as a view update at that
// width does: the same samples per pixel, and the position moved back where the view would run past
// the end of a record that became shorter.
TEST(ViewportFitTest, ResizeAndViewUpdateFitTheSameWay) {
    struct TCase {
        int64_t lastBefore, lastAfter;
        int width;
        int64_t position;
        double zoom;
        int64_t fitted;
        float samplesPerPixel;
    };
    for (const auto c :
         {TCase{2000, 2000, 510, 1500, 400, 1500, 1.0f}, TCase{2000, 1000, 510, 1500, 400, 750, 0.5f},
          TCase{2000, 1000, 2010, 900, 800, 875, 0.0625f}, TCase{2000, 2000, 5, 300, 400, 300, 500.0f},
          TCase{2000, 1000, 1010, 0, 100, 0, 1.0f}}) {
        TDataHold store;
        TRecordBuilder().Hold(0, c.lastBefore + 1).LoadInto(store);
        TViewport resized(store, 1010, 220);
        resized.Apply(0, 100); // the first update knows the record's largest zoom
        resized.Apply(c.position, c.zoom);
        ASSERT_EQ(resized.Position(), c.position) << c.width;
        TRecordBuilder().Hold(0, c.lastAfter + 1).LoadInto(store);
        resized.Resize(c.width, 240);
        EXPECT_EQ(resized.Zoom(), c.zoom) << c.width;
        EXPECT_EQ(resized.PanelWidth(), c.width);
        EXPECT_EQ(resized.PanelHeight(), 240 - TViewport::ScrollBarHeight);
        EXPECT_FLOAT_EQ(resized.SamplesPerPixel(), c.samplesPerPixel) << c.width;
        EXPECT_EQ(resized.Position(), c.fitted) << c.width;

        TViewport updated(store, c.width, 220);
        updated.Apply(0, 100);
        updated.Apply(c.position, c.zoom);
        EXPECT_EQ(updated.SamplesPerPixel(), resized.SamplesPerPixel()) << c.width;
        EXPECT_EQ(updated.Position(), resized.Position()) << c.width;
    }
}

// An asked range fills the drawing width exactly: its first sample at pixel 0, its last at the last
// pixel, at widths and spans whose samples per pixel a 32-bit float cannot hold exactly.
TEST(ViewportFitTest, ShowRangePutsTheRangeExactlyAcrossTheWidth) {
    struct TCase {
        int64_t Last;
        int Width;
        int64_t First, To;
    };
    for (const auto c : {TCase{1999, 1010, 100, 300}, TCase{4999, 733, 100, 3000}, TCase{4999, 1571, 0, 4999},
                         TCase{4999, 517, 1, 4998}, TCase{1999, 1210, 1990, 1999},
                         TCase{999999, 1200, 12345, 987653}, TCase{999999, 911, 3, 10}}) {
        SCOPED_TRACE(testing::Message() << c.Width << ": " << c.First << ".." << c.To);
        TDataHold store;
        TRecordBuilder().Hold(0, c.Last + 1).LoadInto(store);
        TViewport view(store, c.Width, 220);
        view.Apply(0, 100);
        view.ShowRange(c.First, c.To);
        const int w = c.Width - TViewport::DrawingMargin;
        EXPECT_EQ(view.Position(), c.First);
        EXPECT_EQ(view.PixelToSample(0), c.First);
        EXPECT_EQ(view.PixelToSample(w), c.To);
        EXPECT_EQ(RoundHalfEven(view.VisibleSpan()), c.To - c.First);
    }
}

// Before the first update there is no view to fit: a resize only takes the new size.
TEST(ViewportFitTest, ResizeBeforeTheFirstUpdateKeepsTheMapping) {
    TDataHold store;
    TRecordBuilder().Hold(0, 1001).LoadInto(store);
    TViewport view(store, 1010, 220);
    view.Resize(510, 100);
    EXPECT_EQ(view.Zoom(), 0);
    EXPECT_EQ(view.Position(), 0);
    EXPECT_FLOAT_EQ(view.SamplesPerPixel(), 1.0f);
    EXPECT_EQ(view.DisplayHeight(), 100 - TViewport::ScrollBarHeight - TViewport::InfoStripHeight);
}
} // namespace
