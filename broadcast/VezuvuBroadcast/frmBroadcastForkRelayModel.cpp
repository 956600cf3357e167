/*
 * Serves a finished ForkRelayGrid to a table view by translating its cells into display,
 * background and alignment roles. setGrid replaces the grid whole, and the other methods only read
 * it. The heading answers through headerData, so model row 0 is the row that the grid's own
 * numbering calls row 1.
 */
#include "frmBroadcastForkRelayModel.h"

#include <QBrush>
#include <QFont>

void ForkRelayGridModel::setGrid(ForkRelayGrid grid)
{
    // The reset brackets the move, so an attached view drops its old indexes and asks again for
    // both counts.
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

int ForkRelayGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_grid.rows.size());
}

int ForkRelayGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant ForkRelayGridModel::data(const QModelIndex& index, int role) const
{
    // The column is checked against the heading, so every row must hold as many cells as the
    // heading does.
    if (!index.isValid() || index.row() >= m_grid.rows.size() || index.column() >= m_grid.columnCount())
        return {};
    const ForkRelayGrid::Cell& cell = m_grid.rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::BackgroundRole:
        return cell.background.isValid() ? QVariant(QBrush(cell.background)) : QVariant();
    case Qt::TextAlignmentRole:
        return int(ForkRelayGrid::Alignment(index.column()));
    default:
        return {};
    }
}

QVariant ForkRelayGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class would number the rows; an empty display value leaves them unnumbered.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant() : QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_grid.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.heading.at(section).text;
    case Qt::BackgroundRole:
        return QBrush(m_grid.heading.at(section).background);
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(12);
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}
