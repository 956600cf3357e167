#include "BroadcastGridModel.h"

#include <QBrush>

void BroadcastGridModel::setRows(BroadcastRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void BroadcastGridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    while (m_alignments.size() <= column)
        m_alignments << (Qt::AlignLeft | Qt::AlignVCenter);
    m_alignments[column] = alignment;
}

int BroadcastGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int BroadcastGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.headers.size());
}

QVariant BroadcastGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rows.size())
        return {};
    const BroadcastRows::Row& row = m_rows.rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < row.cells.size() ? row.cells.at(index.column()) : QString();
    case Qt::BackgroundRole:
        return row.background.isValid() ? QVariant(QBrush(row.background)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() < m_alignments.size() ? QVariant(int(m_alignments.at(index.column())))
                                                    : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant BroadcastGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant() : QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section < m_rows.headers.size() ? m_rows.headers.at(section) : QString();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole)
        return QBrush(m_headerColour);
    return {};
}
