// TViewInput: keys, wheel, hover texts and the mouse modes (zoom area, panning, cursor drags).
#include "ViewModelFixture.h"
#include "core/TRecord.h"
#include "core/uUtils.h"

namespace {
using ViewInputTest = TViewFixture;

// At zoom 400 the 500 samples in view make a plain arrow step 50, a tenth of the span, and a Ctrl
// step 400, eight tenths of it. Alt steps a single sample and wins over Ctrl when both are held,
// as 1000 to 999 shows.
TEST_F(ViewInputTest, KeysScrollByTenthsEighthsAndSamples) {
    Record(2000);
    View.ResetView(0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100 // span 500
    struct TCase {
        int key;
        bool ctrl, alt;
        int64_t start, expected;
    };
    // End stops at 1500 because the last full view of a record ending at 2000 starts 500 samples
    // earlier. Code 65 stands for a key without a movement, so the position must stay.
    for (const auto c :
         {TCase{ViewKey::Left, false, false, 1000, 950}, TCase{ViewKey::Left, true, false, 1000, 600},
          TCase{ViewKey::Left, true, true, 1000, 999}, TCase{ViewKey::Right, false, false, 1000, 1050},
          TCase{ViewKey::Right, true, false, 1000, 1400}, TCase{ViewKey::Right, false, true, 1000, 1001},
          TCase{ViewKey::Home, true, false, 1000, 0}, TCase{ViewKey::End, false, false, 10, 1500},
          TCase{65, false, false, 1000, 1000}}) {
        // Each case sets its own start, so no result depends on the key before it.
        View.SetPosition(c.start);
        View.Input().KeyDown(c.key, c.ctrl, c.alt);
        EXPECT_EQ(View.Position(), c.expected) << c.key << c.ctrl << c.alt;
    }
    // Every key shows its code; a key that moves the view is followed by the trigger text.
    EXPECT_EQ(Status.Panels[1], "Pressed: 65");
}

TEST_F(ViewInputTest, AltDigitsPlaceUserCursorsAtTheCross) {
    Record(2000);
    View.ResetView(0, 100);
    View.SetHoverRow(-1);
    View.MoveCursor(3, 640);
    // Without Alt the digit must leave the cursor where it was, at 0.
    View.Input().KeyDown(ViewKey::Key1, false, false);
    EXPECT_EQ(View.CursorSample(0), 0);
    View.Input().KeyDown(ViewKey::Key2, false, true);
    EXPECT_EQ(View.CursorSample(1), 640);
    // Both user cursors may stand on the same sample; placing the first does not push the second
    // away.
    View.Input().KeyDown(ViewKey::Key1, false, true);
    EXPECT_EQ(View.CursorSample(0), 640);
}

// With true the wheel scrolls by a tenth of the span; with false it doubles or halves the zoom and
// keeps the sample under the pointer at its pixel.
TEST_F(ViewInputTest, WheelScrollsOrZoomsAroundThePointer) {
    Record(2000);
    View.ResetView(0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100
    View.SetPosition(1000);
    View.Input().Wheel(120, true);
    EXPECT_EQ(View.Position(), 1050);
    View.Input().Wheel(60, true); // 60 div 120 = 0: a step down
    EXPECT_EQ(View.Position(), 1000);
    View.Input().Wheel(-120, true);
    EXPECT_EQ(View.Position(), 950);

    View.SetPosition(1000);
    View.MoveCursor(3, 1000); // pointer at the left edge: Position stays
    View.Input().Wheel(120, false);
    EXPECT_EQ(View.Zoom(), 800);
    EXPECT_EQ(View.Position(), 1000);
    // Sample 1100 lies 400 pixels from the left edge at 0.25 samples per pixel. Back at zoom 400
    // those pixels cover 200 samples, so the view must start at 900.
    View.MoveCursor(3, 1100);
    View.Input().Wheel(-120, false);
    EXPECT_EQ(View.Zoom(), 400);
    EXPECT_EQ(View.Position(), 900);
    // Sample 1000 is now 200 pixels in, which at zoom 800 is 50 samples, hence 950.
    View.MoveCursor(3, 1000);
    View.Input().Wheel(120, false);
    EXPECT_EQ(View.Position(), 950);
}

TEST_F(ViewInputTest, HoverTextNamesTheSignalAndItsLevel) {
    TRecordBuilder().Hold(0, 12).Hold(4, 10).LoadInto(Store); // channel 3 high from 12
    OneChannelRow(4);
    View.ResetView(0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100 // 21 samples over 1000 pixels
    View.SetView(0, 100);
    // At 100 MHz a sample lasts 10 ns, so sample 12 reads 120.00ns.
    Rec.SetSampleRate(100e6);
    ComputeRowHeight();
    // The waveform starts 5 pixels into the display. The extra pixel is needed because the mapping
    // back truncates: at 0.021 samples per pixel, pixel 571 gives 11.99 and so sample 11, while
    // 572 gives 12.01 and so 12.
    const int x = 5 + View.Viewport().SampleToPixel(12) + 1;
    View.Input().DisplayMouseMove(x, 5);
    EXPECT_EQ(View.CursorSample(3), 12);
    EXPECT_EQ(View.InfoText(), "Main: 12  (120.00ns) - Signal: 3 . CLK <log. 1>");
    EXPECT_EQ(View.HoverRow(), 0);
    View.Input().DisplayMouseMove(x, 150); // below the last row
    EXPECT_EQ(View.HoverRow(), -1);
    EXPECT_EQ(View.InfoText(), "Main: 12  (120.00ns)");

    // With no rows left the message replaces the whole text, position included.
    View.DisplayList().Count = 0;
    View.Input().DisplayMouseMove(x, 5);
    EXPECT_EQ(View.InfoText(), "All signals are disabled");
    EXPECT_EQ(View.HoverRow(), -1);
}

TEST_F(ViewInputTest, HoverTextOfAGroup) {
    TRecordBuilder().Hold(0x5, 10).LoadInto(Store);
    auto& list = View.DisplayList();
    list.Count = 1;
    list.Rows[0].Name = "BUS";
    list.Rows[0].IsGroup = true;
    list.Rows[0].Mask = 0x7;
    list.Rows[0].Width = 3;
    list.Rows[0].Channels = {0, 1, 2};
    list.Rows[0].Radix = 3;
    // Hover positions count from the trigger, so sample 0 under pixel 5 reads -2.
    Rec.SetTriggerPosition(2);
    View.ResetView(0, 100);
    ComputeRowHeight();
    View.Input().DisplayMouseMove(5, 4);
    EXPECT_EQ(View.InfoText(), "Main: -2  (-20.00ns) - Group: BUS <5h>");
}

TEST_F(ViewInputTest, MiddleDragZoomsOnlyWhenMovedMoreThanTenPixels) {
    Record(2000);
    View.ResetView(0, 100); // 2 samples per pixel
    View.Input().DisplayMouseMove(105, 20);
    View.Input().CursorMousePress(TCursorId::CrossVertical, TMouseButton::Middle, 105, 20);
    EXPECT_TRUE(View.Input().ZoomSelecting());
    // While an area is selected, cursor 4 turns from a horizontal line into a vertical one, and
    // the release must turn it back even when no zoom follows.
    EXPECT_FALSE(View.Cursor(4).Horizontal);
    // Pixel 105 less the 5 pixel offset is 100, at 2 samples per pixel sample 200.
    EXPECT_EQ(View.Cursor(4).Sample, 200);
    EXPECT_EQ(View.InfoText(), "Select zoom area");
    // Exactly ten pixels still counts as a click, so the zoom stays at 100.
    View.Input().CursorMouseMove(TCursorId::CrossVertical, 115, 20);
    View.Input().CursorMouseRelease(TCursorId::CrossVertical, 115, 20);
    EXPECT_FALSE(View.Input().ZoomSelecting());
    EXPECT_TRUE(View.Cursor(4).Horizontal);
    EXPECT_EQ(View.Zoom(), 100);

    View.Input().CursorMousePress(TCursorId::CrossVertical, TMouseButton::Middle, 115, 20);
    View.Input().CursorMouseMove(TCursorId::CrossVertical, 305, 20);
    View.Input().CursorMouseRelease(TCursorId::CrossVertical, 305, 20);
    // The drag spans pixels 110 to 300, samples 220 to 600. These 380 samples are to fill 90
    // percent of the width: 2000 * 90 / 380 is 473.7, rounded to 474.
    EXPECT_EQ(View.Zoom(), RoundHalfEven(2000.0 * 90 / 380));
}

TEST_F(ViewInputTest, LeftDragPansAndUserCursorDragStopsAtTheBorders) {
    Record(2000);
    View.ResetView(0, 100);
    View.SetView(0, 400); // the first reset is capped at MaxZoom 100
    View.SetPosition(1000);
    View.Input().CursorMousePress(TCursorId::CrossVertical, TMouseButton::Left, 500, 20);
    EXPECT_TRUE(View.Input().Panning());
    // The cross is hidden for the length of the pan and comes back with the release.
    EXPECT_FALSE(View.CursorVisible(3));
    EXPECT_EQ(View.InfoText(), "Moving the waveforms left/right");
    View.Input().CursorMouseMove(TCursorId::CrossVertical, 400, 20); // 100 pixels left: 50 samples on
    EXPECT_EQ(View.Position(), 1050);
    View.Input().CursorMouseRelease(TCursorId::CrossVertical, 400, 20);
    EXPECT_FALSE(View.Input().Panning());
    EXPECT_TRUE(View.CursorVisible(3));

    View.SetHoverRow(-1);
    View.MoveCursor(0, 1100);
    View.Input().CursorMousePress(TCursorId::Cursor1, TMouseButton::Left, 300, 20);
    EXPECT_TRUE(View.Input().Dragging(TCursorId::Cursor1));
    // After the pan the view shows 1050 to 1550. A pointer outside the waveform area is held at
    // its border, so this move ends at 1050 and the next at 1550, without scrolling the view.
    View.Input().CursorMouseMove(TCursorId::Cursor1, -50, 20);
    EXPECT_EQ(View.CursorSample(0), View.Viewport().PixelToSampleRounded(0, View.Position()));
    View.Input().CursorMouseMove(TCursorId::Cursor1, 5000, 20);
    // The right border is the last pixel of the drawing width, where the cursor is still shown.
    EXPECT_EQ(View.CursorSample(0), View.Viewport().PixelToSample(1010 - 10, View.Position()));
    EXPECT_TRUE(View.CursorVisible(0));
    View.Input().CursorMouseRelease(TCursorId::Cursor1, 5000, 20);
    EXPECT_FALSE(View.Input().Dragging(TCursorId::Cursor1));

    View.Input().CursorMousePress(TCursorId::CrossVertical, TMouseButton::Right, 10, 10);
    // A total of one also shows that the left presses and drags before it asked for no popup.
    EXPECT_EQ(Host.Popups, 1);
}
} // namespace
