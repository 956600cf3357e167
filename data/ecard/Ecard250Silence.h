#pragma once

#include <QtGlobal>

#include <algorithm>

#include <optional>

// When the line of an Emit 250 reading unit kept a silence, the one mark
// every reader of the unit cuts its bytes at. The unit sends a lay's copies
// back to back, a byte every 1.15 ms (9600 baud, 8 data bits, 2 stop bits);
// a reader that was busy (a slow disk, a long redraw) reads them late and
// all together, after a wait that the line spent carrying them. The time
// between two reads is therefore no silence of the line: only a look at the
// line that found nothing waiting shows one, and the silence runs from the
// last bytes read to that look. A busy reader makes no look, so whatever it
// reads after the wait, however late, goes on from the bytes before it.
class Ecard250Silence {
public:
    explicit Ecard250Silence(qint64 silenceMs) : m_silenceMs(silenceMs) {}

    qint64 silenceMs() const { return m_silenceMs; }

    // Bytes were read at nowMs (a steady clock's milliseconds).
    void bytesRead(qint64 nowMs)
    {
        m_lastBytesMs = nowMs;
        m_told = false;
    }
    // The reader looked at the line at nowMs and found nothing waiting:
    // true once for each silence, when the line has kept it long enough.
    bool lookedEmpty(qint64 nowMs)
    {
        if (!m_lastBytesMs || m_told || nowMs - *m_lastBytesMs < m_silenceMs)
            return false;
        m_told = true;
        return true;
    }
    // Milliseconds from nowMs until a look could find a silence; none while
    // no bytes came since the last silence.
    std::optional<qint64> lookDueIn(qint64 nowMs) const
    {
        if (!m_lastBytesMs || m_told)
            return std::nullopt;
        return std::max<qint64>(0, *m_lastBytesMs + m_silenceMs - nowMs);
    }
    // The line was closed: what comes after it starts afresh, as after a
    // silence.
    void reset()
    {
        m_lastBytesMs.reset();
        m_told = false;
    }

private:
    qint64 m_silenceMs;
    std::optional<qint64> m_lastBytesMs;
    // The silence since the last bytes was told.
    bool m_told = false;
};
