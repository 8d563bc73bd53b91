// TfrmChannelList: a list box and an OK button.
#include "TfrmChannelList.h"

#include "qtsupport/uQtText.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Shows prepared text lines in a small dialog that its one button closes. Fill sets the title and
// replaces the lines, so the same dialog can be opened again for another group.
TfrmChannelList::TfrmChannelList(QWidget* parent) : QDialog(parent), FList(new QListWidget(this)) {
    setObjectName("frmChannelList");
    FList->setObjectName("lbChannels");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    resize(320, 240);
}

void TfrmChannelList::Fill(const std::string& caption, const std::vector<std::string>& lines) {
    setWindowTitle(ToQt(caption));
    // Without this the lines of the group shown before would stay above the new ones.
    FList->clear();
    for (const auto& l : lines)
        FList->addItem(ToQt(l));
}
