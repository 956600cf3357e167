/*
 * Compares the client table with the names remembered from the last scan and raises an event for
 * each slot that was filled or emptied. A connect always scans; a change of the table scans only
 * while the line is connected.
 */
#include "clsNetworkLog.h"

#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

clsNetworkLog::clsNetworkLog(HistoryObjects objects, QObject* parent)
    : QObject(parent), m_objects(std::move(objects))
{
    if (clsNetworkEventReceiver* receiver = m_objects.networkReceiver) {
        connect(receiver, &clsNetworkEventReceiver::NetworkConnect, this, &clsNetworkLog::scan);
        connect(receiver, &clsNetworkEventReceiver::NetworkConstructionChange, this,
                &clsNetworkLog::networkConstructionChange);
        connect(receiver, &clsNetworkEventReceiver::NetworkDisconnect, this, &clsNetworkLog::networkDisconnect);
    }
}

void clsNetworkLog::networkConstructionChange()
{
    if (m_objects.network && m_objects.network->Connected())
        scan();
}

// Forgets the names without raising NETWORKLOG_DISCONNECT for them.
void clsNetworkLog::networkDisconnect()
{
    // Every station present at the next connect is announced again.
    m_names = QStringList(m_names.size());
}

void clsNetworkLog::scan()
{
    if (!m_objects.network)
        return;
    for (qsizetype position = 0; position < m_names.size(); ++position) {
        // Position 0 asks for the server, whose slot number is not 0; position 5 is slot 5.
        const qint32 slot = position == 0 ? MainLine::ServerIndex : qint32(position);
        const QString name = m_objects.network->ClientName(slot);
        QString& stored = m_names[position];
        if (name == stored)
            continue;
        // A name that changes from one text to another is the same station.
        if (name.isEmpty())
            m_objects.raise(QStringLiteral("NETWORKLOG_DISCONNECT"), QString::number(slot));
        else if (stored.isEmpty())
            m_objects.raise(QStringLiteral("NETWORKLOG_CONNECT"), QString::number(slot));
        // Stored on a rename too: "" to "PC1" raises a connect, "PC1" to "PC2" nothing, and "PC2"
        // to "" a disconnect.
        stored = name;
    }
}
