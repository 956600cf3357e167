#include "clsEmitMtrBinary_p.h"

namespace {

constexpr int DataLength = 230;
constexpr int StatusLength = 55;

} // namespace

clsEmitMtrBinary::clsEmitMtrBinary(QObject* parent)
    : QObject(parent)
{
}

int clsEmitMtrBinary::RingByte(int position) const
{
    return m_ring[(m_writePosition + position - 1) % 6];
}

void clsEmitMtrBinary::Read(int value)
{
    m_ring[m_writePosition] = quint8(value & 0xFF);
    m_writePosition = (m_writePosition + 1) % 6;

    if (RingByte(1) == 0xFF && RingByte(2) == 0xFF && RingByte(3) == 0xFF && RingByte(4) == 0xFF) {
        if (startMessage())
            return;
        // Not a message start after all: a card's text may hold 0xFF runs,
        // and dropping the byte here would fail the message in progress.
    }
    if (m_kind == Kind::None)
        return;

    const int b = value & 0xFF;
    m_buffer[m_next] = char(b);
    if (m_next == m_buffer.size() - 2)
        m_sum = (m_sum - b + 256) % 256;
    else
        m_sum = (m_sum + b) % 256;
    ++m_next;
    if (m_next == m_buffer.size())
        finishMessage();
}

bool clsEmitMtrBinary::startMessage()
{
    Kind kind = Kind::None;
    int length = 0;
    int size = 0;
    if (RingByte(6) == 'M') {
        kind = Kind::Data;
        length = DataLength;
        size = DataSize;
    } else if (RingByte(6) == 'S') {
        kind = Kind::Status;
        length = StatusLength;
        size = StatusSize;
    }
    if (kind == Kind::None || RingByte(5) != length)
        return false;
    m_kind = kind;
    m_buffer = QByteArray(size, '\0');
    m_sum = 0;
    for (int k = 1; k <= 6; ++k) {
        m_buffer[k - 1] = char(RingByte(k));
        m_sum += RingByte(k);
    }
    m_sum %= 256;
    m_next = 6;
    return true;
}

void clsEmitMtrBinary::finishMessage()
{
    const Kind kind = m_kind;
    m_kind = Kind::None;
    if (m_sum != 0 || m_buffer[m_buffer.size() - 1] != 0)
        return;
    // Package numbers are unsigned and may use every bit (an MTR4 numbers
    // from near 2^32), so only the sums judge a message.
    if (kind == Kind::Data)
        emit GotDataMessage(m_buffer);
    else
        emit GotStatusMessage(m_buffer);
}
