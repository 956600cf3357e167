#include "Ecard250Framer.h"

#include <algorithm>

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

bool Ecard250Framer::sameBytes(qint64 a, qint64 b, int length) const
{
    for (int i = 0; i < length; ++i)
        if (at(a + i) != at(b + i))
            return false;
    return true;
}

bool Ecard250Framer::beginsAgain(qint64 start) const
{
    int same = 0;
    while (same < HeaderSize && start + FrameSize + same <= m_count && at(start + FrameSize + same) == at(start + same))
        ++same;
    return same >= 3;
}

bool Ecard250Framer::wholeHeaderAt(qint64 start) const
{
    if (start + HeaderSize - 1 > m_count || at(start) != 0xFF || at(start + 1) != 0xFF)
        return false;
    int sum = 0;
    for (qint64 i = start + 2; i < start + HeaderSize; ++i)
        sum += at(i);
    return (sum & 0xFF) == 0 && headerFieldsHold(start);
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

void Ecard250Framer::collect(qint64 start, bool mayBeText)
{
    m_collecting = start;
    m_mayBeText = mayBeText;
    m_overtakable = !mayBeText && mayBeOvertaken(start);
    m_foundIn = 0;
    m_overtaken = 0;
    m_collectingTold = false;
}

Ecard250Framer::Piece Ecard250Framer::headerPiece(qint64 start) const
{
    const QByteArray bytes = bytesFrom(start, HeaderSize);
    return Piece{Piece::Header, cardNumberOf(bytes), bytes, start};
}

void Ecard250Framer::tellHeader(qint64 start, QList<Piece>& found)
{
    // Headers are told in their order on the line.
    if (m_doubted && m_doubted < start)
        settleDoubt(found);
    found.append(headerPiece(start));
    m_toldInStretch = true;
}

void Ecard250Framer::handle(quint8 b, QList<Piece>& found)
{
    const qint64 n = ++m_count;
    m_ring[size_t(n & (RingSize - 1))] = b;
    m_header[size_t(n & (RingSize - 1))] = false;
    m_sum8 = (m_sum8 + b + (n > 8 ? 256 - at(n - 8) : 0)) & 0xFF;
    m_sum217 = (m_sum217 + b + (n > FrameSize ? 256 - at(n - FrameSize) : 0)) & 0xFF;

    // Settled before the header these bytes complete, which may stand in
    // its next copy; the earlier of the two first.
    const bool doubtDue = m_doubted && n == m_doubted + FrameSize + HeaderSize - 1;
    if (doubtDue && (!m_awaitingCopy || m_doubted < m_awaitingCopy))
        settleDoubt(found);
    if (m_awaitingCopy && n == m_settlesAt)
        settleAwaiting(found);
    if (m_doubted && n == m_doubted + FrameSize + HeaderSize - 1)
        settleDoubt(found);
    if (n >= HeaderSize) {
        const qint64 h = n - HeaderSize + 1;
        if (at(h) == 0xFF && at(h + 1) == 0xFF && m_sum8 == 0 && headerFieldsHold(h)) {
            m_header[size_t(h & (RingSize - 1))] = true;
            if (m_collecting && !m_collectingTold && h > m_collecting && h < m_collecting + HeaderSize) {
                // The later of two headers that share bytes stands, unless
                // it is past the bytes of the one it overtook: then
                // that one stands, and this one is searched for after it.
                const qint64 in = m_foundIn;
                const qint64 overtook = m_overtaken;
                const qint64 before = m_collecting;
                const bool pastIt = overtook && h >= overtook + HeaderSize;
                collect(pastIt ? overtook : h, m_mayBeText);
                m_foundIn = in;
                m_overtaken = pastIt ? 0 : before;
            } else if (!m_collecting && h >= m_searchFrom) {
                // A header past the other header of a frame that waits for
                // it to come again, before it did: the frame was two pieces,
                // and the headers after its first byte go first.
                if (m_awaitingCopy && h >= m_otherHeader + HeaderSize)
                    settleAwaiting(found, true);
                // After a silence a lay starts with its header; one that
                // comes later stands in a copy met midway, or in one whose
                // own header was damaged, where any text may read as one.
                const bool offStart = m_firstHeaderToCome && h != m_stretchStart;
                const bool inText = repeatsText(h);
                if (!m_collecting)
                    collect(h, offStart || inText);
            }
            m_firstHeaderToCome = false;
        }
    }
    tellWhenDue(found);
    // A frame settled late may leave a header to collect whose bytes are all in.
    while (m_collecting && n >= m_collecting + FrameSize - 1) {
        collected(found);
        if (!m_collecting)
            collectPassed();
        tellWhenDue(found);
    }
    // Only a whole frame ending here can be one to recover.
    if (m_sum217 == 0)
        recover(found);
}

void Ecard250Framer::collectPassed()
{
    // A frame judged late leaves headers after it that went by uncollected.
    for (qint64 h = m_searchFrom; h + HeaderSize - 1 <= m_count; ++h) {
        if (!headerAt(h))
            continue;
        const bool inText = repeatsText(h);
        collect(h, inText);
        return;
    }
}

void Ecard250Framer::tellWhenDue(QList<Piece>& found)
{
    if (m_collecting && !m_mayBeText && !m_collectingTold && (!m_overtakable || !mayBeOvertaken(m_collecting))) {
        m_overtakable = false;
        m_collectingTold = true;
        tellHeader(m_collecting, found);
    }
}

void Ecard250Framer::Quiet(QList<Piece>& found, bool judgeTheFirstHeader)
{
    if (m_awaitingCopy) {
        // The line fell silent after the frame: it was the lay's last copy
        // when what came after it begins as its header.
        const qint64 start = m_awaitingCopy;
        const qint64 after = std::min<qint64>(m_count - start - FrameSize + 1, HeaderSize);
        if (after >= 0 && sameBytes(start + FrameSize, start, int(after)))
            confirmAwaiting(found, true);
        else
            settleAwaiting(found, true);
    }
    // Every header among the bytes before the silence has been seen; each
    // frame they start is cut, so each is judged as a failed frame's.
    while (m_collecting)
        notWhole(m_collecting, !m_collectingTold, found);
    if (m_doubted)
        settleDoubt(found);
    // The lay's only whole headers stood in copies changed further on, each
    // showing the next: the card's own header still names it.
    if (!m_toldInStretch && !m_repeated.isEmpty())
        found.append(ownHeaderOfRepeated());
    m_repeated.clear();
    m_toldInStretch = false;
    m_searchFrom = m_count + 1;
    m_stretchStart = m_count + 1;
    m_firstHeaderToCome = judgeTheFirstHeader;
}

bool Ecard250Framer::holdsHeaderInPunches(qint64 start) const
{
    for (qint64 h = start + HeaderSize; h < start + TextsAt; ++h)
        if (headerAt(h))
            return true;
    return false;
}

qint64 Ecard250Framer::partsFromHanded(qint64 start) const
{
    if (m_handed.isEmpty())
        return start;
    const QByteArray& last = m_handed.constLast().bytes;
    qint64 parts = start;
    while (parts < start + FrameSize && at(parts) == uchar(last[qsizetype(parts - start)]))
        ++parts;
    return parts;
}

bool Ecard250Framer::headerBetween(qint64 from, qint64 start) const
{
    for (qint64 h = from; h + HeaderSize - 1 < start + FrameSize; ++h)
        if (headerAt(h))
            return true;
    return false;
}

void Ecard250Framer::collected(QList<Piece>& found)
{
    const qint64 start = m_collecting;
    if (frameSum(start) != 0) {
        notWhole(start, !m_collectingTold, found);
        return;
    }
    // Where it parts from the frame handed on last, having begun as it (a
    // header whose first bytes still match may have started on the cut).
    const qint64 parts = partsFromHanded(start);
    const bool copyOfHanded = parts >= start + HeaderSize;
    const qint64 pastTheCut = std::max(start + 1, parts - HeaderSize + 1);
    // A copy cut short with another card's first bytes after the cut that
    // passes its sum all the same: the header past the cut is that card's.
    if (holdsHeaderInPunches(start) || (copyOfHanded && headerBetween(pastTheCut, start))) {
        notWhole(start, !m_collectingTold, found);
        return;
    }
    m_collecting = 0;
    // Past the cut of a copy the next card's header may already have
    // begun, and a last byte 0xFF may be the first of a header.
    const bool repeat = parts == start + FrameSize;
    m_searchFrom = copyOfHanded && !repeat ? pastTheCut : start + FrameSize - HeaderSize + 1;
    const qint64 other = repeat ? 0 : otherCardIn(start);
    // The copy before it, changed on the way, holds both headers at their
    // places: the other one is its text.
    const bool copyBefore = other && start > FrameSize && sameBytes(start - FrameSize, start, HeaderSize)
        && sameBytes(other - FrameSize, other, HeaderSize);
    if (other && !copyBefore) {
        // Its next copy tells whether the other header is its text.
        m_awaitingCopy = start;
        m_otherHeader = other;
        m_settlesAt = start + FrameSize + HeaderSize - 1;
        m_awaitingTold = m_collectingTold;
        return;
    }
    if (!m_collectingTold)
        tellHeader(start, found);
    handOn(start, found, copyBefore);
}

bool Ecard250Framer::repeatsText(qint64 h) const
{
    if (h <= FrameSize || !sameBytes(h, h - FrameSize, HeaderSize))
        return false;
    for (const Handed& before : std::as_const(m_handed))
        if (before.start < h - FrameSize && h - FrameSize < before.start + FrameSize)
            return true;
    return false;
}

int Ecard250Framer::frameSum(qint64 start) const
{
    if (start == m_count - FrameSize + 1)
        return m_sum217;
    int sum = 0;
    for (qint64 i = start; i < start + FrameSize; ++i)
        sum += at(i);
    return sum & 0xFF;
}

qint64 Ecard250Framer::otherCardIn(qint64 start) const
{
    const qint32 card = cardNumberOf(bytesFrom(start, HeaderSize));
    for (qint64 h = start + HeaderSize; h + HeaderSize - 1 < start + FrameSize; ++h)
        if (headerAt(h) && cardNumberOf(bytesFrom(h, HeaderSize)) != card)
            return h;
    return 0;
}

void Ecard250Framer::confirmAwaiting(QList<Piece>& found, bool othersAreTexts)
{
    const qint64 start = m_awaitingCopy;
    m_awaitingCopy = 0;
    if (!m_awaitingTold)
        tellHeader(start, found);
    handOn(start, found, othersAreTexts);
}

void Ecard250Framer::settleAwaiting(QList<Piece>& found, bool quiet)
{
    const qint64 start = m_awaitingCopy;
    const qint64 other = m_otherHeader;
    // The bytes after it begin as the frame (its next copy, whole or cut)
    // or begin the next card's header, or, where a byte of the next copy's
    // header was changed on the way, that copy holds the other header again
    // at its place.
    if (!quiet && m_settlesAt == start + FrameSize + HeaderSize - 1) {
        if (beginsAgain(start) || wholeHeaderAt(start + FrameSize)) {
            confirmAwaiting(found, true);
            return;
        }
        m_settlesAt = other + FrameSize + HeaderSize - 1;
        return;
    }
    if (!quiet && sameBytes(other + FrameSize, other, HeaderSize)) {
        confirmAwaiting(found, false);
        return;
    }
    // Two pieces cut apart that passed the sum together: the other header
    // is a card of its own.
    m_awaitingCopy = 0;
    notWhole(start, !m_awaitingTold, found);
}

void Ecard250Framer::notWhole(qint64 start, bool untold, QList<Piece>& found)
{
    const qint64 in = start == m_collecting ? m_foundIn : 0;
    if (m_doubted)
        settleDoubt(found);
    searchAgain(start);
    if (!untold)
        return;
    m_doubted = start;
    m_doubtedIn = in;
    // The header searched again is told as it passes: this one goes first,
    // judged on what came.
    if ((m_collecting && !m_mayBeText) || m_count >= start + FrameSize + HeaderSize - 1)
        settleDoubt(found);
}

bool Ecard250Framer::samePlace(qint64 h, qint64 other, bool changed) const
{
    const int allowed = changed ? 2 : 0;
    int compared = 0;
    int differing = 0;
    for (qint64 i = changed ? -HeaderSize : 0; i < HeaderSize && differing <= allowed; ++i) {
        const qint64 a = h + i;
        const qint64 b = other + i;
        if (std::min(a, b) < 1 || std::max(a, b) > m_count || m_count - std::min(a, b) >= RingSize)
            continue;
        ++compared;
        differing += at(a) != at(b) ? 1 : 0;
    }
    // A copy cut inside the header shows a card's beginning, not the
    // header: all ten of its bytes came.
    return compared >= HeaderSize && differing <= allowed && other + HeaderSize - 1 <= m_count;
}

bool Ecard250Framer::repeatsACopy(qint64 h, qint64 in) const
{
    // Among the texts of bytes that begin again right after their end: a
    // copy changed on the way, and the copy after it, whole or cut.
    if (in && h >= in + TextsAt && beginsAgain(in))
        return true;
    // Found among another card's texts, it may stand again in a copy with
    // a byte changed around it.
    const bool inTexts = in && in + TextsAt <= h && !sameBytes(in + 2, h + 2, 3);
    for (const bool changed : {false, true}) {
        if (changed && !inTexts)
            break;
        if (samePlace(h, h + FrameSize, changed) || samePlace(h, h - FrameSize, changed))
            return true;
        // The copy it was found in begins again (a cut copy, the card laid
        // anew): its text stands at the same place.
        if (in)
            for (qint64 again = in + 1; again <= in + FrameSize && again + HeaderSize - 1 <= m_count; ++again)
                if (headerAt(again) && sameBytes(again, in, HeaderSize) && samePlace(h, again + (h - in), changed))
                    return true;
    }
    // A frame handed on holds it at a copy's place, or at its place in the
    // bytes it was found in, when they begin as that frame.
    const QByteArray header = bytesFrom(h, HeaderSize);
    const QByteArray inHeader = in ? bytesFrom(in, HeaderSize) : QByteArray();
    for (const Handed& handed : std::as_const(m_handed)) {
        const qint64 place = ((h - handed.start) % FrameSize + FrameSize) % FrameSize;
        if (place + HeaderSize <= FrameSize && handed.bytes.mid(qsizetype(place), HeaderSize) == header)
            return true;
        if (in && h - in + HeaderSize <= FrameSize && handed.bytes.startsWith(inHeader)
            && handed.bytes.mid(qsizetype(h - in), HeaderSize) == header)
            return true;
    }
    return false;
}

void Ecard250Framer::settleDoubt(QList<Piece>& found)
{
    const qint64 h = m_doubted;
    m_doubted = 0;
    if (!repeatsACopy(h, m_doubtedIn))
        tellHeader(h, found);
    else if (!m_toldInStretch && m_repeated.size() < RepeatedKept)
        m_repeated.append(headerPiece(h));
}

Ecard250Framer::Piece Ecard250Framer::ownHeaderOfRepeated() const
{
    for (const Piece& header : m_repeated) {
        bool inTexts = false;
        for (const Piece& other : m_repeated) {
            const qint64 place = ((header.start - other.start) % FrameSize + FrameSize) % FrameSize;
            inTexts = inTexts || (place >= TextsAt && place <= FrameSize - HeaderSize);
        }
        if (!inTexts)
            return header;
    }
    return m_repeated.constFirst();
}

void Ecard250Framer::searchAgain(qint64 failedStart)
{
    m_collecting = 0;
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
        // Of two headers that share bytes, the later one stands, unless a
        // third one past the first one's bytes overtakes it in turn.
        for (qint64 later = h + 1; later < h + HeaderSize && later <= lastComplete; ++later) {
            if (!headerAt(later))
                continue;
            bool overtaken = false;
            for (qint64 third = h + HeaderSize; third < later + HeaderSize && third <= lastComplete; ++third)
                overtaken = overtaken || headerAt(third);
            if (overtaken)
                break;
            h = later;
        }
        // So is a header that the copy before repeats at its place.
        const QByteArray header = bytesFrom(h, HeaderSize);
        const bool inText = (copyOf && header == copyOf->mid(qsizetype(h - failedStart), HeaderSize))
            || (h > FrameSize && sameBytes(h, h - FrameSize, HeaderSize));
        collect(h, !copyOf || inText);
        m_foundIn = failedStart;
        return;
    }
}

