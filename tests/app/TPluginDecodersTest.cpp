// Decoders > sigrok decoders... as a person uses it: a decoder picked by typing, channels, a stack, the
// run with its rows, Cancel of a long run, and program options kept in the settings file.
#include "TMainFixture.h"
#include "TMainInput.h"
#include "decoders/TDecResultTable.h"

#include "core/TDataHold.h"
#include "core/TDecoderPlugin.h"
#include "core/TRecord.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "device/emulator/TSignalSource.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
class SigrokDecoders : public ::testing::Test {
protected:
    TMainFixture f;

    void SetUp() override {
        // The process's plugin is looked for once: here, in the build's plugin folder.
        setenv("QUBRIX_PLUGIN_DIR", QUBRIX_TEST_PLUGIN_DIR, 1);
        if (!TDecoderPlugin::Instance().Available()) GTEST_SKIP() << TDecoderPlugin::Instance().Problem();
    }
    TMainWindows& W() { return f.Main->Windows(); }
    void Open(std::function<void(QDialog&)> handle) {
        OnNextDialog(std::move(handle));
        Choose(f, {"Decoders1", "SigrokDecoders1"});
    }
    const TDecoderRows& Rows() { return W().Wave->Model().Renderer().DecoderRows(); }
};

template <class T> T* Child(QDialog& d, const QString& name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Opens the box with a click and picks its entry whose text starts so with the keys, as a person does.
void Pick(QComboBox* box, const QString& start) {
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    int row = 0;
    while (row < box->count() && !box->itemText(row).startsWith(start))
        ++row;
    ASSERT_LT(row, box->count()) << start.toStdString();
    // Down the open list to the entry, then Enter.
    for (int guard = 0; list->currentIndex().row() != row && guard < box->count(); ++guard)
        QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    ASSERT_EQ(box->currentIndex(), row) << box->currentText().toStdString();
}
} // namespace

