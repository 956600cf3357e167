#pragma once

// Library-internal: the write side of the runner record.

#include "clsResultMatrix_p.h"
#include "clsRunnerData.h"

// The runner record as the main data object makes it; the change-record
// applier, the readers and the data sort change runners through these.
class clsRunnerDataPrivate final : public clsRunnerData {
public:
    explicit clsRunnerDataPrivate(clsMainData* mainData);

    // Only for a runner the main data object made (all of them are).
    static clsRunnerDataPrivate& get(clsRunnerData& runner) { return static_cast<clsRunnerDataPrivate&>(runner); }

    clsResultMatrixPrivate& matrix() { return m_matrix; }
    Collection<QString>& optionDataValue() { return m_optionDataValue; }

    // Stores the entry, takes the class at classIndex, then pushes the start
    // time into the result matrix and the goal time to the next runner.
    // Results, flags, rank, seed and the relay links stay as they are.
    void SetEntry(qint32 id, const QString& className, qint32 classIndex, TimeValue startListStartTime,
                  qint32 ecardNum, const QString& entryNamae, const QString& furigana, qint32 age,
                  const QString& entryShozoku, mdEntryTypeConst entryType);
    void SetStartListStartTime(TimeValue value);
    // Does not travel further down a relay chain.
    void SetBeforeRunnerGoalTime(TimeValue value);
    // The old next runner loses this runner's goal time, the new one gets it.
    void SetNextRunnerID(qint32 id);
    void SetSeed(const QString& seed);
    void SetPinchRunnerNamae(const QString& value) { m_pinchRunnerNamae = value; }
    void SetPinchRunnerName(const QString& value) { SetPinchRunnerNamae(value); }
    void SetID(qint32 id) { m_id = id; }
    // The caller keeps the e-card index in step.
    void SetEcardNum(qint32 ecardNum) { m_ecardNum = ecardNum; }
    void SetPinchRunnerShozoku(const QString& value) { m_pinchRunnerShozoku = value; }
    void SetEcardLog(const QString& value) { m_ecardLog = value; }
    void SetEcardLogType(const QString& value) { m_ecardLogType = value; }
    void SetRank(qint32 rank) { m_rank = rank; }
    void SetStatus(rdStatusTypeConst status) { m_status = status; }
    // Recomputes the status from the result matrix, the class's confirmed
    // record and the course-check time; while the main line is connected it
    // queues the goal and confirm announcements this change makes.
    void RefreshStatus();
    void UpdateStatus() { RefreshStatus(); }
    void SetPinchRunner(bool value) { m_pinchRunner = value; }
    void SetReferRecord(bool value) { m_referRecord = value; }
    void SetPrize(bool value) { m_prize = value; }
    void SetTimeOver(bool value) { m_timeOver = value; }
    // The goal time the data sort last took into the event's latest goal.
    TimeValue CountedGoalTime() const { return m_countedGoalTime; }
    void SetCountedGoalTime(TimeValue value) { m_countedGoalTime = value; }

    // The main data object dropped the runner with the whole event: a
    // program that still holds it keeps a record that points nowhere.
    void detach();

private:
    void pushStartTime();

    clsResultMatrixPrivate m_matrix;
    TimeValue m_countedGoalTime;
};
