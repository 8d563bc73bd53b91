// TfrmDecPWM: the PWM decoder dialog.
#include "TfrmDecPWM.h"

#include "TChannelSel.h"
#include "TRecord.h"
#include "uDecChannels.h"
#include "uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TfrmDecPWM::TfrmDecPWM(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::PWM, env, parent) {
    setObjectName("frmDecPWM");
    cbChannel = AddCombo(0, "cbChannel", "Channel");
    cbInvert = AddCheck(0, 2, "cbInvert", "inverted");
    cbBitOrder = AddCombo(1, "cbBitOrder", "Bit order", {"LSB first", "MSB first"});
    seThresholdHi = AddSpin(2, "seThresholdHi", "Upper threshold [%]", "(log. 1)", 41, 100);
    seThresholdLo = AddSpin(3, "seThresholdLo", "Lower threshold [%]", "(log. 0)", 0, 59);
    cbSwapLog = AddCheck(4, 0, "cbSwapLog", "Swap log. 1/log. 0");
    connect(seThresholdHi, &QSpinBox::valueChanged, this, [this] { seThresholdHiChange(); });
    connect(seThresholdLo, &QSpinBox::valueChanged, this, [this] { seThresholdLoChange(); });
    const TSettingsFile& s = Settings();
    ReadChannelChoice("CHANNEL", FChannel, 0);
    FInvert = s.ReadBool(Section(), "INVERTED", false);
    FBitOrder = s.ReadInteger(Section(), "BIT_ORDER", 1);
    FThresholdHi = s.ReadInteger(Section(), "THRESHOLD_HI", 60);
    FThresholdLo = s.ReadInteger(Section(), "THRESHOLD_LO", 40);
    FSwapLog = s.ReadBool(Section(), "SWAPLOG", false);
}

TfrmDecPWM::~TfrmDecPWM() {
    TSettingsFile& s = Settings();
    s.WriteInteger(Section(), "CHANNEL", FChannel);
    s.WriteBool(Section(), "INVERTED", FInvert);
    s.WriteInteger(Section(), "BIT_ORDER", FBitOrder);
    s.WriteInteger(Section(), "THRESHOLD_HI", FThresholdHi);
    s.WriteInteger(Section(), "THRESHOLD_LO", FThresholdLo);
    s.WriteBool(Section(), "SWAPLOG", FSwapLog);
}

QSpinBox* TfrmDecPWM::AddSpin(int row, const char* name, const char* label, const char* note, int min,
                              int max) {
    auto* l = new QLabel(label, gbSettings);
    auto* box = new QSpinBox(gbSettings);
    box->setObjectName(name);
    box->setRange(min, max);
    if (auto* edit = box->findChild<QLineEdit*>()) edit->setReadOnly(true); // arrows only
    l->setBuddy(box);
    FGrid->addWidget(l, row, 0);
    FGrid->addWidget(box, row, 1);
    FGrid->addWidget(new QLabel(note, gbSettings), row, 2);
    return box;
}

// The thresholds keep each other apart, so lower < upper always holds.
void TfrmDecPWM::seThresholdHiChange() {
    seThresholdLo->setMaximum(seThresholdHi->value() - 1);
}
void TfrmDecPWM::seThresholdLoChange() {
    seThresholdHi->setMinimum(seThresholdLo->value() + 1);
}

void TfrmDecPWM::FormActivate() {
    cbInvert->setChecked(FInvert);
    cbBitOrder->setCurrentIndex(FBitOrder);
    seThresholdHi->setValue(FThresholdHi);
    seThresholdLo->setValue(FThresholdLo);
    cbSwapLog->setChecked(FSwapLog);
    NewChannelSel();
    FChannelSel->AddComboBox(cbChannel, FChannel);
}

std::string TfrmDecPWM::Validate() {
    FOptions = {.Channel = FChannelSel->ChannelOf(cbChannel),
                .Invert = cbInvert->isChecked(),
                .BitOrder = cbBitOrder->currentIndex(),
                .ThresholdHi = seThresholdHi->value(),
                .ThresholdLo = seThresholdLo->value(),
                .SwapLog = cbSwapLog->isChecked()};
    return TDecPWM::Validate(FOptions);
}

TDecItems TfrmDecPWM::Decode(const TDecContext& context) {
    return TDecPWM::DecodeItems(FEnv.Record->Store(), context, FOptions);
}

void TfrmDecPWM::StoreControls() {
    FChannel = cbChannel->currentIndex();
    FInvert = cbInvert->isChecked();
    FBitOrder = cbBitOrder->currentIndex();
    FThresholdHi = seThresholdHi->value();
    FThresholdLo = seThresholdLo->value();
    FSwapLog = cbSwapLog->isChecked();
}

std::string TfrmDecPWM::RowName() const {
    return "PWM " + DecChannelNames({FOptions.Channel});
}