TEST_F(SigrokDecoders, TypedDecoderMappedChannelsAndAStackGiveRowsThatFindTheirLines) {
    StartActive(f, TMainFixture::Demo(0, true));
    Capture(f);
    bool ran = false;
    Open([&](QDialog& d) {
        QTest::keyClicks(Child<QLineEdit>(d, "edFilter"), "i2c");
        auto* list = Child<QTreeWidget>(d, "lstDecoders");
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(0), "i2c");
        const auto uart = list->findItems("uart", Qt::MatchExactly, 0);
        ASSERT_EQ(uart.size(), 1);
        EXPECT_TRUE(uart[0]->isHidden());
        // The demo's channels carry the names the decoder gives its lines.
        auto* scl = Child<QComboBox>(d, "cbChannel_i2c_scl");
        auto* sda = Child<QComboBox>(d, "cbChannel_i2c_sda");
        EXPECT_EQ(scl->currentData().toInt(), TDemoSource::SCL);
        EXPECT_EQ(sda->currentData().toInt(), TDemoSource::SDA);
        // A required line without a channel is refused with its name.
        sda->setFocus();
        QTest::keyClick(sda, Qt::Key_Home);
        ASSERT_EQ(sda->currentText(), "<none>");
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        ASSERT_FALSE(f.Messages.Shown.empty());
        EXPECT_EQ(f.Messages.Shown.back().Text, "i2c needs its channel SDA");
        ASSERT_TRUE(d.isVisible());
        Pick(sda, QString::number(TDemoSource::SDA + 1) + ". ");
        EXPECT_EQ(sda->currentData().toInt(), TDemoSource::SDA);

        Pick(Child<QComboBox>(d, "cbStackOn"), "eeprom24xx");
        QTest::mouseClick(Child<QPushButton>(d, "btnStackOn"), Qt::LeftButton);
        EXPECT_EQ(Child<QListWidget>(d, "lstStack")->count(), 2);
        ASSERT_NE(d.findChild<QWidget*>("gb_eeprom24xx"), nullptr);
        f.Messages.Shown.clear();
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        EXPECT_TRUE(f.Messages.Texts().empty()) << f.Messages.Texts().front();
        ran = !d.isVisible();
    });
    ASSERT_TRUE(ran);

    const QStringList names = NameColumn(f);
    EXPECT_TRUE(names.contains("i2c: Address/Data")) << names.join("|").toStdString();
    EXPECT_TRUE(names.filter("eeprom24xx").size() >= 1) << names.join("|").toStdString();
    // The results window lists the first row's annotations; a click on an item selects its line.
    int row = -1;
    for (int r = 0; r < Rows().Count(); ++r)
        if (Rows()[r].Name == "i2c: Address/Data") row = r;
    ASSERT_GE(row, 0);
    const TDecoderRow& data = Rows()[row];
    std::size_t target = 0;
    while (target < data.Items.Size() && data.Items.Text(data.Items[target]).find("Address write") != 0)
        ++target;
    ASSERT_LT(target, data.Items.Size());
    const TDecItem& item = data.Items[target];
    const int64_t first = item.First + data.Offset, last = item.Last + data.Offset;
    W().Wave->Model().ZoomToRange(first - (last - first), last + (last - first));
    QApplication::processEvents();
    QTest::mouseClick(f.Main->windowHandle(), Qt::LeftButton, {}, OnDecoderRow(f, row, (first + last) / 2));
    auto* lines = W().DecDisplay->findChild<QTableView*>("lbResults");
    const auto selected = lines->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), int(item.Line));
    const QString text = lines->model()->index(selected[0].row(), TDecResultTable::Text).data().toString();
    EXPECT_TRUE(text.contains("Address write: 50")) << text.toStdString();

    // The same stack again replaces its rows.
    const int count = Rows().Count();
    Open([&](QDialog& d) {
        EXPECT_EQ(Child<QListWidget>(d, "lstStack")->count(), 2); // the last stack comes back
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    EXPECT_EQ(Rows().Count(), count);
}

TEST_F(SigrokDecoders, CancelEndsALongRunLengthRunWithNothingPut) {
    StartActive(f, TMainFixture::Demo(0, true));
    // 2^36 samples of idle lines: every item the longest run-length item there is.
    TRecord& record = f.Main->Record();
    TDataHold& store = record.Store();
    std::fill_n(store.Items(), TDataHold::Capacity,
                0xFFFF0000u | (1u << TDemoSource::SCL) | (1u << TDemoSource::SDA));
    store.Load(TDataHold::Capacity, true);
    ASSERT_EQ(store.SampleCount(), int64_t(1) << 36);
    record.SetSampleRate(1e8);
    record.SetTriggerPosition(0);
    record.Replaced(TRecordChange::Imported);
    const int before = Rows().Count();
    bool progressed = false, cancelled = false;
    Open([&](QDialog& d) {
        QTest::keyClicks(Child<QLineEdit>(d, "edFilter"), "i2c");
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &d, [&] {
            auto* progress = d.findChild<QProgressDialog*>("dlgDecodeProgress");
            if (!progress || !progress->isVisible() || progress->value() < 1 || cancelled) return;
            progressed = true;
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
            cancelled = true;
        });
        watch.start(20);
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        watch.stop();
        // The dialog stays for another try, and says what happened.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Child<QLabel>(d, "lblInfo")->text(), "Decoding cancelled.");
    });
    EXPECT_TRUE(progressed);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(f.Messages.Texts().empty());
    EXPECT_EQ(Rows().Count(), before);
}

TEST_F(SigrokDecoders, AProgramOptionFromTheSettingsFileRunsOnlyOnceConfirmed) {
    StartActive(f, TMainFixture::Demo(0, true) + "[SigrokDecoders]\r\nStack=uart,arm_itm\r\n"
                                                 "arm_itm.opt.objdump=/tmp/not-a-program\r\n");
    Capture(f);
    Open([&](QDialog& d) {
        EXPECT_EQ(Child<QListWidget>(d, "lstStack")->count(), 2);
        auto* objdump = Child<QLineEdit>(d, "ed_arm_itm_objdump");
        EXPECT_EQ(objdump->text(), "/tmp/not-a-program");
        auto* confirm = Child<QCheckBox>(d, "chkConfirm_arm_itm_objdump");
        ASSERT_NE(confirm, nullptr);
        EXPECT_FALSE(confirm->isChecked());
        // The decoder's own default needs no word from the user.
        EXPECT_TRUE(Child<QCheckBox>(d, "chkConfirm_arm_itm_elffile")->isChecked());
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        ASSERT_EQ(f.Messages.Shown.size(), 1u);
        EXPECT_NE(f.Messages.Shown[0].Text.find("names a program or a file (/tmp/not-a-program)"),
                  std::string::npos)
            << f.Messages.Shown[0].Text;
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.findChild<QProgressDialog*>("dlgDecodeProgress"), nullptr); // nothing ran
        QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
        ASSERT_TRUE(confirm->isChecked());
        f.Messages.Shown.clear();
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        // Ran to its end: rows, or word that the decoders found nothing; no refusal.
        for (const auto& m : f.Messages.Shown)
            EXPECT_EQ(m.Text.find("names a program"), std::string::npos) << m.Text;
        EXPECT_TRUE(!d.isVisible() || !f.Messages.Shown.empty());
    });
}
