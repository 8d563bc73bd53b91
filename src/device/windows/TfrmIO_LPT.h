// TfrmIO_LPT: the "LPT setup" dialog, face of the parallel-port transport's settings.
#pragma once

#include <QDialog>

#include <array>

// Declares a dialog that edits a TLptTransport through a reference, so the transport must outlive
// it; entries stay in the widgets until OK.
class QRadioButton;
class QSpinBox;
class TLptTransport;

class TfrmIO_LPT : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIO_LPT(TLptTransport& transport, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void btnOKClick();

    TLptTransport& FTransport;
    // Indexed by the port choice, 0 to 4.
    std::array<QRadioButton*, 5> FPorts{};
    QSpinBox* FOther = nullptr;
    QRadioButton* FPs2 = nullptr;
    QRadioButton* FEpp = nullptr;
    QRadioButton* FKernel = nullptr;
    QRadioButton* FDirect = nullptr;
};
