// TfrmHWSetup: the "Hardware setup" dialog: interface, device clock, subversion and sampling edge.
#pragma once

#include <QDialog>

// Declares a dialog that edits a TAnalyzer directly through a reference and opens two further
// dialogs for the port details. The widgets are the only place where unsaved entries live.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TAnalyzer;
class TMessages;
class TfrmIO_LPT;
class TfrmIO_USB;

class TfrmHWSetup : public QDialog {
    Q_OBJECT
public:
    TfrmHWSetup(TAnalyzer& analyzer, TfrmIO_LPT& lptSetup, TfrmIO_USB& usbSetup, TMessages& messages,
                QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void cbSubversionChange(const QString& text);
    void rbInterfaceClick();
    void btnOKClick();
    [[nodiscard]] int SubversionIndex() const;

    // All four are references to objects owned elsewhere, which must outlive the dialog.
    TAnalyzer& FAnalyzer;
    TfrmIO_LPT& FLptSetup;
    TfrmIO_USB& FUsbSetup;
    TMessages& FMessages;
    // The widgets belong to their Qt parents, which delete them; these pointers do not own.
    QRadioButton* FLpt = nullptr;
    QRadioButton* FUsb = nullptr;
    QRadioButton* FDemo = nullptr;
    QPushButton* FLptButton = nullptr;
    QPushButton* FUsbButton = nullptr;
    QLineEdit* FFreq = nullptr;
    QLabel* FSubversionLabel = nullptr;
    QComboBox* FSubversion = nullptr;
    QCheckBox* FFallingEdge = nullptr;
};
