// TfrmDec232: the RS-232 decoder dialog.
#pragma once

#include "TDec232.h"
#include "TfrmDecBase.h"

class TfrmDec232 final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDec232(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDec232() override;
    // Starts on this bit rate unless the user's own choice is stored.
    void StartOnBaudrate(const std::string& baudrate);

protected:
    void FormActivate() override;
    std::string Validate() override;
    TDecItems Decode(const TDecContext& context) override;
    [[nodiscard]] std::string RowName() const override;
    void StoreControls() override;

private:
    int FChannel;
    bool FInvert;
    std::string FBaudrate;
    int FParity, FStopBits, FDataBits;
    bool FBurstDiv;
    TDec232Options FOptions;
    QComboBox* cbChannel;
    QCheckBox* cbInvert;
    QComboBox* cbBaudrate;
    QComboBox* cbParity;
    QComboBox* cbStopbit;
    QComboBox* cbDataBits;
    QCheckBox* cbBurstDiv;
};
