// TfrmSetup: layout and handlers of the general setup.
#include "TfrmSetup.h"

#include "qtsupport/uDialogButtons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Edits a set of general options held in FValues, which live as long as the dialog object. The
// constructor reads them, each show by the program copies them into the widgets, and OK copies the
// widgets back and calls the listener. Closing without OK leaves FValues alone, and the next show
// overwrites the abandoned ticks. The destructor writes the values out.
TfrmSetup::TfrmSetup(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSetup");
    setWindowTitle("General Setup");
    // Read before the first show, so that Values() is already usable while the dialog has never
    // been opened.
    FValues.Read();

    auto* loadSave = new QGroupBox("Load / Save", this);
    loadSave->setObjectName("gbLoadSave");
    FLoad = new QCheckBox("Load Layout with File", loadSave);
    FLoad->setObjectName("cbLoadLayoutWFile");
    FConfirm = new QCheckBox("Confirm Load", loadSave);
    FConfirm->setObjectName("cbConfirmBefore");
    FSave = new QCheckBox("Save Layout with File", loadSave);
    FSave->setObjectName("cbSaveLayoutWFile");
    FAskUnsaved = new QCheckBox("Ask before Data is Lost", loadSave);
    FAskUnsaved->setObjectName("cbAskUnsaved");
    // No wider than the other boxes: the dialog keeps its size.
    FLastSession = new QCheckBox("Open last session", loadSave);
    FLastSession->setObjectName("cbOpenLastSession");
    FLastSession->setToolTip("A start without a file opens the session saved or opened last");
    auto* ll = new QVBoxLayout(loadSave);
    ll->addWidget(FLoad);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addWidget(FConfirm);
    ll->addLayout(indent);
    ll->addWidget(FSave);
    ll->addWidget(FAskUnsaved);
    ll->addWidget(FLastSession);

    auto* waves = new QGroupBox("Waveforms", this);
    waves->setObjectName("gbWaveforms");
    FGrid = new QCheckBox("Show Grid", waves);
    FGrid->setObjectName("cbShowGrid");
    // Both radio buttons share the parent box, which makes them exclusive without a QButtonGroup.
    FScrolls = new QRadioButton("Scrolls left/right", waves);
    FScrolls->setObjectName("rbWheelScrolls");
    FZooms = new QRadioButton("Zooms In/Out", waves);
    FZooms->setObjectName("rbWheelZooms");
    auto* wl = new QVBoxLayout(waves);
    wl->addWidget(FGrid);
    wl->addWidget(new QLabel("Mousewheel:", waves));
    auto* wheel = new QVBoxLayout;
    wheel->setContentsMargins(20, 0, 0, 0);
    wheel->addWidget(FScrolls);
    wheel->addWidget(FZooms);
    wl->addLayout(wheel);

    // clicked reports user actions but not setChecked, which is why FormShow calls
    // UpdateConfirmLoad itself.
    for (QCheckBox* b : {FLoad, FSave, FGrid})
        connect(b, &QCheckBox::clicked, this, &TfrmSetup::UpdateConfirmLoad);

    auto* buttons = OkCancelRow(this, &TfrmSetup::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(loadSave);
    layout->addWidget(waves);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmSetup::~TfrmSetup() {
    // OK changes the values in memory; they are written when the dialog object is destroyed,
    // whether or not OK was pressed.
    FValues.Write();
}

void TfrmSetup::showEvent(QShowEvent* event) {
    // Shows caused by the window system must not refill the widgets, or ticks changed since
    // opening would be lost.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TfrmSetup::FormShow() {
    FLoad->setChecked(FValues.LoadLayoutWithFile);
    FConfirm->setChecked(FValues.ConfirmLoad);
    FSave->setChecked(FValues.SaveLayoutWithFile);
    FAskUnsaved->setChecked(FValues.AskUnsaved);
    FGrid->setChecked(FValues.ShowGrid);
    FScrolls->setChecked(FValues.WheelScrolls);
    // Both calls are needed: Qt ignores setChecked(false) on the checked button of an exclusive
    // pair. With WheelScrolls false, it is checking FZooms that clears FScrolls.
    FZooms->setChecked(!FValues.WheelScrolls);
    FLastSession->setChecked(FValues.OpenLastSession);
    UpdateConfirmLoad();
}

void TfrmSetup::UpdateConfirmLoad() {
    // Disabling keeps the tick, so OK still stores the ConfirmLoad choice while loading the layout
    // is off.
    FConfirm->setEnabled(FLoad->isChecked());
}

void TfrmSetup::btnOKClick() {
    FValues.LoadLayoutWithFile = FLoad->isChecked();
    FValues.ConfirmLoad = FConfirm->isChecked();
    FValues.SaveLayoutWithFile = FSave->isChecked();
    FValues.AskUnsaved = FAskUnsaved->isChecked();
    FValues.ShowGrid = FGrid->isChecked();
    FValues.WheelScrolls = FScrolls->isChecked();
    FValues.OpenLastSession = FLastSession->isChecked();
    // Runs after all values are stored, so a listener reading Values() sees the new ones. It is
    // optional and may be empty.
    if (FOnChanged) FOnChanged();
    accept();
}
