// Sessions at the main window: saved by its shortcut, everything changed, opened from the File menu's keys,
// and the window shows again what it showed; damaged sessions change nothing; the last one comes back at
// start.
#include "TMainFixture.h"
#include "TZipBuilder.h"
#include "app/windows/TMainWindows.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "display/TViewModel.h"
#include "display/windows/TFindBar.h"
#include "display/windows/TLogDisplay.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TfrmWave.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

// What a person sees of the session's parts.
struct TSeen {
    QImage Picture;                 // the waveforms with rows, decoder rows, cursors and markers
    std::vector<std::string> Names; // the name column
    QStringList Status;             // the panels with the cursors' places and distances
    int Zoom = 0;                   // the zoom slider
    bool TextView = false, Results = false, FindBar = false;
    QString FindValue;
    bool operator==(const TSeen&) const = default;
};

class SessionWindow : public ::testing::Test {
protected:
    TMainFixture f;
    std::string Session = f.Dir.File("work.qbs");

    void Start(const std::string& extra = "") {
        f.Start(TMainFixture::Demo(0, true) + extra);
        f.Poll();
        f.Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.Main.get()));
        f.Main->FileDialog = [this](TFileDialogKind kind, const std::string&) -> std::optional<std::string> {
            Dialogs.push_back(kind);
            return Session;
        };
    }
    TMainWindows& W() { return f.Main->Windows(); }
    TViewModel& View() { return W().Wave->Model(); }
    QWindow* Window() { return f.Main->windowHandle(); }
    TLogDisplay* Display() { return W().Wave->LogPanel()->Display(); }
    // A place on the waveforms, x as a share of their width.
    QPoint At(double x) {
        return Display()->mapTo(f.Main.get(), QPoint(int(Display()->width() * x), Display()->height() / 4));
    }
    void Go() {
        f.Trigger("Go1");
        ASSERT_TRUE(f.PollUntil(
            [&] { return f.A().State == Ready && f.Main->CommandStates().CommandsEnabled; }, 400));
    }
    // A decoder from its menu item, its dialog taken as it stands.
    void Decode(const char* item) {
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        f.Trigger(item);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Window(), key, mods); }
    void PointAndKey(double x, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseMove(Window(), At(x));
        Key(key, mods);
    }
    void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    TSeen Seen() {
        Settle();
        TSeen s;
        s.Picture = Display()->Picture();
        s.Names = W().Wave->NameTexts();
        for (int p = 0; p <= 4; ++p)
            s.Status << f.Main->StatusText(p);
        s.Zoom = f.Main->findChild<QSlider*>("tbZoom")->value();
        s.TextView = !W().ListSub->isHidden();
        s.Results = !W().DecDisplay->isHidden();
        s.FindBar = !W().Wave->FindBar()->isHidden();
        s.FindValue = W().Wave->FindBar()->findChild<QLineEdit*>("edFindValue")->text();
        return s;
    }
    // File > Open Session with two clicks: the menu bar's File, then the item.
    void OpenSessionFromMenu() {
        QMenuBar* bar = f.Main->menuBar();
        QMenu* file = f.Main->Menu("File1");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(file->isVisible());
        QTest::mouseClick(file, Qt::LeftButton, {},
                          file->actionGeometry(f.Main->Action("OpenSession1")).center());
        Settle();
        // The offscreen platform gives the keyboard back to no window once the menu is gone.
        f.Main->windowHandle()->requestActivate();
        (void)QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == f.Main->windowHandle(); });
    }
    std::vector<TFileDialogKind> Dialogs;
};

