// TfrmDecDisplay: the results window of the decoders, with the jump to a line's sample and the save.
#include "TfrmDecDisplay.h"

#include "TDecResultsModel.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/TStatusSink.h"
#include "decoders/uDecResults.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Builds the results dock and keeps it in step with one table held by FModel. ShowResults and
// ShowItems fill that table and end in Shown, which applies the filter, scrolls up and raises the
// window; changes to the table are made between the model's Begin and End. Rows and lines are
// different numbers: a row counts what the filter lets through, a line is an index into Lines(),
// and CurrentLine and SelectLine translate between them. Double-click and Enter both lead to
// lbResultsDblClick, which needs a view and a record to have been set first.
TfrmDecDisplay::TfrmDecDisplay(TMessages& messages, QWidget* parent)
    : QDockWidget(parent), FMessages(messages) {
    setObjectName("frmDecDisplay");
    setWindowTitle("Decoded data");
    auto* body = new QWidget(this);
    setWidget(body);
    resize(460, 420);

    FModel = new TDecResultsModel(this);
    lbResults = new QTableView(body);
    lbResults->setObjectName("lbResults");
    lbResults->setModel(FModel);
    lbResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    lbResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbResults->setShowGrid(false);
    lbResults->verticalHeader()->hide();
    // A long line is cut at the window's edge, in full in its tool tip: no sideways scrolling.
    lbResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbResults->setTextElideMode(Qt::ElideRight);
    lbResults->setWordWrap(false);
    QFont font("Courier New", 8);
    font.setStyleHint(QFont::TypeWriter);
    lbResults->setFont(font);
    const QFontMetrics fm(font);
    // Every row gets the same height from the font, so no row has to be measured by its content.
    lbResults->verticalHeader()->setDefaultSectionSize(fm.height() + 2);
    QHeaderView* header = lbResults->horizontalHeader();
    header->setMinimumSectionSize(fm.horizontalAdvance("00"));
    // The number columns are as wide as their widest usual content, measured once, not over all rows.
    const char* widest[TDecResultTable::ColumnCount] = {"-1048576",        "-999.99ms", "",
                                                        "not-acknowledge", "-1048576",  "-1048576"};
    // Two digits' width is added as margin. Text is left out because it stretches over what the
    // others leave.
    for (int c = 0; c < TDecResultTable::ColumnCount; ++c)
        if (c != TDecResultTable::Text)
            lbResults->setColumnWidth(c, fm.horizontalAdvance(widest[c]) + fm.horizontalAdvance("00"));
    header->setSectionResizeMode(TDecResultTable::Text, QHeaderView::Stretch);
    // The view is watched for keys and its viewport for resizing; eventFilter tells the two apart
    // by the watched object.
    lbResults->installEventFilter(this);
    lbResults->viewport()->installEventFilter(this);
    connect(lbResults, &QTableView::doubleClicked, this, [this] { lbResultsDblClick(); });
    // Connected after setModel, since that call gives the view the selection model used here.
    connect(lbResults->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit LineSelected(CurrentLine()); });

    cbKind = new QComboBox(body);
    cbKind->setObjectName("cbKind");
    cbKind->addItem("All kinds", -1);
    // The kind travels as item data, not as the list position: kind 0 stands at position 1, behind
    // "All kinds" with its -1.
    for (int k = 0; k < DecItemKindCount; ++k)
        cbKind->addItem(DecItemKindName(static_cast<TDecItemKind>(k)), k);
    edFilter = new QLineEdit(body);
    edFilter->setObjectName("edFilter");
    edFilter->setPlaceholderText("Filter text");
    edFilter->setClearButtonEnabled(true);
    // Connected only after the list is filled and edFilter exists: the first addItem already
    // changes the current index, and ApplyFilter reads both controls.
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(edFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });

    rbCursor1 = new QRadioButton("1", body);
    rbCursor1->setObjectName("rbCursor1");
    // Radio buttons with the same parent exclude each other, so with this one checked at the start
    // one of the two is always chosen.
    rbCursor1->setChecked(true);
    rbCursor2 = new QRadioButton("2", body);
    rbCursor2->setObjectName("rbCursor2");
    lblHint = new QLabel("Dbl-click or Enter moves cur.", body);
    lblHint->setObjectName("lblHint");
    auto button = [body](const char* name, const char* text) {
        auto* b = new QPushButton(text, body);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnSave = button("btnSave", "Save");
    btnCopy = button("btnCopy", "Copy");
    btnExportCsv = button("btnExportCsv", "Export CSV...");
    btnClose = button("btnClose", "Close");
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { btnExportCsvClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);

    // Short rows, so the window stays narrow beside the Wave view.
    auto* filter = new QHBoxLayout;
    filter->addWidget(cbKind);
    filter->addWidget(edFilter, 1);
    auto* files = new QHBoxLayout;
    files->addWidget(btnCopy);
    files->addWidget(btnExportCsv);
    files->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(rbCursor1);
    bottom->addWidget(rbCursor2);
    bottom->addStretch();
    bottom->addWidget(btnSave);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(body);
    layout->addLayout(filter);
    layout->addWidget(lbResults);
    layout->addWidget(lblHint);
    layout->addLayout(files);
    layout->addLayout(bottom);
}

