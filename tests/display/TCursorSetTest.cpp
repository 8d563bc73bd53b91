// TCursorSet: snapping to edges, jumps to a row's changes and the value column's counts.
#include "display/TCursorSet.h"
#include "display/TViewport.h"

#include "ViewModelFixture.h"

#include <stdexcept>

namespace {
using CursorSetTest = TViewFixture;

// Channel 1 low until 500, high 500 .. 505, low from 506; one sample per pixel.
class SnapTest : public TViewFixture {
protected:
    void SetUp() override {
        TViewFixture::SetUp();
        // 500 + 6 + 495 samples put the edges at 500 and 506. The view is reset after loading so
        // that it is laid out for this record.
        TRecordBuilder().Hold(0, 500).Hold(1, 6).Hold(0, 495).LoadInto(Store);
        OneChannelRow(1);
        View.ResetView(0, 100);
        ASSERT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 1.0f);
        View.SetHoverRow(0);
    }
};

TEST_F(SnapTest, PlaceCursorSnapsToTheNearestEdgeWithinSevenPixels) {
    struct TCase {
        int64_t from, to;
    };
    // 495 is 5 pixels from the edge and snaps; 492 is 8 away and stays. 503 lies 3 from both
    // edges, and the later one wins. 511 snaps back to 506, and 520 is too far from either.
    for (const auto c : {TCase{495, 500}, TCase{492, 492}, TCase{498, 500}, TCase{502, 500}, TCase{503, 506},
                         TCase{504, 506}, TCase{520, 520}, TCase{511, 506}}) {
        View.PlaceCursor(TCursorId::Cursor1, c.from);
        EXPECT_EQ(View.CursorSample(0), c.to) << c.from;
    }
    // Placing a cursor also selects the row under the mouse.
    EXPECT_EQ(View.SelectedRow(), 0);
}

TEST_F(SnapTest, NoSnappingNearTheBordersOrWithoutHoverRow) {
    TRecordBuilder().Hold(0, 3).Hold(1, 1000).Hold(0, 3).LoadInto(Store); // edges at 3 and 1003
    View.ResetView(0, 100);
    View.SetHoverRow(0);
    // The edge at 3 is just 2 pixels away, but so close to the left border no snapping takes
    // place.
    View.PlaceCursor(TCursorId::Cursor1, 5); // x = 5
    EXPECT_EQ(View.CursorSample(0), 5);
    View.PlaceCursor(TCursorId::Cursor1, 6); // x = 6: edge at 3 lies before the limit pixel 5
    EXPECT_EQ(View.CursorSample(0), 6);
    View.SetHoverRow(-1);
    View.PlaceCursor(TCursorId::Cursor2, 500);
    EXPECT_EQ(View.CursorSample(1), 500);
    try {
        // Snapping is defined for the two user cursors; another one throws. FAIL is reached if
        // nothing is thrown.
        View.PlaceCursor(TCursorId::Trigger, 10);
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
    // With neither a selected row nor a row under the mouse there are no edges to walk, so the
    // jump leaves the cursor where it is.
    View.SelectRow(-1);
    View.SetHoverRow(-1);
    View.JumpToChange(true);
    EXPECT_EQ(View.CursorSample(0), 0);
}

TEST_F(CursorSetTest, ValueCellsCountChangesBetweenTheCursors) {
    // Channel 1: a clock of period 4 from sample 0; channel 2 high from 20.
    TRecordBuilder b;
    // Channel 1 runs 0, 0, 1, 1, so it rises at 2, 6, 10 and falls at 4, 8, 12. Bit value 2 is
    // channel 2.
    for (int i = 0; i < 50; ++i)
        b.Hold(((i / 2) % 2) | (i >= 20 ? 2u : 0u), 1);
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
    View.ResetView(0, 100);
    // Channel 1 changes at every even sample from 10 to 30. One of the two changes under the
    // cursors counts, which gives 10 edges, 5 up and 5 down. Channel 2 rises at 20 together with a
    // fall of channel 1, so the group also has 10 and not 11.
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
    // Both cursors at one sample leave nothing between them. Row 0 still has mode 3 from the last
    // case above.
    View.MoveCursor(1, 30);
    EXPECT_EQ(View.ValueCell(0), "0e");
}

// The markers' shapes on a panel 1010 x 220 at 2 samples per pixel: vertical lines from the top border
// to above the information strip, the user cursors wider; the horizontal cross line across the panel.
class CursorShapeTest : public ::testing::Test {
protected:
    // The viewport refers to the store and the cursors to both, so this order of declaration is
    // needed.
    TDataHold Store;
    TViewport View{Store, 1010, 220};
    TCursorSet Cursors{Store, View};
    void SetUp() override {
        TRecordBuilder().Hold(0, 2001).LoadInto(Store);
        View.Apply(0, 100);
    }
};

TEST_F(CursorShapeTest, MarkersFitThePanel) {
    for (const TCursorId id : TCursorSet::All) {
        const auto& c = Cursors[id];
        EXPECT_EQ(c.Top, 2);
        if (id == TCursorId::CrossHorizontal) {
            EXPECT_TRUE(c.Horizontal);
            EXPECT_EQ(c.Left, 2);
            EXPECT_EQ(c.Width, 1006);
        } else {
            EXPECT_FALSE(c.Horizontal);
            EXPECT_EQ(c.Width, TCursorSet::IsUserCursor(id) ? 3 : 1);
            EXPECT_EQ(c.Height, 193);
        }
    }
    Cursors.Place(TCursorId::Cursor1, 200);
    // Sample 200 at 2 samples per pixel is pixel 100; 5 is the left margin, and 1 less centres the
    // line of 3 pixels.
    EXPECT_EQ(Cursors[TCursorId::Cursor1].Left, 100 + 5 - 1);
    View.Resize(510, 320); // panel 510 x 300
    // The lengths come from the new panel size, so this follows the resize: 510 - 4 = 506.
    Cursors.FitToPanel();
    EXPECT_EQ(Cursors[TCursorId::CrossHorizontal].Width, 506);
    EXPECT_EQ(Cursors[TCursorId::Trigger].Height, 273);
}

TEST_F(CursorShapeTest, ZoomMarkCopiesTheCrossLineAndKeepsItsColour) {
    Cursors[TCursorId::CrossHorizontal].Color = 0x123456;
    Cursors.Place(TCursorId::CrossVertical, 200);
    // Turns the horizontal cross line into a second vertical line where the vertical one stands,
    // so that one has to be placed first.
    Cursors.OpenZoomMark();
    const auto& mark = Cursors[TCursorId::CrossHorizontal];
    const auto& cross = Cursors[TCursorId::CrossVertical];
    EXPECT_FALSE(mark.Horizontal);
    EXPECT_EQ(mark.Left, cross.Left);
    EXPECT_EQ(mark.Top, cross.Top);
    EXPECT_EQ(mark.Width, cross.Width);
    EXPECT_EQ(mark.Height, cross.Height);
    EXPECT_EQ(mark.Sample, 200);
    EXPECT_EQ(mark.Color, 0x123456u);
    // The argument becomes the top of the restored horizontal line. The references above still
    // name the same markers and show the new values.
    Cursors.CloseZoomMark(40);
    EXPECT_TRUE(mark.Horizontal);
    EXPECT_EQ(mark.Left, 2);
    EXPECT_EQ(mark.Top, 40);
    EXPECT_EQ(mark.Width, 1006);
    EXPECT_EQ(mark.Height, 1);
    EXPECT_EQ(mark.Color, 0x123456u);
}
} // namespace
