// TfrmWave offscreen: controls, menus, grids and their popup, radix and scale units, the zoom and
// position dialog, keys and the scroll bar, settings, and a picture of the window for looking at.
#include "display/windows/TfrmWave.h"
#include "core/TRecord.h"

#include "DisplayFakes.h"
#include "TRecordBuilder.h"
#include "TTempDir.h"
#include "WaveWindowFixture.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/uINIfile.h"
#include "display/windows/TCursor.h"
#include "display/windows/TLogDisplay.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TSpinEdit64.h"
#include "display/windows/TWOwnrScrllBar.h"
#include "display/windows/TfrmSetZoomPos.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/uUtils.h"
#include <QPushButton>
#include <QRegion>
#include <QTimer>

// Drives a real Wave window through Qt's test events and direct calls of its handlers, then checks
// what reached the labels, grids, cursor markers, view model and painted picture. The WaveTest
// cases start from a window with the rows COUNT, CLK, EN, TXD and PWM over a demo record whose
// bits follow from the sample number, so expected values can be worked out by hand. Input passes
// through the shared view model and comes back as position, zoom, cursor samples or cell text.
// Events are processed before checks that depend on focus, layout or repainting. The plain tests
// at the end build their own spin boxes or windows, because they need other ranges, settings or
// start-up order.
TEST_F(WaveTest, ControlsAndCaptions) {
    EXPECT_EQ(Wave->windowTitle(), "Wave View");
    for (const char* name : {"Panel4", "Panel5", "pnDispVal", "pnLog", "Splitter1", "Splitter2"})
        EXPECT_NE(Find<QWidget>(name), nullptr) << name;
    EXPECT_NE(Find<QTableWidget>("sgSigNames"), nullptr);
    EXPECT_NE(Find<QTableWidget>("sgSigValues"), nullptr);
    auto* bar = Find<TWOwnrScrllBar>("Scrollbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 16);
    EXPECT_EQ(bar->width(), Find<QWidget>("pnLog")->width());
    EXPECT_EQ(Find<QLabel>("InfoLabel")->text(), "Position: 0.0%");

    QStringList wave;
    // Text and shortcut are joined by a bar, so a separator shows up as a lone "|" and an item
    // without a shortcut ends in one. One comparison thus pins order, mnemonics, shortcuts and
    // separators together.
    for (auto* a : Wave->WaveMenu()->actions())
        wave << (a->text() + "|" + a->shortcut().toString());
    EXPECT_EQ(wave, (QStringList{"Zoom &In|I",
                                 "Zoom &Out|O",
                                 "View &All|A",
                                 "View &Between Cursors|C",
                                 "View &Full Detail|F",
                                 "|",
                                 "Center To Cursor &1|1",
                                 "Center To Cursor &2|2",
                                 "Center To &Trigger Cursor|T",
                                 "|",
                                 "Scale units|",
                                 "|",
                                 "Add &Marker at Pointer|M",
                                 "&Next Marker|N",
                                 "Pre&vious Marker|Shift+N",
                                 "Meas&ure at Pointer|",
                                 "|",
                                 "Fin&d...|Ctrl+F",
                                 "Find Ne&xt|F3",
                                 "Find &Previous|Shift+F3"}));
    EXPECT_EQ(Wave->WaveMenu()->title(), "W&ave");
    QStringList popup;
    // Here the text is taken alone, so a separator appears as an empty string.
    for (auto* a : Wave->DisplayPopupMenu()->actions())
        popup << a->text();
    EXPECT_EQ(popup,
              (QStringList{"Place Cursor 1", "Place Cursor 2", "Add marker here", "",
                           "Move cursor to next change", "Move cursor to previous change", "", "Set Zoom...",
                           "Set Position...", "View All", "View Between Cursors", "View Full Detail"}));
    EXPECT_EQ(Wave->SetPosPopupMenu()->actions().front()->text(), "Set Position...");
}

TEST_F(WaveTest, NamesAndValuesFollowTheDisplayList) {
    auto* names = Find<QTableWidget>("sgSigNames");
    auto* values = Find<QTableWidget>("sgSigValues");
    // Eight channels are enabled, but the first four are drawn as the one COUNT row, which leaves
    // 1 + 4 rows.
    ASSERT_EQ(names->rowCount(), 5);
    EXPECT_EQ(names->item(0, 0)->text(), "COUNT");
    // A channel outside a group carries its number counted from 1, so index 4 reads "5."; a group
    // shows its bare name.
    EXPECT_EQ(names->item(1, 0)->text(), "5. CLK");
    EXPECT_EQ(names->rowHeight(0), Model().Renderer().RowHeight());
    Model().MoveCursor(0, 45); // counter 1, clock high
    EXPECT_EQ(values->item(0, 0)->text(), "1h");
    // The clock bit is the parity of sample / 10: sample 45 gives 4 and reads 0, sample 15 gives 1
    // and reads 1.
    EXPECT_EQ(values->item(1, 0)->text(), "0");
    Model().MoveCursor(0, 15);
    EXPECT_EQ(values->item(1, 0)->text(), "1");
}

TEST_F(WaveTest, GridClicksSelectRowsAndDoubleClickOpensTheChannelSetup) {
    Wave->sgSigNamesMouseDown(RowY(1));
    EXPECT_EQ(Model().SelectedRow(), 1);
    // The double click is given no position. It acts on the row that the mouse press before it
    // selected.
    Wave->sgSigNamesDblClick();
    EXPECT_EQ(ChannelSetups, 1);
    // RowY(7) lies past the five rows. That clears the selection, and the next double click must
    // then leave the counter at 1.
    Wave->sgSigNamesMouseDown(RowY(7)); // below the last row
    EXPECT_EQ(Model().SelectedRow(), -1);
    Wave->sgSigNamesDblClick();
    EXPECT_EQ(ChannelSetups, 1);
}

TEST_F(WaveTest, SigChanPopupOffersWhatTheRowAllows) {
    auto visible = [&](const char* name) { return Wave->findChild<QAction*>(name)->isVisible(); };
    // A submenu is shown or hidden in its parent menu through its menu action, so that action is
    // what the test looks at.
    auto* value = Wave->findChild<QMenu*>("mnDisplayedValue")->menuAction();
    auto* base = Wave->findChild<QMenu*>("mnBase")->menuAction();

    // The handler returns the row it was opened on, or -1 below the rows, and on the way sets up
    // the shared actions for that row. Visibility and check marks therefore have to be read after
    // the call.
    EXPECT_EQ(Wave->sgSigValuesContextPopup(RowY(0)), 0); // group
    EXPECT_TRUE(value->isVisible());
    EXPECT_TRUE(base->isVisible());
    EXPECT_FALSE(visible("mnValueMode1"));
    EXPECT_FALSE(visible("mnValueMode2"));
    // The fixture gave COUNT radix 3 and no value mode has been chosen yet, so these two entries
    // carry the check marks.
    EXPECT_TRUE(Wave->findChild<QAction*>("mnBase3")->isChecked());
    EXPECT_TRUE(Wave->findChild<QAction*>("mnValueMode0")->isChecked());

    EXPECT_EQ(Wave->sgSigValuesContextPopup(RowY(2)), 2); // channel
    // A single channel is one bit and has no base to choose.
    EXPECT_FALSE(base->isVisible());
    EXPECT_TRUE(visible("mnValueMode1"));

    EXPECT_EQ(Wave->sgSigValuesContextPopup(RowY(9)), -1);
    EXPECT_FALSE(value->isVisible());
    EXPECT_FALSE(base->isVisible());
}

// The menu actions carry no row of their own: the context popup called just before a trigger picks
// the row that the action changes. Leaving out that call would change the row of the previous
// popup.
TEST_F(WaveTest, EdgeCountsAndRadixChangeResetsValueModes) {
    Model().MoveCursor(0, 0);
    Model().MoveCursor(1, 400);
    Wave->sgSigValuesContextPopup(RowY(0));
    Wave->findChild<QAction*>("mnValueMode3")->trigger();
    EXPECT_EQ(Find<QTableWidget>("sgSigValues")->item(0, 0)->text(), "10e"); // counter steps every 40
    Wave->sgSigValuesContextPopup(RowY(1));
    Wave->findChild<QAction*>("mnValueMode1")->trigger();
    // Between 0 and 400 the clock changes 40 times, at 10, 20 and so on up to 400. Half of these,
    // at 10, 30 up to 390, are rising, hence 20r.
    EXPECT_EQ(Find<QTableWidget>("sgSigValues")->item(1, 0)->text(), "20r");

    Wave->sgSigValuesContextPopup(RowY(0));
    // A new base is stored in the group and in its row, and it takes the edge counts away from the
    // clock row too, although the popup was opened on COUNT.
    Wave->findChild<QAction*>("mnBase0")->trigger();
    EXPECT_EQ(Channels.Group(0).Radix, 0);
    EXPECT_EQ(Model().DisplayList().Rows[0].Radix, 0);
    EXPECT_EQ(Model().DisplayList().Rows[0].ValueMode, 0);
    EXPECT_EQ(Model().DisplayList().Rows[1].ValueMode, 0);
    EXPECT_EQ(RefreshLists, 1);
    // 400 / 40 = 10, which is 1010 in binary.
    EXPECT_EQ(Find<QTableWidget>("sgSigValues")->item(0, 0)->text(), "1010b"); // value at cursor 2 (400)
}

TEST_F(WaveTest, ScaleUnitsRelabelWithoutMovingTheView) {
    auto* time = Wave->findChild<QAction*>("mnScaleTime");
    auto* sample = Wave->findChild<QAction*>("mnScaleSample");
    EXPECT_TRUE(time->isChecked());
    // A view that starts away from sample 0 lets the test notice an unwanted jump to the start.
    Model().SetView(4000, 800);
    const int64_t pos = Model().Position();
    const QImage before = Wave->LogPanel()->Display()->Picture();
    sample->trigger();
    EXPECT_TRUE(sample->isChecked());
    EXPECT_FALSE(time->isChecked());
    EXPECT_TRUE(Model().Renderer().SampleUnits);
    EXPECT_EQ(Model().Position(), pos);
    // The scale labels are part of the picture, so it has to differ although the view stood still.
    EXPECT_NE(Wave->LogPanel()->Display()->Picture(), before);
}

TEST_F(WaveTest, ZoomAndPositionDialogs) {
    // One dialog object serves both purposes. The Prepare calls give it a new title, range, label
    // and value, so the spin box and label found here are used again for the position half.
    auto* dialog = Wave->ZoomPosDialog();
    Wave->PrepareZoomDialog();
    auto* spin = dialog->findChild<TSpinEdit64*>("SpinEdit1");
    auto* label = dialog->findChild<QLabel*>("Label1");
    EXPECT_EQ(dialog->windowTitle(), "Set zoom");
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 12); // MaxZoom 15 x 19999: Log2Int(2999) = 11
    EXPECT_EQ(label->text(), "Range from 1x to 12x");
    EXPECT_EQ(spin->value(), 1);
    spin->setValue(3);
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnApply"), Qt::LeftButton);
    // A step in the dialog doubles the zoom: 1 stands for 100, 2 for 200 and 3 for 400.
    EXPECT_EQ(Model().Zoom(), 400);

    Wave->PreparePositionDialog();
    EXPECT_EQ(dialog->windowTitle(), "Set position");
    // Positions in the dialog are counted from the trigger at 5000, so sample 0 reads -5000 and
    // the last sample, 19999, reads 14999.
    EXPECT_EQ(spin->minimum(), -5000);
    EXPECT_EQ(spin->maximum(), 19999 - 5000);
    EXPECT_EQ(label->text(), "Range from -5000 to 14999");
    EXPECT_EQ(spin->value(), Model().Position() - 5000);
    const int64_t left = Model().Position();
    dialog->ApplyOK(); // the former left edge becomes the centre
    EXPECT_EQ(Model().Position(), left - RoundHalfEven(Model().Viewport().VisibleSpan() / 2));
}

