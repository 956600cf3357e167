#pragma once

#include "clsRunnerData.h"

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>

#include <array>

// One class (category) of the event: its course, prize and time-limit
// settings, its runners with their start and result orders, and the counts
// the data sort stores. The library's write side is in clsClassData_p.h.
class clsClassData {
public:
    clsClassData(const clsClassData&) = delete;
    clsClassData& operator=(const clsClassData&) = delete;

    // Returned and disqualified runners in result order (built by the data sort).
    const RunnerCollection& ResultOrder() const { return m_resultOrder; }
    void SetResultOrder(RunnerCollection order) { m_resultOrder = std::move(order); }
    // Every runner of the class in start order (built by the data sort).
    const RunnerCollection& StartOrder() const { return m_startOrder; }
    void SetStartOrder(RunnerCollection order) { m_startOrder = std::move(order); }
    qint32 ClassIndex() const { return m_classIndex; }
    void SetClassIndex(qint32 value) { m_classIndex = value; }
    qint32 ControlCount() const { return m_controlCount; }
    void SetControlCount(qint32 value) { m_controlCount = value; }
    // A fixed time limit; 0 = none.
    TimeValue LimitTime() const { return m_limitTime; }
    void SetLimitTime(TimeValue value) { m_limitTime = value; }
    // The time limit as a percentage of the winner's time; 0 = none.
    float LimitPercent() const { return m_limitPercent; }
    void SetLimitPercent(float value) { m_limitPercent = value; }
    qint32 PrizeCount() const { return m_prizeCount; }
    void SetPrizeCount(qint32 value) { m_prizeCount = value; }
    float PrizePercent() const { return m_prizePercent; }
    void SetPrizePercent(float value) { m_prizePercent = value; }
    qint32 CapacityCount() const { return m_capacityCount; }
    void SetCapacityCount(qint32 value) { m_capacityCount = value; }
    qint32 CourseNo() const { return m_courseNo; }
    void SetCourseNo(qint32 value) { m_courseNo = value; }
    bool IsSeedExist() const { return m_isSeedExist; }
    void SetIsSeedExist(bool value) { m_isSeedExist = value; }
    // The class list's user columns, by column name.
    const Collection<QString>& OptionDataValue() const { return m_optionDataValue; }
    void SetOptionDataValue(Collection<QString> values) { m_optionDataValue = std::move(values); }
    // The limit found at the last ranking, else LimitTime, else 23:59:59.
    TimeValue CurrentLimitTime() const;
    // The prize time found at the last ranking, else 12:59:59.
    TimeValue CurrentPrizeTime() const;
    qint32 RunnerCount(int dataType) const;
    bool UseEcard() const;
    const RunnerCollection& Runners() const { return m_runners; }
    const RunnerCollection& RunnerIDs() const { return m_runners; }
    // Start times of the first and the last runner in start order; 0 when none.
    TimeValue TopStart() const;
    TimeValue LastStart() const;
    TimeValue ShiftTime() const { return m_shiftTime; }
    // The record up to which places are final: no runner still out can beat it.
    TimeValue KakuteiRecord() const { return m_kakuteiRecord; }
    QString PunchType() const { return m_punchType; }
    QString ClassName() const { return m_className; }
    QString Hankaku() const { return m_hankaku; }

protected:
    clsClassData() = default;
    ~clsClassData() = default;

    RunnerCollection m_runners;
    RunnerCollection m_startOrder;
    RunnerCollection m_resultOrder;
    Collection<QString> m_optionDataValue;
    QString m_className;
    QString m_hankaku;
    QString m_punchType = QStringLiteral("ＣＣ");
    TimeValue m_limitTime;
    TimeValue m_shiftTime;
    TimeValue m_kakuteiRecord;
    TimeValue m_currentLimitTime;
    TimeValue m_currentPrizeTime;
    // Indexed by mdRunnerCountConst; only the counts the data sort stores are used.
    std::array<qint32, mdrGenuinDNS + 1> m_counts{};
    qint32 m_classIndex = 0;
    qint32 m_controlCount = 0;
    qint32 m_prizeCount = 3;
    qint32 m_capacityCount = 0;
    qint32 m_courseNo = 0;
    float m_limitPercent = 0;
    float m_prizePercent = 0;
    bool m_isSeedExist = false;
    bool m_startOrderChanged = false;
    bool m_rankChanged = false;
    bool m_statusChanged = false;
};
