#pragma once

// Library-internal: the framer of an Emit 250 reading unit's line.

#include <common/TimeValue.h>
#include <system/network/LineClock.h>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

// Cuts the byte stream of an Emit 250 reading unit into card frames. The
// unit sends every card's 217-byte frame over and over; a frame is taken
// when two consecutive copies agree, and the same card is taken again only
// when it comes back 3 seconds or more after it was last taken. The unit
// sends its copies back to back; a silence on the line means the card was
// lifted, so copies after it start a new repeat run. Silences and the 3
// seconds are measured on a steady clock: the program clock is set from the
// server and may jump during a lay. The object is never reset: the ring and
// the sums carry over across reconnects, and so does the 3-second rule.
class clsEmitReadingBinary : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameSize = 217;
    static constexpr int RingSize = 2 * FrameSize;
    // A silence this long between two bytes breaks the repeat run. Shorter
    // than the 3-second rule, so a card lifted and laid again at once is
    // still not taken twice.
    static constexpr qint64 SilenceMs = 1000;

    // The clock gives the read start time; by default the program's clock.
    explicit clsEmitReadingBinary(std::function<QDateTime()> clock = {}, QObject* parent = nullptr);

    // The steady clock that times silences and the 3-second rule; by
    // default the process's.
    void setLineClock(LineClock* clock) { m_steady = clock; }

    // One byte as it came from the line; only its low 8 bits count. Every
    // effect is a signal raised during the call.
    void Read(int value);

    // Byte position (1 = oldest) of the last windowLength bytes received,
    // after the line coding is undone.
    int RingByte(int windowLength, int position) const;
    int HeaderSum() const { return m_headerSum; }
    int FrameHeaderSum() const { return m_frameHeaderSum; }
    int FrameSum() const { return m_frameSum; }
    int RepeatRun() const { return m_repeatRun; }

signals:
    // A header of this card was seen on the first or second copy of a frame.
    void ReadStart(qint32 cardNumber);
    // A frame was taken: its 217 line-decoded bytes (byte 1 at index 0) and
    // when its read started (a date-time).
    void ReadFinish(qint32 cardNumber, const QByteArray& frame, TimeValue readStartTime);
    // A header or a whole frame of a third or later identical copy.
    void GotOverStartData(qint32 cardNumber);
    void GotOverFinishData(qint32 cardNumber);

private:
    TimeValue now() const;
    qint64 steadyMs() const;
    qint32 cardInWindow(int windowLength) const;
    bool headerFieldsHold(int windowLength) const;
    void checkHeader();
    void checkFrame();

    std::function<QDateTime()> m_clock;
    QPointer<LineClock> m_steady;
    std::array<quint8, RingSize> m_ring{};
    int m_writePosition = 0;
    // Only compared with numbers up to 434, so it stops counting there.
    int m_byteCount = 0;
    int m_repeatRun = 0;
    int m_headerSum = 0;
    int m_frameHeaderSum = 0;
    int m_frameSum = 0;
    qint32 m_headerCard = 0;
    TimeValue m_readStartTime;
    qint32 m_lastTakenCard = 0;
    // Steady milliseconds when the last card was taken.
    qint64 m_lastTakenMs = 0;
    // When the byte before was received; none before the first byte.
    std::optional<qint64> m_lastByteMs;
    // Bytes since the last silence (or creation); stops counting at 434.
    int m_sinceSilence = 0;
};
