// TfrmMeasurements: choosing the rows, showing their figures and copying them.
#include "TfrmMeasurements.h"

#include "display/TViewModel.h"
#include "find/TMeasureSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

namespace {
// The length comes from the string itself, so no terminator is looked for. Each byte becomes one
// character of the same Latin-1 code, whatever its value.
QString Text8(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

TfrmMeasurements::TfrmMeasurements(TViewModel& view, QWidget* parent) : QDockWidget(parent), FView(view) {
    setObjectName("frmMeasurements");
    setWindowTitle("Measurements");
    auto* body = new QWidget(this);
    setWidget(body);
    lwMeasureRows = new QListWidget(body);
    lwMeasureRows->setObjectName("lwMeasureRows");
    lbMeasureRange = new QLabel(body);
    lbMeasureRange->setObjectName("lbMeasureRange");
    lbMeasureRange->setWordWrap(true);
    auto* copyText = new QPushButton("Copy as text", body);
    copyText->setObjectName("btnMeasureCopyText");
    auto* copyCsv = new QPushButton("Copy as CSV", body);
    copyCsv->setObjectName("btnMeasureCopyCsv");
    for (auto* b : {copyText, copyCsv})
        b->setAutoDefault(false);
    // The six columns here, the six labels below and the six cells that Recompute fills for each
    // row must stay in the same number and order.
    tblMeasurements = new QTableWidget(0, 6, body);
    tblMeasurements->setObjectName("tblMeasurements");
    tblMeasurements->setHorizontalHeaderLabels({"Row", "Quantity", "Count", "Min", "Mean", "Max"});
    tblMeasurements->verticalHeader()->hide();
    tblMeasurements->verticalHeader()->setDefaultSectionSize(tblMeasurements->fontMetrics().height() + 6);
    tblMeasurements->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* split = new QSplitter(Qt::Horizontal, body);
    split->addWidget(lwMeasureRows);
    split->addWidget(tblMeasurements);
    // Extra width goes to the table, while the list of rows keeps about its 120 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({120, 400});
    auto* line = new QHBoxLayout;
    line->addWidget(lbMeasureRange, 1);
    line->addWidget(copyText);
    line->addWidget(copyCsv);
    auto* layout = new QVBoxLayout(body);
    layout->addLayout(line);
    layout->addWidget(split, 1);

    // itemChanged also fires when code sets a check state. FFilling keeps FillRows from starting
    // one computation per inserted row.
    connect(lwMeasureRows, &QListWidget::itemChanged, this, [this] {
        if (!FFilling) Recompute();
    });
    // Both copy buttons hand out the strings the last Recompute stored, so the clipboard agrees
    // with the table on screen and nothing is computed at the click.
    connect(copyText, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Text8(FText)); });
    connect(copyCsv, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Text8(FCsv)); });
    // Recompute does nothing while the dock is hidden, so the figures may be stale when it
    // appears. Sync then brings rows and figures up to date.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) Sync();
    });
}

// Compares the list's texts with the view's row names and refills the list only on a difference,
// since this runs on each cursor move. The figures are computed either way.
void TfrmMeasurements::Sync() {
    const TDisplayList& list = FView.DisplayList();
    bool same = lwMeasureRows->count() == list.Count;
    // Starting from equal counts keeps item(k) from being null: with 3 items against 4 rows the
    // loop never runs.
    for (int k = 0; same && k < list.Count; ++k)
        same = lwMeasureRows->item(k)->text() == Text8(list.Rows[static_cast<std::size_t>(k)].Name);
    if (!same) FillRows();
    Recompute();
}

// The ticked names are gathered before clear() deletes the items that hold them. Choices are
// matched by name, so a moved row stays ticked, a renamed one loses its tick, and rows that share
// a ticked name are all ticked.
void TfrmMeasurements::FillRows() {
    QStringList chosen;
    for (int k = 0; k < lwMeasureRows->count(); ++k)
        if (lwMeasureRows->item(k)->checkState() == Qt::Checked) chosen << lwMeasureRows->item(k)->text();
    // At the first fill the first row stands chosen, so the dock never opens empty.
    const bool first = lwMeasureRows->count() == 0;
    FFilling = true;
    lwMeasureRows->clear();
    const TDisplayList& list = FView.DisplayList();
    for (int k = 0; k < list.Count; ++k) {
        auto* item = new QListWidgetItem(Text8(list.Rows[static_cast<std::size_t>(k)].Name), lwMeasureRows);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState((first && k == 0) || chosen.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
}

// Pairs list item k with display row k by index, so the list must match the view's rows, which
// Sync sees to. The computed sheet then supplies the two copy texts, the heading and the table.
void TfrmMeasurements::Recompute() {
    if (isHidden()) return;
    const TDisplayList& list = FView.DisplayList();
    std::vector<TDisplayItem> rows;
    for (int k = 0; k < lwMeasureRows->count() && k < list.Count; ++k)
        if (lwMeasureRows->item(k)->checkState() == Qt::Checked)
            rows.push_back(list.Rows[static_cast<std::size_t>(k)]);
    TMeasureSheet sheet(FView.Store());
    sheet.Compute(rows, FView.Cursors().Sample(TCursorId::Cursor1),
                  FView.Cursors().Sample(TCursorId::Cursor2), FView.SampleRate(),
                  FView.Cursors().Sample(TCursorId::Trigger));
    FText = sheet.Text();
    FCsv = sheet.Csv();
    lbMeasureRange->setText(Text8(sheet.Heading()));
    int count = 0;
    // Rows are counted over all sections first, so the table is sized once. Sections of 2 and 3
    // rows give 5, and r below runs from 0 to 4 across both.
    for (const TMeasureSection& s : sheet.Sections())
        count += static_cast<int>(s.Rows.size());
    tblMeasurements->setRowCount(count);
    int r = 0;
    for (const TMeasureSection& s : sheet.Sections()) {
        for (std::size_t i = 0; i < s.Rows.size(); ++i, ++r) {
            const TFigureRow& f = s.Rows[i];
            // The row's name on its first line only, so the sections stand apart.
            const std::string name = i == 0 ? s.Name : std::string();
            const std::string* cells[] = {&name, &f.Quantity, &f.Count, &f.Min, &f.Mean, &f.Max};
            for (int c = 0; c < 6; ++c) {
                auto* item = new QTableWidgetItem(Text8(*cells[c]));
                if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item and deletes the one that stood in the cell
                // before.
                tblMeasurements->setItem(r, c, item);
            }
        }
    }
    tblMeasurements->resizeColumnsToContents();
}
