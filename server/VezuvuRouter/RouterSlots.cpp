/*
 * Turns what happens to the station slots into the router's log lines and frames the text that
 * goes down to them. Lines about a slot whose password is not accepted yet pass through the
 * refusal log first, and the silence check also writes out what that log has gathered.
 */
#include "RouterSlots.h"

RouterSlots::RouterSlots(QObject* parent)
    : SlotTable(Dispatch::Direct, parent)
{
    connect(this, &SlotTable::overflowed, this, [this](qint32 number) {
        logAbout(slot(number), QStringLiteral("%1 (%2) から受信したデータが大きすぎるため切断しました")
                         .arg(slot(number).name)
                         .arg(number));
    });
    connect(this, &SlotTable::sendQueueOverflowed, this, [this](qint32 number) {
        emit logLine(QStringLiteral("%1 (%2) が受信しないため、送信待ちのデータが多すぎて切断しました")
                         .arg(slot(number).name)
                         .arg(number));
    });
    connect(this, &SlotTable::linkFailed, this, [this](qint32 number, const QString& error) {
        logAbout(slot(number), QStringLiteral("%1 (%2) との間でネットワークエラーが発生しました   %3")
                         .arg(slot(number).name)
                         .arg(number)
                         .arg(error));
    });
    // An empty slot may be dropped too; only one that held a station is reported, with the
    // connection number and lock handles taken from its former state.
    connect(this, &SlotTable::dropped, this, [this](qint32 number, const SlotTable::Slot& former) {
        if (former.occupied())
            emit slotDropped(number, former.connection, former.lockHandles);
    });
}

void RouterSlots::SendDownstream(qint32 target, const QString& text)
{
    send(target, MainLine::encodeFrame(text));
}

void RouterSlots::logAbout(const SlotTable::Slot& slot, const QString& text)
{
    if (slot.passwordAccepted) {
        emit logLine(text);
        return;
    }
    for (const QString& line : m_refusals.admit(slot.address, text))
        emit logLine(line);
}

void RouterSlots::CheckSilence()
{
    SlotTable::CheckSilence();
    for (const QString& line : m_refusals.flush())
        emit logLine(line);
}

void RouterSlots::setLineClock(LineClock* clock)
{
    // Both keep time separately, so setting only one would leave the silence check and the log's
    // rate on different clocks.
    SlotTable::setLineClock(clock);
    m_refusals.setLineClock(clock);
}
