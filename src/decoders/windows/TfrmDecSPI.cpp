// TfrmDecSPI: the SPI decoder dialog.
#include "TfrmDecSPI.h"

#include "TChannelSel.h"
#include "TRecord.h"
#include "uDecChannels.h"
#include "uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

namespace {
const char* const Lines[4] = {"MOSI", "MISO", "SCK", "SS"};
const int DefaultChannel[4] = {0, 1, 2, 3};
} // namespace

TfrmDecSPI::TfrmDecSPI(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::SPI, env, parent) {
    setObjectName("frmDecSPI");
    const TSettingsFile& s = Settings();
    for (int i = 0; i < 4; ++i) {
        const std::string line = Lines[i];
        const std::string name = "cbChannel" + line, invert = "cbInvert" + line, label = line + " channel";
        cbChannel[i] = AddCombo(i, name.c_str(), label.c_str());
        cbInvert[i] = AddCheck(i, 2, invert.c_str(), "inverted");
        ReadChannelChoice("CHANNEL_" + line, FChannel[i], DefaultChannel[i]);
        FInvert[i] = s.ReadBool(Section(), "INVERT_" + line, false);
    }
    cbChannelMOSI = cbChannel[0];
    cbChannelMISO = cbChannel[1];
    cbChannelSCK = cbChannel[2];
    cbChannelSS = cbChannel[3];
    cbInvertSS = cbInvert[3];
    cbSPIMode = AddCombo(4, "cbSPIMode", "SPI mode", {"Mode 0", "Mode 1", "Mode 2", "Mode 3"});
    cbSPIMode->setToolTip("Mode 0 (CPOL=0, CPHA=0): Clock idle Lo, Data captured on rising edge\n"
                          "Mode 1 (CPOL=0, CPHA=1): Clock idle Lo, Data captured on falling edge\n"
                          "Mode 2 (CPOL=1, CPHA=0): Clock idle Hi, Data captured on falling edge\n"
                          "Mode 3 (CPOL=1, CPHA=1): Clock idle Hi, Data captured on rising edge");
    cbBitOrder = AddCombo(5, "cbBitOrder", "Bit order", {"LSB first", "MSB first"});
    cbIgnoreSS = new QCheckBox("Ignore Slave Select (partial decoding)", gbSettings);
    cbIgnoreSS->setObjectName("cbIgnoreSS");
    FGrid->addWidget(cbIgnoreSS, 6, 0, 1, 3);
    connect(cbIgnoreSS, &QCheckBox::clicked, this, [this] { cbIgnoreSSClick(); });
    FIgnoreSS = s.ReadBool(Section(), "IGNORE_SS", false);
    FMode = s.ReadInteger(Section(), "SPI_MODE", 0);
    FBitOrder = s.ReadInteger(Section(), "BIT_ORDER", 1);
    cbIgnoreSS->setChecked(FIgnoreSS);
    cbIgnoreSSClick();
}

TfrmDecSPI::~TfrmDecSPI() {
    TSettingsFile& s = Settings();
    for (int i = 0; i < 4; ++i) {
        s.WriteInteger(Section(), std::string("CHANNEL_") + Lines[i], FChannel[i]);
        s.WriteBool(Section(), std::string("INVERT_") + Lines[i], FInvert[i]);
    }
    s.WriteBool(Section(), "IGNORE_SS", FIgnoreSS);
    s.WriteInteger(Section(), "SPI_MODE", FMode);
    s.WriteInteger(Section(), "BIT_ORDER", FBitOrder);
}

void TfrmDecSPI::cbIgnoreSSClick() {
    cbChannelSS->setEnabled(!cbIgnoreSS->isChecked());
    cbInvertSS->setEnabled(!cbIgnoreSS->isChecked());
}

void TfrmDecSPI::FormActivate() {
    for (int i = 0; i < 4; ++i)
        cbInvert[i]->setChecked(FInvert[i]);
    cbIgnoreSS->setChecked(FIgnoreSS);
    cbIgnoreSSClick();
    cbSPIMode->setCurrentIndex(FMode);
    cbBitOrder->setCurrentIndex(FBitOrder);
    NewChannelSel();
    // The SS box takes part in the conflict check also while it is disabled.
    for (int i = 0; i < 4; ++i)
        FChannelSel->AddComboBox(cbChannel[i], FChannel[i]);
}

std::string TfrmDecSPI::Validate() {
    FOptions = {};
    FOptions.MOSI = FChannelSel->ChannelOf(cbChannelMOSI);
    FOptions.MISO = FChannelSel->ChannelOf(cbChannelMISO);
    FOptions.SCK = FChannelSel->ChannelOf(cbChannelSCK);
    FOptions.SS = FChannelSel->ChannelOf(cbChannelSS);
    FOptions.InvertMOSI = cbInvert[0]->isChecked();
    FOptions.InvertMISO = cbInvert[1]->isChecked();
    FOptions.InvertSCK = cbInvert[2]->isChecked();
    FOptions.InvertSS = cbInvert[3]->isChecked();
    FOptions.IgnoreSS = cbIgnoreSS->isChecked();
    FOptions.Mode = cbSPIMode->currentIndex();
    FOptions.BitOrder = cbBitOrder->currentIndex();
    FOptions.Conflict = FChannelSel->Conflict();
    return TDecSPI::Validate(FOptions);
}

TDecItems TfrmDecSPI::Decode(const TDecContext& context) {
    return TDecSPI::DecodeItems(FEnv.Record->Store(), context, FOptions);
}

void TfrmDecSPI::StoreControls() {
    for (int i = 0; i < 4; ++i) {
        FChannel[i] = cbChannel[i]->currentIndex();
        FInvert[i] = cbInvert[i]->isChecked();
    }
    FIgnoreSS = cbIgnoreSS->isChecked();
    FMode = cbSPIMode->currentIndex();
    FBitOrder = cbBitOrder->currentIndex();
}

std::string TfrmDecSPI::RowName() const {
    return "SPI " +
           DecChannelNames(FOptions.IgnoreSS
                               ? std::vector<int>{FOptions.MOSI, FOptions.MISO, FOptions.SCK}
                               : std::vector<int>{FOptions.MOSI, FOptions.MISO, FOptions.SCK, FOptions.SS});
}
