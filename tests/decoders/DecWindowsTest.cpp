// Decoder dialogs and the results window, offscreen: lists, conflicts, validation, the run, jump, save.
#include "TDecSignals.h"
#include "TFakeDecView.h"
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/TStatusSink.h"
#include "core/TViewNavigator.h"
#include "core/uINIfile.h"
#include "decoders/windows/TChannelSel.h"
#include "decoders/windows/TfrmDec232.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "decoders/windows/TfrmDecGeneric.h"
#include "decoders/windows/TfrmDecPWM.h"
#include "decoders/windows/TfrmDecSPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
using Lines = std::vector<std::string>;

// Keeps each status text as "panel:text", so a test can compare the whole sequence: "5:Saving data
// ..." while the work runs, then "5:" when panel 5 is emptied. Repaints and zoom bar updates leave
// no trace in the log.
struct FakeStatus : TStatusSink {
    Lines Log;
    void SetStatusText(int panel, const std::string& text) override {
        Log.push_back(std::to_string(panel) + ":" + text);
    }
    void RepaintStatus() override {}
    void SetZoomTrackBar(int, int, int, int, int) override {}
};

// Searches by type and object name at any depth below w. EXPECT_NE does not end the test: an
// unknown name is reported and null goes back to the caller.
template <class T> T* Find(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A program around the dialogs: store, channel model, messages, view, status and results window.
class DecWindows : public ::testing::Test {
protected:
    // The settings file has to be open before a test body builds a dialog, because the dialogs
    // read their stored options on creation. Tests that expect default values rely on the file
    // holding no options yet.
    void SetUp() override {
        OpenSettingsFile(Dir.File("qubrix.ini"));
        // With all 32 channels enabled, a list index equals the channel number: index 9 is channel
        // 9. Tests that set a channel box by index rely on this.
        for (int i = 0; i < 32; ++i)
            Model.SetEnabled(i, true);
        Env = {&Rec, &Model, &Messages, &View, &Status, &Results, {}};
        Results.SetView(&View);
        Results.SetRecord(&Rec);
        Results.SetStatus(&Status);
    }
    // Runs after the test body has returned, when its local dialogs are already destroyed. That
    // order matters: the dialogs write their options on destruction and need the file still open
    // then.
    void TearDown() override { CloseSettingsFile(); }

    TTempDir Dir;
    TRecord Rec;
    // A reference into Rec, so Rec must be declared first. Samples loaded here are what a dialog
    // finds through Env.
    TDataHold& Store = Rec.Store();
    TChannelModel Model;
    TRecordingMessages Messages;
    TFakeDecView View;
    FakeStatus Status;
    // Declared after Messages, which its constructor needs, and after View and Status, so that
    // these outlive the window when the members are destroyed in reverse order.
    TfrmDecDisplay Results{Messages};
    TDecEnvironment Env;
};

TEST_F(DecWindows, ChannelSelListsConflictsAndMapping) {
    QWidget w;
    auto* a = new QComboBox(&w);
    auto* b = new QComboBox(&w);
    // Enables the 16 even channels from 0 to 30 plus 31, which makes 17 entries. Index and channel
    // number now differ: index 1 is channel 2, shown as "3. channel", and index 16 is channel 31.
    for (int i = 0; i < 32; ++i)
        Model.SetEnabled(i, i % 2 == 0 || i == 31);
    {
        TChannelSel sel(Model);
        sel.AddComboBox(a, 40); // beyond the list: the first entry
        sel.AddComboBox(b, 16);
        EXPECT_EQ(a->count(), 17);
        EXPECT_EQ(a->itemText(1), "3. channel");
        EXPECT_EQ(a->currentIndex(), 0);
        EXPECT_EQ(sel.ChannelOf(b), 31); // the last entry is channel 32
        EXPECT_FALSE(sel.Conflict());
        b->setCurrentIndex(0);
        EXPECT_TRUE(sel.Conflict());
        EXPECT_TRUE(TChannelSel::IsMarked(a) && TChannelSel::IsMarked(b));
        EXPECT_EQ(a->palette().color(QPalette::Base), QColor(Qt::red));
        b->setCurrentIndex(3);
        EXPECT_FALSE(sel.Conflict());
        EXPECT_FALSE(TChannelSel::IsMarked(a) || TChannelSel::IsMarked(b));
        EXPECT_EQ(sel.ChannelOf(b), 6);
        // 16-channel mode: the entry is gone, and a disabled grouped channel is listed.
        Model.SetEnabled(6, false);
        // The box was not refilled, yet index 3 changed its meaning: the enabled channels counted
        // 0, 2, 4, 6 before and 0, 2, 4, 8 now. ChannelOf follows the model as it is at the call.
        EXPECT_EQ(sel.ChannelOf(b), 8);
    }
    Model.LimitChannels(16, true);
    const int g = Model.NewGroup("G");
    // Channel 1 is not enabled, so only its group brings it into the list. It sorts between 0 and
    // 2, which is why index 1 maps to channel 1.
    Model.SetChannelGroup(1, g);
    Model.ApplyChannelSetup();
    TChannelSel sel(Model);
    sel.AddComboBox(a, 1);
    EXPECT_EQ(a->count(), 8); // 1, 2 (grouped), 3, 5, 9, 11, 13, 15
    EXPECT_EQ(a->itemText(1), "2. channel");
    EXPECT_EQ(sel.ChannelOf(a), 1);
}

// A write to 0x50 with one byte, a repeated start and a one-byte read, on SDA 1 and SCL 2.
void LoadWriteThenRead(TDataHold& store) {
    TRecordBuilder rec;
    // An I2C address byte is the 7-bit address shifted left by one plus the direction bit: 0x50
    // gives 0xA0 for the write and 0xA1 for the read. The signal uses channels 0 and 1, which the
    // dialog selects by default.
    TI2CSignal(rec, 0, 1)
        .Idle(10)
        .Start()
        .Byte(0xA0)
        .Byte(0x10)
        .RepeatedStart()
        .Byte(0xA1)
        .Byte(0x55, false)
        .Stop()
        .Idle(10);
    rec.LoadInto(store);
}

TEST_F(DecWindows, I2CDialogDecodesIntoTheResultsWindow) {
    LoadWriteThenRead(Store);
    Results.ShowResults("old", {"old line"});
    TfrmDecGeneric dlg(TDecKind::I2C, Env);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "I2C Decoder");
    EXPECT_EQ(Find<QComboBox>(&dlg, "cbChannelSDA")->currentText(), "1. channel");
    EXPECT_EQ(Find<QComboBox>(&dlg, "cbChannelSCL")->currentText(), "2. channel");
    EXPECT_TRUE(Find<QRadioButton>(&dlg, "rbAllData")->isChecked());
    // The click decodes before it returns, so the results can be checked right away without
    // running an event loop.
    QTest::mouseClick(Find<QPushButton>(&dlg, "btnOK"), Qt::LeftButton);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Results.windowTitle(), "Decoded data - I2C");
    EXPECT_TRUE(Results.isVisible());
    const auto* list = Find<QTableView>(&Results, "lbResults");
    ASSERT_EQ(list->model()->rowCount(), 8);
    EXPECT_EQ(Results.Lines()[3], "770 (7.70us) Repeated start bit");
    // The line in its columns: sample, time, text, kind, first, last.
    QStringList cells;
    // A start condition is a single moment, so its first and last sample are both 770. At 10 ns a
    // sample that is 7.70 us.
    for (int c = 0; c < list->model()->columnCount(); ++c)
        cells << list->model()->index(3, c).data().toString();
    EXPECT_EQ(cells, (QStringList{"770", "7.70us", "Repeated start bit", "start", "770", "770"}));
    EXPECT_EQ(Status.Log, (Lines{"5:Decoding I2C protocol ...", "5:"}));
}