// Holds the lines the filter hides as well, so an index into it is not a table row.
const std::vector<std::string>& TfrmDecDisplay::Lines() const {
    return FModel->Table().Lines();
}

// The filter controls keep their settings and the window stays as visible as it was.
void TfrmDecDisplay::ClearResults() {
    FModel->Begin();
    FModel->Table().Clear();
    FModel->End();
    // The caption named the decoder of the lines that are gone.
    setWindowTitle("Decoded data");
}

// Replaces the whole list; a filter still set from the last results narrows the new ones too.
void TfrmDecDisplay::ShowResults(const std::string& caption, const std::vector<std::string>& lines) {
    FModel->Begin();
    FModel->Table().SetLines(lines);
    FModel->End();
    Shown(caption);
}

void TfrmDecDisplay::ShowItems(const std::string& caption, const TDecItems& items) {
    FModel->Begin();
    FModel->Table().SetItems(items);
    FModel->End();
    Shown(caption);
}

// Common end of ShowResults and ShowItems, called once the table holds the new lines.
void TfrmDecDisplay::Shown(const std::string& caption) {
    ApplyFilter();
    // A new list is read from its start, wherever the last one was scrolled to.
    lbResults->scrollToTop();
    setWindowTitle(QString::fromLatin1(caption.c_str()));
    show();
    raise();
}

void TfrmDecDisplay::ApplyFilter() {
    const int kind = cbKind->currentData().toInt();
    // The filter text is turned into 8-bit characters, the form the lines have.
    const std::string text = edFilter->text().toLatin1().toStdString();
    FModel->Begin();
    FModel->Table().SetFilter(kind, text);
    FModel->End();
}

// Gives the index into Lines(), or -1 for none. With several rows selected, the current one
// counts.
int TfrmDecDisplay::CurrentLine() const {
    const QModelIndex current = lbResults->currentIndex();
    // The current cell can outlive its selection: a Ctrl+click that deselects a row leaves it
    // current, and that counts as no line.
    if (!current.isValid() || !lbResults->selectionModel()->isRowSelected(current.row(), {})) return -1;
    return FModel->Table().LineOfRow(current.row());
}

