// TfrmDecPWM: the PWM decoder dialog.
#pragma once

#include "TDecPWM.h"
#include "TfrmDecBase.h"

class QSpinBox;

class TfrmDecPWM final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecPWM(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecPWM() override;

    void seThresholdHiChange();
    void seThresholdLoChange();

protected:
    void FormActivate() override;
    std::string Validate() override;
    TDecItems Decode(const TDecContext& context) override;
    [[nodiscard]] std::string RowName() const override;
    void StoreControls() override;

private:
    QSpinBox* AddSpin(int row, const char* name, const char* label, const char* note, int min, int max);

    int FChannel;
    bool FInvert;
    int FBitOrder, FThresholdHi, FThresholdLo;
    bool FSwapLog;
    TDecPWMOptions FOptions;
    QComboBox* cbChannel;
    QCheckBox* cbInvert;
    QComboBox* cbBitOrder;
    QSpinBox* seThresholdHi;
    QSpinBox* seThresholdLo;
    QCheckBox* cbSwapLog;
};
