// The main window's shell: the complete settings file, help, about box, hardware dialog and child windows.
#include "TMainFixture.h"

#include "app/windows/TAboutBox.h"
#include "app/windows/TMainWindows.h"
#include "app/windows/TQtFileDialog.h"
#include "app/windows/TfrmHelp.h"
#include "core/uINIfile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {

// How many times a file in the watched folder was replaced by a rename onto the name. The moves away
// from the temporary names are watched too: the kernel folds identical events in a row into one.
class TRenameCounter {
public:
    // Non-blocking, so that the read in Count returns an error once the queue is empty instead of
    // waiting for the next event. If the call fails, FFd stays negative and no watch is added,
    // which a test has to check through Ok.
    explicit TRenameCounter(const std::string& folder) : FFd(inotify_init1(IN_NONBLOCK)) {
        if (FFd >= 0) inotify_add_watch(FFd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~TRenameCounter() {
        if (FFd >= 0) close(FFd);
    }
    // The object owns its descriptor; a copy would close the same number a second time.
    TRenameCounter(const TRenameCounter&) = delete;
    TRenameCounter& operator=(const TRenameCounter&) = delete;
    [[nodiscard]] bool Ok() const { return FFd >= 0; }
    // Empties the event queue, so a second call counts only the renames since the first. Events
    // for other names, and moves away from a name, are read and dropped.
    int Count(const std::string& name) {
        // One read can deliver many records back to back, hence the inner loop; the alignment is
        // the one the record type asks for.
        alignas(inotify_event) char buffer[16384];
        int n = 0;
        for (ssize_t len; (len = read(FFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < len;) {
                // Copied out because the records lie in a plain char buffer. The name follows the
                // header, padded with zero bytes, so building a string from the pointer stops at
                // the right place.
                inotify_event e;
                std::memcpy(&e, buffer + at, sizeof e);
                if ((e.mask & IN_MOVED_TO) && e.len > 0 && name == std::string(buffer + at + sizeof e)) ++n;
                // The step must include the padding, which e.len already counts: "qubrix.ini"
                // needs 11 bytes with its zero and is padded to 16, so with the 16-byte header the
                // next record starts 32 bytes on.
                at += static_cast<ssize_t>(sizeof e + e.len);
            }
        return n;
    }

private:
    int FFd;
};

// However many parts of the program store settings at exit, the file may be replaced only once,
// and lines the program doesn't know must survive.
TEST(MainShell, ExitReplacesTheSettingsFileOnce) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    TRecordingMessages messages;
    TTempDir::WriteAll(ini, "[MAIN]\r\nFIRSTPROGRAMRUN=0\r\n; a note of the user\r\n");
    auto main = std::make_unique<TfrmMain>(ini, nullptr, &messages);
    main->FinishStartup();
    // Created after startup, so that only the writes at exit are counted.
    TRenameCounter renames(dir.Path());
    ASSERT_TRUE(renames.Ok());
    // Destroying the window is the exit under test; the count and the file contents mean nothing
    // before it.
    main.reset();
    EXPECT_EQ(renames.Count("qubrix.ini"), 1);
    const std::string text = TTempDir::ReadAll(ini);
    // The comment line was in the file from the start, while the two sections below were not and
    // must have been added at exit.
    EXPECT_NE(text.find("; a note of the user\r\n"), std::string::npos);
    EXPECT_NE(text.find("[HW]\r\n"), std::string::npos);
    EXPECT_NE(text.find("[DEC_FREQ]\r\n"), std::string::npos);
}

// No settings file is written beforehand, which is what makes this a first run.
TEST(MainShell, FirstRunWritesEveryKeyAtExit) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    TRecordingMessages messages;
    {
        // The inner scope ends the window's life, and with it the saving, before the file is read
        // below.
        TfrmMain main(ini, nullptr, &messages);
        // Queued before FinishStartup because a modal dialog opened there holds up that call; the
        // timer fires inside the dialog's own event loop and closes it.
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        main.FinishStartup();
    }
    const TSettingsFile s(ini);
    struct Key {
        const char *section, *key;
    };
    std::vector<Key> keys{{"MAIN", "FIRSTPROGRAMRUN"}, {"MAIN", "HEIGHT"},   {"MAIN", "WIDTH"},
                          {"MAIN", "FWINDOWSTATEMAX"}, {"HW", "CONNECTION"}, {"HW", "FALLING_EDGE"},
                          {"HW", "SUBVERSION"},        {"HW", "FREQUENCY"},  {"HW", "EPP_MODE"},
                          {"HW", "DIRECTIO"},          {"HW", "LPT_PORT"},   {"HW", "USB_AUTODETECT"},
                          {"HW", "USB_DESCRIPTION"}};
    for (const char* k :
         {"SAVELAYOUTWFILE", "LOADLAYOUTWFILE", "CONFIRMBEFORE", "SHOWGRID", "MOUSEWHEELSCROLLS"})
        keys.push_back({"SETUP", k});
    keys.push_back({"GUI", "SIGNAL_COLOR"});
    for (const char* k : {"BACKGROUND_COLOR", "GROUP_COLOR", "SCALE_COLOR", "GRID_COLOR", "CURSOR0_COLOR",
                          "CURSOR1_COLOR", "CURSOR2_COLOR", "CURSOR3_COLOR", "CURSOR4_COLOR"})
        keys.push_back({"GUI", k});
    keys.push_back({"GUI", "LV_STATEVIEW"});
    keys.push_back({"GUI", "LV_RELTIMES"});
    for (const char* k : {"CHANNEL_SDA", "INVERT_SDA", "CHANNEL_SCL", "INVERT_SCL", "DEC_FULL_RANGE"})
        keys.push_back({"DEC_I2C", k});
    for (const char* k :
         {"CHANNEL_MOSI", "INVERT_MOSI", "CHANNEL_MISO", "INVERT_MISO", "CHANNEL_SCK", "INVERT_SCK",
          "CHANNEL_SS", "INVERT_SS", "IGNORE_SS", "SPI_MODE", "BIT_ORDER", "DEC_FULL_RANGE"})
        keys.push_back({"DEC_SPI", k});
    for (const char* k :
         {"CHANNEL", "INVERTED", "BAUDRATE", "PARITY", "STOPBITS", "DATABITS", "BURSTDIV", "DEC_FULL_RANGE"})
        keys.push_back({"DEC_232", k});
    for (const char* k :
         {"CHANNEL", "INVERTED", "BIT_ORDER", "THRESHOLD_HI", "THRESHOLD_LO", "SWAPLOG", "DEC_FULL_RANGE"})
        keys.push_back({"DEC_PWM", k});
    for (const char* k : {"CHANNEL", "DEC_FULL_RANGE"})
        keys.push_back({"DEC_FREQ", k});
    for (const char* k : {"HISTORY_MB", "STOP_TEXT", "STOP_REGEX", "STOP_BYTES", "STOP_FAULT", "STOP_FIND",
                          "STOP_RECORDS", "STOP_SECONDS"})
        keys.push_back({"REPEAT", k});
    // The default can't be confused with a stored value, so a key that is present but empty still
    // passes.
    for (const Key& k : keys)
        EXPECT_NE(s.ReadString(k.section, k.key, "<missing>"), "<missing>") << k.section << "/" << k.key;
    // The first run has marked itself as done, so the next start is an ordinary one.
    EXPECT_EQ(s.ReadString("MAIN", "FIRSTPROGRAMRUN", ""), "0");

    // Sections appear in the order of their first write: the windows in reverse order of creation, then
    // the main window, then the controller it frees, then the repeat's conditions.
    std::vector<std::string> sections;
    const std::string text = TTempDir::ReadAll(ini);
    // The first match is the bracket itself, later ones the line break before it, so a bracket
    // inside a value isn't taken for a section. In "[A]\r\nx=1\r\n[B]" the matches are 0 and 9,
    // open becomes 0 and 10, and both cuts are 3 characters long.
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find("\n[", at + 1)) {
        const std::size_t open = text[at] == '[' ? at : at + 1;
        sections.push_back(text.substr(open, text.find(']', open) - open + 1));
    }
    // Compared as a whole: an added section, or a change in the order the windows are destroyed,
    // fails here.
    EXPECT_EQ(sections,
              (std::vector<std::string>{"[DEC_PARALLEL]", "[DEC_FREQ]", "[DEC_PWM]", "[DEC_232]", "[DEC_SPI]",
                                        "[DEC_I2C]", "[GUI]", "[SETUP]", "[MAIN]", "[HW]", "[REPEAT]"}));
}

TEST(MainShell, EveryDialogCommandOpensItsWindowModally) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    struct Command {
        const char *action, *window;
    };
    for (const Command c :
         {Command{"Trigger1", "frmTrigger"}, Command{"I2CDecoder", "frmDecI2C"},
          Command{"PWMDecoder1", "frmDecPWM"}, Command{"RS232Decoder", "frmDec232"},
          Command{"SPIDecoder", "frmDecSPI"}, Command{"FrequencyMeasurement1", "frmDecFreq"},
          Command{"General1", "frmSetup"}, Command{"Colors1", "frmColors"}, Command{"Channel1", "frmChannel"},
          Command{"Hardware1", "frmHWSetup"}, Command{"About1", "AboutBox"}}) {
        // Fresh for each command, so one that opens nothing leaves it empty and fails the
        // comparison.
        std::string shown;
        // Has to be queued before the trigger, which returns only after the dialog has been
        // closed.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                shown = m->objectName().toStdString();
                m->close();
            }
        });
        f.Main->Action(c.action)->trigger();
        EXPECT_EQ(shown, c.window) << c.action;
    }
    EXPECT_TRUE(f.A().PollTimerEnabled); // back after the hardware dialog
}

