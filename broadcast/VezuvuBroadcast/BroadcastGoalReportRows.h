#pragma once

#include "BroadcastRows.h"

#include <QColor>
#include <QList>

class clsEventLog;
class clsMainData;

// The rows of the goal and confirmation reports: one row per event of the
// report's kind in the event log, oldest first, with the runner's data as it
// is now; the events that came with the latest changes are highlighted.
namespace BroadcastGoalReportRows {

enum Column { Time, Kind, ClassName, Seed, Record, Name, Club, Mark, Rank, ColumnCount };

const QList<int>& ColumnTwips();
QStringList Headers();
// The mark of column 1: "【ゴール】" for a goal, "【確定】" for a confirmation.
QString KindMark(qint32 eventKind);
QColor HighlightColour();

// What a report remembers between refreshes, over all classes whatever the
// filter shows: the event total last seen changed and the total before it.
// Rows beyond the older total are highlighted.
struct Counters {
    qint32 lastEventTotal = 0;
    qint32 olderEventTotal = 0;
};

// classIndex 0 lists every class. The counters move on when the total of
// the kind changed since they last did.
BroadcastRows Build(const clsMainData& mainData, const clsEventLog& eventLog, qint32 eventKind, qint32 classIndex,
                    Counters& counters);

} // namespace BroadcastGoalReportRows
