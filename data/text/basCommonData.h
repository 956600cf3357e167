#pragma once

#include <common/TimeValue.h>

#include <QString>
#include <QtGlobal>

class clsMainData;
class clsRunnerData;

// The fixed texts that lists, grids and printouts show for a runner:
// durations, status and caution marks, rank, name, club, class and time
// columns, lap cells, leg captions, result codes and the GSYS check number.
// Widths are code page 932 columns. The procedures that read the event's
// switches take the program's main data object as their first argument.
namespace basCommonData {

// The lap-cell values that stand for a mark instead of a time.
inline constexpr TimeValue LapTimeArrow = TimeValue::fromSeconds(-86400);
inline constexpr TimeValue LapTimeNotAvailable = TimeValue::fromSeconds(-2 * 86400);

// A duration as "h:nn:ss", "nn:ss" or "n:ss" (with marks "h:nn'ss", "nn'ss",
// "n'ss" and a closing double quote), at least 7 characters, right-aligned.
// A duration of a day or more gives blanks; a negative one gets a "-".
QString FormatElapsedTime(TimeValue value, bool useMarks);

// The gap of a time to the top and to the time before, " +7:03  [2:10]":
// 14 columns, or more when a gap reaches 100 minutes, whose digits are
// never cut. Empty for a value of 0.
QString FormatTimeDifference(TimeValue value, TimeValue previous, TimeValue top);

// 0 for a time or no result, 99 for DNS, the number of a "P" penalty code,
// 90 DNF, 91 ECL/CCL, 92 DNQ, 93 other "D" codes, 98 anything else.
qint32 ParseResultCode(const QString& resultText);

// The check number (0 to 99) printed beside a runner ID.
qint32 GsysCheckSum(qint32 id);

// Style 1 and 5 mark a fixed rank ("* " / "・"), styles 2 to 4 the check
// state ("○", "●", "◆"); a caution mark replaces either unless the event
// hides it. Any other style gives the empty text.
QString StatusMark(const clsMainData& mainData, const clsRunnerData& runner, int style);

// Column fieldNo (0 to 28) of a runner's list line; the empty text for any
// other number.
QString FormatRunnerField(const clsMainData& mainData, const clsRunnerData& runner, int fieldNo);

// One cell of a lap table; the empty text when hide is not 0.
QString FormatLapCell(TimeValue lapTime, int hide);

// The caption of leg legNo of a course with controlCount controls: leg 1
// starts at the start, leg controlCount + 1 ends at the finish. Styles 0 to 5.
QString LegCaption(int controlCount, int legNo, int style);

} // namespace basCommonData
