// TfrmDecFreq: the frequency measurement dialog.
#pragma once

#include "TDecFreq.h"
#include "TfrmDecBase.h"

class TfrmDecFreq final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecFreq(const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecFreq() override;

protected:
    void FormActivate() override;
    std::string Validate() override;
    std::vector<std::string> Decode(const TDecContext& context) override;
    void StoreControls() override;

private:
    int FChannel;
    TDecFreqOptions FOptions;
    QComboBox* cbChannel;
};
