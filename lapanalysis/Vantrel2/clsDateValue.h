#pragma once

#include "Vantrel2Values.h"

#include <common/TimeValue.h>

namespace Vantrel2 {

// The event date.
class clsDateValue : public _clsDateValue {
public:
    double Value() const override { return m_time.days(); }
    void SetValue(double days) override { m_time = TimeValue::fromDays(days); }
    QString ToString(const QString& formatExpression) const override;

    TimeValue time() const { return m_time; }
    void setTime(TimeValue time) { m_time = time; }

private:
    TimeValue m_time;
};

// A rank on a leg, filled by the analysis.
class clsLegRankValue : public _clsLegRankValue {
public:
    qint32 Value() const override { return m_value; }
    QString ToString(bool useHyphen, bool useParentheses) const override;
    void SetValue(qint32 value) { m_value = value; }

private:
    qint32 m_value = 0;
};

// A ratio shown as a percentage, filled by the analysis; -1 and -2 are the
// skip and no-data marks.
class clsPercentValue : public _clsPercentValue {
public:
    float Value() const override { return m_value < 0 ? 0.0f : m_value; }
    QString ToString(const QString& formatExpression, const QString& noDataValue,
                     const QString& skipValue) const override;
    void SetValue(float value) { m_value = value; }

private:
    float m_value = 0.0f;
};

} // namespace Vantrel2
