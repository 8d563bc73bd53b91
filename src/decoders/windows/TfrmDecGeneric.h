// TfrmDecGeneric: the dialog of a decoder that needs no dialog of its own: its lines and options as the
// table describes them.
#pragma once

#include "TfrmDecBase.h"

#include <string>
#include <vector>

class QSpinBox;

class TfrmDecGeneric final : public TfrmDecBase {
    Q_OBJECT
public:
    TfrmDecGeneric(TDecKind kind, const TDecEnvironment& env, QWidget* parent = nullptr);
    ~TfrmDecGeneric() override;

protected:
    void ActivateOptions() override;
    void ReadOptions(TDecValues& values) override;
    void StoreOptions() override;

private:
    // One option's control: a check box, a list, a spin box or an editable list of suggestions.
    struct TControl {
        QCheckBox* Check = nullptr;
        QComboBox* Combo = nullptr;
        QSpinBox* Spin = nullptr;
    };
    std::vector<TControl> FControls;
    std::vector<int> FNumber;        // stored per option: flag, entry or number
    std::vector<std::string> FTexts; // stored per Text option
};
