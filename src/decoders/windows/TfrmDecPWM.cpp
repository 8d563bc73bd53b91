// TfrmDecPWM: the PWM decoder dialog: bit order and the two thresholds that keep each other apart.
#include "TfrmDecPWM.h"

#include "core/uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// Adds bit order, two percentage thresholds and a swap flag below the base dialog's rows. The spin
// boxes limit each other through their change handlers. ActivateOptions loads the stored fields
// into the controls, ReadOptions hands the controls to the decoder by position, and StoreOptions
// takes them back into the fields, which the destructor saves.
TfrmDecPWM::TfrmDecPWM(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::PWM, env, parent) {
    const int row = OptionRow();
    cbBitOrder = AddCombo(row, "cbBitOrder", "Bit order", {"LSB first", "MSB first"});
    seThresholdHi = AddSpin(row + 1, "seThresholdHi", "Upper threshold [%]", "(log. 1)", 41, 100);
    seThresholdLo = AddSpin(row + 2, "seThresholdLo", "Lower threshold [%]", "(log. 0)", 0, 59);
    cbSwapLog = AddCheck(row + 3, 0, "cbSwapLog", "Swap log. 1/log. 0");
    // Connected once both boxes exist, because each handler changes the range of the other one.
    connect(seThresholdHi, &QSpinBox::valueChanged, this, [this] { seThresholdHiChange(); });
    connect(seThresholdLo, &QSpinBox::valueChanged, this, [this] { seThresholdLoChange(); });
    const TSettingsFile& s = Settings();
    FBitOrder = s.ReadInteger(Section(), "BIT_ORDER", 1);
    FThresholdHi = s.ReadInteger(Section(), "THRESHOLD_HI", 60);
    FThresholdLo = s.ReadInteger(Section(), "THRESHOLD_LO", 40);
    FSwapLog = s.ReadBool(Section(), "SWAPLOG", false);
}

// Saves the fields as last loaded or taken over by StoreOptions, so a control changed since then
// does not count.
TfrmDecPWM::~TfrmDecPWM() {
    WriteChannels();
    TSettingsFile& s = Settings();
    s.WriteInteger(Section(), "BIT_ORDER", FBitOrder);
    s.WriteInteger(Section(), "THRESHOLD_HI", FThresholdHi);
    s.WriteInteger(Section(), "THRESHOLD_LO", FThresholdLo);
    s.WriteBool(Section(), "SWAPLOG", FSwapLog);
}

// Lays out one threshold row: label, box, note. The range is set before the caller connects
// anything, so it sets off no handler.
QSpinBox* TfrmDecPWM::AddSpin(int row, const char* name, const char* label, const char* note, int min,
                              int max) {
    auto* l = new QLabel(label, gbSettings);
    auto* box = new QSpinBox(gbSettings);
    box->setObjectName(name);
    box->setRange(min, max);
    // The inner edit field is read-only, so no half-typed number can occur; the value still moves
    // in steps.
    if (auto* edit = box->findChild<QLineEdit*>()) edit->setReadOnly(true); // arrows only
    l->setBuddy(box);
    FGrid->addWidget(l, row, 0);
    FGrid->addWidget(box, row, 1);
    FGrid->addWidget(new QLabel(note, gbSettings), row, 2);
    return box;
}

// The thresholds keep each other apart, so lower < upper always holds.
void TfrmDecPWM::seThresholdHiChange() {
    // With the upper threshold at 60 the lower one can rise to 59 at most.
    seThresholdLo->setMaximum(seThresholdHi->value() - 1);
}
// The counterpart: with the lower threshold at 40 the upper one can fall to 41 at least.
void TfrmDecPWM::seThresholdLoChange() {
    seThresholdHi->setMinimum(seThresholdLo->value() + 1);
}

void TfrmDecPWM::ActivateOptions() {
    cbBitOrder->setCurrentIndex(FBitOrder);
    seThresholdHi->setValue(FThresholdHi);
    seThresholdLo->setValue(FThresholdLo);
    cbSwapLog->setChecked(FSwapLog);
}

// The options in the table's order: upper and lower threshold, bit order, swap.
void TfrmDecPWM::ReadOptions(TDecValues& values) {
    // These positions are not the order on screen, where bit order comes first but has index 2
    // here. A change in the table's order has to be followed here.
    values.Options[0] = seThresholdHi->value();
    values.Options[1] = seThresholdLo->value();
    values.Options[2] = cbBitOrder->currentIndex();
    values.Options[3] = cbSwapLog->isChecked() ? 1 : 0;
}

void TfrmDecPWM::StoreOptions() {
    FBitOrder = cbBitOrder->currentIndex();
    FThresholdHi = seThresholdHi->value();
    FThresholdLo = seThresholdLo->value();
    FSwapLog = cbSwapLog->isChecked();
}
