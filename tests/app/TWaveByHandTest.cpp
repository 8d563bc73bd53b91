// The Wave view of the running program used by hand: mouse, keys, wheel, tiling, dialogs and the docks
// beside it sent as input events to the windows, checked by what the screen, the status bar and the view
// show.
#include "TMainFixture.h"

#include "app/windows/TMainWindows.h"
#include "app/windows/TStatusBar.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "dialogs/windows/TfrmChannel.h"
#include "display/TViewModel.h"
#include "display/windows/TCursor.h"
#include "display/windows/TLogDisplay.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TWOwnrScrllBar.h"
#include "display/windows/TfrmMarkers.h"
#include "display/windows/TfrmMeasurements.h"
#include "display/windows/TfrmWave.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace {

void Settle() {
    TMainFixture::Settle();
}

class WaveByHand : public ::testing::Test {
protected:
    TMainFixture f;

    void StartWithCapture() {
        f.Start(TMainFixture::Demo(0, true));
        f.Poll();
        Settle();
        f.CaptureByButton();
    }
    TfrmWave& Wave() { return *f.Main->Windows().Wave; }
    TViewModel& View() { return Wave().Model(); }
    TLogDisplay* Display() { return Wave().LogPanel()->Display(); }
    QWindow* Window() { return f.Main->windowHandle(); }
    // A point of the waveform area in the main window's coordinates.
    QPoint At(int x, int y) { return Display()->mapTo(f.Main.get(), QPoint(x, y)); }
    QPoint Middle() { return QPoint(Display()->width() / 2, Display()->height() / 3); }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(Window(), b, {}, At(p.x(), p.y()));
    }
    void Move(QPoint p) { QTest::mouseMove(Window(), At(p.x(), p.y())); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(Window(), b, {}, At(p.x(), p.y()));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Window(), key, mods); }
    // What the screen shows of a widget: the window's flushed picture, not a fresh painting.
    QImage OnScreen(QWidget* w) {
        const QImage screen = Window()->screen()->grabWindow(f.Main->winId()).toImage();
        const QRect r(w->mapTo(f.Main.get(), QPoint(0, 0)), w->size());
        return screen.copy(r).convertToFormat(QImage::Format_RGB32);
    }
    QImage Fresh(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Zoomed in around the middle, focus in the waveform area.
    void ZoomIn(int times) {
        Move(Middle());
        for (int i = 0; i < times; ++i)
            Key(Qt::Key_I);
        Settle();
    }
    // Runs the modal dialog the next action opens: handle gets the dialog; returns its object name.
    std::string WithDialog(const std::function<void()>& open, const std::function<void(QWidget*)>& handle) {
        std::string shown;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !shown.empty()) return;
            shown = m->objectName().toStdString();
            handle(m);
            if (m->isVisible()) m->close();
        });
        watch.start();
        open();
        Settle();
        return shown;
    }
    void ClickOK(QWidget* dialog, const char* name = "btnOK") {
        auto* ok = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    static int CountColour(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
        return n;
    }
};

TEST_F(WaveByHand, LeftDragPansUntilTheRelease) {
    StartWithCapture();
    ZoomIn(4);
    auto* label = Wave().findChild<QLabel*>("InfoLabel");
    const QPoint start = Middle();
    Move(start);
    Press(start);
    const int64_t before = View().Position();
    Move(start + QPoint(-60, 0));
    Move(start + QPoint(-120, 0));
    const int64_t dragged = View().Position();
    EXPECT_GT(dragged, before) << "the view follows the pointer while the button is held";
    Release(start + QPoint(-120, 0));
    Move(start + QPoint(-200, 0));
    Move(start + QPoint(-260, 0));
    EXPECT_EQ(View().Position(), dragged) << "no panning without a button";
    EXPECT_NE(label->text(), "Moving the waveforms left/right");
    EXPECT_TRUE(Wave().LogPanel()->CursorMarker(3)->isVisible());
}

TEST_F(WaveByHand, UserCursorIsGrabbedBesideItsLine) {
    StartWithCapture();
    ZoomIn(2);
    const int64_t s = View().Position() + RoundHalfEven(View().Viewport().VisibleSpan() / 3);
    View().MoveCursor(0, s);
    Settle();
    const int64_t position = View().Position();
    for (const int beside : {-2, 2}) {
        const int64_t was = View().CursorSample(0);
        const int line = View().Viewport().SampleToPixel(was) + 5; // the marker's line in the panel
        const QPoint p(line + beside, Display()->height() / 2);
        Move(p);
        Press(p);
        Move(p + QPoint(40, 0));
        Release(p + QPoint(40, 0));
        Settle();
        EXPECT_EQ(View().Position(), position)
            << beside << " pixels beside the cursor drags it, not the view";
        EXPECT_GT(View().CursorSample(0), was) << beside;
    }
}

