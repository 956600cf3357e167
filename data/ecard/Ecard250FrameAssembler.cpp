#include "Ecard250FrameAssembler.h"

#include "EcardText.h"

#include <platform/clock/ProgramClock.h>

namespace {

qint32 cardNumberOf(const QByteArray& frame)
{
    return qint32(uchar(frame[4])) * 65536 + qint32(uchar(frame[3])) * 256 + qint32(uchar(frame[2]));
}

} // namespace

Ecard250FrameAssembler::Ecard250FrameAssembler(Clock clock, Stage stage) : m_clock(std::move(clock)), m_stage(stage) {}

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
    for (const char c : received)
        handle(quint8(quint8(c) ^ LineCode), events);
    return events;
}

void Ecard250FrameAssembler::handle(quint8 b, QList<Event>& events)
{
    if (m_collecting) {
        m_frame[m_fill] = char(b);
        ++m_fill;
        m_sum += b;
        if (m_fill == FrameSize) {
            m_collecting = false;
            m_fill = 0;
            if (m_sum % 256 == 0)
                offer(events);
        }
        return;
    }

    m_windowIndex = m_windowIndex % HeaderSize + 1;
    m_window[size_t(m_windowIndex) - 1] = b;
    // Ring position of the k-th oldest byte (k from 0).
    auto ring = [this](int k) { return m_window[size_t((m_windowIndex + k) % HeaderSize)]; };
    if (ring(0) != 0xFF || ring(1) != 0xFF)
        return;
    int headerSum = 0;
    for (int k = 2; k < HeaderSize; ++k)
        headerSum += ring(k);
    if (headerSum % 256 != 0)
        return;
    const TimeValue headerTime = now();
    m_sum = 0;
    for (int k = 0; k < HeaderSize; ++k) {
        m_frame[k] = char(ring(k));
        m_sum += ring(k);
    }
    m_collecting = m_stage == Stage::Frames;
    m_fill = HeaderSize;
    m_windowIndex = 0;
    const qint32 card = cardNumberOf(m_frame);
    if (card != m_lastHeaderCard) {
        m_lastHeaderCard = card;
        m_lastHeaderTime = headerTime;
        events.append(Event{Event::NewCard, card, headerTime, {}});
    }
}

void Ecard250FrameAssembler::offer(QList<Event>& events)
{
    if (m_frame != m_previous) {
        m_previous = m_frame;
        return;
    }
    if (m_frame == m_lastTaken)
        return;
    m_lastTaken = m_frame;
    const qint32 card = cardNumberOf(m_frame);
    // Card 0 never raised a header of its own, so it has no header time.
    TimeValue readTime = card == m_lastHeaderCard ? m_lastHeaderTime : TimeValue();
    if (readTime.isZero())
        readTime = now();
    events.append(Event{Event::Frame, card, readTime, m_frame});
}
