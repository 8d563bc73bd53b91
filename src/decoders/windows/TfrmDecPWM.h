// TfrmDecPWM: the PWM decoder dialog: bit order and the two thresholds that keep each other apart.
#pragma once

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
    void ActivateOptions() override;
    void ReadOptions(TDecValues& values) override;
    void StoreOptions() override;

private:
    QSpinBox* AddSpin(int row, const char* name, const char* label, const char* note, int min, int max);

    int FBitOrder, FThresholdHi, FThresholdLo;
    bool FSwapLog;
    QComboBox* cbBitOrder;
    QSpinBox* seThresholdHi;
    QSpinBox* seThresholdLo;
    QCheckBox* cbSwapLog;
};
