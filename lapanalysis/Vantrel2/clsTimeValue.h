#pragma once

#include "Vantrel2Enums.h"
#include "Vantrel2Values.h"

#include <common/TimeValue.h>

namespace Vantrel2 {

// A clock time or leg time, held in milliseconds; its published Value is in
// days, where -1 and -2 are the skip and disqualified marks.
class clsTimeValue : public _clsTimeValue {
public:
    static const TimeValue Skip;
    static const TimeValue Disq;

    clsTimeValue() = default;
    explicit clsTimeValue(TimeValue time) : m_time(time) {}

    double Value() const override { return m_time.days(); }
    void SetValue(double days) override { m_time = TimeValue::fromDays(days); }
    QString ToString(const QString& formatExpression, bool compact, const QString& noDataValue,
                     const QString& skipValue, const QString& disqValue) const override;

    TimeValue time() const { return m_time; }
    void setTime(TimeValue time) { m_time = time; }

    // Rules shared with the miss time: compact, a time pattern or "plane".
    static QString formatTime(TimeValue time, const QString& formatExpression, bool compact);

private:
    TimeValue m_time;
};

// Time lost on a leg; -10 days until the analysis computes it.
class clsMissTimeValue : public _clsMissTimeValue {
public:
    static const TimeValue NotComputed;

    double Value() const override { return m_time == NotComputed ? 0.0 : m_time.days(); }
    QString ToString(const QString& formatExpression, bool compact, const QString& noDataValue,
                     const QString& skipValue) const override;

    TimeValue time() const { return m_time; }
    void SetValue(TimeValue time) { m_time = time; }
    void ResetValue() { m_time = NotComputed; }

private:
    TimeValue m_time = NotComputed;
};

} // namespace Vantrel2
