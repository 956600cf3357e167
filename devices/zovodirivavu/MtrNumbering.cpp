#include "MtrNumbering_p.h"

#include <algorithm>

namespace {

constexpr int PreviousSessionCount = 7;

} // namespace

qint64 MtrNumbering::position(quint32 packageNumber) const
{
    // A terminal holds far fewer than 2^31 packages, so the signed distance
    // tells below from above the oldest even across a wrap.
    const quint32 oldest = status ? status->OldestPackageNumber() : 0;
    return qint64(qint32(packageNumber - oldest));
}

qint64 MtrNumbering::newestPosition() const
{
    // A real-time read may be newer than the status's newest package.
    return std::max(position(recent), position(status->RecentPackageNumber()));
}

bool MtrNumbering::mayAsk(quint32 packageNumber) const
{
    // Numbers wrap from 2^32 - 1 to 0, so 0 is a package like any other; but
    // a status also writes 0 for a session it has not recorded, and for the
    // packages of an empty memory. That 0 is asked for only when memory
    // holds a package 0.
    if (!status)
        return packageNumber != 0;
    if (position(packageNumber) < 0)
        return false;
    if (packageNumber != 0)
        return true;
    const bool empty = status->OldestPackageNumber() == 0 && status->RecentPackageNumber() == 0 && recent == 0;
    return !empty && position(0) <= newestPosition();
}

bool MtrNumbering::recordedSession(int index) const
{
    // Each session starts at or before the one after it: a session in which
    // nothing was read starts at the same package as the next one, and is
    // recorded all the same. A start after the newer one (a 0 where numbers
    // wrap through 0) is a session the terminal has not recorded, and so is
    // a 0 beside a newer 0 with nothing but zeros behind it: the terminal
    // writes 0 for every session it has not recorded. Where an older session
    // starts before package 0 (numbers that wrapped), the zeros between are
    // sessions at package 0 in which nothing was read.
    const quint32 start = index == 0 ? status->CurrentSessionStartNumber() : status->PreviousSessionStartNumber(index);
    if (start == 0 && !mayAsk(0))
        return false;
    if (index == 0)
        return true;
    const quint32 newer =
        index == 1 ? status->CurrentSessionStartNumber() : status->PreviousSessionStartNumber(index - 1);
    if (!recordedSession(index - 1))
        return false;
    if (start == 0 && newer == 0) {
        for (int older = index + 1; older <= PreviousSessionCount; ++older)
            if (const quint32 before = status->PreviousSessionStartNumber(older); before != 0)
                return position(before) < position(0);
        return false;
    }
    return position(start) <= position(newer);
}
