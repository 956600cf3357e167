#include "Ecard250FrameAssembler.h"

QList<QByteArray> Ecard250FrameAssembler::Feed(QByteArrayView received)
{
    QList<QByteArray> taken;
    for (const char c : received)
        handle(quint8(quint8(c) ^ LineCode), taken);
    return taken;
}

void Ecard250FrameAssembler::handle(quint8 b, QList<QByteArray>& taken)
{
    if (m_collecting) {
        m_frame[m_fill] = char(b);
        ++m_fill;
        m_sum += b;
        if (m_fill == FrameSize) {
            m_collecting = false;
            m_fill = 0;
            if (m_sum % 256 == 0)
                offer(taken);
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
    m_sum = 0;
    for (int k = 0; k < HeaderSize; ++k) {
        m_frame[k] = char(ring(k));
        m_sum += ring(k);
    }
    m_collecting = true;
    m_fill = HeaderSize;
    m_windowIndex = 0;
}

void Ecard250FrameAssembler::offer(QList<QByteArray>& taken)
{
    if (m_frame != m_previous) {
        m_previous = m_frame;
        return;
    }
    if (m_frame == m_lastTaken)
        return;
    m_lastTaken = m_frame;
    taken.append(m_frame);
}
