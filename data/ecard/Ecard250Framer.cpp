#include "Ecard250Framer.h"

#include <algorithm>

qint32 Ecard250Framer::cardNumberOf(QByteArrayView decoded)
{
    return qint32(uchar(decoded[4])) * 65536 + qint32(uchar(decoded[3])) * 256 + qint32(uchar(decoded[2]));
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

void Ecard250Framer::handle(quint8 b, QList<Piece>& found)
{
    if (m_collecting) {
        m_frame[m_fill] = char(b);
        ++m_fill;
        m_sum += b;
        if (m_fill < FrameSize)
            return;
        m_collecting = false;
        m_fill = 0;
        if (m_sum % 256 == 0) {
            found.append(Piece{Piece::Frame, cardNumberOf(m_frame), m_frame});
            return;
        }
        // Fewer than a frame's bytes are searched again, so this cannot
        // complete another frame and come back here.
        const QByteArray after = m_frame.sliced(1);
        for (const char c : after)
            handle(quint8(c), found);
        return;
    }

    if (m_windowFill == HeaderSize) {
        std::copy(m_window.begin() + 1, m_window.end(), m_window.begin());
        m_window.back() = b;
    } else {
        m_window[size_t(m_windowFill++)] = b;
    }
    if (m_windowFill < HeaderSize || m_window[0] != 0xFF || m_window[1] != 0xFF)
        return;
    int headerSum = 0;
    for (int k = 2; k < HeaderSize; ++k)
        headerSum += m_window[size_t(k)];
    if (headerSum % 256 != 0)
        return;
    m_sum = 0;
    for (int k = 0; k < HeaderSize; ++k) {
        m_frame[k] = char(m_window[size_t(k)]);
        m_sum += m_window[size_t(k)];
    }
    m_collecting = true;
    m_fill = HeaderSize;
    m_windowFill = 0;
    found.append(Piece{Piece::Header, cardNumberOf(m_frame), m_frame.first(HeaderSize)});
}
