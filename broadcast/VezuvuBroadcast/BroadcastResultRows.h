#pragma once

#include "BroadcastRows.h"

#include <common/TimeValue.h>

#include <QList>

class clsMainData;

// The rows of the result list: confirmation mark, rank (for a shared course
// the course rank with the class rank), ID, result, name, club and the gaps
// to the top and to the runner before; runners who finished within three
// minutes of now are highlighted.
namespace BroadcastResultRows {

enum Column { Mark, Rank, ID, Record, Name, Club, Gap, ColumnCount };

// The highlight of a recent finisher.
QColor HighlightColour();

// now is the time of day to the second.
BroadcastRows Build(const clsMainData& mainData, qint32 patternNo, TimeValue now);

// The printed columns: mark, rank, ID, name, result, club (no gaps).
const QList<BroadcastPrintColumn>& PrintColumns();

} // namespace BroadcastResultRows
