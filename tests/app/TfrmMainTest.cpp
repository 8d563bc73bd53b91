// Main window: start and end, the MAIN keys, menus and tool bar, the state table and the status panels.
#include "TMainFixture.h"

#include "app/windows/TAboutBox.h"
#include "app/windows/TStatusBar.h"
#include "core/TDataHold.h"
#include "core/uINIfile.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// The window lives in an inner block because the settings are written as it is destroyed. The
// checks inside the block look at the running program, those after it at the file left behind.
TEST(TfrmMain, FirstStartWithoutSettings) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    TRecordingMessages messages;
    {
        TfrmMain main(ini, nullptr, &messages);
        EXPECT_EQ(main.windowTitle().toStdString(), "Qubrix 1024d 0.6.6");
        // The default hold has 1048576 items, which is 2 to the power of 20. Positions count from
        // zero, so the last one is 1048575.
        EXPECT_EQ(main.DataHold().ItemCount(), 1048576);
        EXPECT_EQ(main.DataHold().LastPosition(), 1048575);
        EXPECT_EQ(main.StatusText(0).toStdString(), "HW Not Detected");
        QRect about;
        // Queued before FinishStartup, since that call blocks in the about box's own event loop
        // and the timer can fire only from there. If no dialog comes up, the rectangle stays
        // invalid and the assertion after FinishStartup stops the test.
        QTimer::singleShot(0, [&about] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                about = m->frameGeometry();
                m->close(); // the first run's about box
            }
        });
        main.FinishStartup();
        EXPECT_FALSE(main.FirstRun()); // cleared once the about box had its turn
        // Over the main window, with its menus in sight.
        ASSERT_TRUE(about.isValid());
        // The dialog's frameGeometry is in screen coordinates, so the menu bar, a child widget,
        // has to be mapped to the screen before the two rectangles can be compared.
        const QRect menu(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
        EXPECT_FALSE(about.intersects(menu)) << "the about box covers the menu bar";
        EXPECT_TRUE(main.frameGeometry().intersects(about));
        EXPECT_EQ(main.width(), 900);
        EXPECT_EQ(main.height(), 600);
        EXPECT_TRUE(SettingsFileOpen());
        // Nothing is written while the program runs.
        EXPECT_EQ(TTempDir::ReadAll(ini), "");
    }
    EXPECT_FALSE(SettingsFileOpen()); // closed as the window's last act
    const std::string text = TTempDir::ReadAll(ini);
    // The searches include the line ends, so they also hold the file to CR LF, and a longer value
    // such as WIDTH=9000 would not pass for WIDTH=900.
    EXPECT_NE(text.find("[MAIN]\r\n"), std::string::npos);
    EXPECT_NE(text.find("FIRSTPROGRAMRUN=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("HEIGHT=600\r\n"), std::string::npos);
    EXPECT_NE(text.find("WIDTH=900\r\n"), std::string::npos);
    EXPECT_NE(text.find("FWINDOWSTATEMAX=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("[HW]\r\n"), std::string::npos); // the controller wrote its keys before the close
}

// A settings file the program cannot take never stops it and is never overwritten: a binary file is
// moved aside, a FIFO is left alone with the settings in memory; either is said once, over the window.
TEST(TfrmMain, StartsOverASettingsFileItCannotTake) {
    // Each case pairs a kind of file with the fragment its warning must contain, so a warning
    // meant for the other case does not pass.
    const struct {
        const char* name;
        bool fifo;
        const char* said;
    } cases[] = {{"binary", false, "was moved to"}, {"fifo", true, "kept in memory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const auto ini = dir.File("qubrix.ini");
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end. It is 8 for the section line, 19 for FIRSTPROGRAMRUN=0, 9 for WIDTH=700 and 2 for
        // the trailing bytes, 38 in all, with each line end counted as two.
        const std::string binary("[MAIN]\r\nFIRSTPROGRAMRUN=0\r\nWIDTH=700\0\x01", 38);
        if (c.fifo)
            ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
        else
            TTempDir::WriteAll(ini, binary);
        TRecordingMessages messages;
        {
            TfrmMain main(ini, nullptr, &messages);
            // The about box appears here although the binary file says FIRSTPROGRAMRUN=0, because
            // nothing is taken from that file. Without this timer FinishStartup would wait in the
            // dialog for good.
            QTimer::singleShot(0, [] {
                if (QWidget* m = QApplication::activeModalWidget()) m->close(); // the defaults' about box
            });
            main.FinishStartup();
            // 900 is the default width. A 700 here would mean that the readable part of the binary
            // file had been used after all.
            EXPECT_EQ(main.width(), 900);
        }
        // The defaults' parallel port may fail to open as well; the settings are said once.
        int said = 0;
        // Messages are picked out by the settings path in their text, so an unrelated one, such as
        // a port that fails to open, does not upset the count.
        for (const auto& m : messages.Shown)
            if (m.Text.find(ini) != std::string::npos) {
                ++said;
                EXPECT_EQ(m.Kind, TMessageKind::Warning);
                EXPECT_NE(m.Text.find(c.said), std::string::npos) << m.Text;
            }
        EXPECT_EQ(said, 1);
        // The FIFO is checked by its type and not read, as opening one that has no writer would
        // block. For the binary file both halves matter: the old bytes survive unchanged under the
        // .broken name, and a new file with the defaults stands in the old place.
        if (c.fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(ini));
        } else {
            EXPECT_EQ(TTempDir::ReadAll(ini + ".broken"), binary);
            EXPECT_NE(TTempDir::ReadAll(ini).find("WIDTH=900\r\n"), std::string::npos);
        }
    }
}

// The state is recorded from inside the dialog's event loop and checked after the window is gone.
// Then a second window starts on the same file, to show that the cleared flag was really saved and
// is honoured.
TEST(TfrmMain, FirstRunShowsTheAboutBoxOnceAfterTheWindow) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    TRecordingMessages messages;
    std::string shown;
    QSize mainSize;
    bool mainVisible = false;
    {
        TfrmMain main(ini, nullptr, &messages);
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // An assertion in a lambda leaves just the lambda, not the test. If no dialog is up,
            // the recorded name stays empty and the check on "AboutBox" further down fails as
            // well.
            ASSERT_NE(modal, nullptr);
            shown = modal->objectName().toStdString();
            // Taken while the dialog is still open. Once FinishStartup has returned, the order
            // could no longer be told, as the window would be visible whether it was shown before
            // the dialog or after it.
            mainVisible = main.isVisible();
            mainSize = main.size();
            modal->close();
        });
        main.FinishStartup();
        EXPECT_FALSE(main.FirstRun());
    }
    EXPECT_EQ(shown, "AboutBox");
    EXPECT_TRUE(mainVisible);
    EXPECT_EQ(mainSize, QSize(900, 600));
    TSettingsFile s(ini);
    // The default passed is true, the opposite of what is expected, so a key missing from the file
    // fails the check and does not slip through as a cleared flag.
    EXPECT_FALSE(s.ReadBool("MAIN", "FIRSTPROGRAMRUN", true));

    // The second start shows nothing.
    TRecordingMessages again;
    TfrmMain main(ini, nullptr, &again);
    bool modalSeen = false;
    // No dialog is expected this time, but one that does appear is still closed. Otherwise a
    // failure would hang the run inside FinishStartup and not be reported.
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            modalSeen = true;
            m->close();
        }
    });
    main.FinishStartup();
    // With no dialog there may be no event loop to run the timer during FinishStartup. Processing
    // events here gives it its turn before the result is read, and while the variable it refers to
    // still exists.
    QApplication::processEvents();
    EXPECT_FALSE(modalSeen);
}

