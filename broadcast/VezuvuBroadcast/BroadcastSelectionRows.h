#pragma once

#include "BroadcastRows.h"

#include <common/TimeValue.h>

#include <QList>
#include <QStringList>

class clsMainData;

// The in-club selection: the runners of one club within a class or shared
// course, ranked among themselves beside their rank in the class or course;
// runners who finished within three minutes of now are highlighted.
namespace BroadcastSelectionRows {

enum Column { Mark, InnerRank, OverallRank, Record, Name, Age, Club, ColumnCount };

// The clubs of the class or course as club keys, in the order of their first
// runner in start order; spellings that differ only in letter case are one
// club, listed as its first runner writes it.
QStringList ClubList(const clsMainData& mainData, qint32 patternNo, bool ignoreTrailingDigit);

// The runners whose club key is exactly clubKey, ranked; now is the time of
// day to the second.
BroadcastRows Build(const clsMainData& mainData, qint32 patternNo, const QString& clubKey, bool ignoreTrailingDigit,
                    TimeValue now);

// The printed columns, header row included: mark, inner rank, overall rank,
// name, result, age, club.
const QList<BroadcastPrintColumn>& PrintColumns();

} // namespace BroadcastSelectionRows
