#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class clsRelayTeamData;

// One relay team's line in a standings list: a plain record made by
// clsRelayIntermediData and owned by the list that holds it.
struct clsRelayIntermediItem {
    // The live team of the relay model; the list shows it as it stood when
    // the list was made.
    std::shared_ptr<clsRelayTeamData> TeamData;
    // Legs finished, 0 to the class's leg count (race order only).
    qint32 FinishRunnerCount = 0;
    // Position in the class's point list of the last point the runner of
    // the leg being run has passed; 0 for none or a finished team (race
    // order only).
    qint32 CurrentRunnerIntermediateCheckCount = 0;
    // 0 = no rank.
    qint32 Rank = 0;
    // "h:nn:ss", "DISQ", "DNS" or empty.
    QString Result;
};