TEST_F(WaveByHand, EveryArrangementEndsWithACompletePicture) {
    StartWithCapture();
    QMdiSubWindow* sub = f.Main->Windows().WaveSub;
    struct Step {
        const char* Action;
        QSize Main;
    };
    for (const Step step : {Step{"HorizontalTile1", {900, 600}}, Step{"VerticalTile1", {900, 600}},
                            Step{"Cascade1", {900, 600}}, Step{"HorizontalTile1", {1200, 800}},
                            Step{"VerticalTile1", {1200, 800}}}) {
        f.Main->resize(step.Main);
        Settle();
        f.Main->Action(step.Action)->trigger();
        Settle();
        SCOPED_TRACE(std::string(step.Action) + " at " + std::to_string(step.Main.width()));
        // The screen shows the picture a fresh painting gives, over the whole area.
        QWidget* area = Wave().LogPanel();
        const QImage shown = OnScreen(area);
        const QImage fresh = Fresh(area);
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh) << "stale or unpainted parts of the waveform area";
        // The name rows stand level with the waveform rows.
        auto* names = Wave().sgSigNames();
        EXPECT_EQ(names->rowHeight(0), View().Renderer().RowHeight());
        // The whole Wave window fits inside its frame, the scroll bar's ends included.
        const QRect inside = sub->contentsRect();
        auto* bar = Wave().Scrollbar();
        const QRect barRect(bar->mapTo(sub, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(inside.contains(barRect)) << "scroll bar outside the sub-window";
        const QRect label(Wave().findChild<QLabel*>("InfoLabel")->mapTo(sub, QPoint(0, 0)),
                          Wave().findChild<QLabel*>("InfoLabel")->size());
        EXPECT_TRUE(inside.contains(label)) << "Position line outside the sub-window";
    }
    // Restore after maximize: the same complete picture.
    sub->showMaximized();
    Settle();
    sub->showNormal();
    Settle();
    EXPECT_TRUE(OnScreen(Wave().LogPanel()) == Fresh(Wave().LogPanel()));
}

TEST_F(WaveByHand, TilesShareTheAreaWithoutCoveringEachOther) {
    StartWithCapture();
    QMdiArea* area = f.Main->MdiArea();
    for (const QSize size : {QSize(900, 600), QSize(1200, 800), QSize(700, 500)}) {
        f.Main->resize(size);
        Settle();
        for (const char* tile : {"HorizontalTile1", "VerticalTile1"}) {
            f.Main->Action(tile)->trigger();
            Settle();
            SCOPED_TRACE(std::string(tile) + " at " + std::to_string(size.width()));
            std::vector<QRect> shown;
            for (QMdiSubWindow* w : area->subWindowList())
                if (w->isVisible()) {
                    shown.push_back(w->geometry());
                    // Every window at least at its own minimum: its controls are all there.
                    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
                    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
                }
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_FALSE(shown[0].intersects(shown[1])) << "one window lies under the other";
            for (const QRect& r : shown)
                EXPECT_TRUE(QRect(QPoint(0, 0), area->viewport()->size()).contains(r))
                    << "a window reaches out of the area: " << r.x() << "," << r.y() << " " << r.width()
                    << "x" << r.height() << " in " << area->viewport()->width() << "x"
                    << area->viewport()->height();
        }
    }
}

TEST_F(WaveByHand, GeneralSetupTakesEffectAtOnce) {
    StartWithCapture();
    ZoomIn(3);
    const QRgb grid = qRgb(0x44, 0x44, 0x44);
    ASSERT_GT(CountColour(OnScreen(Display()), grid), 0) << "the grid shows at first";

    auto setup = [&](const char* control) {
        return WithDialog([&] { f.Main->Action("General1")->trigger(); },
                          [&](QWidget* d) {
                              // On the box, where a person clicks: a check box's empty right part takes no
                              // click.
                              auto* b = d->findChild<QAbstractButton*>(control);
                              QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
                              ClickOK(d);
                          });
    };
    EXPECT_EQ(setup("cbShowGrid"), "frmSetup");
    EXPECT_EQ(CountColour(OnScreen(Display()), grid), 0) << "OK redraws the picture without the grid";

    // The wheel follows the dialog's choice at once.
    EXPECT_EQ(setup("rbWheelScrolls"), "frmSetup");
    const double zoom = View().Zoom();
    const int64_t position = View().Position();
    const QPoint p = Middle();
    // To the waveform area itself: the toolkit passes on only the window system's own wheel events.
    QWidget* area = Wave().LogPanel();
    QWheelEvent wheel(p, area->mapToGlobal(p), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(area, &wheel);
    EXPECT_EQ(View().Zoom(), zoom);
    EXPECT_GT(View().Position(), position);
}

TEST_F(WaveByHand, StatusPanelsShowTheirWholeTexts) {
    StartWithCapture();
    // Cursor 1 at the left end, cursor 2 at the right end of the record: the longest distances.
    Key(Qt::Key_A);
    Move(QPoint(1, Middle().y()));
    Key(Qt::Key_1, Qt::AltModifier);
    Move(QPoint(Display()->width() - 1, Middle().y()));
    Key(Qt::Key_2, Qt::AltModifier);
    Settle();
    TStatusBar* bar = f.Main->StatusBar1();
    for (int panel = 0; panel < 5; ++panel) {
        QFont font = bar->font();
        font.setBold(panel == 2 || panel == 3); // the active cursor's panel is bold
        const QString text = bar->Text(panel);
        const int need = QFontMetrics(font).horizontalAdvance(text);
        // The text stands 2 pixels in from the panel's inner rectangle, which has a bevel on either side.
        const int room = bar->PanelRect(panel).width() - 7;
        EXPECT_LE(need, room) << "panel " << panel << ": \"" << text.toStdString() << "\"";
    }
    // At the default size of the window the five text panels fit into the bar.
    EXPECT_EQ(f.Main->width(), 900);
    EXPECT_LE(bar->PanelRect(4).x() + bar->PanelRect(4).width(), bar->width());
    // Still in the order and with the texts of the panels.
    EXPECT_TRUE(bar->Text(2).startsWith("1: "));
    EXPECT_TRUE(bar->Text(3).startsWith("2: "));
    EXPECT_TRUE(bar->Text(4).startsWith("Diff.: "));
    for (int panel = 1; panel < TStatusBar::PanelCount; ++panel)
        EXPECT_GT(bar->PanelRect(panel).x(), bar->PanelRect(panel - 1).x());
}

TEST_F(WaveByHand, ValueColumnIsFilledAtStart) {
    f.Start(TMainFixture::Demo(0, true));
    Settle();
    auto* values = Wave().sgSigValues();
    ASSERT_GT(values->rowCount(), 0);
    ASSERT_EQ(values->rowCount(), View().DisplayList().Count);
    for (int k = 0; k < values->rowCount(); ++k) {
        ASSERT_NE(values->item(k, 0), nullptr) << k;
        EXPECT_FALSE(values->item(k, 0)->text().isEmpty()) << "row " << k;
    }
    // And the screen shows them: the column is not one plain colour.
    const QImage column = OnScreen(values->viewport());
    EXPECT_GT(column.width() * column.height() - CountColour(column, column.pixel(0, 0)), 0);
}

TEST_F(WaveByHand, NoDeviceShowsWhereToChooseOne) {
    f.Start(); // the parallel port of the settings' default is not there
    Settle();
    ASSERT_EQ(f.Main->StatusText(0), "HW Not Detected");
    auto* hint = Display()->findChild<QLabel*>("lbNoDevice");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("Setup > Hardware"));
    EXPECT_TRUE(hint->text().contains("demo device"));
    EXPECT_TRUE(Display()->rect().contains(hint->geometry()));
}

TEST_F(WaveByHand, NoHintWithADevice) {
    f.Start(TMainFixture::Demo(0, true));
    f.Poll();
    Settle();
    auto* hint = Display()->findChild<QLabel*>("lbNoDevice");
    EXPECT_TRUE(hint == nullptr || !hint->isVisible());
}

TEST_F(WaveByHand, AMissingPortIsSaidOverTheShownMainWindow) {
    std::vector<bool> mainShown;
    f.Messages.OnShow = [&] { mainShown.push_back(f.Main && f.Main->isVisible()); };
    f.Start(); // the parallel port of the settings' default is not there
    f.Messages.OnShow = {};
    ASSERT_EQ(f.Messages.Texts(), std::vector<std::string>{"Parallel port 0x378 not found."});
    EXPECT_EQ(mainShown, std::vector<bool>{true});
}

TEST_F(WaveByHand, DemoDeviceFromTheHintWorksInOneStep) {
    f.Start(); // no device; the settings' default subversion chooses no clock table
    Settle();
    ASSERT_TRUE(Display()->findChild<QLabel*>("lbNoDevice")->isVisible());
    f.Messages.Shown.clear(); // the missing port, said at the start
    const std::string shown =
        WithDialog([&] { f.Trigger("Hardware1"); },
                   [&](QWidget* d) {
                       auto* demo = d->findChild<QRadioButton*>("rbDemoDevice");
                       // On its round button: the row is wider than its text.
                       QTest::mouseClick(demo, Qt::LeftButton, {}, QPoint(6, demo->height() / 2));
                       ASSERT_TRUE(demo->isChecked());
                       ClickOK(d);
                   });
    EXPECT_EQ(shown, "frmHWSetup");
    EXPECT_EQ(f.Messages.Texts(), std::vector<std::string>{});
    ASSERT_TRUE(f.PollUntil([&] { return f.Main->StatusText(0).endsWith("Ready ..."); }))
        << f.Main->StatusText(0).toStdString();
    Settle();
    EXPECT_FALSE(Display()->findChild<QLabel*>("lbNoDevice")->isVisible());
}

TEST_F(WaveByHand, CursorDraggedToTheRightEndStaysDrawnAndTheCrossComesBack) {
    StartWithCapture();
    ZoomIn(6);
    // The zoom kept the pointer still: a move makes the cross stand under it again.
    Move(Middle() + QPoint(7, 0));
    Key(Qt::Key_1, Qt::AltModifier);
    Settle();
    ASSERT_TRUE(View().CursorVisible(0));
    const uint32_t c1 = View().Cursors()[TCursorId::Cursor1].Color;
    const QRgb blue = qRgb(int(c1 & 0xFF), int((c1 >> 8) & 0xFF), int(c1 >> 16));
    const uint32_t c3 = View().Cursors()[TCursorId::CrossVertical].Color;
    const QRgb cross = qRgb(int(c3 & 0xFF), int((c3 >> 8) & 0xFF), int(c3 >> 16));
    const int line = View().Viewport().SampleToPixel(View().CursorSample(0)) + 5;
    const int y = Display()->height() / 2;
    Move({line, y});
    Press({line, y});
    const int right = Display()->width() - 1;
    for (const int x : {right - 40, right - 10, right, right + 1}) {
        Move({x, y});
        Settle();
        SCOPED_TRACE(x);
        EXPECT_TRUE(View().CursorVisible(0));
        EXPECT_TRUE(View().Input().Dragging(TCursorId::Cursor1));
    }
    // The screen shows the cursor's line at the right end of the waveforms.
    const QImage shown = OnScreen(Wave().LogPanel());
    EXPECT_GT(CountColour(shown.copy(Display()->width() - 12, 0, 12, Display()->height() / 2), blue), 0)
        << "no cursor line at the right end";
    Release({right + 1, y});
    EXPECT_FALSE(View().Input().Dragging(TCursorId::Cursor1)) << "the release reached the cursor";
    // Back over the waveforms the cross follows the pointer at once.
    const QPoint back = Middle();
    Move(back);
    Settle();
    EXPECT_TRUE(Wave().LogPanel()->CursorMarker(3)->isVisible());
    const QImage after = OnScreen(Wave().LogPanel());
    EXPECT_GT(CountColour(after.copy(back.x() - 2, 0, 5, after.height()), cross), 0) << "no cross";
}

TEST_F(WaveByHand, TheCrossAndTheHoverTextStandAtThePointerAfterARelease) {
    StartWithCapture();
    ZoomIn(4);
    auto* label = Wave().findChild<QLabel*>("InfoLabel");
    // A plain click on the waveforms.
    const QPoint p = Middle();
    Move(p);
    Press(p);
    Release(p);
    Settle();
    EXPECT_TRUE(label->text().startsWith("Main: ")) << label->text().toStdString();
    // A drag of cursor 1 that ends away from where it started: the cross is at the pointer, not where it
    // was before the drag.
    Move(p + QPoint(7, 0));
    Key(Qt::Key_1, Qt::AltModifier);
    const int line = View().Viewport().SampleToPixel(View().CursorSample(0)) + 5;
    Move({line, p.y()});
    Press({line, p.y()});
    const QPoint end(line + 150, p.y() + 30);
    Move(end);
    Release(end);
    Settle();
    auto* cross = Wave().LogPanel()->CursorMarker(3);
    EXPECT_TRUE(cross->isVisible());
    EXPECT_LE(std::abs(cross->x() - end.x()), 1) << "the cross stays where the drag began";
    EXPECT_LE(std::abs(Wave().LogPanel()->CursorMarker(4)->y() - end.y()), 1);
    EXPECT_TRUE(label->text().startsWith("Main: ")) << label->text().toStdString();
}

TEST_F(WaveByHand, UserCursorsCarryTheirNumbersInFlags) {
    StartWithCapture();
    ZoomIn(4);
    const int y = Middle().y();
    const int w = Display()->width();
    Move({w / 3, y});
    Key(Qt::Key_1, Qt::AltModifier);
    Move({2 * w / 3, y});
    Key(Qt::Key_2, Qt::AltModifier);
    Move({w / 2, 3});
    Settle();
    ASSERT_TRUE(View().CursorVisible(0) && View().CursorVisible(1));
    // Both in the same colour (the default): the flags tell them apart.
    ASSERT_EQ(View().Cursors()[TCursorId::Cursor1].Color, View().Cursors()[TCursorId::Cursor2].Color);
    const uint32_t c = View().Cursors()[TCursorId::Cursor1].Color;
    const QRgb colour = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int(c >> 16));
    const QImage shown = OnScreen(Wave().LogPanel());
    const QFontMetrics metrics(Display()->font());
    std::vector<QImage> flags;
    for (const int k : {0, 1}) {
        const int line = View().Viewport().SampleToPixel(View().CursorSample(k)) + 5;
        // Beside the foot of the line, over the scale: a flag as high as a line of text.
        const int foot = Wave().LogPanel()->CursorMarker(k)->geometry().bottom();
        const QRect flag(line + 1, foot - (k + 1) * metrics.height() + 1, metrics.horizontalAdvance("8") + 4,
                         metrics.height());
        const QImage image = shown.copy(flag);
        SCOPED_TRACE(k);
        EXPECT_GT(CountColour(image, colour), image.width() * image.height() / 3) << "no flag";
        EXPECT_GT(image.width() * image.height() - CountColour(image, colour), 3) << "no number in it";
        flags.push_back(image);
    }
    EXPECT_FALSE(flags[0] == flags[1]) << "the two flags look alike";
}

