// TDecResultsModel: cells as Latin-1 texts, numbers right-aligned.
#include "TDecResultsModel.h"

// Answers a view's questions from the table held in the model: cell texts converted from Latin-1,
// the Text column again as its own tooltip, and right alignment for columns other than Text and
// Kind. Other roles get an empty QVariant, which leaves them to the view's defaults.
QVariant TDecResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && column == TDecResultTable::Text)) {
        const std::string text = FTable.Cell(index.row(), column);
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == Qt::TextAlignmentRole && column != TDecResultTable::Text && column != TDecResultTable::Kind)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant TDecResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return QString(TDecResultTable::ColumnName(section));
    // Rows are numbered from 1, so section 0 reads 1.
    return section + 1;
}
