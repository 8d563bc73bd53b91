// TfrmHWSetup: layout and handlers of the hardware setup; texts and checks live in THWSetup.
#include "TfrmHWSetup.h"

#include "TfrmIO_LPT.h"
#include "TfrmIO_USB.h"
#include "core/TMessages.h"
#include "device/TAnalyzer.h"
#include "device/THWSetup.h"
#include "qtsupport/uDialogButtons.h"
#include "qtsupport/uQtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Shows the analyzer's interface, clock and sampling settings in widgets and writes them back on
// OK. Each time the dialog is shown, FormActivate loads the widgets from the analyzer; until
// btnOKClick has passed its checks the handlers change widgets only. The LPT and USB setup dialogs
// behind the two Setup buttons store into their own transports on their own OK, so leaving this
// dialog without OK does not undo them. After storing, btnOKClick connects the analyzer with the
// new settings.
TfrmHWSetup::TfrmHWSetup(TAnalyzer& analyzer, TfrmIO_LPT& lptSetup, TfrmIO_USB& usbSetup, TMessages& messages,
                         QWidget* parent)
    : QDialog(parent), FAnalyzer(analyzer), FLptSetup(lptSetup), FUsbSetup(usbSetup), FMessages(messages) {
    setObjectName("frmHWSetup");
    setWindowTitle("Hardware setup");

    auto* used = new QGroupBox("Used Interface", this);
    used->setObjectName("gbInterface");
    auto* ul = new QGridLayout(used);
    FLpt = new QRadioButton("LPT Port", used);
    FLpt->setObjectName("rbLPTPort");
    FLptButton = new QPushButton("Setup", used);
    FLptButton->setObjectName("btnLPTSetup");
    FLptButton->setAutoDefault(false);
    FUsb = new QRadioButton("USB Port", used);
    FUsb->setObjectName("rbUSBPort");
    FUsbButton = new QPushButton("Setup", used);
    FUsbButton->setObjectName("btnUSBSetup");
    FUsbButton->setAutoDefault(false);
    FUsbButton->setEnabled(false);
    // The built-in emulated analyzer, for trying the program without hardware.
    FDemo = new QRadioButton("Demo device", used);
    FDemo->setObjectName("rbDemoDevice");
    ul->addWidget(FLpt, 0, 0);
    ul->addWidget(FLptButton, 0, 1);
    ul->addWidget(FUsb, 1, 0);
    ul->addWidget(FUsbButton, 1, 1);
    ul->addWidget(FDemo, 2, 0, 1, 2);
    // clicked comes from the user only, not from setChecked, so FormActivate has to call
    // rbInterfaceClick itself after choosing a button.
    for (QRadioButton* rb : {FLpt, FUsb, FDemo})
        connect(rb, &QRadioButton::clicked, this, &TfrmHWSetup::rbInterfaceClick);
    connect(FLptButton, &QPushButton::clicked, this, [this] { FLptSetup.exec(); });
    connect(FUsbButton, &QPushButton::clicked, this, [this] { FUsbSetup.exec(); });

    auto* timebase = new QGroupBox("Timebase", this);
    timebase->setObjectName("gbTimebase");
    auto* tl = new QGridLayout(timebase);
    tl->addWidget(new QLabel("Frequency [MHz]", timebase), 0, 0);
    FFreq = new QLineEdit("100", timebase);
    FFreq->setObjectName("edFreq");
    tl->addWidget(FFreq, 0, 1);
    FSubversionLabel = new QLabel("Subversion", timebase);
    FSubversionLabel->setObjectName("lbSubversion");
    tl->addWidget(FSubversionLabel, 1, 0);
    FSubversion = new QComboBox(timebase);
    FSubversion->setObjectName("cbSubversion");
    FSubversion->setEditable(true);
    FSubversion->setInsertPolicy(QComboBox::NoInsert);
    // The item's index is what the analyzer stores as its subversion, so the order must stay:
    // choosing "40" stores 2.
    FSubversion->addItems({"100", "80", "40", "20"});
    tl->addWidget(FSubversion, 1, 1);
    connect(FSubversion, &QComboBox::currentTextChanged, this, &TfrmHWSetup::cbSubversionChange);

    FFallingEdge = new QCheckBox("Falling edge sampling", this);
    FFallingEdge->setObjectName("cbFallingEdge");

    auto* buttons = OkCancelRow(this, &TfrmHWSetup::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(used);
    layout->addWidget(timebase);
    layout->addWidget(FFallingEdge);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmHWSetup::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; reloading then would discard what the user has entered.
    if (!event->spontaneous()) FormActivate();
    QDialog::showEvent(event);
}

void TfrmHWSetup::FormActivate() {
    // A stored subversion outside the table becomes -1, which selects no item.
    const int sub = FAnalyzer.Subversion < THWSetup::SubversionCount ? FAnalyzer.Subversion : -1;
    // Selecting the stored item is not a user's choice, so cbSubversionChange must not answer it
    // by copying the item into the frequency field.
    FSubversion->blockSignals(true);
    FSubversion->setCurrentIndex(sub);
    if (sub < 0) FSubversion->setEditText(QString());
    FSubversion->blockSignals(false);
    FFallingEdge->setChecked(FAnalyzer.FallingEdge);
    // Asked before Connection, because btnOKClick stores ConnectionUsb for the demo device too;
    // Connection alone cannot tell the two apart.
    if (FAnalyzer.DemoDevice())
        FDemo->setChecked(true);
    else
        (FAnalyzer.Connection == TAnalyzer::ConnectionLpt ? FLpt : FUsb)->setChecked(true);
    rbInterfaceClick();
    FFreq->setText(ToQt(THWSetup::FrequencyText(FAnalyzer.Frequency, THWSetup::DecimalPoint())));
    // Edge and subversion can be changed only outside SAMode; inside it they are still shown, but
    // disabled.
    const bool ta = !FAnalyzer.SAMode;
    FFallingEdge->setEnabled(ta);
    FSubversionLabel->setEnabled(ta);
    FSubversion->setEnabled(ta);
}

int TfrmHWSetup::SubversionIndex() const {
    // A typed text counts as chosen only when it is one of the items.
    return FSubversion->findText(FSubversion->currentText(), Qt::MatchExactly);
}

// Runs on every change of the text, so typing "80" does nothing at "8" and copies 80 into the
// frequency at the second digit. A text that is no item leaves the frequency alone, which lets a
// clock differ from the subversion's nominal value.
void TfrmHWSetup::cbSubversionChange(const QString& text) {
    if (FSubversion->findText(text, Qt::MatchExactly) >= 0) FFreq->setText(text);
}

// With the demo device chosen both Setup buttons are disabled.
void TfrmHWSetup::rbInterfaceClick() {
    FLptButton->setEnabled(FLpt->isChecked());
    FUsbButton->setEnabled(FUsb->isChecked());
}

void TfrmHWSetup::btnOKClick() {
    const char dp = THWSetup::DecimalPoint();
    const std::string text = THWSetup::NormalizeFrequencyText(FromQt(FFreq->text()), dp);
    // The normalized text goes back into the field before the check, so the user sees exactly what
    // was parsed, even when it is refused.
    FFreq->setText(ToQt(text));
    const auto hz = THWSetup::FrequencyOfText(text, dp);
    const int sub = SubversionIndex();
    // The demo device keeps the stored clock table when none is chosen: its first start needs no subversion.
    const bool anySubversion = FAnalyzer.SAMode || FDemo->isChecked();
    // An empty result means valid. The code below dereferences hz without asking again, so a
    // frequency that did not parse must always give an error text here.
    const std::string error = THWSetup::ValidationError(hz.has_value(), sub, anySubversion);
    if (!error.empty()) {
        FMessages.Error("Error", "Invalid " + error);
        // The dialog stays open with the entries as they are, and nothing has been stored in the
        // analyzer yet.
        return;
    }
    FAnalyzer.SetFrequency(*hz);
    // Skipped when no item matches: -1 cast to uint16_t would be stored as 65535.
    if (sub >= 0) FAnalyzer.SetSubversion(static_cast<uint16_t>(sub));
    FAnalyzer.FallingEdge = FFallingEdge->isChecked();
    FAnalyzer.Connection = FLpt->isChecked() ? TAnalyzer::ConnectionLpt : TAnalyzer::ConnectionUsb;
    // A bridge left open is closed through the library that opened it, before the back ends change.
    if (FDemo->isChecked() != FAnalyzer.DemoDevice()) FAnalyzer.SetDemoDevice(FDemo->isChecked());
    // Hidden first, so the dialog is off the screen while Connect runs; accept follows whatever
    // Connect's outcome, as no result is looked at.
    hide();
    FAnalyzer.Connect();
    accept();
}
