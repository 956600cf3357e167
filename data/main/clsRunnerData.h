#pragma once

#include "basDataMain.h"
#include "clsResultMatrix.h"

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>

#include <memory>

class clsClassData;
class clsLapData;
class clsMainData;

// One runner (entrant) of the event: the entry, the state the data sort
// derives (status, rank, prize, time-over), the relay hand-over to the next
// runner, the e-card log and the result matrix. The main data object creates
// and owns one per runner ID; programs read it here and change it only by
// sending change records. The library's write side is in clsRunnerData_p.h.
class clsRunnerData {
public:
    clsRunnerData(const clsRunnerData&) = delete;
    clsRunnerData& operator=(const clsRunnerData&) = delete;

    // Option values by option key.
    const Collection<QString>& OptionDataValue() const { return m_optionDataValue; }
    void SetOptionDataValue(Collection<QString> values) { m_optionDataValue = std::move(values); }
    // The start lane the runner stands in.
    QString LaneName() const { return m_laneName; }
    void SetLaneName(const QString& laneName) { m_laneName = laneName; }
    const clsResultMatrix& ResultMatrix() const { return *m_resultMatrix; }
    void SetResultMatrix(const clsResultMatrix& matrix) { *m_resultMatrix = matrix; }

    mdEntryTypeConst EntryType() const { return m_entryType; }
    // The previous leg's goal time when the runner takes a relay hand-over,
    // else the start-list time shifted by the class's time shift.
    TimeValue StartTime() const;
    TimeValue StartListStartTime() const { return m_startListStartTime; }
    TimeValue BeforeRunnerGoalTime() const { return m_beforeRunnerGoalTime; }
    qint32 NextRunnerID() const { return m_nextRunnerID; }
    // Hands a goal time on as the relay start of the runner NextRunnerID
    // names; the data sort then redoes what that start changes.
    void SetNextRunnerStartTime(TimeValue goalTime);
    QString Seed() const { return m_seed; }
    // The substitute's name and club while a substitute ran, else the entry's.
    QString Namae() const { return m_pinchRunner ? m_pinchRunnerNamae : m_entryNamae; }
    QString EntryNamae() const { return m_entryNamae; }
    QString ClassName() const { return m_className; }
    qint32 ClassIndex() const { return m_classIndex; }
    // Borrowed; valid until the event is cleared (then nullptr).
    clsClassData* ClassData() const { return m_classData; }
    qint32 ID() const { return m_id; }
    // A runner read as a number is its ID.
    explicit operator qint32() const { return m_id; }
    qint32 EcardNum() const { return m_ecardNum; }
    qint32 Age() const { return m_pinchRunner ? 0 : m_age; }
    QString Furigana() const { return m_pinchRunner ? QString() : m_furigana; }
    QString Shozoku() const { return m_pinchRunner ? m_pinchRunnerShozoku : m_entryShozoku; }
    QString EntryShozoku() const { return m_entryShozoku; }
    // The entry's own reading and age, also while a substitute ran for it.
    QString EntryFurigana() const { return m_furigana; }
    qint32 EntryAge() const { return m_age; }
    QString EcardLog() const { return m_ecardLog; }
    QString EcardLogType() const { return m_ecardLogType; }
    QString Result() const { return m_resultMatrix->Result(); }
    TimeValue GoalTime() const { return m_resultMatrix->GoalTime(); }
    TimeValue RecordTime() const { return m_resultMatrix->RecordTime(); }
    qint32 Rank() const { return m_rank; }
    rdStatusTypeConst Status() const { return m_status; }
    bool Returned() const;
    bool Absent() const { return m_status == rdsDNS; }
    bool RankFixed() const { return m_status == rdsRankFixed || m_status == rdsCheckedRankFixed; }
    bool Checked() const { return m_status == rdsChecked || m_status == rdsCheckedRankFixed; }
    bool Disquarify() const { return m_status == rdsDISQ; }
    bool PinchRunner() const { return m_pinchRunner; }
    bool ReferRecord() const { return m_referRecord; }
    bool Prize() const { return m_prize; }
    bool TimeOver() const { return m_timeOver; }
    bool IsLapDataExist() const;
    // The runner's lap record, or a new empty one (never null).
    std::shared_ptr<clsLapData> LapData() const;

protected:
    clsRunnerData() = default;
    ~clsRunnerData() = default;

    // Borrowed; the main data object clears them when it drops its runners.
    clsMainData* m_mainData = nullptr;
    clsClassData* m_classData = nullptr;
    // Points at the library's own matrix held by the derived object.
    clsResultMatrix* m_resultMatrix = nullptr;
    Collection<QString> m_optionDataValue;
    QString m_className;
    QString m_laneName;
    QString m_entryNamae;
    QString m_furigana;
    QString m_entryShozoku;
    QString m_pinchRunnerNamae;
    QString m_pinchRunnerShozoku;
    QString m_seed;
    QString m_ecardLog;
    QString m_ecardLogType;
    TimeValue m_startListStartTime;
    TimeValue m_beforeRunnerGoalTime;
    qint32 m_id = 0;
    qint32 m_classIndex = 0;
    qint32 m_ecardNum = 0;
    qint32 m_nextRunnerID = 0;
    qint32 m_rank = 0;
    qint32 m_age = 0;
    mdEntryTypeConst m_entryType = mdePreEntry;
    rdStatusTypeConst m_status = rdsNoRet;
    bool m_pinchRunner = false;
    bool m_referRecord = false;
    bool m_prize = false;
    bool m_timeOver = false;
};

// Runners as the data model files them, keyed by the decimal text of the ID.
using RunnerCollection = Collection<std::shared_ptr<clsRunnerData>>;