TEST(TfrmMain, RestoresItsSizeAndIgnoresTheMaximizedFlag) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    // The section and one key are in lower case while the program and the checks use upper case,
    // so this start also depends on names being matched without regard to case.
    TTempDir::WriteAll(ini,
                       "[main]\r\nFIRSTPROGRAMRUN=0\r\nheight=480\r\nWIDTH=700\r\nFWINDOWSTATEMAX=1\r\n");
    TRecordingMessages messages;
    {
        TfrmMain main(ini, nullptr, &messages);
        main.FinishStartup();
        EXPECT_EQ(main.width(), 700);
        EXPECT_EQ(main.height(), 480);
        EXPECT_FALSE(main.isMaximized());
        // The new size differs from both the stored 700 by 480 and the default 900 by 600, so
        // finding 800 by 500 in the file proves that the size at closing was saved.
        main.resize(800, 500);
    }
    TSettingsFile s(ini);
    EXPECT_EQ(s.ReadInteger("MAIN", "WIDTH", 0), 800);
    EXPECT_EQ(s.ReadInteger("MAIN", "HEIGHT", 0), 500);
}

TEST(TfrmMain, KeepsTheMinimumSize) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("q.ini"), "[MAIN]\r\nFIRSTPROGRAMRUN=0\r\nHEIGHT=10\r\nWIDTH=20\r\n");
    TRecordingMessages messages;
    TfrmMain main(dir.File("q.ini"), nullptr, &messages);
    main.FinishStartup();
    // Both stored values are below the minimum and each is raised on its own: width 20 becomes 510
    // and height 10 becomes 410.
    EXPECT_EQ(main.width(), 510);
    EXPECT_EQ(main.height(), 410);
}

