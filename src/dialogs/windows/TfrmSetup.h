// TfrmSetup: the "General Setup" dialog, holder of the SETUP values.
#pragma once

#include "dialogs/TGeneralSetup.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QRadioButton;

class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    // Reads the SETUP keys.
    explicit TfrmSetup(QWidget* parent = nullptr);
    // Writes them.
    ~TfrmSetup() override;

    [[nodiscard]] const TGeneralSetup& Values() const { return FValues; }
    // Called after OK stored the values, so the Wave view draws its picture again.
    void SetOnChanged(std::function<void()> onChanged) { FOnChanged = std::move(onChanged); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void UpdateConfirmLoad();
    void btnOKClick();

    TGeneralSetup FValues;
    std::function<void()> FOnChanged;
    QCheckBox* FLoad;
    QCheckBox* FConfirm;
    QCheckBox* FSave;
    QCheckBox* FAskUnsaved;
    QCheckBox* FGrid;
    QRadioButton* FScrolls;
    QRadioButton* FZooms;
    QCheckBox* FLastSession;
};
