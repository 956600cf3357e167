/*
 * Backs an input table with plain text cells that views read through data and code changes through
 * setText. Callers use goal numbers from 1, while the Qt side uses rows from 0; goalOfRow and
 * rowOfGoal convert between them. Marks are ordinary cell texts, so they follow the same path and
 * signals as typed text.
 */
#include "GsysEditModel.h"

#include <algorithm>

GsysEditModel::GsysEditModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_cells(GoalCount)
{
}

int GsysEditModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : GoalCount;
}

int GsysEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GsysEditModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return text(goalOfRow(index.row()), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == ColNo || index.column() == ColMark)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant GsysEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case ColNo: return QStringLiteral("No.");
    case ColID: return QStringLiteral("ID");
    case ColTime: return QStringLiteral("時間");
    default: return QString();
    }
}

QString GsysEditModel::text(int goalNum, int column) const
{
    if (goalNum < 1 || goalNum > GoalCount || column < 0 || column >= ColumnCount)
        return QString();
    if (column == ColNo)
        return QString::number(goalNum);
    // The goal number is computed, not stored, so column 1 sits at position 0.
    return m_cells[size_t(rowOfGoal(goalNum))][size_t(column - 1)];
}

void GsysEditModel::setText(int goalNum, int column, const QString& text)
{
    if (goalNum < 1 || goalNum > GoalCount || column <= ColNo || column >= ColumnCount)
        return;
    QString& cell = m_cells[size_t(rowOfGoal(goalNum))][size_t(column - 1)];
    // Writing the same text again sends no signal.
    if (cell == text)
        return;
    cell = text;
    const QModelIndex at = index(rowOfGoal(goalNum), column);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

bool GsysEditModel::anyMarked() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const auto& row) { return !row[ColMark - 1].isEmpty(); });
}

void GsysEditModel::clearRow(int goalNum)
{
    // ColMark is left out, so a cleared row stays marked.
    for (int column : {ColID, ColTime, ColRunner})
        setText(goalNum, column, QString());
}

void GsysEditModel::clearAll()
{
    // One reset stands in for up to 8000 single cell signals (2000 rows of 4).
    beginResetModel();
    for (auto& row : m_cells)
        for (QString& cell : row)
            cell.clear();
    endResetModel();
}
