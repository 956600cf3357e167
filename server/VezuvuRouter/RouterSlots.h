#pragma once

#include <system/network/RefusalLog.h>
#include <system/network/SlotTable.h>

#include <QSet>
#include <QString>

// The router's local side of the main line: the station slots of its
// listener, with the router's words for them. It frames and unframes; what
// a message means is the router's business.
class RouterSlots : public SlotTable {
    Q_OBJECT
public:
    explicit RouterSlots(QObject* parent = nullptr);

    // One slot, or every occupied slot whose mask shares a bit with a
    // target above 100.
    void SendDownstream(qint32 target, const QString& text);
    // Empties and closes one slot.
    void DropLocalClient(qint32 slot) { drop(slot); }
    // Drops the slots silent too long, and writes the summaries of what
    // was left out of the log.
    void CheckSilence();
    // The steady time of the silence check and of the log's rate.
    void setLineClock(LineClock* clock);

signals:
    // A slot that held a station was emptied; handles are the lock handles
    // it held.
    void slotDropped(qint32 slot, quint64 connection, const QSet<qint32>& handles);
    void logLine(const QString& text);

private:
    // A line about a slot: one that has not logged in writes at a fixed
    // rate, whatever it does.
    void logAbout(const SlotTable::Slot& slot, const QString& text);

    RefusalLog m_refusals;
};
