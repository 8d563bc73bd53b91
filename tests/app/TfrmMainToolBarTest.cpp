// Main window: every tool button pressed with the mouse, and the command states against the real controls.
#include "TMainFixture.h"

#include "app/windows/TMainWindows.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "display/TViewModel.h"
#include "display/windows/TfrmWave.h"

#include <QComboBox>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A record of 40000 samples in which channel 0 is high from 10000 to 19999 and from 30000 on.
constexpr int32_t RecordLength = 40000;

// Drives a whole main window with real mouse clicks and reads the outcome back from the view
// model, the controls and the device object. SetUp starts a demo device, polls it until the start
// command is usable, then loads a record with known edges and shows all of it, so the tests can
// name exact samples. File dialogs are answered by a handler that notes the request, which keeps a
// click from waiting for a user. The second group of tests compares the controls with the window's
// command state table while the device moves from one state to the next.
class ToolBar : public ::testing::Test {
protected:
    TMainFixture f;
    // Kinds of file dialog in the order the window asked for them, filled by the handler that
    // SetUp installs.
    std::vector<TFileDialogKind> Dialogs;

    void SetUp() override {
        f.Start(TMainFixture::Demo(0, true));
        f.Poll(); // the demo device reports ready: Go! is usable
        // Returning an empty optional means no file was chosen, so the click comes back at once
        // and the record stays without a file name.
        f.Main->FileDialog = [this](TFileDialogKind kind, const std::string&) {
            Dialogs.push_back(kind);
            return std::optional<std::string>();
        };
        TDataHold& store = f.Main->DataHold();
        // Only bit 0 is ever set, so channel 0 is the one channel with edges. They fall at 10000
        // (rising), 20000 (falling) and 30000 (rising), each being the first sample of the new
        // level.
        for (int32_t i = 0; i < RecordLength; ++i)
            store.Items()[i] = (i >= 10000 && i < 20000) || i >= 30000 ? 1u : 0u;
        store.Load(RecordLength, false);
        // Zoom is a percentage of the whole record: 100 shows all 40000 samples, 400 about 10000
        // and 1600 about 2500.
        View().ResetView(0, 100);
        QApplication::processEvents();
    }
    TViewModel& View() { return f.Main->Windows().Wave->Model(); }
    // The sample in the middle of the view.
    double Centre() { return double(View().Position()) + View().Viewport().VisibleSpan() / 2; }