// Label and pattern come in pairs split by bars. A label that already shows its pattern is kept as
// it is; otherwise the pattern is appended in parentheses, with spaces for the semicolons.
TEST(MainShell, FileDialogFilters) {
    EXPECT_EQ(TQtFileDialog::QtFilter("Logic Analyzer Data (*.alg)|*.alg|All files (*.*)|*.*"),
              "Logic Analyzer Data (*.alg);;All files (*.*)");
    EXPECT_EQ(TQtFileDialog::QtFilter("Plain|*.txt;*.log"), "Plain (*.txt *.log)");
    EXPECT_EQ(TQtFileDialog::QtFilter(""), "");
}

TEST(MainShell, HelpTopics) {
    TMainFixture f;
    f.Start();
    f.Trigger("KeyboardShortcuts1");
    // The same window serves every topic, so this pointer stays in use for the checks after each
    // switch.
    TfrmHelp* help = f.Main->Help();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Topic(), "KeyboardShortcuts");
    const QString shortcuts = help->Browser()->toPlainText();
    for (const char* key : {"Ctrl+S", "Ctrl+P", "Ctrl+L", "Ctrl+X", "Ctrl+C", "Ctrl+H", "Ctrl+V", "Alt+1"})
        EXPECT_TRUE(shortcuts.contains(key)) << key;
    EXPECT_TRUE(shortcuts.contains("File > Save"));
    f.Trigger("License1");
    EXPECT_EQ(help->Topic(), "GNUGPL");
    EXPECT_TRUE(help->Browser()->toPlainText().contains("GNU General Public License"));
    // A link between the topics stays inside the window.
    emit help->Browser()->anchorClicked(QUrl("#KeyboardShortcuts"));
    EXPECT_EQ(help->Topic(), "KeyboardShortcuts");
}

