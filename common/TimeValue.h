#pragma once

#include <QtGlobal>

#include <compare>

// A time of day, a duration or a date and time, held in whole milliseconds
// counted from the day origin 1899-12-30 00:00. The files and messages carry
// these as day fractions; converting at the edges and calculating here keeps
// every sum, comparison and threshold exact: 10:00:00 + 0:50:00 is 10:50:00.
class TimeValue {
public:
    static constexpr qint64 MsPerSecond = 1000;
    static constexpr qint64 MsPerDay = 86400 * MsPerSecond;

    constexpr TimeValue() = default;

    static constexpr TimeValue fromMilliseconds(qint64 ms) { return TimeValue(ms); }
    static constexpr TimeValue fromSeconds(qint64 seconds) { return TimeValue(seconds * MsPerSecond); }
    static constexpr TimeValue fromHms(qint64 h, qint64 m, qint64 s)
    {
        return fromSeconds(h * 3600 + m * 60 + s);
    }
    // The span of a time value, as far as a date can go: 0100/01/01
    // 00:00:00 to 9999/12/31 23:59:59.999. A day count outside it (a number
    // of twelve digits typed into a time field, 1e300) is no time.
    static constexpr qint64 MinMilliseconds = -657435 * MsPerDay + 1;
    static constexpr qint64 MaxMilliseconds = 2958466 * MsPerDay - 1;
    static bool isTime(double days);
    // A day fraction, rounded to the nearest millisecond; 0 (no value) for a
    // day count that is no time (not finite, or outside the span above).
    static TimeValue fromDays(double days);

    constexpr qint64 milliseconds() const { return m_ms; }
    double days() const { return double(m_ms) / double(MsPerDay); }
    constexpr bool isZero() const { return m_ms == 0; }
    // The time of day of a date and time: its part within its day, never
    // negative (a value before the origin counts back from the next day).
    constexpr TimeValue timeOfDay() const
    {
        const qint64 ms = m_ms % MsPerDay;
        return TimeValue(ms < 0 ? ms + MsPerDay : ms);
    }

    // Nearest whole second, halves away from zero, so -0.5 s and 0.5 s
    // mirror; defined for every value a time can hold.
    qint64 roundedSeconds() const;
    TimeValue roundedToSecond() const { return fromSeconds(roundedSeconds()); }
    // Whole seconds towards zero: what a stop-watch shows.
    constexpr qint64 truncatedSeconds() const { return m_ms / MsPerSecond; }

    constexpr TimeValue operator+(TimeValue o) const { return TimeValue(m_ms + o.m_ms); }
    constexpr TimeValue operator-(TimeValue o) const { return TimeValue(m_ms - o.m_ms); }
    constexpr TimeValue operator-() const { return TimeValue(-m_ms); }
    TimeValue& operator+=(TimeValue o) { m_ms += o.m_ms; return *this; }
    TimeValue& operator-=(TimeValue o) { m_ms -= o.m_ms; return *this; }
    constexpr auto operator<=>(const TimeValue&) const = default;

private:
    constexpr explicit TimeValue(qint64 ms) : m_ms(ms) {}
    qint64 m_ms = 0;
};
