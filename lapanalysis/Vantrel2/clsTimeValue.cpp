/*
 * Turns clock, leg and miss times into text. Special states are stored as negative whole days in
 * the time itself, so both ToString methods sort these out first and pass only real times to the
 * shared formatTime.
 */
#include "clsTimeValue.h"

#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>

namespace Vantrel2 {

// The marks are compared for exact equality in milliseconds and share the range of real times, so
// a computed time must not land on one of them.
const TimeValue clsTimeValue::Skip = TimeValue::fromMilliseconds(-TimeValue::MsPerDay);
const TimeValue clsTimeValue::Disq = TimeValue::fromMilliseconds(-2 * TimeValue::MsPerDay);
const TimeValue clsMissTimeValue::NotComputed = TimeValue::fromMilliseconds(-10 * TimeValue::MsPerDay);

QString clsTimeValue::formatTime(TimeValue time, const QString& formatExpression, bool compact)
{
    if (compact)
        return basVantrelCommon::FormatElapsedTime(time);
    // Under a full second the minus sign is dropped, so -400 ms prints as 0 and not as -0.
    const QString sign = time.milliseconds() <= -TimeValue::MsPerSecond ? QStringLiteral("-") : QString();
    const TimeValue magnitude = time.milliseconds() < 0 ? -time : time;
    if (formatExpression != QLatin1String("plane"))
        return sign + ::CbasGeneral::FormatTime(magnitude, formatExpression);
    // Digits only, on the rounded seconds so that it agrees with "n:ss".
    const qint64 seconds = magnitude.roundedSeconds();
    if (time.milliseconds() >= 0 && seconds >= 60) {
        // The lap report writes tens of thousands of these: no pattern.
        const int s = int(seconds % 60);
        QString text = sign + QString::number(::CbasGeneral::TimeToMinutes(magnitude));
        // Both digits of the seconds are appended, zero included, or 5 min 7 s would read 57.
        text += QChar(u'0' + s / 10);
        text += QChar(u'0' + s % 10);
        return text;
    }
    return sign + QString::number(seconds % 60);
}

QString clsTimeValue::ToString(const QString& formatExpression, bool compact, const QString& noDataValue,
                               const QString& skipValue, const QString& disqValue) const
{
    if (m_time.isZero())
        return noDataValue;
    if (m_time == Disq)
        return disqValue;
    if (m_time == Skip)
        return skipValue;
    return formatTime(m_time, formatExpression, compact);
}

QString clsMissTimeValue::ToString(const QString& formatExpression, bool compact, const QString& noDataValue,
                                   const QString& skipValue) const
{
    // Zero is not treated as missing here, unlike above: no time lost is a valid result.
    if (m_time == NotComputed || m_time == clsTimeValue::Disq)
        return noDataValue;
    if (m_time == clsTimeValue::Skip)
        return skipValue;
    return clsTimeValue::formatTime(m_time, formatExpression, compact);
}

} // namespace Vantrel2
