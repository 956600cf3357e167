#include "clsVezuvuEventSystem.h"

namespace {

// The instance created last in the process; cleared when it goes, so a
// receiver is never registered with an event system that no longer exists.
clsVezuvuEventSystem* currentEventSystem = nullptr;

} // namespace

clsVezuvuEventSystem::clsVezuvuEventSystem()
{
    currentEventSystem = this;
}

clsVezuvuEventSystem::~clsVezuvuEventSystem()
{
    if (currentEventSystem == this)
        currentEventSystem = nullptr;
}

QString clsVezuvuEventSystem::GetStatus(const QString& key, const QString&) const
{
    if (key == QStringLiteral("イベントハンドラ数"))
        return QString::number(m_receivers.count());
    if (key == QStringLiteral("イベントハンドラ名"))
        return m_receivers.hostNames().join(QLatin1Char(','));
    return QString();
}

std::shared_ptr<clsPrivateEventReceiver> clsVezuvuEventSystem::NewReceiver(const QString& hostName)
{
    clsVezuvuEventSystem* target = currentEventSystem ? currentEventSystem : this;
    return target->m_receivers.create(hostName);
}

void clsVezuvuEventSystem::RaisePrivateEvent(const QString& key, const QString& value)
{
    m_receivers.raise([&key, &value](clsPrivateEventReceiver& receiver) { emit receiver.PrivateEvent(key, value); });
}
