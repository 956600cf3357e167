#pragma once

// Library-internal: the rows of one grid of the RTR2 data control.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// What one grid of the data control shows of a bunch, copied when the grid
// is redrawn: a row per record and one empty row after the last, an entry
// that is not valid in grey. The newest-bunch grid has no memo column.
class RTR2GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColID, ColTime, ColMemo, ColumnCount };

    struct Row {
        QString id;
        bool idRegular = false;
        QString time;
        bool timeRegular = false;
        QString memo;
    };

    RTR2GridModel(bool withMemo, QObject* parent = nullptr);

    // Replaces the rows; an empty row follows them.
    void setRows(QList<Row> rows);
    void clear() { setRows({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool m_withMemo = false;
    QList<Row> m_rows;
};
