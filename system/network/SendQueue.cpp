#include "SendQueue.h"

#include <algorithm>
#include <cstring>
#include <utility>

qsizetype SendQueue::Frame::size() const
{
    return bytes.isNull() ? text.size() * 2 : bytes.size();
}

const char* SendQueue::Frame::data() const
{
    return bytes.isNull() ? reinterpret_cast<const char*>(text.utf16()) : bytes.constData();
}

void SendQueue::push(Frame frame)
{
    const qsizetype size = frame.size() - frame.offset;
    if (size <= 0)
        return;
    if (!frame.join)
        m_held += size;
    m_unhanded += size;
    m_frames.push_back(std::move(frame));
}

qsizetype SendQueue::nextPiece(QByteArray& scratch, const char** data) const
{
    if (m_frames.empty())
        return 0;
    const Frame& head = m_frames.front();
    const qsizetype headLeft = head.size() - head.offset;
    // A frame's own bytes go as they are, without a copy, when the piece
    // lies within it.
    if (headLeft >= WriteChunk || qint64(headLeft) == m_unhanded) {
        *data = head.data() + head.offset;
        return std::min(WriteChunk, headLeft);
    }
    // A piece never mixes the join with what follows it: the socket's
    // bytes then belong to the one or the other, and what is unread stays
    // exact.
    scratch.resize(WriteChunk);
    qsizetype size = 0;
    for (const Frame& frame : m_frames) {
        if (frame.join != head.join || size == WriteChunk)
            break;
        const qsizetype take = std::min(WriteChunk - size, frame.size() - frame.offset);
        std::memcpy(scratch.data() + size, frame.data() + frame.offset, size_t(take));
        size += take;
    }
    *data = scratch.constData();
    return size;
}

void SendQueue::consume(qsizetype size)
{
    if (m_frames.empty())
        return;
    m_handedJoin = m_frames.front().join;
    size = std::min<qsizetype>(size, m_unhanded);
    m_unhanded -= size;
    while (size > 0) {
        Frame& frame = m_frames.front();
        const qsizetype take = std::min(size, frame.size() - frame.offset);
        frame.offset += take;
        if (!frame.join)
            m_held -= take;
        if (frame.offset == frame.size())
            m_frames.pop_front();
        size -= take;
    }
}

void SendQueue::clear()
{
    m_frames.clear();
    m_unhanded = 0;
    m_held = 0;
    m_handedJoin = false;
}