TEST(TfrmMain, WindowsAreCreatedInTheirOrder) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    // The program's order; the two helper windows without settings come just before the dialog that
    // takes them at creation.
    const std::vector<std::string> canonical{
        "frmMain",       "frmGroup",  "frmChannel",    "frmChannelList", "frmTrigger",    "frmColors",
        "frmSetZoomPos", "frmIO_LPT", "frmIO_USB",     "frmHWSetup",     "frmSetup",      "AboutBox",
        "frmList",       "frmWave",   "frmDecDisplay", "frmDecI2C",      "frmPortStatus", "frmDecSPI",
        "frmDec232",     "frmDecPWM", "frmDecFreq",    "frmDecParallel", "frmMarkers",    "frmMeasurements"};
    const auto& order = f.Main->CreationOrder();
    // Only the relative order is held fixed: the full list is cut down to the windows that were
    // created, and the result must equal the real order. A window missing from the full list, or
    // one created twice, makes the two differ. When adding a window, enter its name above at its
    // place.
    std::vector<std::string> expected;
    for (const auto& name : canonical)
        if (std::find(order.begin(), order.end(), name) != order.end()) expected.push_back(name);
    EXPECT_EQ(order, expected);
    // An empty creation order would equal an empty expected list, so the comparison alone is not
    // enough. These two checks make sure that there is something to compare and that the main
    // window leads it.
    EXPECT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), "frmMain");
}

// ---------------------------------------------------------------- menus and tool bar