TEST_F(WaveTest, KeysShortcutsAndScrollBarMoveTheView) {
    auto* panel = Wave->LogPanel();
    panel->setFocus();
    QApplication::processEvents();
    Model().SetView(0, 800);
    QTest::keyClick(panel, Qt::Key_Right);
    // The arrow key moves the view by a tenth of the visible span, rounded half to even, so the
    // expected value has to use the same rounding.
    EXPECT_EQ(Model().Position(), RoundHalfEven(Model().Viewport().VisibleSpan() * 0.1));
    QTest::keyClick(panel, Qt::Key_Home);
    EXPECT_EQ(Model().Position(), 0);
    Wave->findChild<QAction*>("mnZoomIn")->trigger();
    // Zooming in once doubles the 800 set above.
    EXPECT_EQ(Model().Zoom(), 1600);

    auto* bar = Wave->Scrollbar();
    const int64_t before = Model().Position();
    // The bar is 16 pixels high, so y = 8 is its middle. A click is a press and a release: the
    // press makes one small step, and the release has to stop the repeat timer, or the view would
    // go on scrolling.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, 8)); // right arrow
    EXPECT_EQ(Model().Position(), before + bar->Model().SmallChange);
    EXPECT_EQ(bar->Position(), Model().Position());
    EXPECT_FALSE(bar->RepeatTimer()->isActive());
}

