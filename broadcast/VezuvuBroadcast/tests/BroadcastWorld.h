#pragma once

#include <data/main/clsMainData_p.h>
#include <tests/support/ClientModelWorld.h>

#include <common/TimeValue.h>

#include <QStringList>

// An event joined through a fake main line, for the commentary views.
// Classes are rows "name,course"; start list rows
// "ID,class,start,e-card,name,reading,age,club"; records are journal lines;
// option rows, when given, arrive as the server's option data first.
class BroadcastWorld : public ClientModelWorld {
public:
    BroadcastWorld() : ClientModelWorld(QStringLiteral("VezuvuBroadcastTests"), ErrorRecord::EachError) {}

    void join(const QStringList& classRows, const QStringList& startRows, const QStringList& records = {},
              const QStringList& optionRows = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        if (!optionRows.isEmpty())
            line.RaiseOptionDataArrival(optionRows);
        classes(classRows);
        startList(startRows);
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
        // A journal without records leaves the orders unsorted.
        clsMainDataPrivate::get(mainData()).SetStatusChanged(true);
        clsMainDataPrivate::get(mainData()).DataSort();
    }
};

inline TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}
