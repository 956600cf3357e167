#pragma once

#include "BroadcastRows.h"

#include <QList>

class clsMainData;

// The rows of the start list: lane (or class), start time, seed, name, age,
// club, confirmation mark, rank and result, in the start order of a class or
// of the classes of a shared course.
namespace BroadcastStartlistRows {

enum Column { Lane, StartTime, Seed, Name, Age, Club, Mark, Rank, Record, ColumnCount };

// Column widths in twips, as the grid shows them.
const QList<int>& ColumnTwips();

// The header row alone: "レーン" leads while some heat differs from its class.
QStringList Headers(const clsMainData& mainData);

BroadcastRows Build(const clsMainData& mainData, qint32 patternNo);

// The printed columns: lane, start, seed, name without blanks, age and club,
// 66 byte columns a line.
const QList<BroadcastPrintColumn>& PrintColumns();

} // namespace BroadcastStartlistRows
