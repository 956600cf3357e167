/*
 * Turns operation-log notices from the network into history entries. A status change carries a
 * notice, which is split into its sender and items; each item adds one entry to both lists, so
 * equal positions always belong together. An item is announced only after it is stored, so a
 * listener can read it from the lists at once.
 */
#include "clsHistoryChangeData.h"

#include <common/CbasGeneral.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

namespace {

const QString RefreshKey = QStringLiteral("HISTORY_CHANGEDATA_REFRESH");
const QString ChangeDataStatusKey = QStringLiteral("HISTORY_CHANGEDATA_STATUS");
const QString ChangeDataNewKey = QStringLiteral("HISTORY_CHANGEDATA_NEW");

} // namespace

clsHistoryChangeData::clsHistoryChangeData(HistoryObjects objects, QObject* parent)
    : QObject(parent), m_objects(std::move(objects))
{
    if (clsNetworkEventReceiver* receiver = m_objects.networkReceiver) {
        connect(receiver, &clsNetworkEventReceiver::StatusChange, this, &clsHistoryChangeData::statusChange);
        connect(receiver, &clsNetworkEventReceiver::NetworkDisconnect, this, &clsHistoryChangeData::networkDisconnect);
    }
}

void clsHistoryChangeData::InitHistory()
{
    // New lists are made instead of clearing the old ones, which would empty the record for a
    // reader still holding them.
    m_historyID = std::make_shared<QStringList>();
    m_historyExpression = std::make_shared<QStringList>();
    m_objects.raise(ChangeDataStatusKey, QStringLiteral("START"));
}

void clsHistoryChangeData::statusChange(const QString& item, const QString& value)
{
    if (item == u"OperationLog")
        recordNotice(value);
}

void clsHistoryChangeData::networkDisconnect()
{
    m_objects.raise(ChangeDataStatusKey, QStringLiteral("FINISH"));
}

void clsHistoryChangeData::recordNotice(const QString& body)
{
    m_objects.raise(RefreshKey, QStringLiteral("START"));
    const QStringList fields = body.split(MainLine::ListSeparator);
    // The sender alone, or nothing: no item to record.
    if (fields.size() < 2)
        return;

    const qint32 sender = MainLine::readNumber(fields.first());
    QString station;
    // Sender 0 is the server, which the client table keeps under ServerIndex; sender 3 is looked
    // up as 3. Without a network the station stays empty and the item is still recorded.
    if (m_objects.network)
        station = m_objects.network->ClientName(sender == 0 ? MainLine::ServerIndex : sender);

    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        if (field.isEmpty())
            continue;
        // The IDs are separated by blanks, so the first "," ends them; the
        // comment is all the rest, its own commas included.
        QString runnerIDs;
        QString comment;
        // For example, "12 15,moved, then saved" gives the IDs "12 15" and the comment "moved,
        // then saved".
        CbasGeneral::SplitAtFirst(field, QStringLiteral(","), runnerIDs, comment, true);
        QString idText = runnerIDs;
        idText.replace(u' ', MainLine::FieldSeparator);
        const QString line = m_objects.stamp() + MainLine::FieldSeparator + station + MainLine::FieldSeparator + comment;
        m_historyExpression->append(line);
        m_historyID->append(idText);
        m_objects.raise(ChangeDataNewKey, comment);
    }
    m_objects.raise(RefreshKey, QStringLiteral("FINISH"));
}
