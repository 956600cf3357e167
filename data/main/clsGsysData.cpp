/*
 * Keeps reads of the goal-timer table inside its bounds: the two position helpers turn a number
 * counted from 1 into an array index or throw, and the getters and the write side index only
 * through them.
 */
#include "clsGsysData.h"

#include <stdexcept>
#include <string>

int clsGsysData::diskPosition(int diskNum)
{
    if (diskNum < 1 || diskNum > DiskCount)
        throw std::out_of_range("goal-timer disk number " + std::to_string(diskNum) + " out of range");
    return diskNum - 1;
}

int clsGsysData::goalPosition(int num)
{
    if (num < 1 || num > GoalCount)
        throw std::out_of_range("goal number " + std::to_string(num) + " out of range");
    return num - 1;
}

qint32 clsGsysData::DataCount(int diskNum) const
{
    return m_dataCounts[diskPosition(diskNum)];
}

qint32 clsGsysData::ID(int num) const
{
    return m_ids[goalPosition(num)];
}

TimeValue clsGsysData::GoalTime(int num) const
{
    return m_goalTimes[goalPosition(num)];
}
