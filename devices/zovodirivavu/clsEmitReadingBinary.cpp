#include "clsEmitReadingBinary_p.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>

#include <QPointer>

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

void clsEmitReadingBinary::Read(int value)
{
    ++m_byteNumber;
    m_line.bytesRead(m_look.msecs());
    lookWhenDue();
    QList<Ecard250Framer::Piece> found;
    m_framer.Read(value, found);
    handle(found);
}

void clsEmitReadingBinary::lookAtLine()
{
    // Bytes that came while the program was busy may still wait on the line,
    // their notice not yet handled: they are no silence. They are read now,
    // and the wait starts again from them.
    if (m_readWaiting) {
        const QPointer<clsEmitReadingBinary> alive(this);
        if (m_readWaiting() || !alive)
            return;
    }
    LookedEmpty();
}

void clsEmitReadingBinary::LookedEmpty()
{
    if (!m_line.lookedEmpty(m_look.msecs())) {
        lookWhenDue();
        return;
    }
    m_afterSilence = m_byteNumber + 1;
    QList<Ecard250Framer::Piece> found;
    // Showing a header at once costs the station nothing: it takes only
    // pairs of whole copies.
    m_framer.Quiet(found, false);
    handle(found);
}

void clsEmitReadingBinary::lookWhenDue()
{
    if (m_look.isActive())
        return;
    if (const auto due = m_line.lookDueIn(m_look.msecs()))
        m_look.start(*due);
}

void clsEmitReadingBinary::handle(const QList<Ecard250Framer::Piece>& found)
{
    for (const Ecard250Framer::Piece& piece : found) {
        if (piece.kind == Ecard250Framer::Piece::Header)
            header(piece.bytes, piece.start);
        else
            frame(piece.bytes, piece.start);
    }
}

bool clsEmitReadingBinary::pairAfterSilence() const
{
    return m_lastFrameStart - FrameSize >= m_afterSilence;
}

void clsEmitReadingBinary::header(const QByteArray& bytes, qint64 start)
{
    // The framer holds a card's week and number to the frame table's limits.
    const qint32 card = Ecard250Framer::cardNumberOf(bytes);
    // A third or later copy: the copies before it were a pair, and it
    // follows them back to back with the same header.
    const bool repeated = m_copies >= 2 && m_lastFrameStart + FrameSize == start
        && pairAfterSilence() && m_lastFrame.startsWith(bytes);
    if (repeated) {
        emit GotOverStartData(card);
    } else if (card != m_headerCard) {
        m_headerCard = card;
        m_readStartTime = now();
        emit ReadStart(card);
    } else if (card == m_lastTakenCard) {
        if (m_look.msecs() - m_lastTakenMs >= RetakeMs) {
            m_headerCard = card;
            m_readStartTime = now();
            emit ReadStart(card);
        }
    } else {
        emit ReadStart(card);
    }
}

void clsEmitReadingBinary::frame(const QByteArray& bytes, qint64 start)
{
    const bool backToBack = m_lastFrameStart + FrameSize == start && m_lastFrameStart >= m_afterSilence
        && bytes == m_lastFrame;
    m_copies = backToBack ? m_copies + 1 : 1;
    m_lastFrame = bytes;
    m_lastFrameStart = start;
    if (m_copies < 2)
        return;
    const qint32 card = Ecard250Framer::cardNumberOf(bytes);
    if (m_copies > 2) {
        emit GotOverFinishData(card);
        return;
    }
    const qint64 t = m_look.msecs();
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
