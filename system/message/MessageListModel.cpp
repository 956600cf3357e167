/*
 * Shows the board's message list as a table without copying it: data() reads the items from the
 * board when a view asks. The model keeps only m_rows, the number of rows its views have been told
 * of. After the list has changed, appendLast() must be called to bring that number up to date.
 */
#include "MessageListModel.h"

#include "MessageBoard.h"

MessageListModel::MessageListModel(const MessageBoard& board, QObject* parent)
    : QAbstractTableModel(parent), m_board(board), m_rows(int(board.messages().size()))
{
}

int MessageListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : m_rows;
}

int MessageListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the list and not against m_rows, which stays too high from the
    // moment the board empties its list until the next appendLast().
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_board.messages().size())
        return {};
    const clsMessageItem& item = m_board.messages().at(index.row());
    switch (index.column()) {
    case TimeColumn:
        return item.SendTime.toString(QStringLiteral("HH:mm"));
    case ComputerColumn:
        return item.FromPC;
    case NameColumn:
        return item.FromName;
    case TextColumn:
        // Works on a copy, so the stored text keeps its line breaks. Only the pair is removed:
        // "a\r\nb" shows as "ab", while a lone "\n" stays.
        return QString(item.Message).remove(QStringLiteral("\r\n"));
    default:
        return {};
    }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return QStringLiteral("時間");
    case ComputerColumn:
        return QStringLiteral("コンピュータ名");
    case NameColumn:
        return QStringLiteral("名前");
    case TextColumn:
        return QStringLiteral("内容");
    default:
        return {};
    }
}

void MessageListModel::appendLast()
{
    const int rows = int(m_board.messages().size());
    // The list was emptied since the last call. With 5 rows known and one new message after the
    // clearing, 1 <= 5 leads to a reset down to one row, as inserting would be wrong.
    if (rows <= m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // The range includes both ends: growing from 3 rows to 4 inserts row 3 to 3. Qt needs the
    // count to change between the two calls.
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}
