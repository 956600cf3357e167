#pragma once

#include "BroadcastRows.h"

#include <common/TimeValue.h>

#include <QList>
#include <QString>

class clsMainData;
class clsRunnerData;

// The team competition: the runners of a class or shared course grouped by
// club, each team scored by the average of its finishers or the sum of its
// best N, and the teams ranked. Also the club key and the runner value that
// the in-club selection shares.
namespace BroadcastTeamRows {

enum Column { Rank, TeamName, Record, Counted, Detail, NotReturned, Members, ColumnCount };

// The scoring rule: 0 the average of every finisher, 1 to 10 the best N.
inline constexpr int Average = 0;
inline constexpr int MaxBest = 10;

// A runner's club as the teams know it: blanks removed, made full-width, and
// with ignoreTrailingDigit one trailing digit dropped (ＡＢＣ１２ is ＡＢＣ１).
// Empty for a runner of no team.
QString ClubKey(const QString& club, bool ignoreTrailingDigit);

// The order of a result among a club's runners (status 1 to 5): seconds of
// a time, then an untimed result, then the disqualified by code.
qint64 RunnerValue(const clsRunnerData& runner);
// Whether the runner's result counts as a time in a team record.
bool HasTime(const clsRunnerData& runner);

// One team as scored.
struct Team {
    QString key;
    qint32 rank = 0;
    TimeValue record;
    // What the teams are ranked by: the record, one day for every empty
    // place under the best N, 20 days when nothing counted.
    TimeValue sortValue;
    qint32 counted = 0;
    qint32 members = 0;
    qint32 qualified = 0;
    QString detail;
    QString notReturned;
};

// The teams of the class or course in rank order.
QList<Team> Score(const clsMainData& mainData, qint32 patternNo, int rule, bool ignoreTrailingDigit);

// The grid: a row per team, no row map (a row is no runner).
BroadcastRows Build(const clsMainData& mainData, qint32 patternNo, int rule, bool ignoreTrailingDigit);

// A team record: "hh:nn:ss", a day or more with its whole hours ("25:03:10").
QString RecordText(TimeValue record);

// The print block: the caption, then two lines and an empty one per team.
QString PrintBlock(const QString& caption, const BroadcastRows& rows);

} // namespace BroadcastTeamRows