TEST_F(WaveTest, MarkersFollowTheCursors) {
    Model().MoveCursor(0, 10000);
    auto* marker = Wave->LogPanel()->CursorMarker(0);
    EXPECT_TRUE(marker->isVisible());
    // The 3-pixel marker with its grab area either side takes the mouse over its whole height.
    EXPECT_EQ(marker->x() + TCursor::GrabMargin, Model().Viewport().SampleToPixel(10000) + 5 - 1);
    // Taking the mask away from the full rectangle leaves nothing only if the mask covers it. A
    // marker without a mask fails too, since an empty region removes nothing.
    EXPECT_TRUE(
        QRegion(0, 0, 3 + 2 * TCursor::GrabMargin, marker->height()).subtracted(marker->mask()).isEmpty());
    EXPECT_EQ(marker->height(), Wave->LogPanel()->height() - 27);
    // Cursor 1 at 10000 is 5000 samples past the trigger, which is 5.00 ms at 1 MHz.
    EXPECT_EQ(Status.Panels[1], "Trigger: 5 000  (5.00ms)");
    EXPECT_EQ(Wave->Scrollbar()->Model().CursorPosition(0), 10000);

    Wave->resize(900, 500); // markers follow the new mapping
    QApplication::processEvents();
    EXPECT_EQ(Wave->LogPanel()->width(), Find<QWidget>("pnLog")->width());
    EXPECT_EQ(Wave->LogPanel()->height(), Find<QWidget>("pnLog")->height() - 20);
    // The widget starts a grab margin to the left of its line, so the margin is added back; the
    // minus 1 puts the middle of the 3 pixels on the sample.
    EXPECT_EQ(marker->x() + TCursor::GrabMargin, Model().Viewport().SampleToPixel(10000) + 5 - 1);
    EXPECT_EQ(marker->height(), Wave->LogPanel()->height() - 27);
}

