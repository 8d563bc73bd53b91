// TfrmMarkers: the Markers dock: the record's markers with their samples, times and notes; renamed and
// noted in place, deleted, and jumped to.
#pragma once

#include "core/TMarkerList.h"

#include <QDockWidget>

class QPushButton;
class QTableWidget;
class TRecord;
class TViewModel;

class TfrmMarkers final : public QDockWidget, public TMarkerListener {
    Q_OBJECT
public:
    // The columns of the table.
    enum TColumn { ColName, ColSample, ColTime, ColNote, ColumnCount };

    TfrmMarkers(TRecord& record, TViewModel& view, QWidget* parent = nullptr);
    ~TfrmMarkers() override;

    // TMarkerListener: the table again, unless the change is the table's own edit.
    void MarkersChanged() override;

    // Cursor 1 to marker index, centred in the view.
    void Jump(int index);
    // Deletes the selected marker.
    void DeleteSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void CellEdited(int row, int column);

    TRecord& FRecord;
    TViewModel& FView;
    QTableWidget* tblMarkers;
    QPushButton* btnMarkerDelete;
    bool FFilling = false;
    bool FOwnEdit = false;
};
