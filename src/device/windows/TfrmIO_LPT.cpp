// TfrmIO_LPT: layout and handlers of the parallel-port setup.
#include "TfrmIO_LPT.h"

#include "device/THWSetup.h"
#include "device/TLptTransport.h"

#include "qtsupport/uDialogButtons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

// Edits the address, mode and access way of a TLptTransport. FormActivate loads the widgets on
// each show that the program asks for, and btnOKClick writes all three settings back without
// opening the port. The position of a port button in FPorts doubles as the choice number exchanged
// with THWSetup.
TfrmIO_LPT::TfrmIO_LPT(TLptTransport& transport, QWidget* parent) : QDialog(parent), FTransport(transport) {
    setObjectName("frmIO_LPT");
    setWindowTitle("LPT setup");

    auto* ports = new QGroupBox("LPT Port", this);
    ports->setObjectName("rgLPTPort");
    auto* pl = new QGridLayout(ports);
    // The order has to match the choice numbers of THWSetup; the last row is the free address,
    // with the spin box beside it.
    const char* names[5] = {"LPT 1 = $378", "LPT 2 = $278", "LPT 3 = $03BC", "LPT 4 = $1020", "LPT x ="};
    for (int i = 0; i < 5; ++i) {
        auto* rb = new QRadioButton(names[i], ports);
        rb->setObjectName(QString("rbLPTPort%1").arg(i));
        pl->addWidget(rb, i, 0);
        FPorts[static_cast<std::size_t>(i)] = rb;
    }
    FOther = new QSpinBox(ports);
    FOther->setObjectName("edLPTPort");
    FOther->setRange(0, 65535); // a port address is 16 bits
    pl->addWidget(FOther, 4, 1);

    // Radio buttons exclude each other within one parent, so each of the three choices needs its
    // own group box.
    auto* mode = new QGroupBox("LPT Mode", this);
    mode->setObjectName("rgLPTMode");
    auto* ml = new QVBoxLayout(mode);
    FPs2 = new QRadioButton("Bidirectional mode (PS/2)", mode);
    FPs2->setObjectName("rbLPTMode0");
    FEpp = new QRadioButton("Enhanced mode (EPP)", mode);
    FEpp->setObjectName("rbLPTMode1");
    ml->addWidget(FPs2);
    ml->addWidget(FEpp);

    auto* access = new QGroupBox("I/O Access", this);
    access->setObjectName("rgIOAccess");
    auto* al = new QVBoxLayout(access);
    FKernel = new QRadioButton("Kernel driver", access);
    FKernel->setObjectName("rbIOAccess0");
    FDirect = new QRadioButton("Direct I/O", access);
    FDirect->setObjectName("rbIOAccess1");
    al->addWidget(FKernel);
    al->addWidget(FDirect);

    auto* buttons = OkCancelRow(this, &TfrmIO_LPT::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ports);
    layout->addWidget(mode);
    layout->addWidget(access);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmIO_LPT::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormActivate();
    QDialog::showEvent(event);
}

void TfrmIO_LPT::FormActivate() {
    // Used as an index without a check, so it has to be 0 to 4.
    const int choice = THWSetup::LptChoice(FTransport.BaseAddress);
    FPorts[static_cast<std::size_t>(choice)]->setChecked(true);
    // Filled for the standard ports too, in decimal: a base address of $378 shows as 888.
    FOther->setValue(FTransport.BaseAddress);
    (FTransport.EppMode ? FEpp : FPs2)->setChecked(true);
    (FTransport.DirectIO && !FTransport.DriverForced ? FDirect : FKernel)->setChecked(true);
}

void TfrmIO_LPT::btnOKClick() {
    // Stands if no button is checked, so the spin box's address is then the one passed on as
    // chosen.
    int choice = THWSetup::LptOther;
    for (int i = 0; i < 5; ++i)
        if (FPorts[static_cast<std::size_t>(i)]->isChecked()) choice = i;
    FTransport.EppMode = FEpp->isChecked();
    FTransport.DirectIO = FDirect->isChecked();
    // The spin box is limited to 0..65535, so the cast to 16 bits loses nothing.
    FTransport.BaseAddress = THWSetup::LptAddress(choice, static_cast<uint16_t>(FOther->value()));
    accept();
}
