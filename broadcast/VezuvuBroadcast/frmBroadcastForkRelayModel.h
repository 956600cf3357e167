#pragma once

#include "frmBroadcastForkRelayStandings.h"

#include <QAbstractTableModel>

// The fork relay standings grid: the heading row as the table's header,
// every other grid row a model row, colours and alignments as roles.
class ForkRelayGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ForkRelayGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setGrid(ForkRelayGrid grid);
    const ForkRelayGrid& grid() const { return m_grid; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ForkRelayGrid m_grid;
};
