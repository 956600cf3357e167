#include "TimeValue.h"

#include <cmath>
#include <optional>

namespace {

// The day count in milliseconds, when it is a time. The bounds are checked
// on the double, before any conversion to a whole number could overflow.
std::optional<qint64> timeMilliseconds(double days)
{
    if (!std::isfinite(days))
        return std::nullopt;
    const double ms = std::round(days * double(TimeValue::MsPerDay));
    if (!(ms >= double(TimeValue::MinMilliseconds) && ms <= double(TimeValue::MaxMilliseconds)))
        return std::nullopt;
    return qint64(ms);
}

} // namespace

bool TimeValue::isTime(double days)
{
    return timeMilliseconds(days).has_value();
}

TimeValue TimeValue::fromDays(double days)
{
    return TimeValue(timeMilliseconds(days).value_or(0));
}

qint64 TimeValue::roundedSeconds() const
{
    // Division first: negating or adding to the extreme values would
    // overflow.
    const qint64 seconds = m_ms / MsPerSecond;
    const qint64 rest = m_ms % MsPerSecond;
    if (rest >= MsPerSecond / 2)
        return seconds + 1;
    if (rest <= -MsPerSecond / 2)
        return seconds - 1;
    return seconds;
}
