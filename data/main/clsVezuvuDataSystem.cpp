/*
 * Ties the main line to the data model and to the programs listening to it. Lists and change
 * records arriving through the network receiver go to the basDataSet functions, while connects,
 * disconnects and status items alter the state here and are passed on to the event receivers. A
 * process-wide list of live systems decides where new receivers register. The public class
 * forwards to the private object, which owns the model.
 */
#include "clsVezuvuDataSystem.h"
#include "clsVezuvuDataSystem_p.h"

#include "basDataMain_p.h"
#include "basDataSet_p.h"
#include "clsGoalEvent_p.h"
#include "clsMainDataEventReceiver_p.h"
#include "clsMainData_p.h"
#include "clsOpenDatabase_p.h"

#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <algorithm>
#include <vector>

namespace {

// Data system objects alive in the process, oldest first.
std::vector<clsVezuvuDataSystemPrivate*>& liveDataSystems()
{
    // A function-local static is built on first use, so a data system created during static
    // initialisation still finds it.
    static std::vector<clsVezuvuDataSystemPrivate*> systems;
    return systems;
}

} // namespace

clsVezuvuDataSystemPrivate::clsVezuvuDataSystemPrivate()
    : m_mainData(std::make_unique<clsMainDataPrivate>(this)),
      m_openDatabase(std::make_unique<clsOpenDatabasePrivate>()),
      m_goalEvent(std::make_unique<clsGoalEvent>(*this))
{
    // Must come before newReceiver, which registers with current(): the other way round the
    // library's own receiver would go to an older system, or be null if there is none.
    liveDataSystems().push_back(this);
    m_ownReceiver = newReceiver(QString::fromLatin1(LibraryName));
}

