/*
 * Ties the two history recorders to the network receiver's signals: a connection restarts both,
 * and a request is answered from their current lists. A request body splits at the list separator
 * into a key and a command, and the answer goes back to the asking index as the key, the separator
 * and the text that Answer() builds. Without a receiver nothing is connected, and without a
 * network object nothing is sent.
 */
#include "clsHistoryServer.h"

#include "clsHistoryChangeData.h"
#include "clsHistoryNetwork.h"

#include <common/CbasGeneral.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QStringList>

namespace {

// The server entry and slots 1 to 100.
constexpr int LastServerSlot = 100;

} // namespace

clsHistoryServer::clsHistoryServer(HistoryObjects objects, clsHistoryNetwork& networkHistory,
                                   clsHistoryChangeData& changeDataHistory, QObject* parent)
    : QObject(parent)
    , m_objects(std::move(objects))
    , m_networkHistory(networkHistory)
    , m_changeDataHistory(changeDataHistory)
{
    if (clsNetworkEventReceiver* receiver = m_objects.networkReceiver) {
        connect(receiver, &clsNetworkEventReceiver::NetworkConnect, this, &clsHistoryServer::networkConnect);
        connect(receiver, &clsNetworkEventReceiver::RequestArrival, this, &clsHistoryServer::requestArrival);
    }
}

void clsHistoryServer::networkConnect()
{
    // The network history restarts first, so its START event comes before the one of the change
    // data.
    m_networkHistory.InitHistory();
    m_changeDataHistory.InitHistory();
}

QString clsHistoryServer::Answer(const QString& command) const
{
    const QString list(MainLine::ListSeparator);
    if (command == u"HistoryNetwork") {
        // Every slot's name, empty ones kept, so that the asker can match the
        // slot numbers in the lines that follow.
        QStringList names;
        // Index 0 is asked for as MainLine::ServerIndex, so the server's name comes first and slot
        // n is field n counted from 0. Without a network object the 101 fields still go out, all
        // empty.
        for (int i = 0; i <= LastServerSlot; ++i)
            names << (m_objects.network ? m_objects.network->ClientName(i == 0 ? MainLine::ServerIndex : i) : QString());
        QString answer = names.join(MainLine::FieldSeparator);
        for (const QString& line : *m_networkHistory.HistoryData())
            answer += list + line;
        return answer;
    }
    // An entry may hold several IDs joined by commas, so two entries are answered as
    // "1203,1204;1001".
    if (command == u"HistoryChangeDataID")
        return m_changeDataHistory.HistoryID()->join(list);
    if (command == u"HistoryChangeDataExpression")
        return m_changeDataHistory.HistoryExpression()->join(list);
    return QString();
}

void clsHistoryServer::requestArrival(qint32 clientIndex, const QString& requestCommand)
{
    const QString delimiter(MainLine::ListSeparator);
    const bool hasCommand = requestCommand.contains(MainLine::ListSeparator);
    // "k2;HistoryChangeDataID" gives the key k2 and the command after it; a third field is
    // ignored. A body without separator is all key, and its empty command gets an empty answer.
    const QString key = hasCommand ? CbasGeneral::GetField(requestCommand, 1, delimiter) : requestCommand;
    const QString command = hasCommand ? CbasGeneral::GetField(requestCommand, 2, delimiter) : QString();
    if (m_objects.network)
        m_objects.network->SendData(clientIndex, MainLine::buildMessage(QString(MainLine::Command::RequestAnswer),
                                                                        key + delimiter + Answer(command)));
}