// A decoder without a dialog of its own gets its options from the table: the RS-232 entry as a test case.
TEST_F(DecWindows, GenericDialogShowsRunsAndKeepsTheTableOptions) {
    LoadWriteThenRead(Store);
    {
        TfrmDecGeneric dlg(TDecKind::RS232, Env);
        dlg.show();
        EXPECT_EQ(dlg.objectName(), "frmDec232");
        auto* baud = Find<QComboBox>(&dlg, "cbBaudrate");
        auto* parity = Find<QComboBox>(&dlg, "cbParity");
        auto* bursts = Find<QCheckBox>(&dlg, "cbBurstDiv");
        EXPECT_EQ(baud->currentText(), "9600");
        EXPECT_EQ(parity->count(), 5);
        EXPECT_EQ(parity->currentText(), "None");
        EXPECT_EQ(Find<QComboBox>(&dlg, "cbDataBits")->currentText(), "8");
        EXPECT_TRUE(bursts->isChecked());
        // Not a number, so OK shows a message and leaves the dialog open. The corrected value must
        // then run from the same dialog, and a message count still at 1 shows that the second
        // click raised none.
        baud->setEditText("x");
        QTest::mouseClick(Find<QPushButton>(&dlg, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(Messages.Texts(), (Lines{"Invalid baudrate"}));
        EXPECT_TRUE(dlg.isVisible());
        baud->setEditText("300");
        parity->setCurrentIndex(2);
        bursts->setChecked(false);
        QTest::mouseClick(Find<QPushButton>(&dlg, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(Messages.Texts().size(), 1u);
        EXPECT_EQ(Results.windowTitle(), "Decoded data - RS-232");
        EXPECT_FALSE(Results.Lines().empty());
    }
    // The values reach the file when the block above ends and destroys dlg. Each fallback differs
    // from the expected value, so an unwritten key would fail the check.
    EXPECT_EQ(Settings().ReadString("DEC_232", "BAUDRATE", ""), "300");
    EXPECT_EQ(Settings().ReadInteger("DEC_232", "PARITY", -1), 2);
    EXPECT_FALSE(Settings().ReadBool("DEC_232", "BURSTDIV", true));
    TfrmDecGeneric again(TDecKind::RS232, Env);
    again.show();
    EXPECT_EQ(Find<QComboBox>(&again, "cbBaudrate")->currentText(), "300");
    EXPECT_EQ(Find<QComboBox>(&again, "cbParity")->currentText(), "Even");
    TfrmDecGeneric pwm(TDecKind::PWM, Env);
    pwm.show();
    auto* hi = Find<QSpinBox>(&pwm, "seThresholdHi");
    EXPECT_EQ(hi->value(), 60);
    // The limit comes from the other threshold: low is 40 by default and high has to stay at least
    // one above it.
    EXPECT_EQ(hi->minimum(), 41);
    EXPECT_EQ(hi->maximum(), 100);
}

TEST_F(DecWindows, ValidationKeepsTheDialogOpenAndConflictWins) {
    TfrmDecGeneric dlg(TDecKind::I2C, Env);
    dlg.show();
    // SDA is on index 0 by default, so this puts both lines on one channel.
    Find<QComboBox>(&dlg, "cbChannelSCL")->setCurrentIndex(0);
    EXPECT_TRUE(dlg.ChannelSel()->Conflict());
    Results.ShowResults("old", {"old line"});
    QTest::mouseClick(Find<QPushButton>(&dlg, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(Messages.Texts(), (Lines{"Invalid channel selection"}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(Results.Lines().empty()); // cleared before the check
    EXPECT_TRUE(Status.Log.empty());
}

TEST_F(DecWindows, SettingsAreReadAtCreationAndWrittenAtDestruction) {
    {
        TfrmDecSPI dlg(Env);
        dlg.show();
        Find<QComboBox>(&dlg, "cbChannelMOSI")->setCurrentIndex(9);
        Find<QComboBox>(&dlg, "cbSPIMode")->setCurrentIndex(2);
        Find<QCheckBox>(&dlg, "cbInvertSCK")->setChecked(true);
        Find<QRadioButton>(&dlg, "rbCursors")->setChecked(true);
        QTest::mouseClick(Find<QPushButton>(&dlg, "btnOK"), Qt::LeftButton);
        // The fallback -5 is neither a list index nor the -1 of an empty selection, so getting it
        // back proves that the key is still unwritten after OK.
        EXPECT_EQ(Settings().ReadInteger("DEC_SPI", "CHANNEL_MOSI", -5),
                  -5); // nothing written before the end
    }
    EXPECT_EQ(Settings().ReadInteger("DEC_SPI", "CHANNEL_MOSI", -5), 9);
    EXPECT_EQ(Settings().ReadInteger("DEC_SPI", "SPI_MODE", -5), 2);
    EXPECT_TRUE(Settings().ReadBool("DEC_SPI", "INVERT_SCK", false));
    EXPECT_FALSE(Settings().ReadBool("DEC_SPI", "DEC_FULL_RANGE", true));
    TfrmDecSPI again(Env);
    again.show();
    EXPECT_EQ(Find<QComboBox>(&again, "cbChannelMOSI")->currentIndex(), 9);
    EXPECT_TRUE(Find<QRadioButton>(&again, "rbCursors")->isChecked());
    // Cancel stores nothing.
    Find<QComboBox>(&again, "cbSPIMode")->setCurrentIndex(3);
    QTest::mouseClick(Find<QPushButton>(&again, "btnCancel"), Qt::LeftButton);
    // The same dialog object is shown again, so the cancelled choice 3 has to be dropped within
    // it. Building a new dialog would not test this.
    again.show();
    EXPECT_EQ(Find<QComboBox>(&again, "cbSPIMode")->currentIndex(), 2);
}

TEST_F(DecWindows, SpiIgnoreSlaveSelectDisablesTheSsControls) {
    TfrmDecSPI dlg(Env);
    dlg.show();
    auto* ignore = Find<QCheckBox>(&dlg, "cbIgnoreSS");
    auto* ss = Find<QComboBox>(&dlg, "cbChannelSS");
    EXPECT_TRUE(ss->isEnabled());
    QTest::mouseClick(ignore, Qt::LeftButton);
    EXPECT_FALSE(ss->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(&dlg, "cbInvertSS")->isEnabled());
    // A disabled SS box still takes part in the conflict check.
    ss->setCurrentIndex(0);
    EXPECT_TRUE(dlg.ChannelSel()->Conflict());
    EXPECT_NE(Find<QComboBox>(&dlg, "cbSPIMode")->toolTip().indexOf("Mode 3 (CPOL=1, CPHA=1)"), -1);
}

TEST_F(DecWindows, Rs232ValidationOrderAndPwmThresholds) {
    TfrmDec232 rs(Env);
    rs.show();
    // Both fields are made invalid, but only one message appears. That it names the data bits
    // shows they are checked before the baudrate.
    Find<QComboBox>(&rs, "cbBaudrate")->setEditText("abc");
    Find<QComboBox>(&rs, "cbDataBits")->setCurrentIndex(-1);
    QTest::mouseClick(Find<QPushButton>(&rs, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(Messages.Texts(), (Lines{"Invalid number of data bits"}));
    // A stored index outside its list leaves the box without a selection.
    Settings().WriteInteger("DEC_232", "STOPBITS", 7);
    TfrmDec232 stored(Env);
    stored.show();
    EXPECT_EQ(Find<QComboBox>(&stored, "cbStopbit")->currentIndex(), -1);
    QTest::mouseClick(Find<QPushButton>(&stored, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(Messages.Texts().back(), "Invalid number of stop bits");

    TfrmDecPWM pwm(Env);
    pwm.show();
    auto* hi = Find<QSpinBox>(&pwm, "seThresholdHi");
    auto* lo = Find<QSpinBox>(&pwm, "seThresholdLo");
    EXPECT_EQ(hi->value(), 60);
    EXPECT_EQ(lo->value(), 40);
    // Each threshold limits the other so that low stays below high: 45 caps low at 44, and low at
    // 44 then holds high at 45 or more.
    hi->setValue(45);
    EXPECT_EQ(lo->maximum(), 44);
    lo->setValue(44);
    EXPECT_EQ(hi->minimum(), 45);
}

TEST_F(DecWindows, FrequencyRunBetweenCursors) {
    TRecordBuilder rec;
    rec.Hold(0, 5).Clock(0, 10, 6);
    rec.LoadInto(Store);
    // The cursors are in reverse order, and the run starts from the lower one. Printed positions
    // count from the trigger at 10, so sample 14 reads 4 and the edge at 15 reads 5. Edges follow
    // every ten samples, two to a period: 15 to 35 and 35 to 55 make the two periods before 60.
    View.Samples[0] = 60;
    View.Samples[1] = 14;
    Rec.SetTriggerPosition(10);
    TfrmDecGeneric dlg(TDecKind::Freq, Env);
    dlg.show();
    Find<QRadioButton>(&dlg, "rbCursors")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>(&dlg, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(Results.windowTitle(), "Frequency Measurement");
    ASSERT_GE(Results.Lines().size(), 4u);
    EXPECT_EQ(Results.Lines()[0], "4 (40.00ns) start of measurment");
    EXPECT_EQ(Results.Lines()[1], "5 (50.00ns) first edge");
    EXPECT_EQ(Results.Lines().back(), "Periods: 2");
}

TEST_F(DecWindows, ResultsJumpSaveAndClose) {
    TRecordBuilder().Hold(0, 10000).LoadInto(Store);
    Rec.SetTriggerPosition(100);
    // Positions are relative to the trigger at 100: -25 is sample 75 and 5000 is sample 5100. The
    // last two lines carry no position; a jump from "Periods: 5" must leave the view alone.
    Results.ShowResults("Decoded data - I2C",
                        {"0 (0.00s) start of decoding", "-25 (-250.00ns) Repeated start bit",
                         "5000 (50.00us) x", "Periods: 5", ""});
    auto* list = Find<QTableView>(&Results, "lbResults");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return); // no selection: nothing
    EXPECT_TRUE(View.Log.empty());
    QTest::mouseClick(Find<QRadioButton>(&Results, "rbCursor2"), Qt::LeftButton);
    list->selectRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(View.Log, (Lines{"move 1 75"}));
    Find<QRadioButton>(&Results, "rbCursor1")->setChecked(true);
    list->selectRow(2);
    Results.lbResultsDblClick();
    EXPECT_EQ(View.Log, (Lines{"move 1 75", "move 0 5100", "center 5100"}));
    list->selectRow(3);
    Results.lbResultsDblClick();
    EXPECT_EQ(View.Log.size(), 3u);

    const std::string path = Dir.File("decoded.txt");
    // Stands in for the file dialog, so the click does not wait for a user.
    Results.SetSaveDialog([&] { return path; });
    QTest::mouseClick(Find<QPushButton>(&Results, "btnSave"), Qt::LeftButton);
    // Binary mode keeps \r\n as written; text mode would turn it into \n on some platforms and
    // hide the line ends from the comparison. The empty fifth line is saved as a bare \r\n.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(),
              "0 (0.00s) start of decoding\r\n-25 (-250.00ns) Repeated start bit\r\n5000 (50.00us) x\r\n"
              "Periods: 5\r\n\r\n");
    EXPECT_EQ(Status.Log, (Lines{"5:Saving data ...", "5:"}));
    // The directory "none" was not created, so the file cannot be opened. One error message
    // reports it and the list keeps its five lines.
    Results.SetSaveDialog([&] { return Dir.File("none/x.txt"); });
    Results.btnSaveClick();
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Kind, TMessageKind::Error);
    EXPECT_EQ(Results.Lines().size(), 5u);

    QTest::keyClick(&Results, Qt::Key_Escape);
    EXPECT_FALSE(Results.isVisible());
    Results.show();
    QTest::mouseClick(Find<QPushButton>(&Results, "btnClose"), Qt::LeftButton);
    EXPECT_FALSE(Results.isVisible());
}

TEST_F(DecWindows, ANewResultListShowsFromItsFirstLine) {
    const auto numbered = [](const char* text) {
        Lines l;
        for (int i = 0; i < 500; ++i)
            l.push_back(std::to_string(i) + " (0.00s) " + text);
        return l;
    };
    Results.ShowResults("Decoded data - I2C", numbered("old"));
    auto* list = Find<QTableView>(&Results, "lbResults");
    // Lets the table lay itself out, so that visualRect and the scroll bar have real values.
    QCoreApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 2)).center());
    QTest::keyClick(list, Qt::Key_End);
    // The list must have left the top first, or position 0 after the next ShowResults would prove
    // nothing.
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    Results.ShowResults("Decoded data - SPI", numbered("new"));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->indexAt(QPoint(2, 2)).row(), 0);
}
} // namespace
