// uDialogButtons: the OK and Cancel row at the foot of the program's dialogs.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// OK (the default button, objectName btnOK) runs onOk; Cancel (btnCancel) rejects the dialog.
template <class TDialog> QHBoxLayout* OkCancelRow(TDialog* dialog, void (TDialog::*onOk)()) {
    auto* ok = new QPushButton("OK", dialog);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("btnCancel");
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}