// A run-length record of about 6.9e10 samples: every stored item repeats 65,536 times.
class LongRecord : public WaveByHand {
protected:
    void SetUp() override {
        f.Start(TMainFixture::Demo(0, true));
        f.Poll();
        TDataHold& store = f.Main->DataHold();
        for (int32_t i = 0; i < TDataHold::Capacity; ++i)
            store.Items()[i] = 0xFFFF0000u | static_cast<uint32_t>(i & 0xFF);
        store.Load(TDataHold::Capacity, true);
        View().ResetView(0, 100);
        Settle();
        ASSERT_GT(store.LastPosition(), int64_t(15e9));
    }
    QSlider* Track() { return f.Find<QSlider>("tbZoom"); }
    // Opens the waveform popup with a right press and clicks one of its items.
    std::string FromPopup(const char* item, const std::function<void(QWidget*)>& handle) {
        return WithDialog(
            [&] {
                Move(Middle());
                Press(Middle(), Qt::RightButton);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr) << "no popup on the right press";
                for (QAction* a : menu->actions())
                    if (a->objectName() == item)
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                Release(Middle(), Qt::RightButton);
            },
            handle);
    }
};

TEST_F(LongRecord, StatusPanelsFitTheWindowWithEveryNumberWhole) {
    f.Main->resize(900, 600);
    Settle();
    // Cursor 1 at the left end, cursor 2 at the right end: the longest distances of the record.
    Move(QPoint(2, Middle().y()));
    Move(QPoint(1, Middle().y()));
    Key(Qt::Key_1, Qt::AltModifier);
    Move(QPoint(Display()->width() - 1, Middle().y()));
    Key(Qt::Key_2, Qt::AltModifier);
    Settle();
    TStatusBar* bar = f.Main->StatusBar1();
    ASSERT_TRUE(bar->Text(4).endsWith("s)")) << bar->Text(4).toStdString();
    for (int panel = 1; panel < 5; ++panel) {
        QFont font = bar->font();
        font.setBold(panel == 2 || panel == 3);
        const QString text = bar->Text(panel);
        const QRect r = bar->PanelRect(panel);
        SCOPED_TRACE(text.toStdString());
        // The text stands 2 pixels in from the inner rectangle, inside a bevel on either side.
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), r.width() - 7);
        EXPECT_LE(r.x() + r.width(), bar->width()) << "panel " << panel << " runs out of the window";
    }
    // The progress panel stays in sight at its design width.
    const QRect progress = bar->PanelRect(TStatusBar::PanelCount - 1);
    EXPECT_GE(progress.width(), TStatusBar::Widths.back());
    EXPECT_LE(progress.x() + progress.width(), bar->width());
}

