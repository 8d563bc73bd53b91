// TfrmDecFreq: the frequency measurement dialog.
#pragma once

#include "TDecFreq.h"
#include "TfrmDecBase.h"

// Keeps the channel twice: as a list position for the settings and as the validated option that
// decoding and the row name work from.
class TfrmDecFreq final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecFreq(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecFreq() override;

protected:
    void FormActivate() override;
    std::string Validate() override;
    TDecItems Decode(const TDecContext& context) override;
    [[nodiscard]] std::string RowName() const override;
    void StoreControls() override;

private:
    int FChannel;
    TDecFreqOptions FOptions;
    QComboBox* cbChannel;
};
