/*
 * Collects the text of each pre-run card record from the data model's extra-change signal and
 * announces it. A dropped line or a reset empties the list without an announcement.
 */
#include "clsEcardPreRun.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>

clsEcardPreRun::clsEcardPreRun(clsMainDataEventReceiver& dataEvents, clsVezuvuEventSystem* events, QObject* parent)
    : QObject(parent),
      m_events(events)
{
    connect(&dataEvents, &clsMainDataEventReceiver::ExtraChangeDataArrival, this, &clsEcardPreRun::onExtraChangeData);
    connect(&dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this, [this] { m_reads.clear(); });
    connect(&dataEvents, &clsMainDataEventReceiver::MainDataStatusChange, this,
            [this](const QString& item, const QString&) {
                if (item == u"リセット")
                    m_reads.clear();
            });
}

void clsEcardPreRun::onExtraChangeData(const QString& keyword, const QString& value)
{
    if (keyword != u"Ｅカード試走データ")
        return;
    m_reads.append(value);
    // Raised after the append, so a handler that reads PreRunData already finds the new text
    // there.
    if (m_events)
        m_events->RaisePrivateEvent(QStringLiteral("ECARD_PRERUN"), QStringLiteral("ARRIVAL"));
}