TEST_F(LongRecord, TrackBarAndZoomDialogKeepTheZoom) {
    // The largest zoom, 15 x 68,719,476,735, is 2^33.26 x 100.
    EXPECT_EQ(Track()->maximum(), 33);
    // Zoom in up to 2^32 x 100 by key.
    Move(Middle());
    for (int i = 0; i < 32; ++i)
        Key(Qt::Key_I);
    Settle();
    ASSERT_EQ(View().Zoom(), 100 * 4294967296.0);
    EXPECT_EQ(Track()->value(), 32);
    const int64_t position = View().Position();
    EXPECT_EQ(FromPopup("mnSetZoom", [&](QWidget* d) { ClickOK(d, "BitBtn1"); }), "frmSetZoomPos");
    EXPECT_EQ(View().Zoom(), 100 * 4294967296.0) << "OK without a change keeps the zoom";
    EXPECT_EQ(View().Position(), position);
}

TEST_F(LongRecord, PositionDialogOkWithoutChangeCentresTheLeftEdge) {
    Move(Middle());
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_I);
    // Far into the record, beyond what 32 bits count.
    View().SetPosition(int64_t(50e9));
    Settle();
    const int64_t left = View().Position();
    ASSERT_EQ(left, int64_t(50e9));
    std::string value;
    EXPECT_EQ(FromPopup("mnSetPosition",
                        [&](QWidget* d) {
                            value = d->findChild<QAbstractSpinBox*>("SpinEdit1")->text().toStdString();
                            ClickOK(d, "BitBtn1");
                        }),
              "frmSetZoomPos");
    EXPECT_EQ(value, std::to_string(left - View().CursorSample(2)));
    EXPECT_EQ(View().Position(), left - RoundHalfEven(View().Viewport().VisibleSpan() / 2));
}

} // namespace