TEST_F(SessionWindow, SavedChangedAndOpenedShowsWhatItShowed) {
    Start();
    Go();
    Decode("I2CDecoder");
    Decode("SPIDecoder");
    PointAndKey(0.5, Qt::Key_I);
    PointAndKey(0.5, Qt::Key_I);
    PointAndKey(0.3, Qt::Key_1, Qt::AltModifier);
    PointAndKey(0.7, Qt::Key_2, Qt::AltModifier);
    PointAndKey(0.4, Qt::Key_M);
    PointAndKey(0.6, Qt::Key_M);
    // A search of the find bar, left open.
    Key(Qt::Key_F, Qt::ControlModifier);
    QLineEdit* value = W().Wave->FindBar()->findChild<QLineEdit*>("edFindValue");
    QTest::keyClicks(value, "3");
    QTest::keyClick(value, Qt::Key_Return);
    W().ListSub->close();
    const TSeen before = Seen();
    ASSERT_EQ(f.Main->Windows().Wave->Model().Record().Markers().Count(), 2);
    ASSERT_TRUE(before.Results);
    ASSERT_TRUE(before.FindBar);
    ASSERT_FALSE(before.TextView);
    const auto names = before.Names;
    ASSERT_TRUE(std::find(names.begin(), names.end(), "I2C 10/9") != names.end());

    QTest::mouseMove(Window(), At(0.5));
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Dialogs, std::vector<TFileDialogKind>{TFileDialogKind::SaveSession});
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_NE(f.Main->Caption().find("work.qbs"), std::string::npos);

    // Everything changed: a new record, its rows gone, the view, cursors, markers and windows.
    Go();
    PointAndKey(0.5, Qt::Key_O);
    PointAndKey(0.2, Qt::Key_1, Qt::AltModifier);
    PointAndKey(0.1, Qt::Key_M);
    W().ListSub->show();
    W().DecDisplay->hide();
    W().Wave->FindBar()->findChild<QPushButton*>("btnFindClose")->click();
    ASSERT_FALSE(Seen() == before);

    OpenSessionFromMenu();
    EXPECT_EQ(Dialogs.back(), TFileDialogKind::OpenSession);
    EXPECT_TRUE(f.Messages.Shown.empty()) << f.Messages.Shown.front().Text;
    const TSeen after = Seen();
    EXPECT_EQ(after.Names, before.Names);
    EXPECT_EQ(after.Status, before.Status);
    EXPECT_EQ(after.Zoom, before.Zoom);
    EXPECT_EQ(after.TextView, before.TextView);
    EXPECT_EQ(after.Results, before.Results);
    EXPECT_EQ(after.FindBar, before.FindBar);
    EXPECT_EQ(after.FindValue, "3");
    EXPECT_TRUE(after.Picture == before.Picture) << "the waveforms look different";
    EXPECT_EQ(View().Record().Markers().Count(), 2);
}

TEST_F(SessionWindow, DamagedSessionsChangeNothingAndPartsLeftOutAreSaid) {
    Start();
    Go();
    Decode("I2CDecoder");
    const TSeen before = Seen();
    TTempDir::WriteAll(Session, "PK\3\4 not really");
    OpenSessionFromMenu();
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "Open File Error");
    EXPECT_NE(f.Messages.Shown[0].Text.find("not a Qubrix session"), std::string::npos);
    EXPECT_TRUE(Seen() == before);
    EXPECT_EQ(TTempDir::ReadAll(Session), "PK\3\4 not really") << "nothing is overwritten";

    // A session naming a decoder this program does not have: the rest comes back, the user is told.
    f.Messages.Shown.clear();
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(f.Messages.Shown.empty());
    std::string text = "[session]\nversion=1\n[decoder 1]\ndecoder=i2c\nCHANNEL_SDA=10\nCHANNEL_SCL=9\n"
                       "[decoder 2]\ndecoder=can\n[view]\nzoom=100\n";
    WriteZip(Session, {{"session.ini", text}, {"record.alg", ZipEntry(Session, "record.alg")}});
    Go();
    OpenSessionFromMenu();
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "Open session");
    EXPECT_NE(f.Messages.Shown[0].Text.find("decoder 2: unknown decoder 'can'"), std::string::npos);
    const auto names = Seen().Names;
    EXPECT_TRUE(std::find(names.begin(), names.end(), "I2C 10/9") != names.end());
}

TEST_F(SessionWindow, TheLastSessionComesBackAtStartWhenChosen) {
    Start();
    Go();
    Decode("I2CDecoder");
    PointAndKey(0.5, Qt::Key_I);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    const TSeen saved = Seen();
    f.Main.reset();
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        TMainFixture g;
        g.Start("LASTSESSION=" + Session + "\r\n" + TMainFixture::Demo(0, true) +
                "[SETUP]\r\nOPENLASTSESSION=" + (chosen ? "1" : "0") + "\r\n");
        g.Main->RestoreLastSession();
        EXPECT_EQ(g.Main->Caption().find("work.qbs") != std::string::npos, chosen);
        const auto names = g.Main->Windows().Wave->NameTexts();
        EXPECT_EQ(std::find(names.begin(), names.end(), "I2C 10/9") != names.end(), chosen);
        EXPECT_TRUE(g.Messages.Shown.empty());
    }
}

} // namespace
