// Text view window: controls, menus, keys, mouse, cursor colours on screen and its settings keys.
#include "listview/windows/TfrmList.h"
#include "TListFakes.h"
#include "TRecordBuilder.h"
#include "TTempDir.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "listview/TListModel.h"
#include "listview/windows/TDrawnList.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Drives a real text view window over a record of 300 samples and checks what its widgets, its
// model and its navigator show afterwards. The settings are written and opened before a window
// exists, because the window reads its view mode when it is created. Simulated keys, wheel turns,
// clicks and menu actions go in at the widgets; the tests then compare the model's scroll position
// and lines with the drawn list, and read cursor moves from the fake navigator's call log. Each
// test keeps its window in a local variable, so it is gone before the fixture closes the settings.
class FrmList : public ::testing::Test {
protected:
    FrmList() {
        TTempDir::WriteAll(Ini, "[GUI]\r\nLV_STATEVIEW=0\r\n");
        OpenSettingsFile(Ini);
        // Channel 0 toggles every 3 samples; 300 samples.
        TRecordBuilder b;
        // Low for samples 0 to 2, high for 3 to 5 and so on: 100 runs, which is the scroll range
        // the state view must report later.
        for (int i = 0; i < 100; ++i)
            b.Hold(static_cast<uint32_t>(i & 1), 3);
        b.LoadInto(Store);
        Nav.Cursors = {10, 20, 0, 0, 0};
        // The T shortcut test counts from this position.
        Rec.SetTriggerPosition(30);
    }
    // Runs before the members are destroyed, so the settings file is closed while Dir still
    // exists.
    ~FrmList() override { CloseSettingsFile(); }

    // The window gets the addresses of List and Nav and a reference to Rec, so it must not outlive
    // the fixture.
    std::unique_ptr<TfrmList> Make() {
        auto frm = std::make_unique<TfrmList>(Rec);
        frm->SetDisplayList(&List);
        frm->SetNavigator(&Nav);
        // The fixed parts only approximate the real layout, so tests read VisibleLines() instead
        // of assuming ten.
        frm->resize(520, 32 + 3 + 10 * TListModel::LineHeight +
                             30); // header, splitter handle, about ten lines, menu bar
        frm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
        // The list has its final height only once the window is laid out and shown, so the lines
        // are built again here.
        frm->RefreshList();
        return frm;
    }
    // Looks a child up by type and object name. It uses EXPECT because the ASSERT macros need a
    // function returning void; a missing control is reported by its name.
    template <class T> static T* Find(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void Trigger(QWidget* w, const char* name) { Find<QAction>(w, name)->trigger(); }

    // The order of these members matters: Ini is built from Dir, and Store refers into Rec.
    TTempDir Dir;
    std::string Ini = Dir.File("qubrix.ini");
    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TDisplayList List = MakeList({ChannelRow("CLK", 0), GroupRow("BUS", 0, 4, 3)});
    TFakeNavigator Nav;
};

TEST_F(FrmList, ControlsMenusAndSettings) {
    {
        auto frm = Make();
        EXPECT_EQ(frm->windowTitle().toStdString(), "Text View");
        // The result is dropped on purpose: the call itself checks that a control of this type and
        // name exists.
        Find<TDrawnList>(frm.get(), "lbSigNames");
        auto* lbList = Find<TDrawnList>(frm.get(), "lbList");
        Find<QWidget>(frm.get(), "sbrList");
        ASSERT_NE(frm->Menu(), nullptr);
        EXPECT_EQ(frm->Menu()->title().toStdString(), "Text View");
        std::vector<std::string> items;
        for (QAction* a : frm->Menu()->actions())
            if (!a->isSeparator()) items.push_back(a->text().toStdString());
        EXPECT_EQ(items, (std::vector<std::string>{"View Cursor 1", "View Cursor 2", "View Trigger Cursor",
                                                   "State View", "Relative Times", "State listing"}));
        EXPECT_EQ(Find<QAction>(frm.get(), "mnuViewTrigger")->shortcut(), QKeySequence(Qt::Key_T));
        EXPECT_EQ(Find<QAction>(frm.get(), "pmPlaceCursor1")->text().toStdString(), "Place Cursor 1");
        EXPECT_EQ(Find<QAction>(frm.get(), "pmPlaceCursor2")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_2));

        // Read at creation: the sample view; "Relative Times" is off and disabled there.
        auto* state = Find<QAction>(frm.get(), "mnuStateView");
        auto* relative = Find<QAction>(frm.get(), "mnuRelativeTimes");
        EXPECT_FALSE(state->isChecked());
        EXPECT_FALSE(relative->isEnabled());
        // The sample view scrolls over sample positions, the state view over runs of equal values,
        // hence 100 after the switch below.
        EXPECT_EQ(frm->Model().Scroll().Max(), Store.LastPosition());
        EXPECT_EQ(frm->Model().HeaderLines(), 2);
        // Whole division: a line cut off at the bottom does not count as visible.
        EXPECT_EQ(frm->Model().VisibleLines(), lbList->height() / lbList->RowHeight());
        EXPECT_EQ(lbList->Texts(), frm->Model().Lines());

        state->trigger();
        EXPECT_TRUE(state->isChecked());
        EXPECT_TRUE(relative->isEnabled());
        EXPECT_EQ(frm->Model().Scroll().Max(), 100);
        relative->trigger();
        EXPECT_TRUE(relative->isChecked());
        state->trigger(); // off again: the flag is kept but not shown
        EXPECT_FALSE(relative->isChecked());
        EXPECT_FALSE(relative->isEnabled());
        EXPECT_TRUE(frm->Model().RelativeTimes());
        EXPECT_EQ(TTempDir::ReadAll(Ini), "[GUI]\r\nLV_STATEVIEW=0\r\n"); // nothing written before the end
    }
    TSettingsFile s(Ini);
    // The defaults passed here are the opposite of the expected values, so a key missing from the
    // file fails the test. The window had to be destroyed first, as it writes its settings only
    // then.
    EXPECT_FALSE(s.ReadBool("GUI", "LV_STATEVIEW", true));
    EXPECT_TRUE(s.ReadBool("GUI", "LV_RELTIMES", false));
}

