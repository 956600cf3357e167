#pragma once

#include <common/TimeValue.h>

#include <array>

// The goal-timer (GSYS) table of the event: the runner ID and goal time of
// each goal number, and how many goal entries each timer disk delivered.
// A disk number outside 1 to 100 or a goal number outside 1 to 2000 throws
// std::out_of_range. The library's write side is in clsGsysData_p.h.
class clsGsysData {
public:
    static constexpr int DiskCount = 100;
    static constexpr int GoalCount = 2000;

    clsGsysData(const clsGsysData&) = delete;
    clsGsysData& operator=(const clsGsysData&) = delete;

    qint32 DataCount(int diskNum) const;
    // 0 = none.
    qint32 ID(int num) const;
    // 0 = none.
    TimeValue GoalTime(int num) const;

protected:
    clsGsysData() = default;
    ~clsGsysData() = default;

    static int diskPosition(int diskNum);
    static int goalPosition(int num);

    std::array<qint32, DiskCount> m_dataCounts{};
    std::array<qint32, GoalCount> m_ids{};
    std::array<TimeValue, GoalCount> m_goalTimes{};
};