TEST(TfrmMain, MenusCaptionsShortcutsAndSeparators) {
    TMainFixture f;
    f.Start();
    // The Wave menu is taken out by its caption, ampersand included, so the list compares the same
    // whether or not a Wave view is active.
    auto topMenus = [&] {
        QStringList top;
        for (QAction* a : f.Main->menuBar()->actions())
            top << a->text();
        top.removeAll("W&ave"); // merged in while the Wave view is active, tested below
        return top;
    };
    EXPECT_EQ(topMenus(), (QStringList{"&File", "&Trigger", "&Go!", "&Repeat", "Re&cords", "Decoders",
                                       "T&ools", "&Setup", "&Window", "&Help"}));

    struct Item {
        const char *name, *caption, *shortcut;
    };
    for (const Item i : {Item{"Open1", "&Open...", ""},
                         Item{"Save1", "&Save", "Ctrl+S"},
                         Item{"SaveAs1", "Save &As...", ""},
                         Item{"OpenSession1", "Open Sessio&n...", ""},
                         Item{"SaveSession1", "Sa&ve Session...", "Ctrl+Shift+S"},
                         Item{"Print1", "&Print...", "Ctrl+P"},
                         Item{"PrinterSetup1", "P&rinter Setup...", ""},
                         Item{"OpenLayout1", "Open &Layout...", "Ctrl+L"},
                         Item{"SaveLayout1", "Save La&yout As...", ""},
                         Item{"BINImport", "BIN file ...", ""},
                         Item{"VCDImport", "VCD...", ""},
                         Item{"SigrokImport", "sigrok session...", ""},
                         Item{"INIExport", "&BIN + INI file ...", ""},
                         Item{"VCDExport", "&VCD file ...", ""},
                         Item{"VCDGroupsAsVectors", "Groups as vectors", ""},
                         Item{"SigrokExport", "sigrok session...", ""},
                         Item{"ImageExport", "Image...", ""},
                         Item{"Exit1", "E&xit", "Ctrl+X"},
                         Item{"Go1", "&Go!", "F9"},
                         Item{"Repeat1", "&Repeat", "Shift+F9"},
                         Item{"Stop1", "&Stop!", "F10"},
                         Item{"StopConditions1", "Stop &Conditions...", ""},
                         Item{"PreviousRecord1", "&Previous Record", "F7"},
                         Item{"NextRecord1", "&Next Record", "F8"},
                         Item{"I2CDecoder", "&I2C Decoder", ""},
                         Item{"PWMDecoder1", "&PWM Decoder", ""},
                         Item{"RS232Decoder", "&RS-232 Decoder", ""},
                         Item{"SPIDecoder", "&SPI Decoder", ""},
                         Item{"FrequencyMeasurement1", "&Frequency Measurement", ""},
                         Item{"General1", "&General...", ""},
                         Item{"Colors1", "C&olors...", ""},
                         Item{"Channel1", "&Channels...", "Ctrl+C"},
                         Item{"Hardware1", "&Hardware...", "Ctrl+H"},
                         Item{"Cascade1", "&Cascade", ""},
                         Item{"HorizontalTile1", "&Horizontal Tile", ""},
                         Item{"VerticalTile1", "&Vertical Tile", ""},
                         Item{"ArrangeIcons1", "&Arrange Icons", ""},
                         Item{"ViewPort1", "Port Values Window", "Ctrl+V"},
                         Item{"KeyboardShortcuts1", "&Keyboard Shortcuts", ""},
                         Item{"License1", "&License", ""},
                         Item{"About1", "&About", ""}}) {
        QAction* a = f.Main->Action(i.name);
        // Asserted, not merely expected, because the pointer is used on the next lines. The name
        // is added to the output since all rows share these checks.
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), i.caption) << i.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString(i.shortcut))) << i.name;
    }

    // Separators after "Save &As...", "Sa&ve Session...", "P&rinter Setup...", "Save La&yout As...",
    // "&Export Data".
    QStringList file;
    // Separators are written as "-" so that one comparison covers captions, their order and the
    // grouping. Hidden actions are left out here, unlike in the Setup and Help loops below, where
    // each action counts.
    for (QAction* a : f.Main->Menu("File1")->actions())
        if (a->isVisible()) file << (a->isSeparator() ? "-" : a->text()); // no recent files yet
    EXPECT_EQ(file,
              (QStringList{"&Open...", "&Save", "Save &As...", "-", "Open Sessio&n...", "Sa&ve Session...",
                           "-", "&Print...", "P&rinter Setup...", "-", "Open &Layout...",
                           "Save La&yout As...", "-", "&Import Data", "&Export Data", "-", "E&xit"}));
    QStringList setup, help;
    for (QAction* a : f.Main->Menu("Setup1")->actions())
        setup << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : f.Main->Menu("Help1")->actions())
        help << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(setup, (QStringList{"&General...", "C&olors...", "-", "&Channels...", "&Hardware..."}));
    EXPECT_EQ(help, (QStringList{"&Keyboard Shortcuts", "&License", "-", "&About"}));
}

