// TfrmDecSPI: the SPI decoder dialog: its mode, bit order and the SS line that can be ignored.
#pragma once

#include "TfrmDecBase.h"

class TfrmDecSPI final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecSPI(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecSPI() override;

    void cbIgnoreSSClick();

protected:
    void ActivateOptions() override;
    void ReadOptions(TDecValues& values) override;
    void StoreOptions() override;

private:
    bool FIgnoreSS;
    int FMode, FBitOrder;
    QComboBox* cbChannelSS;
    QCheckBox* cbInvertSS;
    QComboBox* cbSPIMode;
    QComboBox* cbBitOrder;
    QCheckBox* cbIgnoreSS;
};
