// TfrmMarkers offscreen: the table follows the M key and a new record; a name typed in place, a note,
// the jump by a click and by Enter, and the delete by the key and by the button.
#include "display/windows/TfrmMarkers.h"

#include "WaveWindowFixture.h"
#include "core/uUtils.h"
#include "display/windows/TLogDisplay.h"
#include "display/windows/TLogPanel.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
class MarkersTest : public WaveTest {
protected:
    std::unique_ptr<TfrmMarkers> Dock;
    QTableWidget* Table = nullptr;

    void SetUp() override {
        WaveTest::SetUp();
        Model().SetView(0, 20000);
        Dock = std::make_unique<TfrmMarkers>(Rec, Model());
        Dock->resize(420, 300);
        Dock->show();
        QApplication::processEvents();
        Table = Dock->findChild<QTableWidget*>("tblMarkers");
        ASSERT_NE(Table, nullptr);
    }
    void TearDown() override { Dock.reset(); }
    // M with the pointer at x of the waveform area; returns the pointer's sample.
    int64_t MarkAt(int x) {
        auto* display = Wave->LogPanel()->Display();
        Wave->LogPanel()->setFocus();
        QTest::mouseMove(display, QPoint(x, 40));
        const int64_t at = Model().Cursors().Sample(TCursorId::CrossVertical);
        QTest::keyClick(Wave->LogPanel(), Qt::Key_M);
        return at;
    }
    // The table's window active, as the main window holding the dock is.
    void ClickCell(int row, int column) {
        Dock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dock.get()));
        const QRect cell = Table->visualRect(Table->model()->index(row, column));
        QTest::mouseClick(Table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Keys to whatever has the focus, one by one: the first one opens the cell's editor; Return
    // commits it, which the editor does from the event loop.
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QString Cell(int row, int column) { return Table->item(row, column)->text(); }
};
} // namespace

TEST_F(MarkersTest, ListsTheMarkersAsTheyComeAndGoes) {
    EXPECT_EQ(Table->rowCount(), 0);
    const int64_t first = MarkAt(300);
    const int64_t second = MarkAt(700);
    ASSERT_EQ(Table->rowCount(), 2);
    EXPECT_EQ(Cell(0, TfrmMarkers::ColName), "M1");
    // Samples and times count from the trigger at 5000, at 1 MHz.
    EXPECT_EQ(Cell(0, TfrmMarkers::ColSample).toLongLong(), first - 5000);
    EXPECT_EQ(Cell(1, TfrmMarkers::ColSample).toLongLong(), second - 5000);
    EXPECT_EQ(Cell(0, TfrmMarkers::ColTime).toStdString(), FormatSI(2, double(first - 5000) / 1e6) + "s");
    Rec.Replaced(TRecordChange::Opened);
    EXPECT_EQ(Table->rowCount(), 0);
    EXPECT_FALSE(Dock->findChild<QPushButton*>("btnMarkerDelete")->isEnabled());
}

TEST_F(MarkersTest, RenameByTypingNoteJumpAndDelete) {
    const int64_t first = MarkAt(300);
    const int64_t second = MarkAt(700);
    Model().MoveCursor(TCursorId::Cursor1, 0);
    Model().SetView(10000, 20000);

    // A click jumps: cursor 1 to the marker, the view around it.
    ClickCell(1, TfrmMarkers::ColSample);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), second);
    EXPECT_LT(Model().Position(), second);

    // Typing over the selected name replaces it; the flag on the scale shows the new name.
    auto* display = Wave->LogPanel()->Display();
    const QImage before = display->grab().toImage();
    ClickCell(0, TfrmMarkers::ColName);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), first);
    Type("start");
    EXPECT_EQ(Rec.Markers()[0].Name, "start");
    EXPECT_EQ(Cell(0, TfrmMarkers::ColName), "start");
    QApplication::processEvents();
    EXPECT_NE(display->grab().toImage(), before);

    // An emptied name is refused: the flag keeps its name.
    ClickCell(0, TfrmMarkers::ColName);
    QTest::keyClick(Table, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    Type("\b");
    EXPECT_EQ(Rec.Markers()[0].Name, "start");
    EXPECT_EQ(Cell(0, TfrmMarkers::ColName), "start");

    ClickCell(1, TfrmMarkers::ColNote);
    Type("second edge");
    EXPECT_EQ(Rec.Markers()[1].Note, "second edge");
    EXPECT_EQ(Rec.Markers()[1].Name, "M2");

    // Enter jumps to the current row; Up moves to the one before.
    Model().MoveCursor(TCursorId::Cursor1, 0);
    ASSERT_EQ(QApplication::focusWidget(), Table);
    QTest::keyClick(Table, Qt::Key_Return);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), second);
    QTest::keyClick(Table, Qt::Key_Up);
    QTest::keyClick(Table, Qt::Key_Return);
    EXPECT_EQ(Model().Cursors().Sample(TCursorId::Cursor1), first);

    // Delete removes the current marker; the button the next one.
    QTest::keyClick(Table, Qt::Key_Delete);
    ASSERT_EQ(Rec.Markers().Count(), 1);
    EXPECT_EQ(Rec.Markers()[0].Note, "second edge");
    EXPECT_EQ(Table->rowCount(), 1);
    QTest::mouseClick(Dock->findChild<QPushButton*>("btnMarkerDelete"), Qt::LeftButton);
    EXPECT_EQ(Rec.Markers().Count(), 0);
    EXPECT_EQ(Table->rowCount(), 0);
}