TEST(TfrmMain, ToolBarButtonsHintsTagsAndPictures) {
    TMainFixture f;
    f.Start();
    struct Button {
        const char* name;
        int tag;
        const char* hint;
        int picture;
    };
    // Buttons are looked up by name, so the order of the rows is not checked. The tags do not
    // follow it either: 13 and 14 come before 12 and 11.
    for (const Button b :
         {Button{"btnOpen", 1, "Open data ...", 0}, Button{"btnSave", 2, "Save data", 1},
          Button{"btnPrint", 3, "Print screen", 2}, Button{"btnTimeBaseDec", 4, "Decrease time", 12},
          Button{"btnTimeBaseInc", 5, "Increase Time", 11}, Button{"btnStart", 6, "Start/Stop sampling", 14},
          Button{"btnLeftCursor", 7, "Wave - View cursor 1", 8},
          Button{"btnRightCursor", 8, "Wave - View cursor 2", 9},
          Button{"btnTrigCursor", 9, "Wave - View trigger cursor", 10},
          Button{"btnZoomCursor", 10, "Wave - View between cursors", 13},
          Button{"btnPrevChange", 13, "Move cursor to previous change", 19},
          Button{"btnNextChange", 14, "Move cursor to next change", 20},
          Button{"btnZoomOut", 12, "Zoom out", 3}, Button{"btnZoomIn", 11, "Zoom in", 5}}) {
        QToolButton* button = f.Button(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->property("Tag").toInt(), b.tag) << b.name;
        EXPECT_EQ(button->toolTip(), b.hint) << b.name;
        EXPECT_EQ(button->property("Picture").toInt(), b.picture) << b.name;
        // The Picture property is just a number kept on the button. The icon is checked separately
        // to show that an image was really set.
        EXPECT_FALSE(button->icon().isNull()) << b.name;
    }
    EXPECT_EQ(f.Button("btnOpen")->text(), "Open ...");
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    ASSERT_NE(timebase, nullptr);
    EXPECT_EQ(timebase->toolTip(), "Select timebase");
    EXPECT_FALSE(timebase->isEditable());
    EXPECT_TRUE(timebase->font().bold());
    auto* zoom = f.Find<QSlider>("tbZoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->toolTip(), "Select zoom");
}

TEST(TfrmMain, ZoomTrackBarIsSetWithoutItsChangeHandler) {
    TMainFixture f;
    f.Start();
    auto* zoom = f.Find<QSlider>("tbZoom");
    int changes = 0;
    // Connected before the call so that a change signal let through would be counted. The slider
    // must take its new values while the count stays at 0.
    QObject::connect(zoom, &QSlider::valueChanged, [&] { ++changes; });
    // The first argument becomes the maximum and the second the position. The three equal values
    // end up as single step, page step and tick interval.
    f.Main->SetZoomTrackBar(20, 3, 2, 2, 2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(zoom->maximum(), 20);
    EXPECT_EQ(zoom->value(), 3);
    EXPECT_EQ(zoom->singleStep(), 2);
    EXPECT_EQ(zoom->pageStep(), 2);
    EXPECT_EQ(zoom->tickInterval(), 2);
}

// ---------------------------------------------------------------- state table

struct TControls {
    // Controls fills this struct by position, so the order of the fields and the order of its
    // braced list must be changed together. Two swapped flags would still compile, as all of them
    // are bool.
    bool open, save, print, dec, inc, timebase, file, setup, trigger, help, port, decoders, go, start;
    std::string caption;
    int picture;
};

TControls Controls(TMainFixture& f) {
    auto en = [&](const char* a) { return f.Main->Action(a)->isEnabled(); };
    return {f.Button("btnOpen")->isEnabled(), f.Button("btnSave")->isEnabled(),
            f.Button("btnPrint")->isEnabled(), f.Button("btnTimeBaseDec")->isEnabled(),
            f.Button("btnTimeBaseInc")->isEnabled(), f.Find<QComboBox>("cbTimebase")->isEnabled(),
            en("File1"), en("Setup1"), en("Trigger1"), en("Help1"), en("ViewPort1"), en("Decoders1"),
            en("Go1"), f.Button("btnStart")->isEnabled(),
            // "&Go!" at design, "Go!" after a state report
            f.Main->Action("Go1")->text().remove('&').toStdString(),
            f.Button("btnStart")->property("Picture").toInt()};
}

// Idle means that everything but Go is available, with or without a device. Go1 and btnStart are
// therefore kept out of the loop and compared with goEnabled, and the two must agree with each
// other.
void ExpectIdle(TMainFixture& f, bool goEnabled) {
    const TControls c = Controls(f);
    for (bool on : {c.open, c.save, c.print, c.dec, c.inc, c.timebase, c.file, c.setup, c.trigger, c.help,
                    c.port, c.decoders})
        EXPECT_TRUE(on);
    EXPECT_EQ(c.go, goEnabled);
    EXPECT_EQ(c.start, goEnabled);
    EXPECT_EQ(c.caption, "Go!");
    // 14 is the same picture that btnStart has in the tool bar table above, so an idle window
    // shows the button as designed.
    EXPECT_EQ(c.picture, 14);
}

TEST(TfrmMain, NoDeviceKeepsGoDisabled) {
    TMainFixture f;
    f.Start("[HW]\r\nCONNECTION=0\r\nLPT_PORT=1\r\n");
    f.Poll(2);
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "HW Not Detected");
    ExpectIdle(f, false);
}

TEST(TfrmMain, DeviceAppearsWithTimingFirmware) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    // Starting with a demo device is not enough to enable Go. That takes a poll, which is why the
    // same check is made before and after it with the opposite argument.
    ExpectIdle(f, false); // before the first tick: the design state
    f.Poll();
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "FW 1.7(TA) Ready ...");
    ExpectIdle(f, true);
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    // Entries 0 to 18 are the 19 internal timebases, from 10 ns up to 10 ms, and the external
    // clock comes last at index 19. The count is asserted because the indexes below rely on it.
    ASSERT_EQ(timebase->count(), 20);
    EXPECT_EQ(timebase->itemText(0), "10.00ns");
    EXPECT_EQ(timebase->itemText(18), "10.00ms");
    EXPECT_EQ(timebase->itemText(19), "EXT. CLK");
    EXPECT_EQ(timebase->currentIndex(), 0);
    EXPECT_TRUE(f.Messages.Shown.empty());
}

