#include "ProgramClock.h"

#include <ctime>

namespace ProgramClock {

namespace {

constexpr qint64 MsPerDay = 86400LL * 1000;

qint64 g_offsetMs = 0;
std::function<QDateTime()> g_source;
std::function<bool(const QDateTime&)> g_setter;

QDateTime systemNow()
{
    return g_source ? g_source() : QDateTime::currentDateTime();
}

bool setSystemClock(const QDateTime& when)
{
    if (g_setter)
        return g_setter(when);
    timespec ts{};
    const qint64 ms = when.toMSecsSinceEpoch();
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

} // namespace

QDateTime now()
{
    return systemNow().addMSecs(g_offsetMs);
}

bool setTimeOfDay(const QTime& target, bool mayChangeSystemClock)
{
    if (!target.isValid())
        return false;
    const QDateTime current = systemNow();
    qint64 diff = qint64(current.time().msecsTo(target));
    // 23:59:59 here and 00:00:01 on the server is two seconds, not a day.
    if (diff > MsPerDay / 2)
        diff -= MsPerDay;
    else if (diff <= -MsPerDay / 2)
        diff += MsPerDay;

    if (mayChangeSystemClock && setSystemClock(current.addMSecs(diff))) {
        g_offsetMs = 0;
        return true;
    }
    g_offsetMs = diff;
    return false;
}

qint64 offsetMs()
{
    return g_offsetMs;
}

void setSystemTimeSource(std::function<QDateTime()> source)
{
    g_source = std::move(source);
}

void setSystemClockSetter(std::function<bool(const QDateTime&)> setter)
{
    g_setter = std::move(setter);
}

void resetOffset()
{
    g_offsetMs = 0;
}

} // namespace ProgramClock
