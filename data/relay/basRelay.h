#pragma once

#include <QStringView>

// The fields of a club member record of the CLUB_MEMBER section: each is
// stored in the record under the decimal text of its value.
enum ClubCupOptionField : int {
    ccofClubName = 0,
    ccofRunnerName = 1,
    ccofRunnerSex = 2,
    ccofRunnerAge = 3,
};

// The private event through which the relay model tells its program to
// refresh, and its two values: CONFIG after a batch of change records that
// changed the relay configuration, DATA after every ranking pass.
inline constexpr QStringView RelayRefreshEvent = u"RELAY_REFRESH";
inline constexpr QStringView RelayRefreshConfig = u"CONFIG";
inline constexpr QStringView RelayRefreshData = u"DATA";

// The highest leg number the relay model holds; leg 0 exists as a slot.
inline constexpr int RelayMaxLeg = 20;