TEST(TfrmMain, SampleModeFirmwareFixesTheTimebase) {
    TMainFixture f;
    // The firmware number is set through the callback handed to Start, ahead of the poll that
    // reports it. The panel shows its two hex digits as decimal numbers: 0x2F gives 2 and 15,
    // hence 2.15.
    f.Start(TMainFixture::Demo(0, true), [](TfrmMain& m) { m.Transports().Demo().Model.Firmware = 0x2F; });
    f.Poll();
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "FW 2.15(SA) Ready ...");
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    // With a single entry there is nothing to choose, so the list and both step buttons are
    // disabled, while sampling itself can still be started.
    ASSERT_EQ(timebase->count(), 1);
    EXPECT_EQ(timebase->itemText(0), "10.00ns");
    EXPECT_FALSE(timebase->isEnabled());
    EXPECT_FALSE(f.Button("btnTimeBaseDec")->isEnabled());
    EXPECT_FALSE(f.Button("btnTimeBaseInc")->isEnabled());
    EXPECT_TRUE(f.Button("btnStart")->isEnabled());
}

TEST(TfrmMain, TimebaseButtonsStopAtBothEnds) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    f.Poll();
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    // At index 0 a further decrease must leave the choice alone and not wrap to the end or clear
    // it. Index 19 is the matching limit for the increase button.
    f.Button("btnTimeBaseDec")->click();
    EXPECT_EQ(timebase->currentIndex(), 0);
    f.Button("btnTimeBaseInc")->click();
    f.Button("btnTimeBaseInc")->click();
    EXPECT_EQ(timebase->currentIndex(), 2);
    // Jumps straight to the external clock, the last entry. One step down from there leads back to
    // 10 ms at index 18, so the buttons treat it like any other entry.
    timebase->setCurrentIndex(19);
    f.Button("btnTimeBaseInc")->click();
    EXPECT_EQ(timebase->currentIndex(), 19);
    f.Button("btnTimeBaseDec")->click();
    EXPECT_EQ(timebase->currentIndex(), 18);
    // A rebuild keeps the choice.
    f.Main->Capture().RebuildTimebaseList();
    EXPECT_EQ(timebase->currentIndex(), 18);
}

// ---------------------------------------------------------------- status panels

