/*
 * Stamps history lines from a replaceable clock and passes on private events, which are silently
 * dropped when no event system is set.
 */
#include "HistoryObjects.h"

#include <platform/clock/ProgramClock.h>
#include <system/event/clsVezuvuEventSystem.h>

QDateTime HistoryObjects::now() const
{
    return clock ? clock() : ProgramClock::now();
}

QString HistoryObjects::stamp() const
{
    return now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

void HistoryObjects::raise(const QString& key, const QString& value) const
{
    if (eventSystem)
        eventSystem->RaisePrivateEvent(key, value);
}