void TfrmDecDisplay::SelectLine(int index) {
    // An index outside the list is ignored before the window is even shown.
    if (index < 0 || index >= static_cast<int>(Lines().size())) return;
    show();
    if (FModel->Table().RowOfLine(index) < 0) {
        // The filter hid it: the line asked for is shown among all the others.
        const QSignalBlocker a(cbKind), b(edFilter);
        // With the signals of both controls blocked, the filter runs once through the call below
        // instead of once per control.
        cbKind->setCurrentIndex(0);
        edFilter->clear();
        ApplyFilter();
    }
    // The row is asked for again, because clearing the filter renumbers the rows.
    const QModelIndex at = FModel->index(FModel->Table().RowOfLine(index), TDecResultTable::Text);
    lbResults->setCurrentIndex(at);
    // CurrentLine needs the row to be both current and selected; this selects the whole row and
    // drops any other selection.
    lbResults->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lbResults->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

// Serves double-click and Enter. Without a view, a record or a selected line it does nothing.
void TfrmDecDisplay::lbResultsDblClick() {
    const int line = CurrentLine();
    if (!FView || !FRecord || line < 0) return;
    // The line's own text is passed on with the trigger position; the checked radio button gives
    // cursor 0 for "1" and 1 for "2".
    DecJumpToLine(Lines()[static_cast<std::size_t>(line)], rbCursor1->isChecked() ? 0 : 1,
                  FRecord->TriggerPosition(), *FView);
}

void TfrmDecDisplay::FitColumns() {
    // The text keeps room for an SPI line; the span and kind columns give way in a narrow window and come
    // back when it is widened.
    const QFontMetrics fm(lbResults->font());
    // Example with 7 pixels per character: a 460 wide viewport leaves 460 - 196 = 264, less 70 for
    // Sample and 77 for Time makes 117. Kind needs 119, so it is hidden.
    int room = lbResults->viewport()->width() - fm.horizontalAdvance(QString(28, QChar('0')));
    for (const int c : {TDecResultTable::Sample, TDecResultTable::Time})
        room -= lbResults->columnWidth(c);
    for (const int c : {TDecResultTable::Kind, TDecResultTable::First, TDecResultTable::Last}) {
        // Measured from sample texts, because columnWidth gives 0 for a column that is already
        // hidden and it would then never be judged by its real need.
        const int width =
            fm.horizontalAdvance(c == TDecResultTable::Kind ? "not-acknowledge00" : "-104857600");
        lbResults->setColumnHidden(c, room < width);
        // Subtracted for a hidden column too, which makes room negative, so the columns after it
        // are hidden as well. Columns therefore vanish from Last backwards to Kind.
        room -= width;
    }
}

bool TfrmDecDisplay::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed here, so the view still handles its own resize.
    if (watched == lbResults->viewport() && event->type() == QEvent::Resize) FitColumns();
    if (watched == lbResults && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbResultsDblClick();
            return true; // not the dialog's default button
        }
        // In an empty table the key goes on to the view, as there is no row to go to.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && FModel->rowCount() > 0) {
            // A row is a line: Home and End go to the first and the last one, not along the row.
            const int row = key->key() == Qt::Key_Home ? 0 : FModel->rowCount() - 1;
            const QModelIndex at = FModel->index(row, TDecResultTable::Text);
            lbResults->setCurrentIndex(at);
            lbResults->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            lbResults->scrollTo(at);
            return true;
        }
        // Consumed, as the view's own copy would take just the current cell and not the selected
        // rows.
        if (key->matches(QKeySequence::Copy)) {
            btnCopyClick();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

// Esc only hides the window; the results and the filter remain for the next show.
void TfrmDecDisplay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDockWidget::keyPressEvent(event);
}

// An empty string means cancelled, which the callers take as "do nothing". A name typed without an
// ending gets the suffix: "run" becomes "run.txt".
std::string TfrmDecDisplay::ChooseFile(const char* title, const char* suffix, const QStringList& filters) {
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

// Saves all of Lines(), whatever the filter hides at the moment.
void TfrmDecDisplay::btnSaveClick() {
    const std::string path =
        FSaveDialog ? FSaveDialog() : ChooseFile("Save", "txt", {"Text file (*.txt)", "All files (*.*)"});
    if (path.empty()) return;
    if (FStatus) {
        // Repainted at once, because the save runs in this same call and the event loop gets no
        // turn before it ends.
        FStatus->SetStatusText(TDecRun::ProgressPanel, "Saving data ...");
        FStatus->RepaintStatus();
    }
    // An empty reason means success. The status text is cleared in either case, before an error is
    // reported.
    const std::string reason = DecSaveLines(path, Lines());
    if (FStatus) {
        FStatus->SetStatusText(TDecRun::ProgressPanel, "");
        FStatus->RepaintStatus();
    }
    if (!reason.empty()) FMessages.Error("Error", path + ": " + reason);
}

void TfrmDecDisplay::btnCopyClick() {
    std::vector<int> rows;
    for (const QModelIndex& i : lbResults->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Without a selection the clipboard keeps what it had.
    if (rows.empty()) return;
    // The selection model gives no promise of table order: rows picked as 5, then 2 are copied as
    // 2, 5.
    std::sort(rows.begin(), rows.end());
    const std::string text = FModel->Table().CopyText(rows);
    // The length is passed along, so a zero byte within the text does not cut it short.
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// Works like the save, with the text made by the table and no status message; an empty path ends
// it without writing.
void TfrmDecDisplay::btnExportCsvClick() {
    const std::string path =
        FCsvDialog ? FCsvDialog() : ChooseFile("Export CSV", "csv", {"CSV file (*.csv)", "All files (*.*)"});
    if (path.empty()) return;
    const std::string reason = DecSaveText(path, FModel->Table().Csv());
    if (!reason.empty()) FMessages.Error("Error", path + ": " + reason);
}
