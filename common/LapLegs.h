#pragma once

#include "TimeValue.h"

// How every lap view of the suite reads the legs of a lap record: the lap
// grid, the lap list and analysis prints and the lap library alike.
//
// A value below zero marks a control that was not punched: the skip mark
// "↓" (a day below zero) and the no-data mark (two days below zero), which
// the reading stations write for a control they did not match, timing the
// next leg from the last punch before it. The first later leg that holds a
// time therefore covers the missed legs, and is set against no one's single
// leg: a leg is measured only where both its ends were punched.
namespace LapLegs {

inline bool IsMissedControl(TimeValue lap)
{
    return lap < TimeValue();
}

inline bool HasOwnTime(TimeValue lap)
{
    return lap > TimeValue();
}

// The leg that covers a missed leg: the first one after it, up to last,
// that holds a time; 0 when none does. lapOf(k) gives the value of leg k.
template <typename LapOf>
int CoveringLeg(int missed, int last, const LapOf& lapOf)
{
    for (int k = missed + 1; k <= last; ++k)
        if (HasOwnTime(lapOf(k)))
            return k;
    return 0;
}

// Whether leg k holds a time taken over that leg alone: it holds a time and
// the control before it was not missed.
template <typename LapOf>
bool MeasuredAlone(int k, const LapOf& lapOf)
{
    return HasOwnTime(lapOf(k)) && (k == 1 || !IsMissedControl(lapOf(k - 1)));
}

} // namespace LapLegs
