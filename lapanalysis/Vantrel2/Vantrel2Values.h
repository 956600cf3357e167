#pragma once

#include <QString>

#include <QtGlobal>

// The value objects through which the lap analysis library hands out times,
// ranks, ratios and dates, each printing itself the library's way. Times and
// dates are day counts with the fraction of the day; -1 and -2 are the skip
// and disqualified marks (Vantrel2Enums.h).
namespace Vantrel2 {

// A clock time or a leg time.
class _clsTimeValue {
public:
    virtual ~_clsTimeValue() = default;
    virtual double Value() const = 0;
    virtual void SetValue(double days) = 0;
    // formatExpression is a time pattern ("h:nn:ss") or "plane" for digits
    // only (12 min 34 s is 1234); compact picks the shortest elapsed form.
    virtual QString ToString(const QString& formatExpression, bool compact, const QString& noDataValue,
                             const QString& skipValue, const QString& disqValue) const = 0;
};

// Time lost on a leg; reads 0 until the analysis has computed it.
class _clsMissTimeValue {
public:
    virtual ~_clsMissTimeValue() = default;
    virtual double Value() const = 0;
    virtual QString ToString(const QString& formatExpression, bool compact, const QString& noDataValue,
                             const QString& skipValue) const = 0;
};

class _clsDateValue {
public:
    virtual ~_clsDateValue() = default;
    virtual double Value() const = 0;
    virtual void SetValue(double days) = 0;
    // Empty for 0, else the value with a date pattern such as "yyyy/mm/dd".
    virtual QString ToString(const QString& formatExpression) const = 0;
};

// A rank on a leg; 0 for none.
class _clsLegRankValue {
public:
    virtual ~_clsLegRankValue() = default;
    virtual qint32 Value() const = 0;
    virtual QString ToString(bool useHyphen, bool useParentheses) const = 0;
};

// A ratio (0.5 is 50 %) shown as a percentage.
class _clsPercentValue {
public:
    virtual ~_clsPercentValue() = default;
    virtual float Value() const = 0;
    // formatExpression is a number pattern such as "#0.0".
    virtual QString ToString(const QString& formatExpression, const QString& noDataValue,
                             const QString& skipValue) const = 0;
};

} // namespace Vantrel2
