// TDecResultsModel: the results table's rows for a QTableView, read from a TDecResultTable.
#pragma once

#include "decoders/TDecResultTable.h"

#include <QAbstractTableModel>

class TDecResultsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDecResultsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    [[nodiscard]] TDecResultTable& Table() { return FTable; }
    [[nodiscard]] const TDecResultTable& Table() const { return FTable; }
    // Call around every change of the table, so that the view reads it again.
    void Begin() { beginResetModel(); }
    void End() { endResetModel(); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : FTable.RowCount();
    }
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : TDecResultTable::ColumnCount;
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TDecResultTable FTable;
};
