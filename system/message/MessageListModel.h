#pragma once

#include <QAbstractTableModel>

class MessageBoard;

// The rows of the message window's grid: one per message of the list, the
// oldest first.
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, ComputerColumn, NameColumn, TextColumn, ColumnCount };

    explicit MessageListModel(const MessageBoard& board, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The list has grown by its last message.
    void appendLast();

private:
    const MessageBoard& m_board;
    int m_rows = 0;
};
