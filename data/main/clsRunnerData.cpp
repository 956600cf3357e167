/*
 * Works out when a runner starts and what status its result has, and carries goal times along
 * relay links. Setters that move the start store the value and then push StartTime() into the
 * result matrix; those that may also affect the next leg hand GoalTime() to the runner
 * m_nextRunnerID names. A hand-over that moves that runner's start marks the statuses, start order
 * and places it affects as stale. RefreshStatus turns the matrix's verdict into the runner's
 * status and, on a connected line, queues announcements.
 */
#include "clsRunnerData.h"
#include "clsRunnerData_p.h"

#include "basDataMain_p.h"
#include "clsGoalEvent_p.h"
#include "clsMainData_p.h"
#include "clsVezuvuDataSystem_p.h"

TimeValue clsRunnerData::StartTime() const
{
    // Zero means no hand-over, so the start list counts again: a shift of 0:10:00 and a list time
    // of 10:00:00 give 10:10:00.
    if (!m_beforeRunnerGoalTime.isZero())
        return m_beforeRunnerGoalTime;
    const TimeValue shift = m_classData ? m_classData->ShiftTime() : TimeValue();
    return shift + m_startListStartTime;
}

bool clsRunnerData::Returned() const
{
    // Reads the result text rather than m_status, so the answer does not wait for RefreshStatus.
    // DNS is a result but not a return.
    const QString result = Result();
    return !result.isEmpty() && result != u"DNS";
}

bool clsRunnerData::IsLapDataExist() const
{
    return m_mainData && m_mainData->IsLapDataExist(m_id);
}

std::shared_ptr<clsLapData> clsRunnerData::LapData() const
{
    if (m_mainData)
        return m_mainData->LapData(m_id);
    return std::make_shared<clsLapDataPrivate>(nullptr);
}

void clsRunnerData::SetNextRunnerStartTime(TimeValue goalTime)
{
    if (m_nextRunnerID == 0 || !m_mainData)
        return;
    clsMainDataPrivate& mainData = clsMainDataPrivate::get(*m_mainData);
    clsRunnerDataPrivate* next = mainData.runner(m_nextRunnerID);
    if (!next)
        return;
    // Compares the effective start, not the stored hand-over: a goal time equal to the start
    // already in force marks nothing stale.
    const TimeValue before = next->StartTime();
    next->SetBeforeRunnerGoalTime(goalTime);
    if (next->StartTime() == before)
        return;
    // The next runner's start moved: its class's start order, every status
    // and, once it has a result, its class's places are out of date.
    mainData.SetStatusChanged(true);
    if (clsClassDataPrivate* nextClass = mainData.classAt(next->ClassIndex())) {
        nextClass->SetStartOrderChanged(true);
        if (next->Returned())
            nextClass->SetRankChanged(true);
    }
}

clsRunnerDataPrivate::clsRunnerDataPrivate(clsMainData* mainData)
{
    m_mainData = mainData;
    // The base class's accessors reach the matrix through this pointer; copying is deleted, so it
    // cannot end up pointing into another runner.
    m_resultMatrix = &m_matrix;
}

void clsRunnerDataPrivate::detach()
{
    m_mainData = nullptr;
    m_classData = nullptr;
}

void clsRunnerDataPrivate::pushStartTime()
{
    // The matrix is given the start as a value, so a setter here that moves the start has to call
    // this afterwards.
    m_matrix.SetStartTime(StartTime());
}

void clsRunnerDataPrivate::SetEntry(qint32 id, const QString& className, qint32 classIndex,
                                    TimeValue startListStartTime, qint32 ecardNum, const QString& entryNamae,
                                    const QString& furigana, qint32 age, const QString& entryShozoku,
                                    mdEntryTypeConst entryType)
{
    m_id = id;
    m_classIndex = classIndex;
    m_classData = m_mainData ? clsMainDataPrivate::get(*m_mainData).classAt(classIndex) : nullptr;
    // Thousands of runners share a handful of class names: keep one copy.
    m_className = m_classData && m_classData->ClassName() == className ? m_classData->ClassName() : className;
    m_startListStartTime = startListStartTime;
    m_ecardNum = ecardNum;
    m_entryNamae = entryNamae;
    m_furigana = furigana;
    m_age = age;
    m_entryShozoku = entryShozoku;
    m_entryType = entryType;
    // StartTime() reads m_classData and m_startListStartTime, so both must be stored before this
    // push.
    pushStartTime();
    SetNextRunnerStartTime(GoalTime());
}

