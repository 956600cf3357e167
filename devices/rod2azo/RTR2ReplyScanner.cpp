#include "RTR2ReplyScanner_p.h"

#include <common/Cp932.h>

namespace {
constexpr char CR = '\r';
} // namespace

char RTR2ReplyScanner::checkCharacter(QByteArrayView data)
{
    int sum = 0;
    for (char c : data)
        sum += static_cast<unsigned char>(c);
    int check = sum & 127;
    if (check < 32)
        check += 32;
    return char(check);
}

void RTR2ReplyScanner::reset()
{
    m_ring.fill(0);
    m_count = 0;
    m_hasReply = false;
    m_reply.clear();
}

int RTR2ReplyScanner::feed(QByteArrayView bytes)
{
    int dropped = 0;
    for (char byte : bytes)
        if (!take(byte))
            ++dropped;
    return dropped;
}

bool RTR2ReplyScanner::take(char byte)
{
    ++m_count;
    m_ring[std::size_t(m_count % RingSize)] = byte;
    if (byte != CR)
        return true;

    // The k-th byte of the exchange sits at k mod 24, so the reader's first
    // reply byte is at 1 and a whole line plus CR fills the ring once.
    if (m_count == 2) {
        const char first = at(1);
        if (first == '-' || first == '+') {
            m_reply = QString(QLatin1Char(first));
            m_hasReply = true;
        }
        return true;
    }
    // Too short for a line: a stray CR, or a short answer that did not open
    // the exchange. Only the reply the reader sends first counts there.
    if (m_count < RingSize)
        return true;

    // A short answer after earlier bytes (a line the exchange already took,
    // or one left over from the exchange before) ends CR, sign, CR.
    const char sign = at(m_count - 1);
    if (at(m_count - 2) == CR && (sign == '-' || sign == '+')) {
        m_reply = QString(QLatin1Char(sign));
        m_hasReply = true;
        return true;
    }

    QByteArray data;
    data.reserve(LineLength);
    for (int k = m_count - 23; k <= m_count - 2; ++k)
        data.append(at(k));
    if (checkCharacter(data) != at(m_count - 1))
        return false;
    m_reply = Cp932::decode(data);
    m_hasReply = true;
    return true;
}
