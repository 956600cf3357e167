/*
 * Translates network events into data events for the receivers handed out by NewReceiver.
 * setNetworkSystem makes the connections; arriving event files become progress reports through
 * basDataSet, and change records are read there and come back through the Raise methods.
 * Connection events are passed on, with a refresh following a connection that still stands. The
 * receiver list is the shared path for everything raised, so setNetworkSystem must have run before
 * network events can reach it.
 */
#include "clsVezuvuDataSystem.h"

#include "basDataSet.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>

namespace VezuvuServer {

// The data library's receiver as this program makes and raises it.
class ServerDataReceiver final : public clsMainDataEventReceiver {
public:
    ServerDataReceiver() = default;
};

clsVezuvuDataSystem::clsVezuvuDataSystem(QObject* parent)
    : QObject(parent)
{
}

clsVezuvuDataSystem::~clsVezuvuDataSystem()
{
    // Handlers raise through m_receivers, so their links are cut before the members are destroyed.
    // The lambdas are covered too, because they were connected with this object as context.
    if (m_networkReceiver)
        disconnect(m_networkReceiver, nullptr, this, nullptr);
}

// Answers two diagnostic keys: with hosts "A" and "B" registered, the count is "2" and the names
// are "A,B". Another key gives an empty string, and the second argument is ignored.
QString clsVezuvuDataSystem::GetStatus(const QString& key, const QString&) const
{
    if (key == u"イベントハンドラ数")
        return QString::number(m_receivers.count());
    if (key == u"イベントハンドラ名")
        return m_receivers.hostNames().join(u',');
    return QString();
}

std::shared_ptr<clsMainDataEventReceiver> clsVezuvuDataSystem::NewReceiver(const QString& hostName)
{
    return m_receivers.create(hostName);
}

void clsVezuvuDataSystem::setNetworkSystem(clsVezuvuNetworkSystem* networkSystem,
                                           clsNetworkEventReceiver* networkReceiver)
{
    // Calling this again replaces the old wiring. Without the disconnect, setting the same
    // receiver twice would handle each event twice.
    if (m_networkReceiver)
        disconnect(m_networkReceiver, nullptr, this, nullptr);
    m_networkSystem = networkSystem;
    m_network = networkSystem ? networkSystem->NetworkObject() : nullptr;
    m_networkReceiver = networkReceiver;
    // A null receiver leaves the object detached from network events, though the network system is
    // still stored.
    if (!networkReceiver)
        return;

    using R = clsNetworkEventReceiver;
    connect(networkReceiver, &R::StatusChange, this, &clsVezuvuDataSystem::statusChange);
    // The content of these arrivals is ignored; each one only produces a "0%" and a "100%" report.
    connect(networkReceiver, &R::ClassListArrival, this, [this] { basDataSet::ReportClassDataLoad(*this); });
    connect(networkReceiver, &R::EmitDataArrival, this, [this] { basDataSet::ReportEcardDataLoad(*this); });
    connect(networkReceiver, &R::StartListArrival, this, [this] { basDataSet::ReportStartListLoad(*this); });
    connect(networkReceiver, &R::SpareCardDataArrival, this, [this] { basDataSet::ReportSpareDataLoad(*this); });
    connect(networkReceiver, &R::OpenDataArrival, this, [this] { basDataSet::ReportOpenDataLoad(*this); });
    connect(networkReceiver, &R::ChangeDataArrival, this,
            [this](const std::optional<QStringList>& value, qint32) { changeDataArrival(value); });
    connect(networkReceiver, &R::NetworkConnect, this, &clsVezuvuDataSystem::networkConnect);
    connect(networkReceiver, &R::NetworkDisconnect, this, &clsVezuvuDataSystem::networkDisconnect);
    connect(networkReceiver, &R::NetworkConstructionChange, this, &clsVezuvuDataSystem::networkConstructionChange);
}

void clsVezuvuDataSystem::RaiseMainDataStatusChange(const QString& item, const QString& value)
{
    m_receivers.raise([&](ServerDataReceiver& r) { emit r.MainDataStatusChange(item, value); });
}

void clsVezuvuDataSystem::RaiseExtraChangeDataArrival(const QString& keyword, const QString& value)
{
    m_receivers.raise([&](ServerDataReceiver& r) { emit r.ExtraChangeDataArrival(keyword, value); });
}

void clsVezuvuDataSystem::RaiseMainDataRefresh()
{
    // No refresh goes out while the line is down, which also covers a connection that a receiver
    // has just closed.
    if (!connected())
        return;
    m_receivers.raise([](ServerDataReceiver& r) { emit r.MainDataRefresh(); });
}

bool clsVezuvuDataSystem::connected() const
{
    return m_network && m_network->Connected();
}

// Items other than "リセット" are dropped, and the reset goes on with an empty value.
void clsVezuvuDataSystem::statusChange(const QString& item, const QString&)
{
    // A reset is only passed on: the server holds no model to clear.
    if (item == u"リセット")
        RaiseMainDataStatusChange(item, QString());
}

void clsVezuvuDataSystem::changeDataArrival(const std::optional<QStringList>& value)
{
    // No list at all reports nothing, while an empty list still reports "0%" and "100%".
    basDataSet::ReadServerChangeData(*this, value);
}

void clsVezuvuDataSystem::networkConnect()
{
    // Asked again for each receiver: one that takes the line down (the login
    // flow after collected errors) keeps the later ones from hearing of a
    // connection that no longer stands; they hear the disconnection instead.
    m_receivers.raise([this](ServerDataReceiver& r) {
        if (connected())
            emit r.NetworkConnect();
    });
    // Comes after the connect round, so receivers know of the connection before they refresh. If
    // one of them disconnected during that round, connected() is now false and nothing is raised.
    RaiseMainDataRefresh();
}

void clsVezuvuDataSystem::networkDisconnect()
{
    // Raised without asking connected(), since the line may already be down by the time this event
    // arrives.
    m_receivers.raise([](ServerDataReceiver& r) { emit r.NetworkDisconnect(); });
}

void clsVezuvuDataSystem::networkConstructionChange()
{
    m_receivers.raise([](ServerDataReceiver& r) { emit r.NetworkConstructionChange(); });
}

} // namespace VezuvuServer
