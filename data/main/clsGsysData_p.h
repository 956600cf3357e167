#pragma once

// Library-internal: the write side of the goal-timer table.

#include "clsGsysData.h"

// The goal-timer table as the main data object makes it.
class clsGsysDataPrivate final : public clsGsysData {
public:
    clsGsysDataPrivate() = default;

    static clsGsysDataPrivate& get(clsGsysData& data) { return static_cast<clsGsysDataPrivate&>(data); }

    void SetDataCount(int diskNum, qint32 count) { m_dataCounts[diskPosition(diskNum)] = count; }
    void SetID(int num, qint32 id) { m_ids[goalPosition(num)] = id; }
    void SetGoalTime(int num, TimeValue goalTime) { m_goalTimes[goalPosition(num)] = goalTime; }
};
