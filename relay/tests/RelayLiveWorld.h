#pragma once

#include "RelayMonitorWorld.h"

#include <common/Cp932.h>

#include <QStringList>

// The relay test event's option data with intermediate points: MR passes
// 給水所 and 展望台, WR none.
namespace RelayLiveEvent {

inline QStringList withPoints(QStringList lines)
{
    for (QString& line : lines) {
        if (line == QStringLiteral("クラス,走者数,スタート時刻"))
            line += QStringLiteral(",中間:1,中間:2");
        else if (line == QStringLiteral("MR,3,10:00:00"))
            line += QStringLiteral(",給水所,展望台");
        else if (line == QStringLiteral("WR,2,10:05:00"))
            line += QStringLiteral(",,");
    }
    return lines;
}

inline QStringList optionLines()
{
    return withPoints(RelayEventFiles::lines(QStringLiteral("Option.dat")));
}

} // namespace RelayLiveEvent
