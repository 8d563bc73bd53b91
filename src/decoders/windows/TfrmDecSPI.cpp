// TfrmDecSPI: the SPI decoder dialog: its mode, bit order and the SS line that can be ignored.
#include "TfrmDecSPI.h"

#include "core/uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

namespace {
// The options' places in the table entry.
enum { Mode, BitOrder, IgnoreSS };
// Index of the SS line among the decoder's channel lines, counted from 0; it is no option index
// like those above.
const std::size_t SSLine = 3;
} // namespace

// The channel and invert boxes of SS already exist in the base dialog and are only looked up, so
// that ignoring SS can disable them. The mode, bit order and ignore controls are added below the
// channel rows.
TfrmDecSPI::TfrmDecSPI(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::SPI, env, parent) {
    const TSettingsFile& s = Settings();
    cbChannelSS = ChannelBox(SSLine);
    cbInvertSS = InvertBox(SSLine);
    cbSPIMode = AddCombo(OptionRow(), "cbSPIMode", "SPI mode", {"Mode 0", "Mode 1", "Mode 2", "Mode 3"});
    cbSPIMode->setToolTip("Mode 0 (CPOL=0, CPHA=0): Clock idle Lo, Data captured on rising edge\n"
                          "Mode 1 (CPOL=0, CPHA=1): Clock idle Lo, Data captured on falling edge\n"
                          "Mode 2 (CPOL=1, CPHA=0): Clock idle Hi, Data captured on falling edge\n"
                          "Mode 3 (CPOL=1, CPHA=1): Clock idle Hi, Data captured on rising edge");
    cbBitOrder = AddCombo(OptionRow() + 1, "cbBitOrder", "Bit order", {"LSB first", "MSB first"});
    cbIgnoreSS = new QCheckBox("Ignore Slave Select (partial decoding)", gbSettings);
    cbIgnoreSS->setObjectName("cbIgnoreSS");
    FGrid->addWidget(cbIgnoreSS, OptionRow() + 2, 0, 1, 3);
    // The clicked signal comes from the user alone; setChecked does not send it, so code that sets
    // the box must call cbIgnoreSSClick itself.
    connect(cbIgnoreSS, &QCheckBox::clicked, this, [this] { cbIgnoreSSClick(); });
    FIgnoreSS = s.ReadBool(Section(), "IGNORE_SS", false);
    FMode = s.ReadInteger(Section(), "SPI_MODE", 0);
    FBitOrder = s.ReadInteger(Section(), "BIT_ORDER", 1);
    cbIgnoreSS->setChecked(FIgnoreSS);
    // Brings the two SS boxes in line with the value just loaded.
    cbIgnoreSSClick();
}

TfrmDecSPI::~TfrmDecSPI() {
    WriteChannels();
    TSettingsFile& s = Settings();
    s.WriteBool(Section(), "IGNORE_SS", FIgnoreSS);
    s.WriteInteger(Section(), "SPI_MODE", FMode);
    s.WriteInteger(Section(), "BIT_ORDER", FBitOrder);
}

void TfrmDecSPI::cbIgnoreSSClick() {
    // Disabling keeps the chosen channel and inversion, so they are back when SS is used again.
    cbChannelSS->setEnabled(!cbIgnoreSS->isChecked());
    cbInvertSS->setEnabled(!cbIgnoreSS->isChecked());
}

void TfrmDecSPI::ActivateOptions() {
    cbIgnoreSS->setChecked(FIgnoreSS);
    // Needed after setChecked for the same reason as in the constructor.
    cbIgnoreSSClick();
    cbSPIMode->setCurrentIndex(FMode);
    cbBitOrder->setCurrentIndex(FBitOrder);
}

void TfrmDecSPI::ReadOptions(TDecValues& values) {
    // The enum gives the places, so its order must match the options in the table entry.
    values.Options[Mode] = cbSPIMode->currentIndex();
    values.Options[BitOrder] = cbBitOrder->currentIndex();
    values.Options[IgnoreSS] = cbIgnoreSS->isChecked() ? 1 : 0;
}

// Takes over what the destructor writes later; the channel choices are left to the base class.
void TfrmDecSPI::StoreOptions() {
    FIgnoreSS = cbIgnoreSS->isChecked();
    FMode = cbSPIMode->currentIndex();
    FBitOrder = cbBitOrder->currentIndex();
}
