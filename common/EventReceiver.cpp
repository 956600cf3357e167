/*
 * Ties receivers to their registry: the registry owns its receivers through strong references, and
 * each receiver points back weakly, so no cycle keeps both alive. Release and isRegistered follow
 * that weak link and identify the receiver by number.
 */
#include "EventReceiver.h"

#include <algorithm>

EventReceiver::~EventReceiver() = default;

void EventReceiver::attach(const std::shared_ptr<ReceiverRegistry>& registry, int number, const QString& hostName)
{
    m_registry = registry;
    m_number = number;
    m_hostName = hostName;
}

void EventReceiver::Release()
{
    // The registry may hold the last reference to this receiver: keep it
    // alive until the call returns.
    if (auto registry = m_registry.lock()) {
        std::shared_ptr<EventReceiver> self;
        for (const auto& r : registry->snapshot())
            if (r.get() == this)
                self = r;
        // From here self may be the last reference, so the receiver can be destroyed when this
        // block ends; touch no member afterwards.
        registry->remove(m_number);
    }
}

bool EventReceiver::isRegistered() const
{
    auto registry = m_registry.lock();
    return registry && registry->contains(m_number);
}

void ReceiverRegistry::add(const std::shared_ptr<EventReceiver>& receiver, const QString& hostName)
{
    // shared_from_this needs a registry owned by a shared_ptr. The counter rises first, so numbers
    // start at 1, leaving 0 for unattached receivers.
    receiver->attach(shared_from_this(), ++m_counter, hostName);
    m_entries.push_back(receiver);
}

void ReceiverRegistry::remove(int number)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [number](const auto& r) { return r->number() == number; });
    // An unknown number changes nothing, so releasing twice is harmless.
    if (it != m_entries.end())
        m_entries.erase(it);
}

bool ReceiverRegistry::contains(int number) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [number](const auto& r) { return r->number() == number; });
}

QStringList ReceiverRegistry::hostNames() const
{
    QStringList names;
    for (const auto& r : m_entries)
        names << r->hostName();
    return names;
}
