// TfrmMeasurements offscreen: rows chosen by click and Space, the figures of several rows between the
// cursors, their update after a cursor drag and the two copies.
#include "display/windows/TfrmMeasurements.h"

#include "WaveWindowFixture.h"
#include "display/windows/TCursor.h"
#include "display/windows/TLogPanel.h"

#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
class MeasurementsTest : public WaveTest {
protected:
    std::unique_ptr<TfrmMeasurements> Dock;
    QListWidget* Rows = nullptr;
    QTableWidget* Table = nullptr;

    void SetUp() override {
        WaveTest::SetUp();
        Model().SetHoverRow(-1);
        Model().MoveCursor(TCursorId::Cursor1, 0);
        Model().MoveCursor(TCursorId::Cursor2, 2000);
        Dock = std::make_unique<TfrmMeasurements>(Model());
        // As the main window wires it: every change of the view's values reaches the dock.
        QObject::connect(Wave->LogPanel(), &TLogPanel::ValuesChanged, Dock.get(), [this] { Dock->Sync(); });
        Dock->resize(700, 500);
        Dock->show();
        QApplication::processEvents();
        Rows = Dock->findChild<QListWidget*>("lwMeasureRows");
        Table = Dock->findChild<QTableWidget*>("tblMeasurements");
        ASSERT_NE(Rows, nullptr);
        ASSERT_NE(Table, nullptr);
    }
    void TearDown() override { Dock.reset(); }
    // Clicks the row's name and toggles its check box with Space, as a person does.
    void Toggle(const QString& name) {
        const auto found = Rows->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(Rows->viewport(), Qt::LeftButton, {}, Rows->visualItemRect(found[0]).center());
        QTest::keyClick(Rows->viewport(), Qt::Key_Space);
    }
    // The cell of quantity in row's section ("" when not shown).
    QString Figure(const QString& row, const QString& quantity, int column) {
        QString section;
        for (int r = 0; r < Table->rowCount(); ++r) {
            if (!Table->item(r, 0)->text().isEmpty()) section = Table->item(r, 0)->text();
            if (section == row && Table->item(r, 1)->text() == quantity)
                return Table->item(r, column)->text();
        }
        return {};
    }
};
} // namespace

TEST_F(MeasurementsTest, SeveralChosenRowsShowTheirFiguresAndFollowACursorDrag) {
    ASSERT_EQ(Rows->count(), Model().DisplayList().Count);
    EXPECT_EQ(Rows->item(0)->text(), "COUNT");
    EXPECT_EQ(Rows->item(0)->checkState(), Qt::Checked); // the dock never opens empty
    Toggle("CLK");
    Toggle("PWM");
    EXPECT_EQ(Rows->findItems("CLK", Qt::MatchExactly)[0]->checkState(), Qt::Checked);

    // COUNT steps every 40 samples through 16 values; CLK is 10 samples high, 10 low at 1 MHz.
    EXPECT_EQ(Figure("COUNT", "value changes", 2), "50");
    EXPECT_EQ(Figure("COUNT", "distinct values", 2), "16");
    EXPECT_EQ(Figure("CLK", "rising edges", 2), "100");
    EXPECT_EQ(Figure("CLK", "high pulses", 4), "10.00us");
    EXPECT_EQ(Figure("CLK", "frequency", 4), "50.00KHz");
    EXPECT_EQ(Figure("CLK", "duty", 4), "50.00%");
    EXPECT_NE(Figure("PWM", "rising edges", 2), ""); // a third section
    EXPECT_TRUE(Dock->findChild<QLabel*>("lbMeasureRange")->text().startsWith("from -5000 to -3000"));

    // Unchecked again, a row's section goes.
    Toggle("COUNT");
    EXPECT_EQ(Figure("COUNT", "value changes", 2), "");

    auto* marker = Wave->LogPanel()->CursorMarker(1);
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseMove(marker, QPoint(201, 10));
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(201, 10));
    const int64_t to = Model().Cursors().Sample(TCursorId::Cursor2);
    ASSERT_GT(to, 2200);
    EXPECT_EQ(Figure("CLK", "rising edges", 2).toLongLong(), (to - 10) / 20 + 1);

    QTest::mouseClick(Dock->findChild<QPushButton*>("btnMeasureCopyCsv"), Qt::LeftButton);
    const QString csv = QApplication::clipboard()->text();
    EXPECT_EQ(csv.toStdString(), Dock->Csv());
    EXPECT_TRUE(csv.startsWith("row,quantity,count,min,mean,max\nCLK,rising edges,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\nPWM,duty,"));
    QTest::mouseClick(Dock->findChild<QPushButton*>("btnMeasureCopyText"), Qt::LeftButton);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("CLK from -5000 to ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nPWM from -5000 to "));
}

TEST_F(MeasurementsTest, ChoicesOutliveNewRowsByName) {
    Toggle("CLK");
    Channels.SetEnabled(7, false); // PWM goes
    Channels.ApplyChannelSetup();
    Model().ResetView(0, 100);
    QApplication::processEvents();
    EXPECT_EQ(Rows->count(), Model().DisplayList().Count);
    EXPECT_TRUE(Rows->findItems("PWM", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(Rows->findItems("CLK", Qt::MatchExactly)[0]->checkState(), Qt::Checked);
    EXPECT_EQ(Figure("CLK", "rising edges", 2), "100");
}
