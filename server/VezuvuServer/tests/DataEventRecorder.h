/*
 * Connects to the receiver's signals on construction and appends one text per signal to a single
 * list, so a test can check the order across different kinds of event with one comparison.
 */
#pragma once

#include <data/main/clsMainDataEventReceiver.h>

#include <QObject>
#include <QStringList>

// Every event one data receiver raised, as texts in order:
// "Status:item=value", "Extra:keyword=value", "NetworkConnect",
// "NetworkDisconnect", "NetworkConstructionChange", "MainDataRefresh".
class DataEventRecorder : public QObject {
public:
    explicit DataEventRecorder(clsMainDataEventReceiver& receiver)
    {
        using R = clsMainDataEventReceiver;
        // Passing this as the context ends the connection when the recorder is destroyed.
        connect(&receiver, &R::MainDataStatusChange, this, [this](const QString &item, const QString &value) {
            // The two-argument arg() fills both places in one pass, so a "%2" inside the item's
            // text is left alone.
            events << QStringLiteral("Status:%1=%2").arg(item, value);
        });
        connect(&receiver, &R::ExtraChangeDataArrival, this, [this](const QString& keyword, const QString& value) {
            events << QStringLiteral("Extra:%1=%2").arg(keyword, value);
        });
        connect(&receiver, &R::NetworkConnect, this, [this] { events << QStringLiteral("NetworkConnect"); });
        connect(&receiver, &R::NetworkDisconnect, this, [this] { events << QStringLiteral("NetworkDisconnect"); });
        connect(&receiver, &R::NetworkConstructionChange, this,
                [this] { events << QStringLiteral("NetworkConstructionChange"); });
        connect(&receiver, &R::MainDataRefresh, this, [this] { events << QStringLiteral("MainDataRefresh"); });
    }

    QStringList events;
};
