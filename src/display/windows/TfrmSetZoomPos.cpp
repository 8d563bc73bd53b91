// TfrmSetZoomPos: layout and the OK / Apply handling by caption.
#include "TfrmSetZoomPos.h"

#include "TSpinEdit64.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSetZoomPos::TfrmSetZoomPos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSetZoomPos");
    setWindowTitle("Set zoom...");
    setModal(true);
    FLabel1 = new QLabel("Zoom range: 1x - 1000x", this);
    FLabel1->setObjectName("Label1");
    FSpinEdit1 = new TSpinEdit64(this);
    FSpinEdit1->setObjectName("SpinEdit1");
    FSpinEdit1->setRange(1, 1000);
    FBitBtn1 = new QPushButton("OK", this);
    FBitBtn1->setObjectName("BitBtn1");
    FBitBtn1->setDefault(true);
    FBitBtn2 = new QPushButton("Cancel", this);
    FBitBtn2->setObjectName("BitBtn2");
    FBtnApply = new QPushButton("Apply", this);
    FBtnApply->setObjectName("btnApply");
    // Without this, Apply would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    FBtnApply->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FBitBtn1);
    buttons->addWidget(FBitBtn2);
    buttons->addWidget(FBtnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FLabel1);
    layout->addWidget(FSpinEdit1);
    layout->addLayout(buttons);

    connect(FBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(FBtnApply, &QPushButton::clicked, this, &TfrmSetZoomPos::btnApplyClick);
}

// The caption is more than a title: Mode reads it back to decide what the value means. The range
// is set before the value, so the value meets the limits of this use and not those of the last.
void TfrmSetZoomPos::Prepare(const QString& caption, const TSpinRange& range) {
    setWindowTitle(caption);
    FLabel1->setText(QString::fromStdString(range.Label));
    FSpinEdit1->setRange(range.Min, range.Max);
    FSpinEdit1->setValue(range.Value);
    FSpinEdit1->setFocus();
    FSpinEdit1->selectAll();
}

// Replaces any earlier target. With null there is no target, and both OK and Apply then do
// nothing.
void TfrmSetZoomPos::SetTarget(TViewModel* model) {
    if (model)
        FSetup.emplace(*model);
    else
        FSetup.reset();
}

// The match is exact: any caption other than "Set zoom" counts as a position.
TZoomPosSetup::TMode TfrmSetZoomPos::Mode() const {
    return windowTitle() == "Set zoom" ? TZoomPosSetup::TMode::Zoom : TZoomPosSetup::TMode::Position;
}

void TfrmSetZoomPos::ApplyOK() {
    if (FSetup) FSetup->OK(Mode(), FSpinEdit1->value());
}

void TfrmSetZoomPos::btnApplyClick() {
    if (!FSetup) return;
    // Takes over text still being typed, so the value read next is the one on screen.
    FSpinEdit1->interpretText();
    FSetup->Apply(Mode(), FSpinEdit1->value());
}

// Blocks until the dialog closes. Cancel applies nothing more, but it doesn't take back what Apply
// has already done.
bool TfrmSetZoomPos::Run() {
    if (exec() != QDialog::Accepted) return false;
    ApplyOK();
    return true;
}