namespace {

class ExportByHand : public WaveByHand {
protected:
    // Clicks File > Export Data > the item, with the mouse, the file dialog answered with path.
    void ExportFromMenu(const char* item, const std::string& path) { FromMenu("ExportData1", item, path); }
    // The same for File > submenu > item.
    void FromMenu(const char* submenu, const char* item, const std::string& path) {
        f.Main->FileDialog = [path, this](TFileDialogKind kind,
                                          const std::string&) -> std::optional<std::string> {
            Asked.push_back(kind);
            return path;
        };
        QMenuBar* bar = f.Main->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(f.Main->Menu("File1")->menuAction()).center());
        Settle();
        auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(file, nullptr) << "the File menu did not open";
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(f.Main->Action(submenu)).center());
        Settle();
        auto* exports = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(exports, nullptr) << "the " << submenu << " menu did not open";
        ASSERT_NE(exports, file);
        QTest::mouseClick(exports, Qt::LeftButton, {},
                          exports->actionGeometry(f.Main->Action(item)).center());
        Settle();
        f.Main->FileDialog = {};
    }
    std::vector<TFileDialogKind> Asked;
};

TEST_F(ExportByHand, ImageIsTheViewAsOnScreenInPngAndSvg) {
    StartWithCapture();
    ZoomIn(3);
    // User cursor 1 into the view through the area's popup.
    Move(Middle());
    Press(Middle(), Qt::RightButton);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    for (QAction* a : popup->actions())
        if (a->objectName() == "mnPlaceCursor1")
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
    Release(Middle(), Qt::RightButton);
    Settle();
    ASSERT_TRUE(View().Cursors()[TCursorId::Cursor1].Visible);
    const std::string png = f.Dir.File("view");
    ExportFromMenu("ImageExport", png);
    ASSERT_EQ(Asked, std::vector<TFileDialogKind>{TFileDialogKind::ExportImage});
    EXPECT_TRUE(f.Messages.Shown.empty());
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png + ".png"), "PNG")) << "the extension is added";
    const TWavePictureLayout layout = Wave().PictureLayout();
    EXPECT_EQ(image.size(), layout.Size);
    // The waveform area with its markers, and the name column, pixel for pixel as the screen shows them;
    // the cross that follows the pointer is no part of the picture.
    Wave().LogPanel()->CursorMarker(3)->hide();
    Wave().LogPanel()->CursorMarker(4)->hide();
    Settle();
    const QImage screen = OnScreen(Display());
    const QImage area = image.copy(QRect(layout.Panel, layout.Display)).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(area == screen) << "the picture's waveform area differs from the screen";
    const QImage names = OnScreen(Wave().sgSigNames()->viewport());
    EXPECT_TRUE(image.copy(layout.Names).convertToFormat(QImage::Format_RGB32) == names)
        << "the picture's name column differs from the screen";
    const uint32_t c1 = View().Cursors()[TCursorId::Cursor1].Color;
    EXPECT_GT(CountColour(area, qRgb(int(c1 & 0xFF), int((c1 >> 8) & 0xFF), int(c1 >> 16))), 0)
        << "no cursor 1";

    const std::string svg = f.Dir.File("view.svg");
    ExportFromMenu("ImageExport", svg);
    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText().trimmed();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (int k = 0; k < Wave().sgSigNames()->rowCount(); ++k)
        EXPECT_TRUE(texts.contains(Wave().sgSigNames()->item(k, 0)->text())) << k;
    EXPECT_TRUE(f.Messages.Shown.empty());
}

