#include "Ecard250Framer.h"

qint32 Ecard250Framer::cardNumberOf(QByteArrayView decoded)
{
    return qint32(uchar(decoded[4])) * 65536 + qint32(uchar(decoded[3])) * 256 + qint32(uchar(decoded[2]));
}

bool Ecard250Framer::fieldsHold(QByteArrayView decoded)
{
    const int week = uchar(decoded[6]);
    return week >= 1 && week <= HighestWeek && cardNumberOf(decoded) <= HighestCard;
}

QList<Ecard250Framer::Piece> Ecard250Framer::Read(QByteArrayView received)
{
    QList<Piece> found;
    for (const char c : received)
        Read(uchar(c), found);
    return found;
}

void Ecard250Framer::Read(int lineByte, QList<Piece>& found)
{
    handle(quint8((lineByte & 0xFF) ^ LineCode), found);
}

QByteArray Ecard250Framer::bytesFrom(qint64 start, int length) const
{
    QByteArray out(length, '\0');
    for (int i = 0; i < length; ++i)
        out[i] = char(at(start + i));
    return out;
}

bool Ecard250Framer::headerFieldsHold(qint64 start) const
{
    return fieldsHold(bytesFrom(start, HeaderSize));
}

bool Ecard250Framer::mayBeOvertaken(qint64 start) const
{
    for (qint64 q = start + 1; q < start + HeaderSize; ++q) {
        // A header there would be complete by now, and was none.
        if (q + HeaderSize - 1 <= m_count)
            continue;
        if (at(q) != 0xFF)
            continue;
        if (q + 1 <= m_count && at(q + 1) != 0xFF)
            continue;
        return true;
    }
    return false;
}

void Ecard250Framer::claim(qint64 start, bool late)
{
    m_claim = start;
    m_late = late;
    m_offStart = false;
    m_held = !late && mayBeOvertaken(start);
    m_told = false;
}

void Ecard250Framer::tellHeader(qint64 start, QList<Piece>& found)
{
    const QByteArray bytes = bytesFrom(start, HeaderSize);
    found.append(Piece{Piece::Header, cardNumberOf(bytes), bytes, start});
}

void Ecard250Framer::handle(quint8 b, QList<Piece>& found)
{
    const qint64 n = ++m_count;
    m_ring[size_t(n & (RingSize - 1))] = b;
    m_header[size_t(n & (RingSize - 1))] = false;
    m_sum8 = (m_sum8 + b + (n > 8 ? 256 - at(n - 8) : 0)) & 0xFF;
    m_sum217 = (m_sum217 + b + (n > FrameSize ? 256 - at(n - FrameSize) : 0)) & 0xFF;

    if (n >= HeaderSize) {
        const qint64 h = n - HeaderSize + 1;
        if (at(h) == 0xFF && at(h + 1) == 0xFF && m_sum8 == 0 && headerFieldsHold(h)) {
            m_header[size_t(h & (RingSize - 1))] = true;
            if (m_claim && !m_told && h > m_claim && h < m_claim + HeaderSize) {
                const bool offStart = m_offStart;
                claim(h, m_late);
                m_offStart = offStart;
            } else if (!m_claim && h >= m_searchFrom) {
                // After a silence a lay starts with its header; one that
                // comes later stands in a copy met midway, or in one whose
                // own header was damaged, where any text may read as one.
                const bool offStart = m_firstAfterQuiet && h != m_afterQuiet;
                claim(h, offStart);
                m_offStart = offStart;
            }
            m_firstAfterQuiet = false;
        }
    }
    tellWhenDue(found);
    if (m_claim && n == m_claim + FrameSize - 1) {
        collected(found);
        tellWhenDue(found);
    }
    recover(found);
}

void Ecard250Framer::tellWhenDue(QList<Piece>& found)
{
    if (m_claim && !m_late && !m_told && (!m_held || !mayBeOvertaken(m_claim))) {
        m_held = false;
        m_told = true;
        tellHeader(m_claim, found);
    }
}