TEST(TfrmMain, StatusPanelsAreDrawnInCursorColours) {
    TMainFixture f;
    // The design texts, which the Wave view replaces with its own as it is created.
    const TStatusBar design;
    EXPECT_EQ(design.Text(1), "Trig.:");
    EXPECT_EQ(design.Text(2), "L:");
    EXPECT_EQ(design.Text(3), "R:");
    EXPECT_EQ(design.Text(4), "dT:");
    EXPECT_EQ(design.Text(5), "");
    f.Start();
    TStatusBar* bar = f.Main->StatusBar1();
    EXPECT_EQ(bar->objectName(), "StatusBar1");
    // Where the window has the room (a narrow one gives up the room for longer texts first).
    f.Main->resize(1600, 600);
    // Covers panels 0 to 4. The widths are lower limits and not exact values, which keeps the
    // check independent of the font in use.
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(bar->PanelRect(i).width(), TStatusBar::Widths[std::size_t(i)]); // wider for a larger font

    // Count text pixels of each colour family in a panel drawn on its own.
    auto draw = [&](int panel, const std::string& text) {
        // The text is stored in the bar first, because OnDrawPanel is given just the panel number
        // and takes the text from there. Drawing into an image of its own keeps the other panels'
        // colours out of the count.
        f.Main->SetStatusText(panel, text);
        QImage image(160, 20, QImage::Format_RGB32);
        QPainter p(&image);
        bar->OnDrawPanel(p, panel, image.rect());
        // Painting is finished before the pixels are read.
        p.end();
        int red = 0, blue = 0, dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits leave out blended edge pixels. Pure red (255, 0, 0) counts, but a
                // half blend with white (255, 128, 128) does not, as its green is not below 100.
                // No pixel can fall into two families.
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    ++red;
                else if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                    ++blue;
                else if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                    ++dark;
            }
        // The results are read by index below: 0 is red, 1 is blue and 2 is dark.
        return std::array<int, 3>{red, blue, dark};
    };
    const auto trig = draw(1, "Trigger: 0 s");
    EXPECT_GT(trig[0], 10);
    EXPECT_EQ(trig[1], 0);
    // Panels 2 and 3 get the same text, so a difference in their blue pixels comes from how the
    // panel is drawn and not from what it says.
    const auto active = draw(2, "1: 12.00us");
    const auto other = draw(3, "1: 12.00us");
    EXPECT_GT(active[1], 10);
    EXPECT_GT(other[1], 10);
    EXPECT_GT(active[1], other[1]); // the active cursor's text is bold
    const auto device = draw(0, "HW Not Detected");
    EXPECT_GT(device[2], 10);
    // The counts cannot be negative, so a sum of 0 means that neither red nor blue was found.
    EXPECT_EQ(device[0] + device[1], 0);
}

TEST(TfrmMain, StatusSinkTextsAreEightBit) {
    TMainFixture f;
    f.Start();
    // Called through the base class, the way code that knows just the sink would do it, and read
    // back through the window.
    TStatusSink& sink = *f.Main;
    sink.SetStatusText(5, "Loading data ...");
    EXPECT_EQ(f.Main->StatusText(5), "Loading data ...");
    // Byte B5 is the micro sign in Latin-1 but is not valid UTF-8 on its own, so the text must be
    // converted as Latin-1 to survive. The hex escape ends before the "s", which is not a hex
    // digit.
    sink.SetStatusText(4, std::string("dT: 5 \xB5s"));
    EXPECT_EQ(f.Main->StatusText(4), QString::fromLatin1("dT: 5 \xB5s"));
    // 9 lies beyond the panels used here, 0 to 5. The call must simply have no effect, so there is
    // nothing to read back.
    sink.SetStatusText(9, "ignored");
    sink.RepaintStatus();
}

} // namespace

namespace {

TEST(TfrmMain, DemoOptionCapturesFromTheDemoDeviceForOneRun) {
    TMainFixture f;
    // The settings name the parallel port, and the callback overrides that choice for this run.
    // The two must stay apart, so that the override does not find its way into the file.
    f.Start("[HW]\r\nCONNECTION=0\r\nLPT_PORT=1\r\n", [](TfrmMain& m) { m.UseDemoDeviceForThisRun(); });
    EXPECT_TRUE(f.A().DemoDevice());
    EXPECT_TRUE(f.PollUntil([&] { return f.A().State == Ready; }));
    EXPECT_TRUE(f.Messages.Shown.empty()); // the configured port is not even tried
    // Destroying the window writes the settings, so it has to go before the file is opened for
    // checking.
    f.Main.reset();
    TSettingsFile s(f.Ini);
    // The defaults, -1 and true, differ from the expected values, so both keys must really be in
    // the file: the connection as it was configured, and the demo device switched off.
    EXPECT_EQ(s.ReadInteger("HW", "CONNECTION", -1), 0);
    EXPECT_FALSE(s.ReadBool("HW", "DEMO_DEVICE", true));
}

} // namespace