// The texts of the picture's time scale (one line of texts at one height), left to right.
struct TScaleText {
    double X;
    QString Text;
};

TEST_F(ExportByHand, ScaleLabelsStandApartInANarrowWindow) {
    StartWithCapture();
    f.Main->resize(900, 600);
    Settle();
    f.Main->Action("VerticalTile1")->trigger();
    Settle();
    const QFontMetrics metrics(Display()->font());
    for (const char* zoom : {"", "III", "IIIIII", "F"}) {
        for (const char* k = zoom; *k; ++k)
            Key(Qt::Key(*k));
        Settle();
        SCOPED_TRACE(std::string("zoom keys ") + zoom);
        const std::string svg = f.Dir.File(std::string("scale") + zoom + ".svg");
        ExportFromMenu("ImageExport", svg);
        QFile file(QString::fromStdString(svg));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        // Times by their baseline; the scale's labels share the lowest one (the cursors' flags hold numbers).
        std::map<double, std::vector<TScaleText>> lines;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
                const double x = xml.attributes().value("x").toDouble();
                const double y = xml.attributes().value("y").toDouble();
                const QString text = xml.readElementText();
                if (text.endsWith("s")) lines[y].push_back({x, text});
            }
        ASSERT_FALSE(lines.empty());
        std::vector<TScaleText> scale = lines.rbegin()->second;
        std::sort(scale.begin(), scale.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
        ASSERT_GE(scale.size(), 2u);
        for (std::size_t i = 1; i < scale.size(); ++i) {
            const double end = scale[i - 1].X + metrics.horizontalAdvance(scale[i - 1].Text);
            EXPECT_GE(scale[i].X - end, metrics.horizontalAdvance("0"))
                << "\"" << scale[i - 1].Text.toStdString() << "\" runs into \"" << scale[i].Text.toStdString()
                << "\"";
        }
    }
}

