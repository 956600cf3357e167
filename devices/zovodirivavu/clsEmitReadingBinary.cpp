#include "clsEmitReadingBinary_p.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>

namespace {

// The unit inverts the bits of each byte but bit 5 on the wire.
constexpr int LineCoding = 0xDF;
constexpr qint32 HighestCard = 999999;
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

int clsEmitReadingBinary::RingByte(int windowLength, int position) const
{
    return m_ring[(m_writePosition + position - windowLength + RingSize - 1) % RingSize];
}

qint32 clsEmitReadingBinary::cardInWindow(int w) const
{
    return RingByte(w, 5) * 65536 + RingByte(w, 4) * 256 + RingByte(w, 3);
}

bool clsEmitReadingBinary::headerFieldsHold(int w) const
{
    const int week = RingByte(w, 7);
    return RingByte(w, 1) == 0xFF && RingByte(w, 2) == 0xFF && week >= 1 && week <= 53
        && cardInWindow(w) <= HighestCard;
}

void clsEmitReadingBinary::Read(int value)
{
    const int b = (value & 0xFF) ^ LineCoding;
    const qint64 received = steadyMs();
    const bool afterSilence = m_lastByteMs && received - *m_lastByteMs >= SilenceMs;
    m_lastByteMs = received;
    if (afterSilence)
        m_sinceSilence = 0;
    if (m_sinceSilence < RingSize)
        ++m_sinceSilence;
    m_ring[m_writePosition] = quint8(b);
    if (m_byteCount < RingSize)
        ++m_byteCount;
    m_writePosition = (m_writePosition + 1) % RingSize;

    // The ring holds 434 bytes, so the byte 217 before b is still there.
    // Compared with 217 and 434 only, so it stops counting at 434.
    // Copies before a silence belong to an earlier lay of the card: a card
    // laid again is compared only with what came after the silence.
    if (m_sinceSilence > FrameSize && b == RingByte(FrameSize + 1, 1)) {
        if (m_repeatRun < RingSize)
            ++m_repeatRun;
    } else {
        m_repeatRun = 0;
    }

    m_headerSum += b;
    if (m_byteCount > 7)
        m_headerSum += 256 - RingByte(10, 2);
    m_headerSum %= 256;

    if (m_byteCount >= 208) {
        m_frameHeaderSum += RingByte(FrameSize, 10);
        if (m_byteCount > 215)
            m_frameHeaderSum += 256 - RingByte(FrameSize, 2);
        m_frameHeaderSum %= 256;
    }

    m_frameSum += b;
    if (m_byteCount > FrameSize)
        m_frameSum += 256 - RingByte(FrameSize + 1, 1);
    m_frameSum %= 256;

    if (m_byteCount > 9 && m_headerSum == 0)
        checkHeader();
    checkFrame();
}

void clsEmitReadingBinary::checkHeader()
{
    if (!headerFieldsHold(10))
        return;
    const qint32 card = cardInWindow(10);
    if (m_repeatRun >= FrameSize) {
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

void clsEmitReadingBinary::checkFrame()
{
    if (m_byteCount < RingSize || m_frameSum != 0 || m_frameHeaderSum != 0 || m_repeatRun < FrameSize)
        return;
    if (!headerFieldsHold(FrameSize))
        return;
    const qint32 card = cardInWindow(FrameSize);
    if (m_repeatRun >= RingSize) {
        emit GotOverFinishData(card);
        return;
    }
    QByteArray frame(FrameSize, '\0');
    for (int k = 1; k <= FrameSize; ++k)
        frame[k - 1] = char(RingByte(FrameSize, k));
    const qint64 t = steadyMs();
    if (card != m_lastTakenCard) {
        emit ReadFinish(card, frame, m_readStartTime);
        m_lastTakenMs = t;
        m_lastTakenCard = card;
    } else {
        if (t - m_lastTakenMs >= RetakeMs)
            emit ReadFinish(card, frame, m_readStartTime);
        m_lastTakenMs = t;
    }
}
