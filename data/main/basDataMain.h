#pragma once

#include <QString>
#include <QtGlobal>

// A runner's status: what its result says, refined by the data sort with the
// course-check time and the class's confirmed record.
enum rdStatusTypeConst : qint8 {
    rdsNoRet = 0,
    rdsReturn = 1,
    rdsChecked = 2,
    rdsRankFixed = 3,
    rdsCheckedRankFixed = 4,
    rdsDISQ = 5,
    rdsDNS = 6,
};

// How a runner entered: in advance or on the day.
enum mdEntryTypeConst : qint8 {
    mdePreEntry = 0,
    mdeOpenEntry = 1,
};

// What a typed results-centre value is taken for.
enum NewKsenValueTypeConst {
    nvtResult = 0,
    nvtGoalTime = 1,
    nvtRecordTime = 2,
    nvtNone = 3,
};

// Which classes clsMainData::ClassCount counts.
enum mdClassCountConst {
    mdcAll = 0,
    mdcCC = 1,
    mdcEcard = 2,
};

// Which runners the RunnerCount members count; 3 to 10, 13 and 14 are
// counted and stored by the data sort.
enum mdRunnerCountConst {
    mdrAll = 0,
    mdrCC = 1,
    mdrEcard = 2,
    mdrPreEntry = 3,
    mdrOpenEntry = 4,
    mdrStart = 5,
    mdrDNS = 6,
    mdrNoRet = 7,
    mdrReturn = 8,
    mdrRankFixed = 9,
    mdrGenuinAll = 10,
    mdrGenuinCC = 11,
    mdrGenuinEcard = 12,
    mdrGenuinOpenEntry = 13,
    mdrGenuinDNS = 14,
};

// The data library's reading of result texts.
namespace basDataMain {

// 0 for a time (or no result), 99 for did not start, any other value a
// disqualification code whose size orders disqualified runners: "P" and a
// number gives that number, "DNF" 90, "ECL"/"CCL" 91, "DNQ" 92, other texts
// starting with "D" 93, anything else (also "?") 98.
qint32 GetResultCode(const QString& resultText);
inline qint32 ResultCode(const QString& resultText) { return GetResultCode(resultText); }

} // namespace basDataMain
