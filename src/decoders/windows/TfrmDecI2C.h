// TfrmDecI2C: the I2C decoder dialog.
#pragma once

#include "TDecI2C.h"
#include "TfrmDecBase.h"

// Holds each line's settings in two forms: list positions and flags as they are stored between
// uses, and FOptions as Validate last read them from the controls, ready for Decode and RowName.
class TfrmDecI2C final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecI2C(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecI2C() override;

protected:
    void FormActivate() override;
    std::string Validate() override;
    TDecItems Decode(const TDecContext& context) override;
    [[nodiscard]] std::string RowName() const override;
    void StoreControls() override;

private:
    int FChannelSDA, FChannelSCL;
    bool FInvertSDA, FInvertSCL;
    TDecI2COptions FOptions;
    QComboBox* cbChannelSDA;
    QCheckBox* cbInvertSDA;
    QComboBox* cbChannelSCL;
    QCheckBox* cbInvertSCL;
};