TEST_F(FrmList, KeysInTheLineList) {
    auto frm = Make();
    auto* lbList = Find<TDrawnList>(frm.get(), "lbList");
    const int visible = frm->Model().VisibleLines();
    // Up after End must land on a line other than the first, otherwise it would scroll instead of
    // moving the selection.
    ASSERT_GE(visible, 5);
    lbList->setFocus();
    // Down without a selection is the list's own: it selects the first line.
    QTest::keyClick(lbList, Qt::Key_Down);
    EXPECT_EQ(lbList->Selected(), 0);
    EXPECT_EQ(frm->Model().Selected(), 0);
    EXPECT_EQ(frm->Model().ScrollPosition(), 0);
    QTest::keyClick(lbList, Qt::Key_End);
    // With ten visible lines, End scrolls to ten before the last position and selects row 9; Up
    // then selects row 8 without scrolling.
    EXPECT_EQ(frm->Model().ScrollPosition(), Store.LastPosition() - visible);
    EXPECT_EQ(lbList->Selected(), visible - 1);
    QTest::keyClick(lbList, Qt::Key_Up); // not the first line: the selection moves
    EXPECT_EQ(lbList->Selected(), visible - 2);
    EXPECT_EQ(frm->Model().ScrollPosition(), Store.LastPosition() - visible);
    QTest::keyClick(lbList, Qt::Key_Home);
    EXPECT_EQ(frm->Model().ScrollPosition(), 0);
    EXPECT_EQ(lbList->Selected(), 0);
    QTest::keyClick(lbList, Qt::Key_PageDown); // the list moves its selection to the page's end
    EXPECT_EQ(lbList->Selected(), visible - 1);
    QTest::keyClick(lbList, Qt::Key_PageDown);
    // The first Page Down only reached the last visible row; the second one, starting there,
    // scrolls by a full page.
    EXPECT_EQ(frm->Model().ScrollPosition(), visible);
    EXPECT_EQ(lbList->Texts(), frm->Model().Lines());

    // Menu shortcuts of the window: T shows the trigger cursor a third down.
    QTest::keyClick(lbList, Qt::Key_T);
    // With ten visible lines this is 30 - 3 = 27, and Alt+1 then puts cursor index 0 at 27, the
    // position of the top line.
    EXPECT_EQ(frm->Model().ScrollPosition(), 30 - visible / 3);
    QTest::keyClick(lbList, Qt::Key_1, Qt::AltModifier); // nothing selected: the first line
    ASSERT_FALSE(Nav.Calls.empty());
    EXPECT_EQ(Nav.Calls.back(), "MoveCursor 0 " + std::to_string(30 - visible / 3));
}

TEST_F(FrmList, MouseWheelAndDoubleClick) {
    auto frm = Make();
    auto* lbList = Find<TDrawnList>(frm.get(), "lbList");
    // An angle delta of 120 is one wheel notch, and one notch moves the list by one line: two down
    // and one up leave it at 1.
    QWheelEvent down(QPointF(20, 20), lbList->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lbList, &down);
    QApplication::sendEvent(lbList, &down);
    EXPECT_EQ(frm->Model().ScrollPosition(), 2);
    QWheelEvent up(QPointF(20, 20), lbList->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lbList, &up);
    EXPECT_EQ(frm->Model().ScrollPosition(), 1);

    // Clicks the middle of row 2. With the list scrolled to 1, that row shows position 1 + 2 = 3.
    QTest::mouseDClick(lbList, Qt::LeftButton, Qt::NoModifier,
                       QPoint(30, 2 * lbList->RowHeight() + lbList->RowHeight() / 2));
    EXPECT_EQ(lbList->Selected(), 2);
    ASSERT_GE(Nav.Calls.size(), 2u);
    // The view is centred first and the cursor moved second; in "MoveCursor 3 3" the first number
    // is the cursor index, the second the position.
    EXPECT_EQ(Nav.Calls[Nav.Calls.size() - 2], "CenterOn 3");
    EXPECT_EQ(Nav.Calls.back(), "MoveCursor 3 3");
}

