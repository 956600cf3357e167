#pragma once

#include "BroadcastRows.h"

#include <QList>

class clsIntermediateData;
class clsMainData;

// The rows of the intermediate passing list: the runners of a class who
// passed a point, fastest first, with rank, ID, time at the point, name,
// club and the gaps to the leader and to the runner ahead.
namespace BroadcastIntermediateRows {

enum Column { Rank, ID, Record, Name, Club, Gap, ColumnCount };

const QList<int>& ColumnTwips();
QStringList Headers();

// An unknown class or a point nobody passed gives the header row alone.
BroadcastRows Build(const clsMainData& mainData, const clsIntermediateData& intermediate, const QString& className,
                    const QString& pointName);

// The printed columns: rank, ID, time, name without blanks and club, 62
// byte columns a line.
const QList<BroadcastPrintColumn>& PrintColumns();

} // namespace BroadcastIntermediateRows
