// TfrmDecFreq: the frequency measurement dialog.
#include "TfrmDecFreq.h"

#include "TChannelSel.h"
#include "TRecord.h"
#include "uDecChannels.h"
#include "uINIfile.h"

#include <QComboBox>

// Lets the user pick one channel and measures on it: Validate copies the choice into FOptions,
// which Decode and RowName then use, so Validate has to run first. FChannel holds the stored list
// position between settings file and combo box.
TfrmDecFreq::TfrmDecFreq(const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(TDecKind::Freq, env, parent) {
    setObjectName("frmDecFreq");
    cbChannel = AddCombo(0, "cbChannel", "Channel");
    ReadChannelChoice("CHANNEL", FChannel, 0);
}

TfrmDecFreq::~TfrmDecFreq() {
    Settings().WriteInteger(Section(), "CHANNEL", FChannel);
}

// The channel selection is renewed before the box is added to it.
void TfrmDecFreq::FormActivate() {
    NewChannelSel();
    FChannelSel->AddComboBox(cbChannel, FChannel);
}

std::string TfrmDecFreq::Validate() {
    FOptions = {.Channel = FChannelSel->ChannelOf(cbChannel)};
    return TDecFreq::Validate(FOptions);
}

TDecItems TfrmDecFreq::Decode(const TDecContext& context) {
    return TDecFreq::DecodeItems(FEnv.Record->Store(), context, FOptions);
}

void TfrmDecFreq::StoreControls() {
    FChannel = cbChannel->currentIndex();
}

std::string TfrmDecFreq::RowName() const {
    return "Frequency " + DecChannelNames({FOptions.Channel});
}
