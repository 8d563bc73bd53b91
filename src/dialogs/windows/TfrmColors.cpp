// TfrmColors: layout and handlers of the colours dialog; the steps of OK live in TColorsSetup.
#include "TfrmColors.h"

#include "qtsupport/uDialogButtons.h"
#include "qtsupport/uQtColor.h"
#include "qtsupport/uQtText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Indexed by the row constants of TColorsSetup, so the order here must follow them. The names end
// up in the object names, for example shCursor1 and btnCursor1.
const char* const RowIds[TColorsSetup::RowCount] = {"Cursor1",    "Cursor2",     "Trigger", "Cross", "Groups",
                                                    "Background", "AllChannels", "Scale",   "Grid"};
}

TfrmColors::TfrmColors(TChannelModel& model, QWidget* parent) : QDialog(parent), FModel(model) {
    setObjectName("frmColors");
    setWindowTitle("Colors Setup");
    // The default picker opens with this dialog as its parent. SetColorPicker can replace it, and
    // btnColorClick calls it without a test, so it must hold a callable.
    FPicker = [this](uint32_t initial) { return PickSystemColor(initial, this); };

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    // The click handler captures row by value because it runs long after this lambda's arguments
    // are gone.
    auto addRow = [this](QGridLayout* g, int gridRow, int row, QWidget* parent, bool withLabel) {
        if (withLabel) g->addWidget(new QLabel(ToQt(TColorsSetup::RowName(row)), parent), gridRow, 0);
        auto* swatch = new QFrame(parent);
        swatch->setObjectName(QString("sh") + RowIds[row]);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->setFixedSize(40, 20);
        swatch->setAutoFillBackground(true);
        auto* button = new QPushButton("Color...", parent);
        button->setObjectName(QString("btn") + RowIds[row]);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // open a picker instead of confirming the dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, row] { btnColorClick(row); });
        g->addWidget(swatch, gridRow, 1);
        g->addWidget(button, gridRow, 2);
        // ShowSwatches dereferences every slot, so each row has to pass through addRow before the
        // call at the end of the constructor.
        FSwatches[static_cast<std::size_t>(row)] = swatch;
    };
    int gridRow = 0;
    for (int row = TColorsSetup::Cursor1; row <= TColorsSetup::Background; ++row)
        addRow(grid, gridRow++, row, this, true);
    layout->addLayout(grid);

    auto* all = new QGroupBox(ToQt(TColorsSetup::RowName(TColorsSetup::AllChannels)), this);
    all->setObjectName("gbAllChannels");
    auto* allGrid = new QGridLayout(all);
    FApply = new QCheckBox("Apply", all);
    FApply->setObjectName("cbApply");
    allGrid->addWidget(FApply, 0, 0);
    allGrid->setColumnStretch(0, 1);
    // No label here, as the Apply check box already sits in column 0 of this grid row.
    addRow(allGrid, 0, TColorsSetup::AllChannels, all, false);
    layout->addWidget(all);

    auto* grid2 = new QGridLayout;
    grid2->setColumnStretch(0, 1);
    gridRow = 0;
    for (int row = TColorsSetup::Scale; row <= TColorsSetup::Grid; ++row)
        addRow(grid2, gridRow++, row, this, true);
    layout->addLayout(grid2);

    auto* defaults = new QPushButton("Set default colors", this);
    defaults->setObjectName("btnDefault");
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &TfrmColors::btnDefaultClick);
    layout->addWidget(defaults);

    auto* buttons = OkCancelRow(this, &TfrmColors::btnOKClick);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowSwatches();
}

void TfrmColors::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Open is skipped then, so colours picked but not yet confirmed stay.
    if (!event->spontaneous()) {
        FSetup.Open(FSink, FModel);
        ShowSwatches();
    }
    QDialog::showEvent(event);
}

void TfrmColors::ShowSwatches() {
    for (int row = 0; row < TColorsSetup::RowCount; ++row) {
        auto* s = FSwatches[static_cast<std::size_t>(row)];
        QPalette p = s->palette();
        // The Window role is what fills the frame, because addRow switched on autoFillBackground.
        p.setColor(QPalette::Window, ToQColor(FSetup.Swatch(row)));
        s->setPalette(p);
    }
}

void TfrmColors::btnColorClick(int row) {
    // An empty result from the picker leaves the row's colour as it was.
    if (const auto c = FPicker(FSetup.Swatch(row))) {
        FSetup.SetSwatch(row, *c);
        ShowSwatches();
    }
}

void TfrmColors::btnDefaultClick() {
    FSetup.SetDefaults();
    ShowSwatches();
}

void TfrmColors::btnOKClick() {
    // Apply takes no argument for the check box, so its state must be in FSetup first. Picks and
    // defaults change FSetup alone until this handler passes the sink and the model to Apply.
    FSetup.ApplyToAll = FApply->isChecked();
    FSetup.Apply(FSink, FModel);
    accept();
}
