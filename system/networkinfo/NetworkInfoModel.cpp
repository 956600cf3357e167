/*
 * Keeps a text copy of the client table and serves it to a table view. FillClientGrid is the only
 * place that reads the network object; the counts and cells come from the copied rows. The model
 * is therefore empty until the first fill, and a change in the table shows only after the next
 * one.
 */
#include "NetworkInfoModel.h"

#include <system/network/clsNetwork.h>

namespace {

// The server's own entry in the client table.
constexpr qint32 ServerIndex = -1;

} // namespace

NetworkInfoModel::NetworkInfoModel(clsNetwork* network, QObject* parent)
    : QAbstractTableModel(parent), m_network(network)
{
}

void NetworkInfoModel::FillClientGrid()
{
    // Rows may vanish, appear or shift together, so the change is announced as a whole reset.
    // Attached views drop their old indexes, and the end call must be reached on every path.
    beginResetModel();
    m_rows.clear();
    if (m_network) {
        m_rows.append({QStringLiteral("0"), m_network->ClientName(ServerIndex), m_network->ClientIP(ServerIndex),
                       m_network->ClientProgram(ServerIndex)});
        const qint32 slotCount = m_network->WinSockCount();
        // Slots count from 1 up to and including the slot count. With slots 1 and 3 named and 2
        // empty, the rows carry the numbers 0, 1 and 3, so a row's position is not its slot.
        for (qint32 slot = 1; slot <= slotCount; ++slot) {
            const QString name = m_network->ClientName(slot);
            if (name.isEmpty())
                continue;
            m_rows.append({QString::number(slot), name, m_network->ClientIP(slot), m_network->ClientProgram(slot)});
        }
    }
    endResetModel();
}

int NetworkInfoModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NetworkInfoModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NetworkInfoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (Column(index.column())) {
        case ColumnNumber:
            return row.number;
        case ColumnName:
            return row.name;
        case ColumnAddress:
            return row.address;
        case ColumnProgram:
            return row.program;
        case ColumnCount:
            break;
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColumnAddress)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant NetworkInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case ColumnNumber:
        return QStringLiteral("番号");
    case ColumnName:
        return QStringLiteral("名前");
    case ColumnAddress:
        return QStringLiteral("アドレス");
    case ColumnProgram:
        return QStringLiteral("種類");
    case ColumnCount:
        break;
    }
    return {};
}
