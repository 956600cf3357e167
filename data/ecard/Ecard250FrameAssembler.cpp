/*
 * Passes received bytes one at a time to the framer and turns the pieces it finds into events.
 * Headers go to header(), which drops repeats of the same card; frames go to offer(), which waits
 * for two equal copies in a row. Feed() runs the same path and keeps only the frames.
 */
#include "Ecard250FrameAssembler.h"

#include "EcardText.h"

#include <platform/clock/ProgramClock.h>

Ecard250FrameAssembler::Ecard250FrameAssembler(Clock clock) : m_clock(std::move(clock)) {}

TimeValue Ecard250FrameAssembler::now() const
{
    return m_clock ? m_clock() : EcardText::fromDateTime(ProgramClock::now());
}

QList<QByteArray> Ecard250FrameAssembler::Feed(QByteArrayView received)
{
    QList<QByteArray> taken;
    for (Event& event : FeedEvents(received))
        if (event.kind == Event::Frame)
            taken.append(std::move(event.frame));
    return taken;
}

QList<Ecard250FrameAssembler::Event> Ecard250FrameAssembler::FeedEvents(QByteArrayView received)
{
    QList<Event> events;
    QList<Ecard250Framer::Piece> found;
    for (const char c : received) {
        m_framer.Read(uchar(c), found);
        for (const Ecard250Framer::Piece& piece : found) {
            if (piece.kind == Ecard250Framer::Piece::Header)
                header(piece.cardNumber, events);
            else
                offer(piece.bytes, events);
        }
        // Emptied after each byte, so no piece is handled twice.
        found.clear();
    }
    return events;
}

void Ecard250FrameAssembler::header(qint32 card, QList<Event>& events)
{
    // The remembered card starts at 0, so a first header with card 0 raises no event.
    if (card == m_lastHeaderCard)
        return;
    const TimeValue headerTime = now();
    m_lastHeaderCard = card;
    m_lastHeaderTime = headerTime;
    events.append(Event{Event::NewCard, card, headerTime, {}});
}

void Ecard250FrameAssembler::offer(const QByteArray& frame, QList<Event>& events)
{
    // Copies A, X, A, A give A only at the fourth, because X breaks the pair.
    if (frame != m_previous) {
        m_previous = frame;
        return;
    }
    if (frame == m_lastTaken)
        return;
    m_lastTaken = frame;
    const qint32 card = Ecard250Framer::cardNumberOf(frame);
    // Card 0 never raised a header of its own, so it has no header time.
    TimeValue readTime = card == m_lastHeaderCard ? m_lastHeaderTime : TimeValue();
    // A zero time means no header time is known for this card.
    if (readTime.isZero())
        readTime = now();
    events.append(Event{Event::Frame, card, readTime, frame});
}
