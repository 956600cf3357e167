#pragma once

#include <QStringList>

#include <functional>

class clsMainData;
class clsRelayData;
class clsVezuvuErrorSystem;

// The relay settings checked against the start list: every class has legs
// and a start time, every leg runner is in the start list, each first runner
// starts at the class's start time and each runner's next runner is the
// runner of the following leg. Reads only; sends nothing.
namespace RelayConsistencyCheck {

// The problems found, one line each: by class, then team, then leg.
QStringList CheckLines(const clsRelayData& relay, const clsMainData& mainData);

// The check as the operator runs it: the lines go to the error object as
// one list (shown together with any data errors it held back), or, when
// there are none, noProblem shows that all is well.
void Run(const clsRelayData& relay, const clsMainData& mainData, clsVezuvuErrorSystem& errors,
         const std::function<void()>& noProblem);

} // namespace RelayConsistencyCheck
