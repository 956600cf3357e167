#pragma once

#include <tests/support/ClientModelWorld.h>

// The system objects of a reading station whose main line is a fake. Each
// error shown is recorded as an entry of its own.
class StationWorld : public ClientModelWorld {
public:
    StationWorld() : ClientModelWorld(QStringLiteral("VezuvuEcardReader"), ErrorRecord::EachError)
    {
        // The station's line is set once: a later mode change gets no fake.
        line.setNetworkEndFactory({});
    }

    // Rows "ID,class,start,card".
    void startList(const QStringList& rows)
    {
        QStringList full;
        for (const QString& row : rows)
            full << row + QStringLiteral(",選手,せんしゅ,30,ＯＬＣ");
        ClientModelWorld::startList(full);
    }
    // The errors the operator would see now, the collected ones included.
    QStringList errorsShown()
    {
        errors.ErrorCheck();
        return shownErrors;
    }
};