TEST_F(ExportByHand, SigrokSessionOrTheReasonWhyNot) {
    StartWithCapture();
    const std::string session = f.Dir.File("run");
    ExportFromMenu("SigrokExport", session);
    ASSERT_EQ(Asked, std::vector<TFileDialogKind>{TFileDialogKind::ExportSigrok});
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_EQ(TTempDir::ReadAll(session + ".sr").substr(0, 4), std::string("PK\x03\x04", 4));

    // A run-length record far longer than a session holds.
    TDataHold& store = f.Main->DataHold();
    for (int32_t i = 0; i < 2000; ++i)
        store.Items()[i] = 0xFFFF0000u | uint32_t(i & 1);
    store.Load(2000, true);
    ExportFromMenu("SigrokExport", session + ".sr");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "File Save Error");
    EXPECT_EQ(f.Messages.Shown[0].Text, "A file save error occured. Please try again.\nthe record holds "
                                        "131072000 samples; a session takes at most 67108864");
}

TEST_F(ExportByHand, SigrokSessionImportedFromTheMenuShowsItsChannels) {
    StartWithCapture();
    TChannelModel& channels = f.Main->Windows().Channel->Model();
    channels.SetDescription(0, "clock");
    channels.SetDescription(1, "data");
    for (int c = 0; c < TChannelModel::ChannelCount; ++c)
        channels.SetEnabled(c, c < 2);
    channels.ApplyChannelSetup();
    View().ResetView(0, 100);
    TDataHold& store = f.Main->DataHold();
    for (int32_t i = 0; i < 1000; ++i)
        store.Items()[i] = uint32_t(i % 3);
    store.Load(1000, false);
    const std::string session = f.Dir.File("two.sr");
    ExportFromMenu("SigrokExport", session);
    ASSERT_TRUE(f.Messages.Shown.empty());

    // Another record and other names, then the session comes back with its own.
    store.Load(1, false);
    channels.SetDescription(0, "x");
    channels.SetDescription(1, "y");
    channels.SetEnabled(5, true);
    channels.ApplyChannelSetup();
    Asked.clear();
    FromMenu("ImportData1", "SigrokImport", session);
    ASSERT_EQ(Asked, std::vector<TFileDialogKind>{TFileDialogKind::ImportSigrok});
    EXPECT_TRUE(f.Messages.Shown.empty());
    ASSERT_EQ(store.ItemCount(), 1000);
    EXPECT_EQ(store.Items()[998], 2u);
    QStringList names;
    for (int k = 0; k < Wave().sgSigNames()->rowCount(); ++k)
        names << Wave().sgSigNames()->item(k, 0)->text();
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"1. clock", "2. data"}));
    EXPECT_FALSE(names.contains("1. x") || names.contains("2. y"));

    // A damaged session says which part and why, and leaves the record.
    TTempDir::WriteAll(f.Dir.File("bad.sr"), "not a zip");
    FromMenu("ImportData1", "SigrokImport", f.Dir.File("bad.sr"));
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Text,
              "An error occured while loading data.\nnot a zip archive: not a sigrok session");
    EXPECT_EQ(store.ItemCount(), 1000);
}

