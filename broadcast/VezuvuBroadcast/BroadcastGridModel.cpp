/*
 * Holds one set of rows and serves it to Qt table views, with the header texts fixing the column
 * count. New content enters through setRows, which either resets the model or reports changed
 * cells; the views then read it back through data and headerData. Alignments and text colours are
 * kept per column, apart from the rows, so they outlive each replacement.
 */
#include "BroadcastGridModel.h"

#include <QBrush>

void BroadcastGridModel::setRows(BroadcastRows rows)
{
    // Only the counts decide, and they are taken before m_rows is replaced. Indexes a view holds
    // stay valid across an update in place because no row or column appears or goes.
    const bool sameShape = rows.rows.size() == m_rows.rows.size() && rows.headers.size() == m_rows.headers.size();
    if (!m_updateInPlace || !sameShape) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // Compared before the move, after which the old headers are gone.
    const bool headersChanged = rows.headers != m_rows.headers;
    m_rows = std::move(rows);
    if (headersChanged && !m_rows.headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_rows.headers.size()) - 1);
    // Without a row or a column there is no corner cell to name, so nothing is emitted.
    if (!m_rows.rows.isEmpty() && !m_rows.headers.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.rows.size()) - 1, int(m_rows.headers.size()) - 1));
}

void BroadcastGridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    // Fills the columns skipped so far: setting column 3 on an empty list first adds defaults for
    // 0 to 3, then overwrites the last.
    while (m_alignments.size() <= column)
        m_alignments << (Qt::AlignLeft | Qt::AlignVCenter);
    m_alignments[column] = alignment;
}

void BroadcastGridModel::setColumnForeground(int column, const QColor& colour)
{
    if (column < 0)
        return;
    // An invalid colour stands for "none set"; data then returns an empty variant and the view
    // uses its own text colour.
    while (m_foregrounds.size() <= column)
        m_foregrounds << QColor();
    m_foregrounds[column] = colour;
}

int BroadcastGridModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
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
        // A row may carry fewer cells than there are headers; the rest show blank.
        return index.column() < row.cells.size() ? row.cells.at(index.column()) : QString();
    case Qt::BackgroundRole:
        return row.background.isValid() ? QVariant(QBrush(row.background)) : QVariant();
    case Qt::ForegroundRole:
        return index.column() < m_foregrounds.size() && m_foregrounds.at(index.column()).isValid()
            ? QVariant(QBrush(m_foregrounds.at(index.column())))
            : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() < m_alignments.size() ? QVariant(int(m_alignments.at(index.column())))
                                                    : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant BroadcastGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The empty variant suppresses the row numbers the base class would give.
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
