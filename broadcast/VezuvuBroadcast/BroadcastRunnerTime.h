#pragma once

#include <common/TimeValue.h>
#include <data/main/clsRunnerData.h>

#include <QString>

#include <optional>

class clsMainData;

// Running times and what they are worth in a class, as the seed view, the
// time calculation, the winner countdown and the runner time report count
// them. Every span is whole seconds: the clock is read to the second and the
// start time rounded to it, so a boundary never depends on a fraction.
namespace BroadcastRunnerTime {

// The present time of day to the second, from the program's clock.
TimeValue TimeOfDayNow();

// A start time that names no start: none at all (0) or 23:59:59 and later.
bool IsFreeStart(TimeValue start);

// The runner's result read as a time; nothing for a status result (DNF,
// 失格, ...) or no result.
std::optional<TimeValue> ResultTime(const clsRunnerData& runner);

// The time of day now less the start time, to the second.
TimeValue Elapsed(TimeValue now, TimeValue start);

// The seed view's rank equivalent of a running time: one more than the
// results strictly below it, counted on the result order from its back,
// skipping the disqualified (they stand last and have no time anyway).
int SeedRankEquivalent(const RunnerCollection& resultOrder, TimeValue elapsed);

// The place a running time is worth in the time calculation and the runner
// report: 1 + the leading results not above it; the count stops at the
// first result that is no time. An equal finished time ranks ahead.
int PlaceWorth(const RunnerCollection& resultOrder, TimeValue elapsed);

// A span as "h:nn:ss" (hours not padded, not wrapped at a day).
QString FormatSpan(TimeValue span);

// The time calculation's line for a runner at now: running time, class,
// place worth, name and club. Nothing before the runner's start.
std::optional<QString> TimeCalcLine(const clsRunnerData& runner, TimeValue now);

} // namespace BroadcastRunnerTime
