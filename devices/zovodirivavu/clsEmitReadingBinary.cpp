#include "clsEmitReadingBinary_p.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>

namespace {

constexpr qint64 RetakeMs = 3000;

} // namespace

clsEmitReadingBinary::clsEmitReadingBinary(std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : std::function<QDateTime()>(&ProgramClock::now))
{
}

TimeValue clsEmitReadingBinary::now() const
{
    return EcardText::fromDateTime(m_clock());
}

qint64 clsEmitReadingBinary::steadyMs() const
{
    return (m_steady ? m_steady.data() : LineClock::steady())->msecs();
}

void clsEmitReadingBinary::Read(int value)
{
    const qint64 received = steadyMs();
    ++m_byteNumber;
    if (m_lastByteMs && received - *m_lastByteMs >= SilenceMs)
        m_afterSilence = m_byteNumber;
    m_lastByteMs = received;

    QList<Ecard250Framer::Piece> found;
    m_framer.Read(value, found);
    for (const Ecard250Framer::Piece& piece : found) {
        if (piece.kind == Ecard250Framer::Piece::Header)
            header(piece.bytes, piece.start);
        else
            frame(piece.bytes);
    }
}

bool clsEmitReadingBinary::pairAfterSilence() const
{
    return m_byteNumber - 2 * FrameSize + 1 >= m_afterSilence;
}

void clsEmitReadingBinary::header(const QByteArray& bytes, qint64 start)
{
    // The framer holds a card's week and number to the frame table's limits.
    const qint32 card = Ecard250Framer::cardNumberOf(bytes);
    // A third or later copy: the copies before it were a pair, and it
    // follows them back to back with the same header.
    const bool repeated = m_copies >= 2 && m_lastFrameEnd == start - 1
        && pairAfterSilence() && m_lastFrame.startsWith(bytes);
    if (repeated) {
        emit GotOverStartData(card);
    } else if (card != m_headerCard) {
        m_headerCard = card;
        m_readStartTime = now();
        emit ReadStart(card);
    } else if (card == m_lastTakenCard) {
        if (steadyMs() - m_lastTakenMs >= RetakeMs) {
            m_headerCard = card;
            m_readStartTime = now();
            emit ReadStart(card);
        }
    } else {
        emit ReadStart(card);
    }
}

void clsEmitReadingBinary::frame(const QByteArray& bytes)
{
    const bool backToBack = m_lastFrameEnd == m_byteNumber - FrameSize && pairAfterSilence() && bytes == m_lastFrame;
    m_copies = backToBack ? m_copies + 1 : 1;
    m_lastFrame = bytes;
    m_lastFrameEnd = m_byteNumber;
    if (m_copies < 2)
        return;
    const qint32 card = Ecard250Framer::cardNumberOf(bytes);
    if (m_copies > 2) {
        emit GotOverFinishData(card);
        return;
    }
    const qint64 t = steadyMs();
    if (card != m_lastTakenCard) {
        emit ReadFinish(card, bytes, m_readStartTime);
        m_lastTakenMs = t;
        m_lastTakenCard = card;
    } else {
        if (t - m_lastTakenMs >= RetakeMs)
            emit ReadFinish(card, bytes, m_readStartTime);
        m_lastTakenMs = t;
    }
}
