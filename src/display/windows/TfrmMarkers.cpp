// TfrmMarkers: the markers table, its edits, the delete and the jump.
#include "TfrmMarkers.h"

#include "core/TRecord.h"
#include "core/uUtils.h"
#include "display/TViewModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Names and notes are the program's 8-bit texts.
QString Text8(const std::string& s) {
    // Each byte becomes one character, which toLatin1 in CellEdited turns back into the same byte;
    // the explicit length keeps zero bytes too.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

// Builds the table and button, then registers as a listener and fills the table. The record and
// view are held by reference and must outlive the dock, whose destructor still calls the marker
// list.
TfrmMarkers::TfrmMarkers(TRecord& record, TViewModel& view, QWidget* parent)
    : QDockWidget(parent), FRecord(record), FView(view) {
    setObjectName("frmMarkers");
    setWindowTitle("Markers");
    auto* body = new QWidget(this);
    setWidget(body);
    tblMarkers = new QTableWidget(0, ColumnCount, body);
    tblMarkers->setObjectName("tblMarkers");
    tblMarkers->setHorizontalHeaderLabels({"Name", "Sample", "Time", "Note"});
    tblMarkers->verticalHeader()->hide();
    // Rows as high as their text, so many markers fit in the narrow dock.
    tblMarkers->verticalHeader()->setDefaultSectionSize(tblMarkers->fontMetrics().height() + 6);
    tblMarkers->horizontalHeader()->setStretchLastSection(true);
    tblMarkers->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblMarkers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing over a name or note replaces it, F2 or a double click edits it.
    tblMarkers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // The filter sees the table's keys first, so Delete and Return act on the marker instead of
    // reaching the table's own key handling.
    tblMarkers->installEventFilter(this);
    connect(tblMarkers, &QTableWidget::cellChanged, this, &TfrmMarkers::CellEdited);
    connect(tblMarkers, &QTableWidget::cellClicked, this, [this](int row, int) { Jump(row); });

    btnMarkerDelete = new QPushButton("Delete", body);
    btnMarkerDelete->setObjectName("btnMarkerDelete");
    btnMarkerDelete->setAutoDefault(false);
    connect(btnMarkerDelete, &QPushButton::clicked, this, &TfrmMarkers::DeleteSelected);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnMarkerDelete);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(tblMarkers);
    layout->addLayout(buttons);

    FRecord.Markers().AddListener(this);
    Fill();
}

TfrmMarkers::~TfrmMarkers() {
    FRecord.Markers().RemoveListener(this);
}

void TfrmMarkers::MarkersChanged() {
    // During a cell edit the table already shows the new text; refilling then would replace the
    // very item whose change is being handled.
    if (!FOwnEdit) Fill();
}

void TfrmMarkers::Fill() {
    const TMarkerList& markers = FRecord.Markers();
    const int64_t trigger = FRecord.TriggerPosition();
    const double rate = FRecord.SampleRate();
    // setItem and setText raise cellChanged; the flag keeps CellEdited from writing the table's
    // own filling back to the list.
    FFilling = true;
    tblMarkers->setRowCount(markers.Count());
    for (int r = 0; r < markers.Count(); ++r) {
        const TMarker& m = markers[r];
        // Samples count from the trigger: with the trigger at 1000, a marker at 1500 shows 500 and
        // one at 800 shows -200. At a rate of 1000000 the 500 samples are 0.0005 s; without a
        // valid rate the time stays empty.
        const int64_t sample = m.Position - trigger;
        const QString time =
            IsValidSampleRate(rate) ? QString::fromStdString(FormatSI(2, double(sample) / rate) + "s") : "";
        const QString cells[ColumnCount] = {Text8(m.Name), QString::number(sample), time, Text8(m.Note)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == ColSample || c == ColTime) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The table takes ownership of the item and deletes the one it replaces.
            tblMarkers->setItem(r, c, item);
        }
    }
    // The note column is left out because it stretches over the remaining width.
    for (int c = ColName; c < ColNote; ++c)
        tblMarkers->resizeColumnToContents(c);
    FFilling = false;
    btnMarkerDelete->setEnabled(markers.Count() > 0);
}

void TfrmMarkers::CellEdited(int row, int column) {
    if (FFilling || row < 0 || row >= FRecord.Markers().Count()) return;
    QTableWidgetItem* item = tblMarkers->item(row, column);
    if (!item) return;
    const QByteArray text = item->text().toLatin1();
    if (column == ColName && item->text().trimmed().isEmpty()) {
        // A flag needs a name: an emptied one is the old name again.
        const QSignalBlocker block(tblMarkers);
        // Without the blocker this setText would raise cellChanged and enter the slot again. A
        // name of blanks alone is restored too, while a note may be emptied.
        item->setText(Text8(FRecord.Markers()[row].Name));
        return;
    }
    // Set only around the list's own change, so MarkersChanged skips the refill for this edit but
    // not for others.
    FOwnEdit = true;
    if (column == ColName)
        FRecord.Markers().Rename(row, text.toStdString());
    else if (column == ColNote)
        FRecord.Markers().SetNote(row, text.toStdString());
    FOwnEdit = false;
    FView.Redraw(); // the flag's name on the time scale
}

void TfrmMarkers::Jump(int index) {
    const TMarkerList& markers = FRecord.Markers();
    // Return without a current row arrives here as -1 and is ignored.
    if (index < 0 || index >= markers.Count()) return;
    // The cursor moves first, since the view is then centred on where it stands.
    FView.MoveCursor(TCursorId::Cursor1, markers[index].Position);
    FView.CenterOnCursor(TCursorId::Cursor1);
}

void TfrmMarkers::DeleteSelected() {
    const int row = tblMarkers->currentRow();
    if (row < 0 || row >= FRecord.Markers().Count()) return;
    // FOwnEdit is not set here, so the list's notice makes MarkersChanged refill the table.
    FRecord.Markers().Remove(row);
    FView.Redraw();
    // Selects the marker that moved up, or the new last one: deleting row 2 of three gives min(2,
    // 1) = 1. Delete can so be pressed repeatedly.
    if (tblMarkers->rowCount() > 0) tblMarkers->selectRow(std::min(row, tblMarkers->rowCount() - 1));
}

bool TfrmMarkers::eventFilter(QObject* watched, QEvent* event) {
    // While a cell is edited its editor has the focus: the keys are the editor's then.
    if (watched == tblMarkers && event->type() == QEvent::KeyPress && tblMarkers->hasFocus()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            DeleteSelected();
            // Returning true ends the event here; otherwise the key would go on to the table.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Jump(tblMarkers->currentRow());
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
