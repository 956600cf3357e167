#pragma once

#include <common/TimeValue.h>

#include <QString>
#include <QTime>

class clsMainData;
class clsRunnerData;

// The lines of the overall report, each led by the time this program
// handled the event ("hh:nn").
namespace BroadcastInformationText {

// A runner at the finish: ID, class, club, name, furigana, the result as
// stored and, unless disqualified, the rank now.
QString GoalLine(const clsMainData& mainData, const clsRunnerData& runner, QTime now);

// A runner at a radio point: the point, ID, class, name, club, the time at
// the point and the rank there.
QString IntermediateLine(const clsMainData& mainData, const clsRunnerData& runner, const QString& pointName,
                         TimeValue timeAtPoint, int rank, QTime now);

} // namespace BroadcastInformationText