TEST_F(FrmList, CursorLinesAreDrawnInTheirColours) {
    auto frm = Make();
    auto* lbList = Find<TDrawnList>(frm.get(), "lbList");
    // Colours carry red in the lowest byte, the reverse of the usual RGB notation.
    frm->SetCursorColor(2, 0x0000FF); // red
    frm->SetCursorColor(0, 0x00FF00); // green
    // The list is at scroll position 0 in the sample view, so position 3 is row 3 and position 5
    // is row 5.
    frm->MarkCursorLine(2, 3);
    frm->MarkCursorLine(0, 5);
    frm->MarkCursorLine(1, 200);
    const QImage image = lbList->grab().toImage();
    const QColor base = lbList->palette().color(QPalette::Base);
    // A smoothed glyph's pixels blend the text colour into the background, and a thin font may leave
    // none of them pure: a pixel is of colour c when it lies well on the way from the background to c.
    const auto tinted = [&](QColor p, QColor c) {
        const int from[3] = {base.red(), base.green(), base.blue()}, to[3] = {c.red(), c.green(), c.blue()},
                  at[3] = {p.red(), p.green(), p.blue()};
        double t = -1;
        for (int k = 0; k < 3; ++k) {
            // Where background and colour agree in a channel there is no way to measure, so the
            // pixel must simply stay near that value. This rejects grey text on white when looking
            // for red.
            if (to[k] == from[k]) {
                if (std::abs(at[k] - from[k]) > 8) return false;
                continue;
            }
            // Share of the way from background to colour, which must be similar in all channels
            // that differ. On white, looking for red, the pixel (255, 128, 128) gives about 0.5
            // for green and blue and counts; (255, 200, 200) gives 0.22 and is too faint.
            const double tk = double(at[k] - from[k]) / (to[k] - from[k]);
            if (tk < 0.3 || tk > 1.05 || (t >= 0 && std::abs(tk - t) > 0.15)) return false;
            t = tk;
        }
        // Still -1 if the colour equals the background in every channel: such a colour can't be
        // told apart and never matches.
        return t >= 0;
    };
    // A font taller than a line lets the descenders of one line reach into the next: look between them
    // and the baseline.
    const int pitch = lbList->RowHeight();
    const QFontMetrics metrics(lbList->font());
    // Example: ascent 12, descent 4 and pitch 14 let a line reach 2 pixels into the next, so pixel
    // rows 2 to 11 of each line are searched.
    const int bandTop = std::max(0, metrics.ascent() + metrics.descent() - pitch);
    const int bandBottom = std::min(metrics.ascent(), pitch);
    // An empty band would make rowHas always false, and the EXPECT_FALSE checks below would pass
    // without looking at anything.
    ASSERT_LT(bandTop, bandBottom);
    const auto rowHas = [&](int row, QColor c) {
        for (int y = row * pitch + bandTop; y < row * pitch + bandBottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (tinted(image.pixelColor(x, y), c)) return true;
        return false;
    };
    EXPECT_TRUE(rowHas(3, QColor(255, 0, 0)));
    EXPECT_TRUE(rowHas(5, QColor(0, 255, 0)));
    EXPECT_FALSE(rowHas(4, QColor(255, 0, 0)));
    EXPECT_FALSE(rowHas(4, QColor(0, 255, 0)));
    EXPECT_FALSE(rowHas(2, QColor(255, 0, 0)));
}

TEST_F(FrmList, SplitterAndResizeRebuildTheLines) {
    auto frm = Make();
    auto* splitter = Find<QSplitter>(frm.get(), "Splitter1");
    const int before = frm->Model().VisibleLines();
    // The second pane gets whatever the first leaves, so the total stays the same and the line
    // list shrinks as the header grows.
    splitter->setSizes({64, splitter->sizes()[0] + splitter->sizes()[1] - 64});
    QApplication::processEvents();
    EXPECT_EQ(frm->Model().HeaderLines(), 2); // four lines of room, two rows
    EXPECT_LT(frm->Model().VisibleLines(), before);
    frm->resize(520, 500);
    QApplication::processEvents();
    EXPECT_EQ(frm->Model().VisibleLines(),
              Find<TDrawnList>(frm.get(), "lbList")->height() / TListModel::LineHeight);
    EXPECT_GT(frm->Model().VisibleLines(), before);
}

} // namespace
