/*
 * Cuts frames out of one buffer that append fills and takeFrame shortens from the front. One
 * append can complete several frames, so takeFrame is called until it returns nothing. Frames keep
 * their escapes until unescape.
 */
#include "SportIdentFramer.h"

std::optional<SportIdentFramer::Frame> SportIdentFramer::takeFrame()
{
    const qsizetype start = m_buffer.indexOf(Stx);
    m_buffer.remove(0, start < 0 ? m_buffer.size() : start);
    // Each call scans again from the STX, so a DLE waiting as the last byte still escapes its
    // successor.
    bool escaped = false;
    for (qsizetype i = 1; i < m_buffer.size(); ++i) {
        const char byte = m_buffer.at(i);
        if (escaped) {
            escaped = false;
            continue;
        }
        if (byte == Dle) {
            escaped = true;
            continue;
        }
        if (byte == Stx) {
            Frame frame{m_buffer.left(i), true};
            // The new STX stays: 02 46 02 49 03 yields 02 46 and leaves 02 49 03.
            m_buffer.remove(0, i);
            return frame;
        }
        if (byte == Etx) {
            Frame frame{m_buffer.left(i + 1), false};
            m_buffer.remove(0, i + 1);
            return frame;
        }
    }
    return std::nullopt;
}

QString SportIdentFramer::toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray SportIdentFramer::fromHex(const QString& text, bool* ok)
{
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    // QByteArray::fromHex skips invalid characters, so they are caught here first.
    bool whole = text.size() % 2 == 0;
    for (qsizetype i = 0; whole && i < text.size(); ++i)
        whole = isHex(text.at(i));
    if (ok)
        *ok = whole;
    return whole ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

QByteArray SportIdentFramer::unescape(const QByteArray& frame)
{
    QByteArray out;
    out.reserve(frame.size());
    for (qsizetype i = 0; i < frame.size(); ++i) {
        const char byte = frame.at(i);
        // Where char is signed, bytes from 0x80 up would pass as below 0x20 without the cast.
        if (byte == Dle && i + 1 < frame.size() && uchar(frame.at(i + 1)) < 0x20) {
            out += frame.at(i + 1);
            ++i;
            continue;
        }
        out += byte;
    }
    return out;
}
