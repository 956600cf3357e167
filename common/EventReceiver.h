#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ReceiverRegistry;

// One listener's event source. Concrete receivers derive from it and declare
// their events as Qt signals; a host asks the system object for one with
// NewReceiver, connects to its signals and keeps it until it calls Release.
class EventReceiver : public QObject {
    Q_OBJECT
public:
    ~EventReceiver() override;

    // Unregisters the receiver; harmless when it is not registered any more.
    void Release();
    int number() const { return m_number; }
    QString hostName() const { return m_hostName; }
    bool isRegistered() const;

protected:
    EventReceiver() = default;

private:
    void attach(const std::shared_ptr<ReceiverRegistry>& registry, int number, const QString& hostName);

    std::weak_ptr<ReceiverRegistry> m_registry;
    int m_number = 0;
    QString m_hostName;

    friend class ReceiverRegistry;
};

// The registered receivers of one event source, in registration order, each
// under a number from 1 that is never reused. The registry holds a reference
// to each receiver, so a receiver keeps receiving until it is released even
// when its host has dropped its own reference.
class ReceiverRegistry : public std::enable_shared_from_this<ReceiverRegistry> {
public:
    void add(const std::shared_ptr<EventReceiver>& receiver, const QString& hostName);
    void remove(int number);
    bool contains(int number) const;
    int count() const { return int(m_entries.size()); }
    QStringList hostNames() const;
    std::vector<std::shared_ptr<EventReceiver>> snapshot() const { return m_entries; }

private:
    std::vector<std::shared_ptr<EventReceiver>> m_entries;
    int m_counter = 0;
};

// The receivers of one event source, typed. Events are delivered
// synchronously: raise() runs every receiver's handlers, oldest receiver
// first, and returns after the last. A receiver created during a delivery is
// first served by the next one; one released during a delivery is not served
// any more.
template<typename Receiver>
class ReceiverList {
public:
    std::shared_ptr<Receiver> create(const QString& hostName)
    {
        auto receiver = std::make_shared<Receiver>();
        m_registry->add(receiver, hostName);
        return receiver;
    }
    // Registers a receiver made elsewhere (one whose constructor takes arguments).
    void add(const std::shared_ptr<Receiver>& receiver, const QString& hostName)
    {
        m_registry->add(receiver, hostName);
    }

    template<typename Fn>
    void raise(Fn&& deliver) const
    {
        for (const auto& receiver : m_registry->snapshot())
            if (m_registry->contains(receiver->number()))
                deliver(static_cast<Receiver&>(*receiver));
    }

    int count() const { return m_registry->count(); }
    QStringList hostNames() const { return m_registry->hostNames(); }
    void remove(int number) { m_registry->remove(number); }

private:
    std::shared_ptr<ReceiverRegistry> m_registry = std::make_shared<ReceiverRegistry>();
};
