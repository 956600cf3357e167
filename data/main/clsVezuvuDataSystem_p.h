#pragma once

// Library-internal: what the data system object holds for the whole library.

#include "clsMainDataEventReceiver_p.h"

#include <common/EventReceiver.h>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class clsGoalEvent;
class clsMainDataPrivate;
class clsNetwork;
class clsNetworkEventReceiver;
class clsOpenDatabasePrivate;
class clsVezuvuErrorSystem;
class clsVezuvuNetworkSystem;

// The library-wide objects of one data system: the main data object, the
// same-day entry slots, the goal-event queue and the event receivers.
class clsVezuvuDataSystemPrivate {
public:
    // The library's own receiver takes its name from the library's file.
    static constexpr const char* LibraryName = "VezuvuData";

    clsVezuvuDataSystemPrivate();
    ~clsVezuvuDataSystemPrivate();
    clsVezuvuDataSystemPrivate(const clsVezuvuDataSystemPrivate&) = delete;
    clsVezuvuDataSystemPrivate& operator=(const clsVezuvuDataSystemPrivate&) = delete;

    // The data system object created last in the process that still lives.
    static clsVezuvuDataSystemPrivate* current();

    // Registered with the data system created last, as receivers are.
    static std::shared_ptr<clsMainDataEventReceiver> newReceiver(const QString& hostName);

    clsMainDataPrivate& mainData() const { return *m_mainData; }
    clsOpenDatabasePrivate& openDatabase() const { return *m_openDatabase; }
    clsGoalEvent& goalEvent() const { return *m_goalEvent; }

    // The library-wide error object the readers and the applier report to
    // (borrowed; nullptr until the host sets it).
    clsVezuvuErrorSystem* errorSystem() const;
    void setErrorSystem(clsVezuvuErrorSystem* errorSystem);
    // Subscribes to the main line's events (a second call moves the
    // subscription); nullptr unsubscribes.
    void setNetworkSystem(clsVezuvuNetworkSystem* networkSystem);
    // The end of the main line; nullptr before the host gave the network
    // system, or while that system has no end yet.
    clsNetwork* network() const;

    // Set while the main line is connected: goal events are queued only then,
    // so replaying the journal at log-in announces nothing again.
    bool lineConnected() const { return m_lineConnected; }
    void setLineConnected(bool connected) { m_lineConnected = connected; }

    int receiverCount() const { return m_receivers.count(); }
    QStringList receiverHostNames() const { return m_receivers.hostNames(); }

    // Every receiver in registration order, synchronously.
    template<typename Fn>
    void raise(Fn&& deliver) const;
    void RaiseMainDataStatusChange(const QString& item, const QString& value) const;
    void RaiseExtraChangeDataArrival(const QString& keyword, const QString& value) const;
    // Only while the main line is up: windows re-read the model then.
    void RaiseMainDataRefresh() const;

private:
    void subscribe();
    void unsubscribe();
    void onNetworkConnect();
    void onNetworkDisconnect();
    void onStatusChange(const QString& item, const QString& value);
    void clearEvent();

    ReceiverList<clsMainDataEventReceiver> m_receivers;
    std::shared_ptr<clsMainDataEventReceiver> m_ownReceiver;
    std::unique_ptr<clsMainDataPrivate> m_mainData;
    std::unique_ptr<clsOpenDatabasePrivate> m_openDatabase;
    std::unique_ptr<clsGoalEvent> m_goalEvent;
    QPointer<clsVezuvuNetworkSystem> m_networkSystem;
    std::shared_ptr<clsNetworkEventReceiver> m_networkReceiver;
    bool m_lineConnected = false;
};

template<typename Fn>
void clsVezuvuDataSystemPrivate::raise(Fn&& deliver) const
{
    m_receivers.raise([&deliver](clsMainDataEventReceiver& receiver) {
        deliver(clsMainDataEventReceiverPrivate::get(receiver));
    });
}
