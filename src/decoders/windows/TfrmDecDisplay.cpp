// TfrmDecDisplay: the results window of the decoders, with the jump to a line's sample and the save.
#include "TfrmDecDisplay.h"

#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/TStatusSink.h"
#include "decoders/uDecResults.h"

#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmDecDisplay::TfrmDecDisplay(TMessages& messages, QWidget* parent)
    : QDockWidget(parent), FMessages(messages) {
    setObjectName("frmDecDisplay");
    setWindowTitle("Decoded data");
    auto* body = new QWidget(this);
    setWidget(body);
    resize(460, 420);

    lbResults = new QListWidget(body);
    lbResults->setObjectName("lbResults");
    lbResults->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont font("Courier New", 8);
    font.setStyleHint(QFont::TypeWriter);
    lbResults->setFont(font);
    lbResults->installEventFilter(this);
    connect(lbResults, &QListWidget::itemDoubleClicked, this, [this] { lbResultsDblClick(); });
    connect(lbResults, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* item = lbResults->currentItem();
        emit LineSelected(item && item->isSelected() ? lbResults->currentRow() : -1);
    });

    rbCursor1 = new QRadioButton("1", body);
    rbCursor1->setObjectName("rbCursor1");
    rbCursor1->setChecked(true);
    rbCursor2 = new QRadioButton("2", body);
    rbCursor2->setObjectName("rbCursor2");
    lblHint = new QLabel("Dbl-click or Enter moves cur.", body);
    lblHint->setObjectName("lblHint");
    btnSave = new QPushButton("Save", body);
    btnSave->setObjectName("btnSave");
    btnSave->setAutoDefault(false);
    btnClose = new QPushButton("Close", body);
    btnClose->setObjectName("btnClose");
    btnClose->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);

    // Two short rows, so the window stays narrow beside the Wave view.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(rbCursor1);
    bottom->addWidget(rbCursor2);
    bottom->addStretch();
    bottom->addWidget(btnSave);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(lbResults);
    layout->addWidget(lblHint);
    layout->addLayout(bottom);
}

void TfrmDecDisplay::ClearResults() {
    FLines.clear();
    lbResults->clear();
}

void TfrmDecDisplay::ShowResults(const std::string& caption, const std::vector<std::string>& lines) {
    FLines = lines;
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& l : lines)
        items.push_back(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
    lbResults->clear();
    lbResults->addItems(items);
    // A new list is read from its start, wherever the last one was scrolled to.
    lbResults->scrollToTop();
    setWindowTitle(QString::fromLatin1(caption.c_str()));
    show();
    raise();
}

void TfrmDecDisplay::SelectLine(int index) {
    if (index < 0 || index >= lbResults->count()) return;
    show();
    lbResults->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    lbResults->scrollToItem(lbResults->item(index), QAbstractItemView::PositionAtCenter);
}

void TfrmDecDisplay::lbResultsDblClick() {
    const int row = lbResults->currentRow();
    if (!FView || !FRecord || row < 0 || row >= static_cast<int>(FLines.size()) ||
        !lbResults->currentItem() || !lbResults->currentItem()->isSelected())
        return;
    DecJumpToLine(FLines[static_cast<std::size_t>(row)], rbCursor1->isChecked() ? 0 : 1,
                  FRecord->TriggerPosition(), *FView);
}

bool TfrmDecDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbResults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lbResultsDblClick();
            return true; // not the dialog's default button
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void TfrmDecDisplay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDockWidget::keyPressEvent(event);
}

std::string TfrmDecDisplay::ChooseFile() {
    if (FSaveDialog) return FSaveDialog();
    QFileDialog dialog(this, "Save");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilters({"Text file (*.txt)", "All files (*.*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

void TfrmDecDisplay::btnSaveClick() {
    const std::string path = ChooseFile();
    if (path.empty()) return;
    if (FStatus) {
        FStatus->SetStatusText(TDecRun::ProgressPanel, "Saving data ...");
        FStatus->RepaintStatus();
    }
    const std::string reason = DecSaveLines(path, FLines);
    if (FStatus) {
        FStatus->SetStatusText(TDecRun::ProgressPanel, "");
        FStatus->RepaintStatus();
    }
    if (!reason.empty()) FMessages.Error("Error", path + ": " + reason);
}