TEST_F(WaveTest, MouseOnTheAreaZoomsByMiddleDragAndDragsUserCursors) {
    auto* display = Wave->LogPanel()->Display();
    QTest::mouseMove(display, QPoint(200, 40));
    QTest::mousePress(display, Qt::MiddleButton, {}, QPoint(200, 40));
    // The selection lasts from the press to the release. The 200 pixels between them then become
    // the view; the test asks just for a zoom above 100, not for an exact figure.
    EXPECT_TRUE(Model().Input().ZoomSelecting());
    QTest::mouseMove(display, QPoint(400, 40));
    QTest::mouseRelease(display, Qt::MiddleButton, {}, QPoint(400, 40));
    EXPECT_FALSE(Model().Input().ZoomSelecting());
    EXPECT_GT(Model().Zoom(), 100);
    EXPECT_TRUE(Wave->LogPanel()->CursorMarker(3)->isVisible());

    // Returns to a known view with no row under the pointer, so that nothing left by the zoom
    // plays a part in the cursor drag.
    Model().SetView(0, 100);
    Model().SetHoverRow(-1);
    Model().MoveCursor(0, 2000);
    auto* marker = Wave->LogPanel()->CursorMarker(0);
    // The press goes to the marker widget itself, because the marker takes the mouse there instead
    // of the display below it.
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(1, 10));
    EXPECT_TRUE(Model().Input().Dragging(TCursorId::Cursor1));
    // Marker 3 is hidden while another cursor is being dragged and has to come back at the
    // release.
    EXPECT_FALSE(Wave->LogPanel()->CursorMarker(3)->isVisible());
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(1, 10));
    EXPECT_FALSE(Model().Input().Dragging(TCursorId::Cursor1));
    EXPECT_TRUE(Wave->LogPanel()->CursorMarker(3)->isVisible());
}