void Ecard250Framer::Quiet(QList<Piece>& found)
{
    // Every header among the bytes before the silence has been seen; each
    // frame they start is cut, so each is judged as a failed frame's.
    while (m_claim) {
        // A header met after a silence whose bytes stop before its frame
        // is whole was a touch all the same.
        if ((!m_late || m_offStart) && !m_told) {
            m_told = true;
            tellHeader(m_claim, found);
        }
        searchAgain(m_claim);
    }
    m_searchFrom = m_count + 1;
    m_afterQuiet = m_count + 1;
    m_firstAfterQuiet = true;
}

bool Ecard250Framer::holdsHeader(qint64 start) const
{
    // A copy met midway, from a header in its text, passes its sum with the
    // start of the next copy: the card's own header then stands inside.
    for (qint64 h = start + 1; h + HeaderSize - 1 < start + FrameSize; ++h)
        if (headerAt(h))
            return true;
    return false;
}

void Ecard250Framer::collected(QList<Piece>& found)
{
    const qint64 start = m_claim;
    if (m_sum217 != 0 || (m_offStart && holdsHeader(start))) {
        searchAgain(start);
        return;
    }
    if (!m_told)
        tellHeader(start, found);
    m_claim = 0;
    m_searchFrom = m_count + 1;
    handOn(start, found);
}

void Ecard250Framer::searchAgain(qint64 failedStart)
{
    m_claim = 0;
    m_searchFrom = failedStart + 1;
    // A failed frame that begins as the frame handed on last is a copy of it
    // that was cut (or changed on the way): what stands in it at that frame's
    // own place is the card's text, not a header.
    const QByteArray failedHeader = bytesFrom(failedStart, HeaderSize);
    const QByteArray* copyOf = !m_handed.isEmpty() && m_handed.constLast().bytes.startsWith(failedHeader)
        ? &m_handed.constLast().bytes
        : nullptr;
    const qint64 lastComplete = m_count - HeaderSize + 1;
    for (qint64 h = failedStart + 1; h <= lastComplete; ++h) {
        if (!headerAt(h))
            continue;
        // Of two headers that share bytes, the later one stands.
        for (qint64 later = h + 1; later < h + HeaderSize && later <= lastComplete; ++later)
            if (headerAt(later))
                h = later;
        const bool copied =
            !copyOf || bytesFrom(h, HeaderSize) == copyOf->mid(qsizetype(h - failedStart), HeaderSize);
        claim(h, copied);
        return;
    }
}

void Ecard250Framer::handOn(qint64 start, QList<Piece>& found)
{
    const QByteArray bytes = bytesFrom(start, FrameSize);
    bool repeat = false;
    for (const Handed& before : std::as_const(m_handed))
        repeat = repeat || (before.start + FrameSize == start && before.bytes == bytes);
    found.append(Piece{Piece::Frame, cardNumberOf(bytes), bytes, start});
    while (!m_handed.isEmpty() && m_handed.constFirst().start + 2 * FrameSize < m_count)
        m_handed.removeFirst();
    m_handed.append(Handed{start, bytes, repeat});
}

void Ecard250Framer::recover(QList<Piece>& found)
{
    if (m_count < FrameSize || m_sum217 != 0)
        return;
    const qint64 start = m_count - FrameSize + 1;
    // No frame runs across a silence.
    if (start < m_afterQuiet || !headerAt(start) || (!m_handed.isEmpty() && m_handed.constLast().start == start))
        return;
    const Handed* around = nullptr;
    for (const Handed& before : std::as_const(m_handed))
        if (before.start < start && start < before.start + FrameSize)
            around = &before;
    if (!around || around->repeat)
        return;
    // The bytes after the earlier frame only repeat its beginning: this is
    // that frame turned round.
    const qint64 shift = start - around->start;
    bool turned = true;
    for (qint64 i = 0; i < shift && turned; ++i)
        turned = at(around->start + FrameSize + i) == uchar(around->bytes[i]);
    if (turned)
        return;
    tellHeader(start, found);
    handOn(start, found);
}
