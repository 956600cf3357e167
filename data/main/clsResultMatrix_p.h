#pragma once

// Library-internal: the write side of the result matrix.

#include "clsResultMatrix.h"

#include <optional>

// The result matrix as the data library holds it: every matrix of a runner
// is one of these, so the library may write the values it stores.
class clsResultMatrixPrivate final : public clsResultMatrix {
public:
    clsResultMatrixPrivate() = default;
    explicit clsResultMatrixPrivate(const clsResultMatrix& other) : clsResultMatrix(other) {}

    // Only for a matrix the library made (a runner's).
    static clsResultMatrixPrivate& get(clsResultMatrix& matrix) { return static_cast<clsResultMatrixPrivate&>(matrix); }

    // Neither re-resolves: both only change what the getters return.
    void SetIrregularPermission(bool value) { m_irregularPermission = value; }
    void SetModifyTime(TimeValue value)
    {
        m_modifyTime = value;
        m_resultRead = 0;
    }

    // Each stores its value and re-resolves when the value's priority level
    // is at or above the one the present result came from.
    void SetKsenResult(const QString& value);
    void SetKsenRecordTime(TimeValue value);
    void SetKsenGoalTime(TimeValue value);
    void SetManualResult(const QString& value);
    void SetAutoResult(const QString& value);
    void SetManualRecordTime(TimeValue value);
    void SetManualGoalTime(TimeValue value);
    void SetAutoRecordTime(TimeValue value);
    void SetAutoGoalTime(TimeValue value);
    // The automatic values of one timing record, each only when given, with
    // one resolution for the lot: the same result as setting them one by
    // one, since a value below the level the result comes from is never read.
    void SetAutoTiming(const QString* result, std::optional<TimeValue> record, std::optional<TimeValue> goal);

    // The first start time only stores (the runner's entry set-up, before any
    // result); every later one re-resolves.
    void SetStartTime(TimeValue value);

    void Resolve();
    void StatusFromResult();

    // The seconds of the time of day Result() reads as (full-width digits
    // too); nothing for a result that is no time.
    std::optional<qint64> ResultSeconds() const;
    // basDataMain::ResultCode of Result().
    qint32 ResultCode() const;

    int ResolvedSource() const { return m_resolvedSource; }
    TimeValue StartTime() const { return m_startTime; }

private:
    void resolveFrom(int level);
};
