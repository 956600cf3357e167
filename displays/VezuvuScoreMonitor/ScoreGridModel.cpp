/*
 * Serves a list of score rows to a Qt table view, one column per text of the row. The view pulls
 * what it shows: it asks for the counts, then for the text and alignment of each cell by role, and
 * the answers come straight from the stored rows. New content enters only through setRows, which
 * swaps the whole list.
 */
#include "ScoreGridModel.h"

ScoreGridModel::ScoreGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScoreGridModel::setRows(QList<ScoreRow> rows)
{
    // The reset makes attached views drop their indexes and selection; a swap outside it would
    // leave them pointing at rows that may be gone.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ScoreGridModel::ColumnWidth(int column)
{
    switch (column) {
    case Rank:
        return 540;
    case ID:
    case Score:
        return 750;
    case Name:
        return 1350;
    case Club:
        return 1500;
    case Time:
        return 900;
    default:
        return 0;
    }
}

int ScoreGridModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows: a valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScoreGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScoreGridModel::data(const QModelIndex& index, int role) const
{
    // at() needs a row in range, so an index past the end gets an empty value instead.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ScoreRow& row = m_rows.at(index.row());
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        const bool right = column == Rank || column == ID || column == Score || column == Time;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case Rank:
        return row.rank;
    case ID:
        return row.idText;
    case Name:
        return row.name;
    case Club:
        return row.club;
    case Score:
        return row.result;
    case Time:
        return row.goalTime;
    default:
        return {};
    }
}

QVariant ScoreGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows from 1 in the vertical header.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Rank:
        return QStringLiteral("順位");
    case ID:
        return QStringLiteral("ＩＤ");
    case Name:
        return QStringLiteral("名前");
    case Club:
        return QStringLiteral("所属");
    case Score:
        return QStringLiteral("得点");
    case Time:
        return QStringLiteral("時刻");
    default:
        return {};
    }
}