    // A disabled button would swallow the click and show up only as a puzzling mismatch later,
    // hence the checks first. A failed ASSERT leaves just this helper; the calling test carries on
    // with its next statement.
    void Click(const char* name) {
        QToolButton* button = f.Button(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(ToolBar, ZoomButtonsDoubleAndHalveTheZoomAroundTheCentre) {
    auto* slider = f.Find<QSlider>("tbZoom");
    // About 10000 samples from 5000 on, centred near 15000. That leaves room at both sides: at
    // zoom 200 the view spans roughly 5000 to 25000 and is not pushed back by an end of the
    // record, so the centre can hold.
    View().SetView(5000, 400);
    const double centre = Centre();
    const double span = View().Viewport().VisibleSpan();
    Click("btnZoomIn");
    EXPECT_EQ(View().Zoom(), 800);
    EXPECT_EQ(slider->value(), 3); // 100 x 2^3
    EXPECT_NEAR(View().Viewport().VisibleSpan(), span / 2, 1);
    EXPECT_NEAR(Centre(), centre, 2);
    // Two steps, 800 to 400 to 200, which leaves the span at twice the one measured at 400.
    Click("btnZoomOut");
    Click("btnZoomOut");
    EXPECT_EQ(View().Zoom(), 200);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_NEAR(View().Viewport().VisibleSpan(), span * 2, 2);
    EXPECT_NEAR(Centre(), centre, 2);
    // Out to the whole record, and no further.
    Click("btnZoomOut");
    // The click before this one went from 200 to 100; this one must change nothing.
    Click("btnZoomOut");
    EXPECT_EQ(View().Zoom(), 100);
    EXPECT_EQ(View().Position(), 0);
}

TEST_F(ToolBar, CursorButtonsBringTheirCursorToTheMiddleOfTheView) {
    struct Case {
        const char* button;
        // Index of the cursor in the view model: 0 and 1 are the measuring cursors, 2 is the
        // trigger cursor.
        int cursor;
        int64_t sample;
    };
    for (const Case c : {Case{"btnLeftCursor", 0, 25000}, Case{"btnRightCursor", 1, 33000},
                         Case{"btnTrigCursor", 2, 12000}}) {
        // The view covers about samples 0 to 2499, so the targets 12000, 25000 and 33000 all lie
        // to its right. Setting it again for each case also undoes the scrolling of the previous
        // click.
        View().SetView(0, 1600); // a sixteenth of the record, cursors out of sight
        if (c.cursor == 2) {
            f.Main->Record().SetTriggerPosition(c.sample); // the trigger cursor shows the record's trigger
            // The record was changed behind the view's back, so the view has to be told to take
            // over the new trigger position.
            View().RefreshCursors();
        } else {
            View().MoveCursor(c.cursor, c.sample);
        }
        // Without this precondition the visibility check after the click would prove nothing.
        ASSERT_FALSE(View().CursorVisible(c.cursor)) << c.button;
        Click(c.button);
        EXPECT_EQ(View().Zoom(), 1600) << c.button;
        EXPECT_NEAR(Centre(), double(c.sample), 2) << c.button;
        EXPECT_TRUE(View().CursorVisible(c.cursor)) << c.button;
        // The two measuring cursors also become the active one (drawn bold in the status bar).
        if (c.cursor < 2) {
            EXPECT_EQ(View().ActiveCursor(), c.cursor) << c.button;
        }
    }
}

TEST_F(ToolBar, ZoomCursorButtonShowsTheSpanBetweenTheCursors) {
    // Cursor 0 is put to the right of cursor 1 on purpose: the span has to be shown whichever of
    // the two comes first.
    View().MoveCursor(0, 24000);
    View().MoveCursor(1, 16000);
    Click("btnZoomCursor");
    const double start = double(View().Position()), span = View().Viewport().VisibleSpan();
    EXPECT_GT(View().Zoom(), 100);
    EXPECT_LT(start, 16000);
    EXPECT_GT(start + span, 24000);
    // The span between the cursors fills nine tenths of the view.
    EXPECT_NEAR(8000 / span, 0.9, 0.02);
}

TEST_F(ToolBar, ChangeButtonsMoveTheActiveCursorAlongTheEdges) {
    View().SelectRow(0); // channel 0
    View().SetView(0, 800);
    View().MoveCursor(0, 5000);
    // Kept for the last check, which shows that only the active cursor was moved.
    const int64_t other = View().CursorSample(1);
    Click("btnNextChange");
    EXPECT_EQ(View().CursorSample(0), 10000);
    // A falling edge counts as a change just like the rising one before it. At zoom 800 the view
    // started out with about samples 0 to 4999, so 20000 can only be centred by scrolling.
    Click("btnNextChange");
    EXPECT_EQ(View().CursorSample(0), 20000);
    EXPECT_NEAR(Centre(), 20000, 2); // the view follows the cursor
    Click("btnNextChange");
    EXPECT_EQ(View().CursorSample(0), 30000);
    // The cursor stands exactly on the edge at 30000; the search must skip that one and go back to
    // 20000.
    Click("btnPrevChange");
    EXPECT_EQ(View().CursorSample(0), 20000);
    Click("btnPrevChange");
    EXPECT_EQ(View().CursorSample(0), 10000);
    EXPECT_EQ(View().CursorSample(1), other); // the other cursor stays
}

TEST_F(ToolBar, TimebaseButtonsStepThroughTheList) {
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    // A start away from the top of the list leaves room for the steps 5 to 6, back to 5 and on to
    // 4.
    timebase->setCurrentIndex(5);
    Click("btnTimeBaseInc");
    EXPECT_EQ(timebase->currentIndex(), 6);
    Click("btnTimeBaseDec");
    Click("btnTimeBaseDec");
    EXPECT_EQ(timebase->currentIndex(), 4);
}

TEST_F(ToolBar, FileButtonsOpenTheirDialogs) {
    Click("btnOpen");
    Click("btnSave"); // a record without a file name asks for one
    // Fatal on purpose, since the next lines index both entries.
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(Dialogs[0], TFileDialogKind::OpenData);
    EXPECT_EQ(Dialogs[1], TFileDialogKind::SaveData);
    bool printAsked = false;
    // Replaces the print dialog. Answering false ends the request there, as the test only needs to
    // know that it was asked.
    f.Main->PrintDialog = [&](QPrinter&) {
        printAsked = true;
        return false;
    };
    Click("btnPrint");
    EXPECT_TRUE(printAsked);
}

TEST_F(ToolBar, StartButtonStartsAndStopsACapture) {
    Click("btnStart");
    EXPECT_EQ(f.A().State, Running);
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "Capturing...");
    EXPECT_EQ(f.Button("btnStart")->property("Picture").toInt(), 15);
    Click("btnStart");
    EXPECT_EQ(f.A().ControlShadow, 0x88); // the stop command went to the device
    // Stopping is not finished when the click returns. Both conditions are awaited because the
    // commands stay locked while the captured data is read back.
    ASSERT_TRUE(f.PollUntil([&] { return f.A().State == Ready && f.Main->CommandStates().CommandsEnabled; }));
    EXPECT_EQ(f.Button("btnStart")->property("Picture").toInt(), 14);
    EXPECT_TRUE(f.Messages.Shown.empty());
}

// ---------------------------------------------------------------- command states

// Every control the state table governs shows the table's value.
void ExpectControlsFollow(TMainFixture& f, const std::string& when) {
    // Fetched anew on each call, so the comparison uses the states of that moment.
    const TCommandStates& s = f.Main->CommandStates();
    for (const char* menu : {"File1", "Setup1", "Trigger1", "Help1", "ViewPort1", "Decoders1"})
        EXPECT_EQ(f.Main->Action(menu)->isEnabled(), s.CommandsEnabled) << menu << " " << when;
    // These two menus are not tied to the table and must stay usable in every phase.
    for (const char* menu : {"Tools1", "Window1"})
        EXPECT_TRUE(f.Main->Action(menu)->isEnabled()) << menu << " " << when;
    for (const char* button : {"btnOpen", "btnSave"})
        EXPECT_EQ(f.Button(button)->isEnabled(), s.CommandsEnabled) << button << " " << when;
    EXPECT_EQ(f.Button("btnPrint")->isEnabled(), s.PrintEnabled) << when;
    EXPECT_EQ(f.Find<QComboBox>("cbTimebase")->isEnabled(), s.TimebaseEnabled) << when;
    for (const char* button : {"btnTimeBaseDec", "btnTimeBaseInc"})
        EXPECT_EQ(f.Button(button)->isEnabled(), s.TimebaseEnabled) << button << " " << when;
    EXPECT_EQ(f.Main->Action("Go1")->isEnabled(), s.GoEnabled) << when;
    EXPECT_EQ(f.Button("btnStart")->isEnabled(), s.GoEnabled) << when;
    // The ampersand only marks the menu's shortcut letter and is not part of the table's caption.
    EXPECT_EQ(f.Main->Action("Go1")->text().remove('&'), s.GoCaption()) << when;
    EXPECT_EQ(f.Button("btnStart")->property("Picture").toInt(), s.StartPicture()) << when;
}

TEST(CommandStates, TheControlsFollowTheTableInEveryDeviceState) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    // Checked before the first poll, so the window has to agree with its table from the start and
    // not only after a device state arrives.
    ExpectControlsFollow(f, "at design");
    f.Poll();
    ASSERT_EQ(f.A().State, Ready);
    EXPECT_TRUE(f.Main->CommandStates().CommandsEnabled);
    ExpectControlsFollow(f, "ready");

    // During the read-back, seen from its progress report.
    bool sawReadBack = false;
    // The window's own handler is kept and called first, so the read-back runs as usual and the
    // checks see its effect.
    auto progress = f.A().OnReadProgress;
    f.A().OnReadProgress = [&](int32_t done, int32_t total) {
        progress(done, total);
        // The first report is enough. The flag also proves later that this handler ran at all;
        // otherwise its checks could be skipped unnoticed.
        if (sawReadBack) return;
        sawReadBack = true;
        EXPECT_FALSE(f.Main->CommandStates().CommandsEnabled);
        ExpectControlsFollow(f, "reading back");
    };
    QTest::mouseClick(f.Button("btnStart"), Qt::LeftButton);
    ASSERT_EQ(f.A().State, Running);
    // During a capture Help, File, Setup, Trigger, Decoders and the port values are locked.
    EXPECT_FALSE(f.Main->CommandStates().CommandsEnabled);
    EXPECT_FALSE(f.Main->Action("Help1")->isEnabled());
    EXPECT_TRUE(f.Main->CommandStates().GoIsStop);
    ExpectControlsFollow(f, "capturing");
    // No second click here: the capture runs to its own end, unlike in the start button test.
    ASSERT_TRUE(f.PollUntil([&] { return f.Main->CommandStates().CommandsEnabled; }));
    EXPECT_TRUE(sawReadBack);
    EXPECT_EQ(f.A().State, Ready);
    ExpectControlsFollow(f, "after the capture");
}

TEST(CommandStates, TheControlsFollowTheTableWithoutADevice) {
    TMainFixture f;
    // Settings that select a port instead of the demo device. Polling ends in NotDetected, where
    // the start command is locked.
    f.Start("[HW]\r\nCONNECTION=0\r\nLPT_PORT=1\r\n");
    f.Poll(2);
    ASSERT_EQ(f.A().State, NotDetected);
    EXPECT_FALSE(f.Main->CommandStates().GoEnabled);
    ExpectControlsFollow(f, "not detected");
}

} // namespace
