// TMeasurePanel: choosing the row, showing its figures and copying them.
#include "TMeasurePanel.h"

#include "display/TViewModel.h"
#include "find/TChannelMeasure.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The panel starts hidden, and Recompute does nothing while it is. Whoever shows it must then call
// FillRows or Recompute to get figures.
TMeasurePanel::TMeasurePanel(TViewModel& view, QWidget* parent) : QWidget(parent), FView(view) {
    setObjectName("MeasurePanel");
    FRow = new QComboBox(this);
    FRow->setObjectName("cbMeasureRow");
    FHeading = new QLabel(this);
    FHeading->setObjectName("lbMeasureRange");
    auto* copyText = new QPushButton("Copy as text", this);
    copyText->setObjectName("btnMeasureCopyText");
    auto* copyCsv = new QPushButton("Copy as CSV", this);
    copyCsv->setObjectName("btnMeasureCopyCsv");
    FTable = new QTableWidget(0, 5, this);
    FTable->setObjectName("tblMeasurements");
    FTable->setHorizontalHeaderLabels({"Quantity", "Count", "Min", "Mean", "Max"});
    FTable->verticalHeader()->hide();
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->setMaximumHeight(180);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(2, 2, 2, 2);
    line->addWidget(new QLabel("Measurements", this));
    line->addWidget(FRow);
    line->addWidget(FHeading, 1);
    line->addWidget(copyText);
    line->addWidget(copyCsv);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addLayout(line);
    all->addWidget(FTable);
    connect(FRow, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    // Both buttons copy the strings kept by the last Recompute, so the clipboard agrees with the
    // table; without a valid row they are empty.
    connect(copyText, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(QString::fromStdString(FText)); });
    connect(copyCsv, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(QString::fromStdString(FCsv)); });
    hide();
}

// Keeps the chosen row by name, since a new display list may have it at another index. If the name
// is gone, the first row is taken.
void TMeasurePanel::FillRows() {
    const QString before = FRow->currentText();
    {
        // Without the block, clearing and adding would each run Recompute on a half-filled list.
        // The scope ends before the one call below.
        const QSignalBlocker block(FRow);
        FRow->clear();
        const TDisplayList& list = FView.DisplayList();
        for (int k = 0; k < list.Count; ++k)
            FRow->addItem(QString::fromStdString(list.Rows[static_cast<std::size_t>(k)].Name), k);
        const int at = FRow->findText(before);
        if (at >= 0) FRow->setCurrentIndex(at);
    }
    Recompute();
}

// Measures the chosen row between the cursors and fills the heading, the table and both copy
// strings from the same figures.
void TMeasurePanel::Recompute() {
    if (isHidden()) return;
    const TDisplayList& list = FView.DisplayList();
    const int k = FRow->currentIndex() >= 0 ? FRow->currentData().toInt() : -1;
    // Emptied before the row is checked, so the early return leaves nothing of the row shown
    // before.
    FTable->setRowCount(0);
    FText.clear();
    FCsv.clear();
    // The stored index may be from an older display list, so it is checked against the current
    // count before use.
    if (k < 0 || k >= list.Count) {
        FHeading->clear();
        return;
    }
    const TDisplayItem& row = list.Rows[static_cast<std::size_t>(k)];
    int64_t from = FView.Cursors().Sample(TCursorId::Cursor1),
            to = FView.Cursors().Sample(TCursorId::Cursor2);
    // The cursors may stand in either order, and the range must run upwards: 1500 and 1200 become
    // 1200 to 1500.
    if (from > to) std::swap(from, to);
    const double rate = FView.SampleRate();
    TChannelMeasure measure(FView.Store());
    const std::vector<TFigureRow> rows = row.IsGroup
                                             ? FigureRows(measure.Group(row.Mask, from, to))
                                             : FigureRows(measure.Channel(row.Channels[0], from, to), rate);
    // Only the heading counts from the trigger; the measuring above uses record positions. With
    // the trigger at 1000, the range 1200 to 1500 is passed on as 200 to 500.
    const int64_t trigger = FView.Cursors().Sample(TCursorId::Trigger);
    const std::string heading = RangeHeading(from - trigger, to - trigger, rate);
    FHeading->setText(QString::fromStdString(heading));
    // The text carries the row's name and range with it, the CSV holds the figures alone.
    FText = FiguresText(row.Name + " " + heading, rows);
    FCsv = FiguresCsv(rows);
    // The rows must exist before setItem is called, as the table does not grow by itself. It owns
    // the items it is given and deletes them when the row count goes back to 0.
    FTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TFigureRow& f = rows[static_cast<std::size_t>(r)];
        // In the order of the header labels; a new column needs its label, its pointer here and
        // both counts of 5 changed together.
        const std::string* cells[] = {&f.Quantity, &f.Count, &f.Min, &f.Mean, &f.Max};
        for (int c = 0; c < 5; ++c)
            FTable->setItem(r, c, new QTableWidgetItem(QString::fromStdString(*cells[c])));
    }
}