TEST(MainShell, AboutBoxVersionAnimationAndLink) {
    TMainFixture f;
    f.Start();
    TAboutBox* about = f.Main->AboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About");
    auto* version = about->findChild<QLabel*>("Version");
    ASSERT_NE(version, nullptr);
    // Called directly, without showing the box: activation alone must fill in the version and
    // start the animation.
    about->FormActivate();
    EXPECT_EQ(version->text(), "Version 1024d 0.6.6 (FW1.7, 2.2)");
    EXPECT_TRUE(about->Animating());
    // Eight ticks reach the second picture, while the single tick further down still shows the
    // first: a picture lasts longer than one tick.
    for (int i = 0; i < 8; ++i)
        about->TimerTick();
    EXPECT_EQ(about->ShownFrame(), 1);
    about->FormDeactivate();
    EXPECT_FALSE(about->Animating());
    about->FormActivate(); // starts over at the first picture
    EXPECT_EQ(about->ShownFrame(), 0);
    about->TimerTick();
    EXPECT_EQ(about->ShownFrame(), 0);

    const auto frames = TAboutBox::DrawFrames();
    EXPECT_EQ(frames.size(), 16u);
    EXPECT_EQ(frames[0].size(), QSize(32, 32));
    // Compared as images, whose equality looks at the pixels; two equal pictures would make the
    // animation appear to stand still.
    EXPECT_NE(frames[0].toImage(), frames[1].toImage());

    QString opened;
    // Takes the place of the real opener, so the address is recorded and can be compared.
    about->OpenUrl = [&](const QString& url) { opened = url; };
    auto* link = about->findChild<QLabel*>("lbLink");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(TAboutBox::WebPage);
    EXPECT_EQ(opened, TAboutBox::WebPage);

    // "&About" shows it modally.
    bool modal = false;
    // Comparing the pointer proves that the menu shows this same box, and accepting it lets the
    // Trigger below return.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == about;
        about->accept();
    });
    f.Trigger("About1");
    EXPECT_TRUE(modal);
}

