// TfrmDecBase: what every decoder dialog shares: the settings group, the range, OK and Cancel, the run.
#pragma once

#include "TDecContext.h"
#include "TDecEnvironment.h"
#include "TDecRun.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TChannelSel;

class TfrmDecBase : public QDialog {
    Q_OBJECT
public:
    TfrmDecBase(TDecKind kind, const TDecEnvironment& env, QWidget* parent);
    ~TfrmDecBase() override;

    void btnOKClick();
    void btnCancelClick();
    [[nodiscard]] TChannelSel* ChannelSel() const { return FChannelSel.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    // FormActivate: a new TChannelSel with the dialog's channel boxes, the controls from the stored values.
    virtual void FormActivate() = 0;
    // The name of what is wrong, or "", from the controls as they stand.
    virtual std::string Validate() = 0;
    virtual std::vector<std::string> Decode(const TDecContext& context) = 0;
    // Keeps the controls' values as the ones stored at the end.
    virtual void StoreControls() = 0;

    // Helpers for the subclasses' layouts.
    QComboBox* AddCombo(int row, const char* name, const char* label, const QStringList& items = {});
    QCheckBox* AddCheck(int row, int column, const char* name, const char* caption);
    void NewChannelSel();
    [[nodiscard]] const char* Section() const;
    [[nodiscard]] TDecContext Context() const;

    TDecKind FKind;
    TDecEnvironment FEnv;
    std::unique_ptr<TChannelSel> FChannelSel;
    bool FFullRange = true;
    QGroupBox* gbSettings;
    QGridLayout* FGrid;
    QGroupBox* gbRange;
    QRadioButton* rbAllData;
    QRadioButton* rbCursors;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