void clsRunnerDataPrivate::SetStartListStartTime(TimeValue value)
{
    m_startListStartTime = value;
    pushStartTime();
    SetNextRunnerStartTime(GoalTime());
}

void clsRunnerDataPrivate::SetBeforeRunnerGoalTime(TimeValue value)
{
    m_beforeRunnerGoalTime = value;
    pushStartTime();
}

void clsRunnerDataPrivate::SetNextRunnerID(qint32 id)
{
    // Must run while m_nextRunnerID still holds the old ID; otherwise the old next runner would
    // keep this goal time as its start.
    SetNextRunnerStartTime(TimeValue());
    m_nextRunnerID = id;
    SetNextRunnerStartTime(GoalTime());
}

void clsRunnerDataPrivate::SetSeed(const QString& seed)
{
    m_seed = seed;
    // Class index 0 stands for no class. Emptying a seed leaves the class's flag as it was.
    if (seed.isEmpty() || m_classIndex == 0 || !m_mainData)
        return;
    if (clsClassDataPrivate* classData = clsMainDataPrivate::get(*m_mainData).classAt(m_classIndex))
        classData->SetIsSeedExist(true);
}

void clsRunnerDataPrivate::RefreshStatus()
{
    using basDataMain::AtMost;

    // Kept before m_status is overwritten, because the announcements below depend on the change
    // from old to new.
    const rdStatusTypeConst old = m_status;
    const rdStatusTypeConst matrixStatus = m_matrix.Status();
    rdStatusTypeConst status = matrixStatus;
    // These three statuses pass through unchanged; any other is worked out anew from the two
    // limits.
    if (matrixStatus != rdsNoRet && matrixStatus != rdsDNS && matrixStatus != rdsDISQ) {
        const TimeValue record = m_matrix.ModifyTime() + m_matrix.RecordTime();
        const TimeValue kakuteiRecord = m_classData ? m_classData->KakuteiRecord() : TimeValue();
        const TimeValue penacheckTime = m_mainData ? m_mainData->PenacheckTime() : TimeValue();
        const bool rankFixed = AtMost(record, kakuteiRecord);
        // The record is a duration, but this limit is a time of day: a start at 10:00:00 and a
        // record of 0:45:12 compare 10:45:12 with PenacheckTime().
        const bool checked = AtMost(StartTime() + record, penacheckTime);
        if (rankFixed && checked)
            status = rdsCheckedRankFixed;
        else if (rankFixed)
            status = rdsRankFixed;
        else if (checked)
            status = rdsChecked;
        else
            status = rdsReturn;
    }
    m_status = status;

    // Replaying the journal at log-in happens before the line is connected:
    // announcing every finish again then would flood the programs.
    clsVezuvuDataSystemPrivate* dataSystem = m_mainData ? clsMainDataPrivate::get(*m_mainData).dataSystem() : nullptr;
    if (!dataSystem || !dataSystem->lineConnected())
        return;
    if (status == rdsNoRet || status == rdsDNS)
        return;
    if (old == rdsNoRet)
        dataSystem->goalEvent().Add(0, m_id);
    const bool nowFixed = status == rdsRankFixed || status == rdsCheckedRankFixed;
    const bool wasFixed = old == rdsRankFixed || old == rdsCheckedRankFixed;
    // Gaining or losing only the check is not announced again. A runner going straight from
    // rdsNoRet to a fixed rank queues 0 first, then 1.
    if (nowFixed && !wasFixed)
        dataSystem->goalEvent().Add(1, m_id);
}