TEST(MainShell, HardwareDialogStopsThePollTimer) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    f.Poll();
    // Starts with the failing value, so the test also fails if no dialog ever opens.
    bool pollingDuringDialog = true;
    QTimer::singleShot(0, [&] {
        pollingDuringDialog = f.A().PollTimerEnabled;
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    f.Trigger("Hardware1");
    EXPECT_FALSE(pollingDuringDialog);
    EXPECT_TRUE(f.A().PollTimerEnabled);
}

TEST(MainShell, HardwareOkRebuildsTheTimebaseList) {
    TMainFixture f;
    // The extra line lands in the [HW] section because the text from Demo ends inside it.
    f.Start(TMainFixture::Demo(0, true) + "SUBVERSION=0\r\n");
    f.Poll();
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Leaves only this lambda, not the test; the checks after the trigger still run.
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("edFreq")->setText("40");
        dialog->findChild<QPushButton*>("btnOK")->click();
        if (dialog->isVisible()) dialog->close(); // refused: no hang, the checks below fail
    });
    f.Trigger("Hardware1");
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    ASSERT_EQ(timebase->count(), 20);
    // The list starts with the shortest period: 40 MHz gives 1/40 us, which is 25 ns.
    EXPECT_EQ(timebase->itemText(0), "25.00ns");
    EXPECT_TRUE(f.A().PollTimerEnabled);
    // The text after the check is evaluated only on failure, so front is never called on an empty
    // list.
    EXPECT_TRUE(f.Messages.Texts().empty()) << f.Messages.Texts().front();
}

TEST(MainShell, PortValuesWindowToggles) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    // The window exists from startup, hidden; the command only switches its visibility, and the
    // item's check mark has to follow.
    QWidget* port = f.Main->findChild<QWidget*>("frmPortStatus");
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(port->isVisible());
    f.Trigger("ViewPort1");
    EXPECT_TRUE(port->isVisible());
    EXPECT_TRUE(f.Main->Action("ViewPort1")->isChecked());
    f.Trigger("ViewPort1");
    EXPECT_FALSE(port->isVisible());
    EXPECT_FALSE(f.Main->Action("ViewPort1")->isChecked());
}

TEST(MainShell, WaveMenuFollowsTheActiveChildAndTheWindowsCanBeArranged) {
    TMainFixture f;
    f.Start();
    TMainWindows& w = f.Main->Windows();
    ASSERT_NE(w.WaveSub, nullptr);
    // Looks through the menu bar anew on each call, since the menu comes and goes with the active
    // child. The ampersand is part of the stored title and marks the shortcut letter.
    auto hasWave = [&] {
        for (QAction* a : f.Main->menuBar()->actions())
            if (a->text() == "W&ave") return true;
        return false;
    };
    f.Main->MdiArea()->setActiveSubWindow(w.WaveSub);
    EXPECT_TRUE(w.WaveSub->isMaximized());
    EXPECT_TRUE(hasWave());
    // The list window may be absent; the arranging and the window list are then not tested.
    if (w.ListSub) {
        f.Main->MdiArea()->setActiveSubWindow(w.ListSub);
        EXPECT_FALSE(hasWave());
        f.Trigger("HorizontalTile1");
        EXPECT_EQ(w.WaveSub->width(), w.ListSub->width());
        EXPECT_FALSE(w.WaveSub->geometry().intersects(w.ListSub->geometry()));
        EXPECT_EQ(w.WaveSub->x(), w.ListSub->x()); // one above the other
        f.Trigger("VerticalTile1");
        EXPECT_EQ(w.WaveSub->height(), w.ListSub->height());
        EXPECT_FALSE(w.WaveSub->geometry().intersects(w.ListSub->geometry()));
        EXPECT_EQ(w.WaveSub->y(), w.ListSub->y()); // side by side
        // These two only have to run; no resulting position is checked.
        f.Trigger("Cascade1");
        f.Trigger("ArrangeIcons1");
        // The Window menu lists the child windows.
        QMenu* menu = f.Main->Menu("Window1");
        // Stands in for opening the menu, so that whatever updates the entries at that moment has
        // run.
        emit menu->aboutToShow();
        QStringList entries;
        // An action without the property yields an invalid value, which reads as false, so the
        // menu's ordinary commands drop out and one entry per child window remains.
        for (QAction* a : menu->actions())
            if (a->property("WindowEntry").toBool() && !a->isSeparator()) entries << a->text();
        EXPECT_EQ(entries.size(), 2);
    }
}

} // namespace
