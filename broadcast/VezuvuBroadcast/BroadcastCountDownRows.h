#pragma once

#include "BroadcastRows.h"

#include <common/TimeValue.h>

class clsMainData;

// The rows of the winner countdown: each class, how long until its
// leader's win is certain, and the leader. The row map holds the leader's
// ID, 0 for a class without one.
namespace BroadcastCountDownRows {

enum Column { ClassName, Remaining, Leader, ColumnCount };

// One row per class of the event as it is now; now is the time of day to
// the second.
BroadcastRows Build(const clsMainData& mainData, TimeValue now);

// The countdown text of a remaining time R = T - E (0 or more).
QString RemainingText(TimeValue remaining);

} // namespace BroadcastCountDownRows
