// TfrmIO_USB: layout and handlers of the USB setup.
#include "TfrmIO_USB.h"

#include "core/TMessages.h"
#include "device/TUsbTransport.h"
#include "qtsupport/uDialogButtons.h"
#include "qtsupport/uQtText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace {
// A combo box that tells its owner before its list opens.
class TDropDownCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    // May be empty; showPopup then just opens the list.
    std::function<void()> OnDropDown;
    void showPopup() override {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};
} // namespace

// The combo is kept as a plain QComboBox in FDevice; its drop-down hook is set here, while the
// concrete type is still known. The hook captures this, which is fine as the combo is a child of
// the dialog and goes with it.
TfrmIO_USB::TfrmIO_USB(TUsbTransport& transport, TMessages& messages, QWidget* parent)
    : QDialog(parent), FTransport(transport), FMessages(messages) {
    setObjectName("frmIO_USB");
    setWindowTitle("USB setup");

    auto* box = new QGroupBox("USB Device", this);
    box->setObjectName("gbUSBDevice");
    FAuto = new QRadioButton("Automatic detection", box);
    FAuto->setObjectName("rbUSBAuto");
    FManual = new QRadioButton("Manual selection", box);
    FManual->setObjectName("rbUSBMan");
    auto* combo = new TDropDownCombo(box);
    combo->setObjectName("cbUSBDev");
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(200);
    combo->OnDropDown = [this] { cbUSBDevDropDown(); };
    FDevice = combo;
    auto* bl = new QVBoxLayout(box);
    bl->addWidget(FAuto);
    bl->addWidget(FManual);
    bl->addWidget(FDevice);
    // Only user clicks arrive here; FormActivate sets the enabled state itself after setChecked.
    connect(FAuto, &QRadioButton::clicked, this, [this] { FDevice->setEnabled(false); });
    connect(FManual, &QRadioButton::clicked, this, [this] { FDevice->setEnabled(true); });

    auto* buttons = OkCancelRow(this, &TfrmIO_USB::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmIO_USB::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormActivate();
    QDialog::showEvent(event);
}

// Shows the stored description even with automatic detection, where the field is only disabled, so
// switching to manual starts from it.
void TfrmIO_USB::FormActivate() {
    (FTransport.AutoDetect ? FAuto : FManual)->setChecked(true);
    FDevice->setEditText(ToQt(FTransport.Description));
    FDevice->setEnabled(!FTransport.AutoDetect);
}

// Reads the device list anew on every opening, so the list follows devices that come and go.
void TfrmIO_USB::cbUSBDevDropDown() {
    // Saved first, because clear also empties the edit field.
    const QString typed = FDevice->currentText();
    FDevice->clear();
    // Caught here because an exception must not pass through Qt's event handling.
    try {
        for (const auto& d : FTransport.ChannelADescriptions())
            FDevice->addItem(ToQt(d));
    } catch (const std::exception& e) {
        // Drops entries added before the failure, so no partial list is offered.
        FDevice->clear();
        FMessages.Error("Error", e.what());
    }
    // Adding to an empty combo selects its first item; this undoes that before the typed text
    // returns.
    FDevice->setCurrentIndex(-1);
    FDevice->setEditText(typed); // opening the list does not change the typed text
}

void TfrmIO_USB::btnOKClick() {
    FTransport.AutoDetect = FAuto->isChecked();
    FTransport.Description = FromQt(FDevice->currentText());
    // An empty description is accepted only with automatic detection; with manual selection the
    // message appears and the dialog stays open.
    if (!FTransport.Description.empty() || FTransport.AutoDetect) {
        accept();
        return;
    }
    FMessages.Error("Error", "Invalid device description");
}