// The Markers and Measurements docks: "Add marker here" picked from the waveform's context menu, the
// docks opened from the Wave menu, a new capture, and a picture of both to look at.
class MarkDocksByHand : public WaveByHand {
protected:
    void SetUp() override { StartWithCapture(); }
    // The Wave menu's item as the user picks it: the menu from the menu bar, then the item.
    void FromWaveMenu(const char* name) {
        QMenu* menu = Wave().WaveMenu();
        QMenuBar* bar = f.Main->menuBar();
        ASSERT_TRUE(bar->actions().contains(menu->menuAction())) << "the Wave menu is not in the menu bar";
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(menu->isVisible());
        for (QAction* a : menu->actions())
            if (a->objectName() == name) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                Settle();
                return;
            }
        ADD_FAILURE() << name << " is not in the Wave menu";
    }
    // A right press at p opens the waveform's popup; its item is clicked.
    void FromPopup(QPoint p, const char* item) {
        Move(p);
        Press(p, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no popup on the right press";
        QAction* hit = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == item) hit = a;
        ASSERT_NE(hit, nullptr) << item;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hit).center());
        Release(p, Qt::RightButton);
        Settle();
    }
};
} // namespace

TEST_F(MarkDocksByHand, AddMarkerHereFromTheContextMenuShowsInTheMarkersDockUntilANewCapture) {
    TfrmMarkers* dock = f.Main->Windows().Markers;
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    FromWaveMenu("mnMarkers");
    ASSERT_TRUE(dock->isVisible());
    auto* table = dock->findChild<QTableWidget*>("tblMarkers");

    const QPoint p(Display()->width() / 3, Display()->height() / 3);
    FromPopup(p, "mnAddMarkerHere");
    const TMarkerList& markers = f.Main->Record().Markers();
    ASSERT_EQ(markers.Count(), 1);
    EXPECT_EQ(markers[0].Position, View().Cursors().Sample(TCursorId::CrossVertical));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, TfrmMarkers::ColName)->text(), "M1");
    EXPECT_EQ(table->item(0, TfrmMarkers::ColSample)->text().toLongLong(),
              markers[0].Position - f.Main->Record().TriggerPosition());

    // The menu item again closes the dock; a new capture takes the markers away.
    FromWaveMenu("mnMarkers");
    EXPECT_FALSE(dock->isVisible());
    f.CaptureByButton();
    EXPECT_EQ(markers.Count(), 0);
    EXPECT_EQ(table->rowCount(), 0);
}

TEST_F(MarkDocksByHand, MeasurementsDockFollowsACursorKeyAndBothDocksArePictured) {
    TfrmMeasurements* dock = f.Main->Windows().Measurements;
    FromWaveMenu("mnMeasurements");
    ASSERT_TRUE(dock->isVisible());
    auto* rows = dock->findChild<QListWidget*>("lwMeasureRows");
    ASSERT_GT(rows->count(), 1);
    auto* second = rows->item(1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(second).center());
    QTest::keyClick(rows->viewport(), Qt::Key_Space);
    EXPECT_EQ(second->checkState(), Qt::Checked);
    EXPECT_NE(dock->Text().find(second->text().toStdString() + " from "), std::string::npos) << dock->Text();

    // Cursor 2 placed with the keyboard at the pointer: the figures follow.
    const std::string before = dock->Text();
    QTest::mouseMove(Window(), At(Display()->width() * 3 / 4, Display()->height() / 3));
    QTest::keyClick(Window(), Qt::Key_2, Qt::AltModifier);
    Settle();
    EXPECT_NE(dock->Text(), before);

    FromWaveMenu("mnMarkers");
    QTest::mouseMove(Window(), At(Display()->width() / 4, 40));
    QTest::keyClick(Window(), Qt::Key_M);
    QTest::mouseMove(Window(), At(Display()->width() / 2, 40));
    QTest::keyClick(Window(), Qt::Key_M);
    Settle();
    EXPECT_EQ(f.Main->Windows().Markers->findChild<QTableWidget*>("tblMarkers")->rowCount(), 2);
    f.Main->resize(1280, 800);
    Settle();
    const QImage image = f.Main->grab().toImage();
    const char* path = std::getenv("QUBRIX_DOCKS_PNG");
    EXPECT_TRUE(image.save(path ? path : "/tmp/qubrix_docks.png"));
}
