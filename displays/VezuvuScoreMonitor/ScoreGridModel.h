#pragma once

#include "ScoreRows.h"

#include <QAbstractTableModel>
#include <QList>

// The score grid of the main window: one row per entry of the shown class's
// list, in display order.
class ScoreGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Rank, ID, Name, Club, Score, Time, ColumnCount };

    explicit ScoreGridModel(QObject* parent = nullptr);

    // Shows a new list; the rows are replaced whole.
    void setRows(QList<ScoreRow> rows);
    const QList<ScoreRow>& rows() const { return m_rows; }

    // The column's width in twips.
    static int ColumnWidth(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ScoreRow> m_rows;
};
