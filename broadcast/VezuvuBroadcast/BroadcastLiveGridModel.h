#pragma once

#include "BroadcastRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

// The grid of a view that redraws itself every second (the seed view, the
// winner countdown): new rows of the same shape change the cells in place,
// so the commentator's current cell, a click or a double click half done
// survive the tick; only a change of the row or column count resets.
class BroadcastLiveGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BroadcastLiveGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(BroadcastRows rows);
    const BroadcastRows& rows() const { return m_rows; }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The text colour of a column's cells (the header keeps its own).
    void setColumnForeground(int column, const QColor& colour);
    void setHeaderBackground(const QColor& colour) { m_headerBackground = colour; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    BroadcastRows m_rows;
    QList<Qt::Alignment> m_alignments;
    QList<QColor> m_foregrounds;
    QColor m_headerBackground{192, 192, 255};
};
