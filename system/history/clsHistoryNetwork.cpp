/*
 * Keeps a line-by-line record of who is connected, announcing each line as it is added.
 * InitHistory opens a record and lists the stations already present; status changes then add joins
 * and departures, and a disconnect adds the closing line. Since the station's own join can be both
 * listed at the start and announced later, a flag carries over to skip the duplicate.
 */
#include "clsHistoryNetwork.h"

#include <common/CbasGeneral.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

namespace {

const QString NetworkStatusKey = QStringLiteral("HISTORY_NETWORK_STATUS");
const QString NetworkNewKey = QStringLiteral("HISTORY_NETWORK_NEW");

// The server entry and slots 1 to 100.
constexpr int LastSlot = 100;

} // namespace

clsHistoryNetwork::clsHistoryNetwork(HistoryObjects objects, QObject* parent)
    : QObject(parent), m_objects(std::move(objects))
{
    if (clsNetworkEventReceiver* receiver = m_objects.networkReceiver) {
        connect(receiver, &clsNetworkEventReceiver::StatusChange, this, &clsHistoryNetwork::statusChange);
        connect(receiver, &clsNetworkEventReceiver::NetworkDisconnect, this, &clsHistoryNetwork::networkDisconnect);
    }
}

void clsHistoryNetwork::InitHistory()
{
    m_historyData = std::make_shared<QStringList>();
    m_objects.raise(NetworkStatusKey, QStringLiteral("START"));
    addLine(m_objects.stamp() + QStringLiteral(",【開始】"));
    // Reset before the early return, so a flag left from an earlier connection cannot hide a join
    // in this one.
    m_ownJoinListed = false;
    if (!m_objects.network)
        return;
    const qint32 own = m_objects.network->MyClientIndex();
    for (int i = 0; i <= LastSlot; ++i) {
        // Pass 0 reads the server's entry but is shown as 0; passes 1 to 100 use the same number
        // for both. An empty name marks a slot with nobody to list.
        const qint32 slot = i == 0 ? MainLine::ServerIndex : i;
        if (!m_objects.network->ClientName(slot).isEmpty()) {
            addLine(joinLine(i, slot));
            m_ownJoinListed = m_ownJoinListed || slot == own;
        }
    }
}

void clsHistoryNetwork::statusChange(const QString& item, const QString& value)
{
    const bool joined = item == u"Connected";
    if (!joined && item != u"Disconnected")
        return;
    const qint32 index = MainLine::readNumber(CbasGeneral::GetField(value, 1, QStringLiteral(",")));
    // The server announces this station's own join once it has finished
    // connecting, after the start of the record listed it already.
    if (joined && m_ownJoinListed && m_objects.network && index == m_objects.network->MyClientIndex()) {
        // Only one announcement is skipped; a later join under the same number is listed as usual.
        m_ownJoinListed = false;
        return;
    }
    if (joined)
        addLine(joinLine(index, index == 0 ? MainLine::ServerIndex : index));
    else
        addLine(m_objects.stamp() + QStringLiteral(",【切断】 [") + QString::number(index) + QStringLiteral("] "));
}

void clsHistoryNetwork::networkDisconnect()
{
    addLine(m_objects.stamp() + QStringLiteral(",【停止】"));
    m_objects.raise(NetworkStatusKey, QStringLiteral("FINISH"));
}

QString clsHistoryNetwork::joinLine(qint32 shownNumber, qint32 slot) const
{
    QString name;
    QString address;
    QString program;
    // Without a network the three texts stay empty, but the line is still written with its number.
    if (m_objects.network) {
        name = m_objects.network->ClientName(slot);
        address = m_objects.network->ClientIP(slot);
        program = m_objects.network->ClientProgram(slot);
    }
    return m_objects.stamp() + QStringLiteral(",【接続】 [") + QString::number(shownNumber) + QStringLiteral("]  ")
           + name + QStringLiteral(" (") + address + QStringLiteral(") ") + program;
}

void clsHistoryNetwork::addLine(const QString& line)
{
    // Stored before it is announced, so a listener that reads HistoryData on the event finds the
    // line there.
    m_historyData->append(line);
    m_objects.raise(NetworkNewKey, line);
}