TEST_F(WaveTest, MKeyMarksThePointerAndNStepsCursor1ThroughTheMarkers) {
    auto* display = Wave->LogPanel()->Display();
    Wave->LogPanel()->setFocus();
    const QImage before = display->grab().toImage();
    QTest::mouseMove(display, QPoint(300, 40));
    // The M key has no coordinates. It uses the sample that the last mouse move left in the
    // vertical cross cursor, so that sample is noted before the key is pressed.
    const int64_t first = Model().Cursors().Sample(TCursorId::CrossVertical);
    QTest::keyClick(Wave->LogPanel(), Qt::Key_M);
    QTest::mouseMove(display, QPoint(700, 40));
    const int64_t second = Model().Cursors().Sample(TCursorId::CrossVertical);
    QTest::keyClick(Wave->LogPanel(), Qt::Key_M);
    const TMarkerList& markers = Rec.Markers();
    ASSERT_EQ(markers.Count(), 2);
    EXPECT_EQ(markers[0].Position, first);
    EXPECT_EQ(markers[0].Name, "M1");
    EXPECT_EQ(markers[1].Position, second);
    EXPECT_GT(second, first);
    QApplication::processEvents();
    EXPECT_NE(display->grab().toImage(), before); // the flags are drawn on the scale

    // Cursor 1 starts before both markers, so N takes it to the first, a second N to the next, and
    // Shift+N back again.
    Model().MoveCursor(TCursorId::Cursor1, 0);
    QTest::keyClick(Wave->LogPanel(), Qt::Key_N);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), first);
    QTest::keyClick(Wave->LogPanel(), Qt::Key_N);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), second);
    QTest::keyClick(Wave->LogPanel(), Qt::Key_N, Qt::ShiftModifier);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), first);
}

TEST_F(WaveTest, FindBarFindsAValueAndF3MovesCursor1AndTheView) {
    auto* panel = Wave->LogPanel();
    panel->setFocus();
    Model().MoveCursor(TCursorId::Cursor1, 0);
    Model().SetView(0, 20000); // a few hundred samples in view
    QApplication::processEvents();
    auto* bar = Find<QWidget>("FindBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // Kept as a number, because the panel itself shrinks once the bar opens.
    const int logHeight = Find<QWidget>("pnLog")->height();
    QTest::keyClick(panel, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(Find<QWidget>("pnLog")->height(), logHeight); // the bar takes its room from the rows' area
    auto* value = Find<QLineEdit>("edFindValue");
    EXPECT_TRUE(value->hasFocus());
    EXPECT_EQ(Find<QComboBox>("cbFindRow")->currentText(), "COUNT");
    auto* list = Find<QListWidget>("lwFindMatches");
    EXPECT_FALSE(list->isVisible()); // no matches yet: the rows keep the height
    QTest::keyClicks(value, "3");
    // F3 is sent to the value box, which has the focus now, so searching has to work from there
    // and not just from the panel. The first search starts from cursor 1 at sample 0.
    QTest::keyClick(value, Qt::Key_F3);
    EXPECT_TRUE(list->isVisible());
    // COUNT steps every 40 samples: 3 first at 120, then every 640 samples, 32 times in 20,000.
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), 120);
    EXPECT_EQ(Find<QLabel>("lbFindCount")->text(), "1 of 32");
    const int64_t before = Model().Position();
    QTest::keyClick(value, Qt::Key_F3);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), 760);
    EXPECT_EQ(Find<QLabel>("lbFindCount")->text(), "2 of 32");
    EXPECT_NE(Model().Position(), before); // 760 lay outside the view
    QTest::keyClick(value, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), 120);

    // The last match starts at 120 + 31 * 640 = 19960. A 33rd would start at 20600, past the end
    // of the record.
    ASSERT_EQ(list->count(), 32);
    EXPECT_TRUE(list->item(5)->text().endsWith("COUNT = 3h")) << list->item(5)->text().toStdString();
    // The click is aimed at the item's rectangle, which may lie outside the visible part until the
    // list has scrolled to it. Item views take mouse events on their viewport, not on the list
    // widget.
    list->scrollToItem(list->item(5));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
    // Item 5 is the sixth match, at sample 3320; the label counts from 1.
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), 120 + 5 * 640);
    EXPECT_EQ(Find<QLabel>("lbFindCount")->text(), "6 of 32");

    // A value the group cannot hold is refused in words; the matches stay.
    value->clear();
    // 1F is 31 and needs five bits, while COUNT has four and ends at F.
    QTest::keyClicks(value, "1F");
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(Find<QLabel>("lbFindCount")->text(),
              "value '1F' is wider than the group (1 hexadecimal digit at most)");
    EXPECT_EQ(list->count(), 32);
}

