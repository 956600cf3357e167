#include "SportIdentStation.h"

#include "PseudoTerminal.h"

namespace {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char Ack = 0x06;
constexpr char Dle = 0x10;

void putWord(QByteArray& data, int at, int value)
{
    data[at] = char((value >> 8) & 0xFF);
    data[at + 1] = char(value & 0xFF);
}

} // namespace

QByteArray SportIdentCard::data() const
{
    QByteArray d(128, '\0');
    const int series = number >= 200000 ? number / 100000 : 0;
    putWord(d, 4, series ? number % 100000 : number);
    d[6] = char(series);
    putWord(d, 17, startNumber);
    d[19] = d[20] = char(0xEE);  // no start punch
    if (finishSeconds)
        putWord(d, 21, *finishSeconds);
    else
        d[21] = d[22] = char(0xEE);
    d[23] = char(punchCounter.value_or(int(punches.size()) + 1));
    d[25] = d[26] = char(0xEE);  // no check punch
    for (int i = 0; i < punches.size() && i < 30; ++i) {
        const int at = 32 + 16 * (i / 5) + 1 + 3 * (i % 5);
        d[at] = char(punches[i].code);
        putWord(d, at + 1, punches[i].seconds);
    }
    // Punches 31 to 36 are codes only, at the head of each block.
    for (int i = 30; i < punches.size() && i < 36; ++i)
        d[32 + 16 * (i - 30)] = char(punches[i].code);
    return d;
}

SportIdentStation::SportIdentStation(PseudoTerminal& device, QObject* parent)
    : QObject(parent)
    , m_device(device)
{
    connect(&m_device, &PseudoTerminal::bytesReceived, this, &SportIdentStation::take);
}

QByteArray SportIdentStation::escaped(const QByteArray& bytes)
{
    QByteArray out;
    for (const char b : bytes) {
        if (uchar(b) < 0x20)
            out += Dle;
        out += b;
    }
    return out;
}

QByteArray SportIdentStation::connectAnswer(int stationCode)
{
    return QByteArray(1, Stx) + char(0x70) + escaped(QByteArray(1, char(stationCode))) + char(0x4D) + Etx;
}

QByteArray SportIdentStation::cardInserted()
{
    return QByteArray::fromHex("02464903");
}

// The card-detect command with "O" (out) where insertion has "I".
QByteArray SportIdentStation::cardRemoved()
{
    return QByteArray::fromHex("02464F03");
}

QByteArray SportIdentStation::turnOffMessage()
{
    return QByteArray::fromHex("027810026003");
}

QByteArray SportIdentStation::contents(const SportIdentCard& card, int stationCode)
{
    return QByteArray(1, Stx) + char(0x31) + escaped(QByteArray(1, char(stationCode)) + card.data()) + Etx;
}

void SportIdentStation::insert(const SportIdentCard& card)
{
    m_queue.append(card);
    if (!m_waitingForAck && !m_inserted)
        insertNext();
}

void SportIdentStation::insertNext()
{
    if (m_queue.isEmpty())
        return;
    m_inserted = m_queue.takeFirst();
    send(cardInserted());
}

void SportIdentStation::send(const QByteArray& bytes)
{
    if (m_cableIn)
        m_device.write(bytes);
}

void SportIdentStation::turnOff()
{
    send(turnOffMessage());
}

void SportIdentStation::takeOut()
{
    send(cardRemoved());
    m_inserted.reset();
    if (m_waitingForAck) {
        m_waitingForAck = false;
        insertNext();
    }
}

void SportIdentStation::take(const QByteArray& bytes)
{
    if (!m_cableIn)
        return;
    m_pending += bytes;
    while (!m_pending.isEmpty()) {
        if (m_pending.at(0) == Ack) {
            m_pending.remove(0, 1);
            ++m_acks;
            if (m_waitingForAck) {
                m_waitingForAck = false;
                emit acknowledged();
                insertNext();
            }
            continue;
        }
        if (m_pending.at(0) != Stx) {
            m_pending.remove(0, 1);
            continue;
        }
        const qsizetype end = m_pending.indexOf(Etx);
        if (end < 0)
            return;
        QByteArray command = m_pending.left(end);
        m_pending.remove(0, end + 1);
        while (command.startsWith(Stx))
            command.remove(0, 1);
        if (command == QByteArray("pM")) {
            ++m_openings;
            if (m_answering)
                send(connectAnswer(m_stationCode));
        } else if (command == QByteArray("1")) {
            ++m_reads;
            if (m_inserted) {
                QByteArray answer = contents(*m_inserted, m_stationCode);
                if (m_cutContents) {
                    answer.truncate(*m_cutContents);
                    m_cutContents.reset();
                }
                send(answer);
                m_inserted.reset();
                m_waitingForAck = true;
            }
        }
    }
}
