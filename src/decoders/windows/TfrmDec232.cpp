// TfrmDec232: the RS-232 decoder dialog: bit rate, frame and the separation of bursts.
#include "TfrmDec232.h"

#include "core/uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

// Adds bit rate, parity, stop bits, data bits and burst separation to the shared dialog. The
// constructor reads the stored values into fields, ActivateOptions copies these to the controls at
// every opening, and ReadOptions passes the controls' state to the check. StoreOptions takes the
// controls back into the fields once a run accepts them, and the destructor writes the fields to
// the settings. A cancelled edit therefore stays out of the settings. Apart from the rate's text
// and the burst flag, the fields hold list positions, not the values shown.
TfrmDec232::TfrmDec232(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::RS232, env, parent) {
    const int row = OptionRow();
    cbBaudrate = AddCombo(row, "cbBaudrate", "Baudrate", StandardRates());
    cbBaudrate->setEditable(true);
    cbBaudrate->setInsertPolicy(QComboBox::NoInsert);
    cbParity = AddCombo(row + 1, "cbParity", "Parity", {"None", "Odd", "Even", "Mark", "Space"});
    cbStopbit = AddCombo(row + 2, "cbStopbit", "Stop bit(s)", {"1", "2"});
    cbDataBits = AddCombo(row + 3, "cbDataBits", "Data bits", {"5", "6", "7", "8", "9"});
    auto* burstLabel = new QLabel("Separate bursts", gbSettings);
    cbBurstDiv = AddCheck(row + 4, 1, "cbBurstDiv", "");
    burstLabel->setBuddy(cbBurstDiv);
    FGrid->addWidget(burstLabel, row + 4, 0);
    const TSettingsFile& s = Settings();
    FBaudrate = s.ReadString(Section(), "BAUDRATE", "9600");
    FParity = s.ReadInteger(Section(), "PARITY", 0);
    FStopBits = s.ReadInteger(Section(), "STOPBITS", 0);
    FDataBits = s.ReadInteger(Section(), "DATABITS", 3);
    FBurstDiv = s.ReadBool(Section(), "BURSTDIV", true);
}

TfrmDec232::~TfrmDec232() {
    WriteChannels();
    TSettingsFile& s = Settings();
    s.WriteString(Section(), "BAUDRATE", FBaudrate);
    s.WriteInteger(Section(), "PARITY", FParity);
    s.WriteInteger(Section(), "STOPBITS", FStopBits);
    s.WriteInteger(Section(), "DATABITS", FDataBits);
    s.WriteBool(Section(), "BURSTDIV", FBurstDiv);
}

QStringList TfrmDec232::StandardRates() {
    return {"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
            "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
}

void TfrmDec232::StartOnBaudrate(const std::string& baudrate) {
    // Changes only the field, so the rate shows at the next opening, when ActivateOptions copies
    // it to the box.
    if (!Settings().ValueExists(Section(), "BAUDRATE")) FBaudrate = baudrate;
}

void TfrmDec232::ActivateOptions() {
    // The list marks the rate set: a rate of its own stands in it at its place by value, so that the
    // list never marks another one.
    const QString rate = QString::fromLatin1(FBaudrate.c_str());
    const QStringList standard = StandardRates();
    // Removes the rates that earlier openings inserted, from the end backwards so that a removal
    // does not shift the items still to be visited.
    for (int i = cbBaudrate->count() - 1; i >= 0; --i)
        if (!standard.contains(cbBaudrate->itemText(i))) cbBaudrate->removeItem(i);
    int at = cbBaudrate->findText(rate, Qt::MatchExactly);
    bool number = false;
    const qlonglong value = rate.toLongLong(&number);
    if (at < 0 && number && value > 0) {
        at = 0;
        // A rate of 100000 passes 57600 and stops at 115200, so it is inserted at position 12 and
        // the list stays ascending.
        while (at < cbBaudrate->count() && cbBaudrate->itemText(at).toLongLong() < value)
            ++at;
        cbBaudrate->insertItem(at, rate);
    }
    // A text that is neither listed nor a positive number leaves at at -1, which selects no entry;
    // the edit text below still shows it.
    cbBaudrate->setCurrentIndex(at);
    // Must follow setCurrentIndex, which replaces the edit text with that of the selected entry.
    cbBaudrate->setEditText(rate);
    cbParity->setCurrentIndex(FParity);
    cbStopbit->setCurrentIndex(FStopBits);
    cbDataBits->setCurrentIndex(FDataBits);
    cbBurstDiv->setChecked(FBurstDiv);
}

// The options in the table's order: bit rate, parity, stop bits, data bits, bursts.
void TfrmDec232::ReadOptions(TDecValues& values) {
    // The rate travels as text in slot 0 and the others as list positions in slots 1 to 4, so 8
    // data bits are passed as 3.
    values.Texts[0] = cbBaudrate->currentText().toStdString();
    values.Options[1] = cbParity->currentIndex();
    values.Options[2] = cbStopbit->currentIndex();
    values.Options[3] = cbDataBits->currentIndex();
    values.Options[4] = cbBurstDiv->isChecked() ? 1 : 0;
}

void TfrmDec232::StoreOptions() {
    FBaudrate = cbBaudrate->currentText().toStdString();
    FParity = cbParity->currentIndex();
    FStopBits = cbStopbit->currentIndex();
    FDataBits = cbDataBits->currentIndex();
    FBurstDiv = cbBurstDiv->isChecked();
}
