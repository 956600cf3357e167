#pragma once

#include <common/EventReceiver.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuErrorSystem;
class clsVezuvuNetworkSystem;

// The server program holds no event data model; it keeps the data library's
// class names for what its windows need of the data side. The classes live
// in this namespace because the data library, loaded for the login and wait
// windows, exports the full classes under the same names.
namespace VezuvuServer {

class ServerDataReceiver;

// The server's data system: turns the line's arrivals into progress reports
// for the wait window, relays the connect and disconnect notices to its
// receivers and reads the event name out of the change journal. Receivers
// are the data library's receiver class, so the library's wait window can
// listen to them.
class clsVezuvuDataSystem : public QObject {
    Q_OBJECT
public:
    explicit clsVezuvuDataSystem(QObject* parent = nullptr);
    ~clsVezuvuDataSystem() override;

    // "イベントハンドラ数": the number of receivers; "イベントハンドラ名":
    // their host names in registration order joined with ","; otherwise
    // empty. The item is not used.
    QString GetStatus(const QString& key, const QString& item = QString()) const;
    // A new receiver registered under the host name; Release unregisters it.
    std::shared_ptr<clsMainDataEventReceiver> NewReceiver(const QString& hostName);
    void setErrorSystemObject(clsVezuvuErrorSystem* errorSystem) { m_errorSystem = errorSystem; }
    // Subscribes to the program's one network receiver (borrowed) and takes
    // the system's network object.
    void setNetworkSystem(clsVezuvuNetworkSystem* networkSystem, clsNetworkEventReceiver* networkReceiver);

    // The name of the last "大会データ" record read; it outlives
    // disconnection and reopening.
    QString EventName() const { return m_eventName; }
    void setEventName(const QString& name) { m_eventName = name; }
    // The line's end this program serves; nullptr before a network system.
    clsNetwork* network() const { return m_network; }

    // What the journal reader and the network handlers raise, on every
    // receiver in registration order.
    void RaiseMainDataStatusChange(const QString& item, const QString& value);
    void RaiseExtraChangeDataArrival(const QString& keyword, const QString& value);
    // Only while the line is up.
    void RaiseMainDataRefresh();

    // A number not registered (a receiver released twice) is ignored.
    void RemoveReceiver(int number) { m_receivers.remove(number); }

private:
    void statusChange(const QString& item, const QString& value);
    void changeDataArrival(const std::optional<QStringList>& value);
    void networkConnect();
    void networkDisconnect();
    void networkConstructionChange();
    bool connected() const;

    ReceiverList<ServerDataReceiver> m_receivers;
    clsVezuvuErrorSystem* m_errorSystem = nullptr;
    clsVezuvuNetworkSystem* m_networkSystem = nullptr;
    clsNetwork* m_network = nullptr;
    QPointer<clsNetworkEventReceiver> m_networkReceiver;
    QString m_eventName;
};

} // namespace VezuvuServer
