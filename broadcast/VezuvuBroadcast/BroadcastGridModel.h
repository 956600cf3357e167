#pragma once

#include "BroadcastRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

// The grid of a commentary list view: the rows a view built, the header
// row as the table's header. A view that redraws itself every second (the
// seed view, the winner countdown) asks for updates in place: new rows of
// the same shape then change the cells, so the commentator's current cell,
// a click or a double click half done survive the tick; only a change of
// the row or column count resets.
class BroadcastGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BroadcastGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(BroadcastRows rows);
    const BroadcastRows& rows() const { return m_rows; }
    // The alignment of a column's cells; left and vertically centred by default.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The header row's background; a pale blue unless a view sets its own.
    void setHeaderColour(const QColor& colour) { m_headerColour = colour; }
    // The text colour of a column's cells (the header keeps its own).
    void setColumnForeground(int column, const QColor& colour);
    void setUpdateInPlace(bool inPlace) { m_updateInPlace = inPlace; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    BroadcastRows m_rows;
    QList<Qt::Alignment> m_alignments;
    QList<QColor> m_foregrounds;
    QColor m_headerColour = QColor(192, 192, 255);
    bool m_updateInPlace = false;
};
