// TfrmGroup: layout of the group-name dialog.
#include "TfrmGroup.h"

#include "qtsupport/uQtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks the user for one line of text in a modal dialog. Ask fills the edit, runs the dialog and
// copies the text back after OK, so Cancel leaves the caller's string untouched. Showing the
// dialog focuses the edit and selects its text, so typing replaces the old name at once.
TfrmGroup::TfrmGroup(QWidget* parent) : QDialog(parent), FName(new QLineEdit(this)) {
    setObjectName("frmGroup");
    FName->setObjectName("edName");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select name:", this));
    layout->addWidget(FName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(260);
}

void TfrmGroup::SetName(const std::string& name) {
    FName->setText(ToQt(name));
}

std::string TfrmGroup::Name() const {
    return FromQt(FName->text());
}

bool TfrmGroup::Ask(const std::string& caption, std::string& name) {
    setWindowTitle(ToQt(caption));
    SetName(name);
    // exec blocks in its own event loop until the dialog closes. OK accepts an empty text too, so
    // a caller that needs a name must test for it.
    if (exec() != QDialog::Accepted) return false;
    name = Name();
    return true;
}

void TfrmGroup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FName->setFocus();
    FName->selectAll();
}
