#pragma once

#include "BroadcastRows.h"

#include <common/TimeValue.h>

#include <QHash>

class clsMainData;

// The rows of the seed view: the seeded runners of a class in start order;
// their running clocks (columns 3 to 5) are written by the tick alone, from
// what the rows hold, so a refresh and a tick never disagree.
namespace BroadcastSeedRows {

enum Column { ID, Name, Start, Stop, Running, RankEquivalent, Mark, Rank, Record, ColumnCount };

// Runner ID → the time of day the commentator stopped his clock.
using StopTimes = QHash<qint32, TimeValue>;

QColor HighlightColour();
// The text colour of the stop column.
QColor StopColour();

// classIndex is the class's position (1 up); now the time of day to the
// second. Columns 3 to 5 stay empty.
BroadcastRows Build(const clsMainData& mainData, int classIndex, TimeValue now);

// One tick of the clocks over the rows of the class.
void Tick(const clsMainData& mainData, int classIndex, BroadcastRows& rows, const StopTimes& stops, TimeValue now);

} // namespace BroadcastSeedRows
