// TfrmDecSPI: the SPI decoder dialog.
#pragma once

#include "TDecSPI.h"
#include "TfrmDecBase.h"

class TfrmDecSPI final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecSPI(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecSPI() override;

    void cbIgnoreSSClick();

protected:
    void FormActivate() override;
    std::string Validate() override;
    TDecItems Decode(const TDecContext& context) override;
    [[nodiscard]] std::string RowName() const override;
    void StoreControls() override;

private:
    int FChannel[4];
    bool FInvert[4];
    bool FIgnoreSS;
    int FMode, FBitOrder;
    TDecSPIOptions FOptions;
    QComboBox* cbChannel[4]; // MOSI, MISO, SCK, SS
    QCheckBox* cbInvert[4];
    QComboBox* cbChannelMOSI;
    QComboBox* cbChannelMISO;
    QComboBox* cbChannelSCK;
    QComboBox* cbChannelSS;
    QCheckBox* cbInvertSS;
    QComboBox* cbSPIMode;
    QComboBox* cbBitOrder;
    QCheckBox* cbIgnoreSS;
};
