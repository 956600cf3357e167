#pragma once

#include "basDataMain.h"

#include <common/TimeValue.h>

#include <QString>

// A runner's result as the automatic timing, the manual timing and the
// results centre give it, resolved by a fixed priority into one result text,
// goal time and record. Only the data library writes the source values
// (clsResultMatrix_p.h); everybody reads them here.
class clsResultMatrix {
public:
    clsResultMatrix() = default;

    // The coarse status the result gives: rdsNoRet, rdsReturn, rdsDISQ or rdsDNS.
    rdStatusTypeConst Status() const { return m_status; }
    bool IrregularPermission() const { return m_irregularPermission; }
    // The automatic record disagrees with the automatic goal time and the
    // start time by more than 15 seconds.
    bool IrregularData() const;
    // The resolved result; a time has ModifyTime added and is written "hh:nn:ss".
    QString Result() const;
    // The resolved goal time with ModifyTime added; 0 when there is none.
    TimeValue GoalTime() const;
    // The resolved record, without ModifyTime.
    TimeValue RecordTime() const { return m_recordTime; }
    TimeValue ModifyTime() const { return m_modifyTime; }
    TimeValue KsenRecordTime() const { return m_ksenRecordTime; }
    TimeValue KsenGoalTime() const { return m_ksenGoalTime; }
    QString KsenResult() const { return m_ksenResult; }
    TimeValue ManualRecordTime() const { return m_manualRecordTime; }
    TimeValue ManualGoalTime() const { return m_manualGoalTime; }
    QString ManualResult() const { return m_manualResult; }
    TimeValue AutoRecordTime() const { return m_autoRecordTime; }
    TimeValue AutoGoalTime() const { return m_autoGoalTime; }
    QString AutoResult() const { return m_autoResult; }

    // What a typed results-centre value (newValue) and addition (newModify)
    // would give, without keeping them: the kind of value, the three
    // results-centre values and the addition to commit, and the result the
    // runner would then have.
    NewKsenValueTypeConst NewKsenValueTest(const QString& newValue, const QString& newModify, QString& resultValue,
                                           TimeValue& goalTimeValue, TimeValue& recordTimeValue,
                                           TimeValue& modifyValue, QString& generatedResult) const;
    // Completes a result, goal time and record from one another and the
    // runner's start time; false while one of the three stays unknown.
    bool Solve(QString& resultValue, TimeValue& goalTimeValue, TimeValue& recordTimeValue) const;

protected:
    QString m_result;
    QString m_ksenResult;
    QString m_manualResult;
    QString m_autoResult;
    TimeValue m_startTime;
    TimeValue m_goalTime;
    TimeValue m_recordTime;
    TimeValue m_modifyTime;
    TimeValue m_ksenGoalTime;
    TimeValue m_ksenRecordTime;
    TimeValue m_manualGoalTime;
    TimeValue m_manualRecordTime;
    TimeValue m_autoGoalTime;
    TimeValue m_autoRecordTime;
    // The priority level (1 to 9) the resolved values came from; 10 = none.
    qint8 m_resolvedSource = 10;
    rdStatusTypeConst m_status = rdsNoRet;
    bool m_startTimeSet = false;
    bool m_irregularPermission = false;
    // What Result() reads as, worked out once per result: the data sort
    // ranks a whole class by it after every card read.
    mutable qint8 m_resultRead = 0; // ResultRead flags
    mutable qint32 m_resultCode = 0;
    mutable qint64 m_resultSeconds = 0;
};
