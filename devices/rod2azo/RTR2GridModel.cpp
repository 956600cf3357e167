/*
 * Serves a grid from a copied list of rows that setRows replaces as a whole. The view asks for
 * counts, texts, colours and headers, and a role or cell without a value of its own gets an empty
 * QVariant.
 */
#include "RTR2GridModel_p.h"

#include <common/ui/ColorValue.h>

namespace {

// An entry the bunch does not trust: &HCCCCCC.
constexpr qint32 NotRegularColor = 0xCCCCCC;

} // namespace

RTR2GridModel::RTR2GridModel(bool withMemo, QObject* parent) : QAbstractTableModel(parent), m_withMemo(withMemo)
{
}

void RTR2GridModel::setRows(QList<Row> rows)
{
    // The swap has to sit between the two reset calls, so that attached views drop their old
    // indexes and read the counts again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RTR2GridModel::rowCount(const QModelIndex& parent) const
{
    // Three records give four rows, and an empty list gives one. A valid parent is a cell, which
    // has no children in a table.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int RTR2GridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // ColMemo is 2, so a grid without memo has just the columns before it; this works only while
    // the memo column is last.
    return m_withMemo ? ColumnCount : ColMemo;
}

QVariant RTR2GridModel::data(const QModelIndex& index, int role) const
{
    // The row equal to the size of the list is the empty one at the end and must not reach at().
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColID:
            return row.id;
        case ColTime:
            return row.time;
        case ColMemo:
            return row.memo;
        default:
            return {};
        }
    case Qt::ForegroundRole:
        if ((index.column() == ColID && !row.idRegular) || (index.column() == ColTime && !row.timeRegular))
            return ColorValue::toQColor(NotRegularColor);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColMemo)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant RTR2GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColID:
        return QStringLiteral("ＩＤ");
    case ColTime:
        return QStringLiteral("時刻");
    case ColMemo:
        return QStringLiteral("備考");
    default:
        return {};
    }
}
