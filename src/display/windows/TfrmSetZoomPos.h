// TfrmSetZoomPos: the small modal dialog of "Set zoom" and "Set position".
#pragma once

#include "display/TZoomPosSetup.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class TSpinEdit64;
class TViewModel;

class TfrmSetZoomPos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetZoomPos(QWidget* parent = nullptr);

    // The view model "Apply" and OK act on.
    void SetTarget(TViewModel* model);
    // Sets the caption ("Set zoom" or "Set position"), the range text and the spin box.
    void Prepare(const QString& caption, const TSpinRange& range);
    // Shows the dialog modally; on OK applies the value as its caption says. True on OK.
    bool Run();
    // OK's effect without the dialog.
    void ApplyOK();

    [[nodiscard]] QLabel* Label1() const { return FLabel1; }
    [[nodiscard]] TSpinEdit64* SpinEdit1() const { return FSpinEdit1; }

private:
    void btnApplyClick();
    [[nodiscard]] TZoomPosSetup::TMode Mode() const;

    std::optional<TZoomPosSetup> FSetup;
    QLabel* FLabel1;
    TSpinEdit64* FSpinEdit1;
    QPushButton* FBitBtn1;
    QPushButton* FBitBtn2;
    QPushButton* FBtnApply;
};