TEST_F(WaveTest, MeasureAtPointerBracketsThePulseUnderThePointer) {
    auto* display = Wave->LogPanel()->Display();
    Model().SetView(0, 20000);
    QApplication::processEvents();
    auto* toggle = Find<QAction>("mnMeasureAtPointer");
    ASSERT_TRUE(toggle->isCheckable());
    const int clkRow = 1; // COUNT, then CLK: 10 samples high, 10 low at 1 MHz
    QTest::mouseMove(display, QPoint(300, RowY(clkRow)));
    EXPECT_EQ(Model().Renderer().PointerMeasureText(), ""); // off until chosen
    toggle->trigger();
    // The pointer moves again after a toggle, and to another pixel, so that the display gets a
    // fresh move under the new setting.
    QTest::mouseMove(display, QPoint(310, RowY(clkRow)));
    const std::string text = Model().Renderer().PointerMeasureText();
    // The test does not work out which half of the clock lies under pixel 310, so both answers
    // pass. Either way 10 + 10 samples at 1 MHz give a period of 20 us, 50 KHz and half duty.
    EXPECT_TRUE(text == "high 10.00us, period 20.00us, 50.00KHz, duty 50.0%" ||
                text == "low 10.00us, period 20.00us, 50.00KHz, duty 50.0%")
        << text;
    const QImage measured = display->grab().toImage();
    toggle->trigger();
    QTest::mouseMove(display, QPoint(311, RowY(clkRow)));
    EXPECT_EQ(Model().Renderer().PointerMeasureText(), "");
    EXPECT_NE(display->grab().toImage(), measured); // the bracket and its figures are gone
}

TEST_F(WaveTest, TheIntervalBetweenTheCursorsIsDrawnAndFollowsThem) {
    auto* display = Wave->LogPanel()->Display();
    Model().MoveCursor(TCursorId::Cursor1, 2000);
    // With both cursors on one sample there is no interval to draw, which makes this the picture
    // to compare with.
    Model().MoveCursor(TCursorId::Cursor2, 2000);
    QApplication::processEvents();
    const QImage none = display->grab().toImage();
    Model().MoveCursor(TCursorId::Cursor2, 6000);
    QApplication::processEvents();
    EXPECT_NE(display->grab().toImage(), none);
}

// Writes the Wave window at 1200 x 700 into a PNG (QUBRIX_WAVE_PNG, default /tmp) for looking at.
TEST_F(WaveTest, PictureOfTheWindow) {
    Wave->resize(1200, 700);
    QApplication::processEvents();
    Model().MoveCursor(0, 3000);
    Model().MoveCursor(1, 3600);
    Model().SetView(2600, 1600);
    Wave->sgSigNamesMouseDown(RowY(1));
    // The move goes straight to the input handler, without a mouse event. Row 2 is then under the
    // pointer while row 1 stays selected.
    Model().Input().DisplayMouseMove(400, RowY(2));
    QApplication::processEvents();
    const QImage image = Wave->grab().toImage();
    // On a scaled screen the grabbed image has more pixels than the window has units, hence the
    // factor.
    EXPECT_EQ(image.size(), QSize(1200, 700) * image.devicePixelRatio());
    const char* path = std::getenv("QUBRIX_WAVE_PNG");
    EXPECT_TRUE(image.save(path ? path : "/tmp/qubrix_wave.png"));
    // The clock row's colour shows in the picture.
    const QImage picture = Wave->LogPanel()->Display()->Picture();
    int coloured = 0;
    // Scans one line of pixels near the top of row 1 and counts those that differ from the corner
    // pixel, which stands for the background.
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, RowY(1) - 2) != picture.pixel(0, 0)) ++coloured;
    EXPECT_GT(coloured, 0);
}

