#include "TimeValue.h"

#include <cmath>

TimeValue TimeValue::fromDays(double days)
{
    if (!std::isfinite(days))
        return TimeValue();
    return TimeValue(qint64(std::llround(days * double(MsPerDay))));
}

qint64 TimeValue::roundedSeconds() const
{
    qint64 magnitude = m_ms < 0 ? -m_ms : m_ms;
    qint64 seconds = (magnitude + MsPerSecond / 2) / MsPerSecond;
    return m_ms < 0 ? -seconds : seconds;
}
