// TfrmIO_USB: the "USB setup" dialog, face of the USB transport's device choice.
#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;
class TMessages;
class TUsbTransport;

class TfrmIO_USB : public QDialog {
    Q_OBJECT
public:
    TfrmIO_USB(TUsbTransport& transport, TMessages& messages, QWidget* parent = nullptr);

    // Refills the device list from the attached bridges (each time the list opens).
    void cbUSBDevDropDown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void btnOKClick();

    TUsbTransport& FTransport;
    TMessages& FMessages;
    QRadioButton* FAuto = nullptr;
    QRadioButton* FManual = nullptr;
    QComboBox* FDevice = nullptr;
};