// The position input of a long record: typed text, kept inside the range when the box loses the focus.
TEST(SpinEdit64, TypedTextStaysInsideTheRange) {
    struct Case {
        const char* Typed;
        int64_t Value;
    };
    // The last sample, 2^36 - 1, counted from the trigger is 68719476735 - 65536 = 68719411199.
    const int64_t lo = -65536, hi = 68719411199; // a run-length record of 2^36 samples, trigger at 65,536
    // 43700000000 does not fit into 32 bits and has to come through whole. Numbers past either end
    // have to come back as that end.
    for (const Case c : {Case{"43700000000", 43700000000}, Case{"-65536", lo}, Case{"99999999999", hi},
                         Case{"-70000", lo}, Case{"abc", 0} /* letters are refused */}) {
        // The window is made anew for a case and, as the parent, deletes both boxes when it goes
        // out of scope.
        QWidget window;
        auto* spin = new TSpinEdit64(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        spin->setRange(lo, hi);
        spin->setValue(0);
        window.show();
        spin->setFocus();
        QApplication::processEvents();
        // Typing replaces the selected 0. With "abc" no character is accepted, so nothing is
        // replaced and the 0 stays.
        spin->selectAll();
        QTest::keyClicks(spin, c.Typed);
        other->setFocus(); // leaving the box corrects its text
        QApplication::processEvents();
        EXPECT_EQ(spin->value(), c.Value) << c.Typed;
        EXPECT_EQ(spin->text().toStdString(), std::to_string(c.Value)) << c.Typed;
    }
    TSpinEdit64 spin;
    spin.setRange(hi - 1, hi);
    // Starts one below the top: the first Up reaches hi and the second has nowhere to go.
    spin.setValue(hi - 1);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Up); // stops at the top
    EXPECT_EQ(spin.value(), hi);
}

TEST(WaveSettings, CursorAndRendererColoursAreReadAndWritten) {
    TTempDir dir;
    const std::string file = dir.File("qubrix.ini");
    TTempDir::WriteAll(file, "[GUI]\nCURSOR0_COLOR=123\nBACKGROUND_COLOR=4210752\n");
    // The settings have to be open before the window exists, because it takes its colours from
    // them while it is being built.
    OpenSettingsFile(file);
    {
        // The inner scope ends the window's life before the file is read back. By then the changed
        // colour must have been written.
        TRecord record;
        TfrmWave wave(record);
        EXPECT_EQ(wave.Model().Cursor(0).Color, 123u);
        // The file has no key for cursor 2, so its default applies.
        EXPECT_EQ(wave.Model().Cursor(2).Color, 0x0000FFu);
        EXPECT_EQ(wave.Scrollbar()->Model().CursorColor(0), 123u);
        EXPECT_EQ(wave.Model().Renderer().BackgroundColor, 4210752u);
        wave.Model().SetCursorColor(3, 77);
    }
    // Read before the settings are closed, so the values must have reached the disk without the
    // help of that call.
    const std::string text = TTempDir::ReadAll(file);
    CloseSettingsFile();
    EXPECT_NE(text.find("CURSOR3_COLOR=77"), std::string::npos);
    // This colour and the grid's were neither in the starting file nor set here: defaults are
    // written out as well.
    EXPECT_NE(text.find("CURSOR4_COLOR=16776960"), std::string::npos);
    EXPECT_NE(text.find("GRID_COLOR=4473924"), std::string::npos);
}

namespace {

// The window as the program builds it: the channel model comes after creation, no resize follows,
// and a new record arrives through ResetView alone.
TEST(WaveStartup, RowsAndValuesWithoutAResize) {
    TRecord record;
    TDataHold& store = record.Store();
    // A record of 100 samples, low for the first half and high for the second.
    TRecordBuilder().Hold(0, 50).Hold(1, 50).LoadInto(store);
    TChannelModel channels;
    TfrmWave wave(record);
    wave.resize(900, 500);
    wave.SetChannelModel(&channels);
    EXPECT_EQ(wave.Model().DisplayList().Count, 16); // rows exist before any apply or reset
    wave.show();
    QApplication::processEvents();

    TRecordBuilder().Hold(1, 100).LoadInto(store); // channel 1 high at the cursors now
    // The new samples went into the same store, and this is the one call that tells the window.
    // The cell must show the new level although no resize and no channel setup follows.
    wave.Model().ResetView(0, 100);
    auto* values = wave.findChild<QTableWidget*>("sgSigValues");
    ASSERT_NE(values, nullptr);
    ASSERT_NE(values->item(0, 0), nullptr);
    EXPECT_EQ(values->item(0, 0)->text(), "1");
    EXPECT_EQ(values->columnWidth(0), values->viewport()->width());
}

} // namespace