void Ecard250Framer::handOn(qint64 start, QList<Piece>& found, bool othersAreTexts)
{
    const QByteArray bytes = bytesFrom(start, FrameSize);
    bool repeat = false;
    for (const Handed& before : std::as_const(m_handed))
        repeat = repeat || (before.start + FrameSize == start && before.bytes == bytes);
    found.append(Piece{Piece::Frame, cardNumberOf(bytes), bytes, start});
    while (!m_handed.isEmpty() && m_handed.constFirst().start + 2 * FrameSize < m_count)
        m_handed.removeFirst();
    m_handed.append(Handed{start, bytes, repeat, othersAreTexts});
}

void Ecard250Framer::recover(QList<Piece>& found)
{
    if (m_count < FrameSize || m_sum217 != 0)
        return;
    const qint64 start = m_count - FrameSize + 1;
    // No frame runs across a silence.
    if (start < m_stretchStart || !headerAt(start) || (!m_handed.isEmpty() && m_handed.constLast().start == start))
        return;
    const Handed* around = nullptr;
    for (const Handed& before : std::as_const(m_handed))
        if (before.start < start && start < before.start + FrameSize)
            around = &before;
    if (!around || around->repeat)
        return;
    // Another card's header in texts already shown to be texts.
    if (around->othersAreTexts && cardNumberOf(bytesFrom(start, HeaderSize)) != cardNumberOf(around->bytes))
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
