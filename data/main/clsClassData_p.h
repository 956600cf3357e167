#pragma once

// Library-internal: the write side of the class.

#include "clsClassData.h"

// The class as the main data object makes it.
class clsClassDataPrivate final : public clsClassData {
public:
    clsClassDataPrivate() = default;

    // Only for a class the main data object made (all of them are).
    static clsClassDataPrivate& get(clsClassData& classData) { return static_cast<clsClassDataPrivate&>(classData); }

    // A runner already filed is not filed twice; both mark the start order.
    void AddRunner(const std::shared_ptr<clsRunnerData>& runner);
    void RemoveRunner(const clsRunnerData& runner);
    // The short name follows the class name until one is set of its own.
    void SetClassName(const QString& value);
    void SetHankaku(const QString& value);
    void SetPunchType(const QString& value);
    // Every runner's start moves with the shift: the result matrices and the
    // relay starts their goal times give are brought up to date at once.
    void SetShiftTime(TimeValue value);
    void SetCurrentLimitTime(TimeValue value) { m_currentLimitTime = value; }
    void SetCurrentPrizeTime(TimeValue value) { m_currentPrizeTime = value; }
    // Stores the counts the data sort computes (3 to 10, 13, 14); others are ignored.
    void SetRunnerCount(int dataType, qint32 count);
    // From the event's confirmation time and the latest starter still out.
    void UpdateKakuteiRecord(TimeValue kakuteiTime);

    bool StartOrderChanged() const { return m_startOrderChanged; }
    void SetStartOrderChanged(bool value) { m_startOrderChanged = value; }
    bool RankChanged() const { return m_rankChanged; }
    void SetRankChanged(bool value) { m_rankChanged = value; }
    bool StatusChanged() const { return m_statusChanged; }
    void SetStatusChanged(bool value) { m_statusChanged = value; }
};
