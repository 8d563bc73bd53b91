// TfrmDec232: the RS-232 decoder dialog: bit rate, frame and the separation of bursts.
#pragma once

#include "TfrmDecBase.h"

#include <QStringList>

class TfrmDec232 final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDec232(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDec232() override;
    // Starts on this bit rate unless the user's own choice is stored.
    void StartOnBaudrate(const std::string& baudrate);

protected:
    void ActivateOptions() override;
    void ReadOptions(TDecValues& values) override;
    void StoreOptions() override;

private:
    // The rates the list offers.
    static QStringList StandardRates();
    std::string FBaudrate;
    int FParity, FStopBits, FDataBits;
    bool FBurstDiv;
    QComboBox* cbBaudrate;
    QComboBox* cbParity;
    QComboBox* cbStopbit;
    QComboBox* cbDataBits;
    QCheckBox* cbBurstDiv;
};
