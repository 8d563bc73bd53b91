// TfrmDec232: the RS-232 decoder dialog.
#include "TfrmDec232.h"

#include "TChannelSel.h"
#include "TRecord.h"
#include "uDecChannels.h"
#include "uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

TfrmDec232::TfrmDec232(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::RS232, env, parent) {
    setObjectName("frmDec232");
    cbChannel = AddCombo(0, "cbChannel", "Decoded channel");
    cbInvert = AddCheck(0, 2, "cbInvert", "inverted");
    cbBaudrate = AddCombo(1, "cbBaudrate", "Baudrate",
                          {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
                           "56000", "57600", "115200", "128000", "256000"});
    cbBaudrate->setEditable(true);
    cbBaudrate->setInsertPolicy(QComboBox::NoInsert);
    cbParity = AddCombo(2, "cbParity", "Parity", {"None", "Odd", "Even", "Mark", "Space"});
    cbStopbit = AddCombo(3, "cbStopbit", "Stop bit(s)", {"1", "2"});
    cbDataBits = AddCombo(4, "cbDataBits", "Data bits", {"5", "6", "7", "8", "9"});
    auto* burstLabel = new QLabel("Separate bursts", gbSettings);
    cbBurstDiv = AddCheck(5, 1, "cbBurstDiv", "");
    burstLabel->setBuddy(cbBurstDiv);
    FGrid->addWidget(burstLabel, 5, 0);
    const TSettingsFile& s = Settings();
    ReadChannelChoice("CHANNEL", FChannel, 0);
    FInvert = s.ReadBool(Section(), "INVERTED", false);
    FBaudrate = s.ReadString(Section(), "BAUDRATE", "9600");
    FParity = s.ReadInteger(Section(), "PARITY", 0);
    FStopBits = s.ReadInteger(Section(), "STOPBITS", 0);
    FDataBits = s.ReadInteger(Section(), "DATABITS", 3);
    FBurstDiv = s.ReadBool(Section(), "BURSTDIV", true);
}

TfrmDec232::~TfrmDec232() {
    TSettingsFile& s = Settings();
    s.WriteInteger(Section(), "CHANNEL", FChannel);
    s.WriteBool(Section(), "INVERTED", FInvert);
    s.WriteString(Section(), "BAUDRATE", FBaudrate);
    s.WriteInteger(Section(), "PARITY", FParity);
    s.WriteInteger(Section(), "STOPBITS", FStopBits);
    s.WriteInteger(Section(), "DATABITS", FDataBits);
    s.WriteBool(Section(), "BURSTDIV", FBurstDiv);
}

void TfrmDec232::StartOnBaudrate(const std::string& baudrate) {
    if (!Settings().ValueExists(Section(), "BAUDRATE")) FBaudrate = baudrate;
}

void TfrmDec232::FormActivate() {
    cbInvert->setChecked(FInvert);
    cbBaudrate->setEditText(QString::fromLatin1(FBaudrate.c_str()));
    cbParity->setCurrentIndex(FParity);
    cbStopbit->setCurrentIndex(FStopBits);
    cbDataBits->setCurrentIndex(FDataBits);
    cbBurstDiv->setChecked(FBurstDiv);
    NewChannelSel();
    FChannelSel->AddComboBox(cbChannel, FChannel);
}

std::string TfrmDec232::Validate() {
    FOptions = {.Channel = FChannelSel->ChannelOf(cbChannel),
                .Invert = cbInvert->isChecked(),
                .Baudrate = cbBaudrate->currentText().toStdString(),
                .Parity = cbParity->currentIndex(),
                .StopBits = cbStopbit->currentIndex(),
                .DataBits = cbDataBits->currentIndex(),
                .BurstDiv = cbBurstDiv->isChecked()};
    return TDec232::Validate(FOptions);
}

TDecItems TfrmDec232::Decode(const TDecContext& context) {
    return TDec232::DecodeItems(FEnv.Record->Store(), context, FOptions);
}

void TfrmDec232::StoreControls() {
    FChannel = cbChannel->currentIndex();
    FInvert = cbInvert->isChecked();
    FBaudrate = cbBaudrate->currentText().toStdString();
    FParity = cbParity->currentIndex();
    FStopBits = cbStopbit->currentIndex();
    FDataBits = cbDataBits->currentIndex();
    FBurstDiv = cbBurstDiv->isChecked();
}

std::string TfrmDec232::RowName() const {
    return "RS-232 " + DecChannelNames({FOptions.Channel});
}
