// TfrmDecI2C: the I2C decoder dialog.
#include "TfrmDecI2C.h"

#include "TChannelSel.h"
#include "TRecord.h"
#include "uDecChannels.h"
#include "uINIfile.h"

#include <QCheckBox>
#include <QComboBox>

// Sets up the two I2C lines, each with a channel list and an invert box, and decodes what they
// select. FormActivate puts the stored choices into the controls, and Validate gathers the
// controls into FOptions. Decode and RowName read only FOptions, so they rely on an earlier
// Validate. StoreControls copies the controls back to the fields that the destructor saves.
TfrmDecI2C::TfrmDecI2C(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::I2C, env, parent) {
    setObjectName("frmDecI2C");
    cbChannelSDA = AddCombo(0, "cbChannelSDA", "SDA channel");
    cbInvertSDA = AddCheck(0, 2, "cbInvertSDA", "inverted");
    cbChannelSCL = AddCombo(1, "cbChannelSCL", "SCL channel");
    cbInvertSCL = AddCheck(1, 2, "cbInvertSCL", "inverted");
    const TSettingsFile& s = Settings();
    ReadChannelChoice("CHANNEL_SDA", FChannelSDA, 0);
    FInvertSDA = s.ReadBool(Section(), "INVERT_SDA", false);
    ReadChannelChoice("CHANNEL_SCL", FChannelSCL, 1);
    FInvertSCL = s.ReadBool(Section(), "INVERT_SCL", false);
}

TfrmDecI2C::~TfrmDecI2C() {
    TSettingsFile& s = Settings();
    s.WriteInteger(Section(), "CHANNEL_SDA", FChannelSDA);
    s.WriteBool(Section(), "INVERT_SDA", FInvertSDA);
    s.WriteInteger(Section(), "CHANNEL_SCL", FChannelSCL);
    s.WriteBool(Section(), "INVERT_SCL", FInvertSCL);
}

// NewChannelSel comes before the boxes are added, as both have to belong to the same new
// selection.
void TfrmDecI2C::FormActivate() {
    cbInvertSDA->setChecked(FInvertSDA);
    cbInvertSCL->setChecked(FInvertSCL);
    NewChannelSel();
    FChannelSel->AddComboBox(cbChannelSDA, FChannelSDA);
    FChannelSel->AddComboBox(cbChannelSCL, FChannelSCL);
}

std::string TfrmDecI2C::Validate() {
    // Every option is taken afresh from the controls; the selection's conflict state goes along so
    // that TDecI2C::Validate can judge it too.
    FOptions = {.SDA = FChannelSel->ChannelOf(cbChannelSDA),
                .SCL = FChannelSel->ChannelOf(cbChannelSCL),
                .InvertSDA = cbInvertSDA->isChecked(),
                .InvertSCL = cbInvertSCL->isChecked(),
                .Conflict = FChannelSel->Conflict()};
    return TDecI2C::Validate(FOptions);
}

TDecItems TfrmDecI2C::Decode(const TDecContext& context) {
    return TDecI2C::DecodeItems(FEnv.Record->Store(), context, FOptions);
}

void TfrmDecI2C::StoreControls() {
    // These are list positions, unlike the channels in FOptions, which ChannelOf looks up.
    FChannelSDA = cbChannelSDA->currentIndex();
    FChannelSCL = cbChannelSCL->currentIndex();
    FInvertSDA = cbInvertSDA->isChecked();
    FInvertSCL = cbInvertSCL->isChecked();
}

std::string TfrmDecI2C::RowName() const {
    return "I2C " + DecChannelNames({FOptions.SDA, FOptions.SCL});
}