clsVezuvuDataSystemPrivate::~clsVezuvuDataSystemPrivate()
{
    // Comes first because the connected lambdas hold a raw this; no line event may reach an object
    // being torn down.
    unsubscribe();
    auto& systems = liveDataSystems();
    // Removes by value, not from the end, since systems may die in any order. current() then falls
    // back to the newest one left.
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

clsVezuvuDataSystemPrivate* clsVezuvuDataSystemPrivate::current()
{
    const auto& systems = liveDataSystems();
    return systems.empty() ? nullptr : systems.back();
}

std::shared_ptr<clsMainDataEventReceiver> clsVezuvuDataSystemPrivate::newReceiver(const QString& hostName)
{
    clsVezuvuDataSystemPrivate* system = current();
    if (!system)
        return nullptr;
    auto receiver = std::make_shared<clsMainDataEventReceiverPrivate>();
    system->m_receivers.add(receiver, hostName);
    return receiver;
}

void clsVezuvuDataSystemPrivate::RaiseMainDataStatusChange(const QString& item, const QString& value) const
{
    // Delivery is synchronous, so capturing item and value by reference is enough: both outlive
    // the call.
    raise([&](clsMainDataEventReceiverPrivate& r) { r.RaiseMainDataStatusChange(item, value); });
}

void clsVezuvuDataSystemPrivate::RaiseExtraChangeDataArrival(const QString& keyword, const QString& value) const
{
    raise([&](clsMainDataEventReceiverPrivate& r) { r.RaiseExtraChangeDataArrival(keyword, value); });
}

void clsVezuvuDataSystemPrivate::RaiseMainDataRefresh() const
{
    // Asks the line itself rather than m_lineConnected, so a handler that has just taken the line
    // down also stops the refresh.
    const clsNetwork* line = network();
    if (line && line->Connected())
        raise([](clsMainDataEventReceiverPrivate& r) { r.RaiseMainDataRefresh(); });
}

clsVezuvuErrorSystem* clsVezuvuDataSystemPrivate::errorSystem() const
{
    return m_mainData->errorSystem();
}

void clsVezuvuDataSystemPrivate::setErrorSystem(clsVezuvuErrorSystem* errorSystem)
{
    m_mainData->SetErrorSystemObject(errorSystem);
}

clsNetwork* clsVezuvuDataSystemPrivate::network() const
{
    // m_networkSystem is a QPointer and turns null when the network system is destroyed, so this
    // then returns nullptr instead of following a stale pointer.
    return m_networkSystem ? m_networkSystem->NetworkObject() : nullptr;
}

void clsVezuvuDataSystemPrivate::setNetworkSystem(clsVezuvuNetworkSystem* networkSystem)
{
    // subscribe() overwrites m_networkReceiver, so the old one has to be let go first; its lambdas
    // would otherwise go on feeding this model from the former line.
    unsubscribe();
    m_networkSystem = networkSystem;
    subscribe();
}

void clsVezuvuDataSystemPrivate::subscribe()
{
    if (!m_networkSystem)
        return;
    // Registered with this network system itself, not with whichever was
    // made last: the data follow the line they were given.
    auto receiver = std::make_shared<clsNetworkEventReceiver>();
    m_networkSystem->AddReceiver(receiver, QString::fromLatin1(LibraryName));
    m_networkReceiver = receiver;

    using R = clsNetworkEventReceiver;
    clsNetworkEventReceiver* r = receiver.get();
    // The receiver is also the context object, so the connections end with it. The optional is
    // handed on unchecked, here and for the lists below; the applier and loaders deal with a
    // missing value.
    QObject::connect(r, &R::ChangeDataArrival, r, [this](const std::optional<QStringList>& value, qint32) {
        basDataSet::ApplyChangeData(*this, value);
    });
    QObject::connect(r, &R::ClassListArrival, r,
                     [this](const std::optional<QStringList>& value) { basDataSet::LoadClassList(*this, value); });
    QObject::connect(r, &R::StartListArrival, r,
                     [this](const std::optional<QStringList>& value) { basDataSet::LoadStartList(*this, value); });
    QObject::connect(r, &R::OpenDataArrival, r,
                     [this](const std::optional<QStringList>& value) { basDataSet::LoadOpenData(*this, value); });
    QObject::connect(r, &R::NetworkConnect, r, [this](const QString&) { onNetworkConnect(); });
    QObject::connect(r, &R::NetworkConstructionChange, r, [this] {
        raise([](clsMainDataEventReceiverPrivate& rr) { rr.RaiseNetworkConstructionChange(); });
    });
    QObject::connect(r, &R::NetworkDisconnect, r, [this] { onNetworkDisconnect(); });
    QObject::connect(r, &R::StatusChange, r,
                     [this](const QString& item, const QString& value) { onStatusChange(item, value); });
}

void clsVezuvuDataSystemPrivate::unsubscribe()
{
    if (!m_networkReceiver)
        return;
    // The network system may keep the receiver alive a little longer (a
    // delivery in progress holds it); it must not call back into this object.
    QObject::disconnect(m_networkReceiver.get(), nullptr, nullptr, nullptr);
    m_networkReceiver->Release();
    m_networkReceiver.reset();
}

void clsVezuvuDataSystemPrivate::onNetworkConnect()
{
    // Set before the handlers run, so a status refreshed from inside one of them already queues
    // its goal events.
    m_lineConnected = true;
    // A handler may take the line down again; the receivers after it then
    // hear nothing.
    raise([this](clsMainDataEventReceiverPrivate& r) {
        const clsNetwork* line = network();
        if (line && line->Connected())
            r.RaiseNetworkConnect();
    });
    // Comes after the connect events, so receivers have heard of the connection before they are
    // told to re-read the model.
    RaiseMainDataRefresh();
}

void clsVezuvuDataSystemPrivate::clearEvent()
{
    // Dropped before the model is emptied. A reset on a live line also clears it, so goal events
    // are not queued again until the flag is set, as onNetworkConnect does.
    m_lineConnected = false;
    m_mainData->Clear();
    m_openDatabase->Clear();
    // Same-day lines waiting for their header belong to the event just
    // dropped; the next event must not pick them up.
    basDataSet::ClearHeldLines();
}

void clsVezuvuDataSystemPrivate::onNetworkDisconnect()
{
    // Clears first, so handlers of the disconnect event already see an empty model.
    clearEvent();
    raise([](clsMainDataEventReceiverPrivate& r) { r.RaiseNetworkDisconnect(); });
}

void clsVezuvuDataSystemPrivate::onStatusChange(const QString& item, const QString& value)
{
    if (item == u"リセット") {
        clearEvent();
        // Whatever value came with the reset is dropped; receivers get the item with an empty
        // text.
        RaiseMainDataStatusChange(item, QString());
    } else if (item == u"KakuteiTime") {
        const std::optional<TimeValue> time = basDataMain::ReadTimeText(value);
        // Text that does not read as a time leaves the previous confirmation time in force.
        if (!time)
            return;
        m_mainData->SetServerKakuteiTime(*time);
        // The new limit can change any runner's status, so the statuses are marked stale before
        // the sort that redoes them.
        m_mainData->SetStatusChanged(true);
        m_mainData->DataSort();
    }
}

clsVezuvuDataSystem::clsVezuvuDataSystem(QObject* parent)
    : QObject(parent), m_private(std::make_unique<clsVezuvuDataSystemPrivate>())
{
}

// Defined here because unique_ptr needs the complete private class to delete it, and the public
// header only declares it.
clsVezuvuDataSystem::~clsVezuvuDataSystem() = default;

QString clsVezuvuDataSystem::GetStatus(const QString& key, const QString& item) const
{
    if (key == u"Name")
        return QString::fromLatin1(clsVezuvuDataSystemPrivate::LibraryName);
    // Minor is padded to two digits and patch to four: 1, 2 and 3 give 1.02.0003.
    if (key == u"Version")
        return QStringLiteral("%1.%2.%3")
            .arg(VEZUVU_VERSION_MAJOR)
            .arg(VEZUVU_VERSION_MINOR, 2, 10, QChar(u'0'))
            .arg(VEZUVU_VERSION_PATCH, 4, 10, QChar(u'0'));
    // The library's own receiver is in the same list, so it counts here too.
    if (key == u"イベントハンドラ数")
        return QString::number(m_private->receiverCount());
    if (key == u"イベントハンドラ名")
        return m_private->receiverHostNames().join(u',');
    if (key == u"FileVersion")
        return QString::number(basDataSet::FileVersion());
    return QString();
}

void clsVezuvuDataSystem::setErrorSystemObject(clsVezuvuErrorSystem* errorSystem)
{
    m_private->setErrorSystem(errorSystem);
}

void clsVezuvuDataSystem::setNetworkSystem(clsVezuvuNetworkSystem* networkSystem)
{
    m_private->setNetworkSystem(networkSystem);
}

std::shared_ptr<clsMainDataEventReceiver> clsVezuvuDataSystem::NewReceiver(const QString& hostName)
{
    // The object asked does not matter: with A made before B, A.NewReceiver registers with B while
    // B lives.
    return clsVezuvuDataSystemPrivate::newReceiver(hostName);
}

clsMainData& clsVezuvuDataSystem::MainDataObject() const
{
    return m_private->mainData();
}

clsOpenDatabase& clsVezuvuDataSystem::OpenDataObject() const
{
    return m_private->openDatabase();
}
