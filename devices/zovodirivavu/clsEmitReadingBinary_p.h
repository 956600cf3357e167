#pragma once

// Library-internal: the framer of an Emit 250 reading unit's line.

#include <common/TimeValue.h>
#include <data/ecard/Ecard250Framer.h>
#include <data/ecard/Ecard250Silence.h>
#include <system/network/LineClock.h>

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <functional>

// Takes the card frames of an Emit 250 reading unit's byte stream. The
// headers and frames are found by the e-card codec's Ecard250Framer, as
// every reader of the unit finds them; this class only decides which to
// take. The unit sends every card's 217-byte frame over and over; a frame
// is taken when two consecutive copies agree (back to back, nothing
// between), and the same card is taken again only when it comes back 3
// seconds or more after it was last taken. The unit sends its copies back
// to back; a silence the line kept (Ecard250Silence: a look that found the
// line empty, never a wait between two reads of a busy program) means the
// card was lifted, so copies after it start a new run and the framer ends
// what the bytes before it began. Silences and the 3 seconds are measured
// on a steady clock: the program clock is set from the server and may jump
// during a lay. The object is never reset: the framing and the copies seen
// carry over across reconnects, and so does the 3-second rule.
class clsEmitReadingBinary : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameSize = Ecard250Framer::FrameSize;
    // A silence this long breaks the run of copies.
    // Shorter than the 3-second rule, so a card lifted and laid again at
    // once is still not taken twice.
    static constexpr qint64 SilenceMs = 1000;

    // The clock gives the read start time; by default the program's clock.
    explicit clsEmitReadingBinary(std::function<QDateTime()> clock = {}, QObject* parent = nullptr);

    // The steady clock that times silences and the 3-second rule; by
    // default the process's. The line is looked at once it could have been
    // silent long enough on that clock.
    void setLineClock(LineClock* clock) { m_look.setClock(clock); }
    // How the owner of the port looks at the line: it reads the bytes that
    // wait there (through Read) and tells whether there were any. A silence
    // is judged only when there were none, so bytes that came while the
    // program was busy never count as one, whichever of the port's notice
    // and the look comes first.
    void setLineLook(std::function<bool()> readWaiting) { m_readWaiting = std::move(readWaiting); }

    // One byte as it came from the line; only its low 8 bits count. Every
    // effect is a signal raised during the call.
    void Read(int value);
    // The reader looked at the line and found nothing waiting.
    void LookedEmpty();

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
    // The line could have been silent long enough: looked at.
    void lookAtLine();
    // Both copies of the pair that ends with the last whole frame came
    // after the last silence.
    bool pairAfterSilence() const;
    // start: where the header's first byte came (from 1).
    void header(const QByteArray& bytes, qint64 start);
    void frame(const QByteArray& bytes, qint64 start);
    void handle(const QList<Ecard250Framer::Piece>& found);
    void lookWhenDue();

    std::function<QDateTime()> m_clock;
    std::function<bool()> m_readWaiting;
    // Due when the line could have been silent long enough; its clock is
    // the steady clock of every rule here.
    LineClock::Timer m_look{[this] { lookAtLine(); }};
    Ecard250Silence m_line{SilenceMs};
    Ecard250Framer m_framer;
    // Bytes received since creation (from 1).
    qint64 m_byteNumber = 0;
    // The first byte after the last silence (or the first byte of all).
    qint64 m_afterSilence = 1;
    // The last whole frame, the byte it started at and how many identical
    // copies ran back to back up to it.
    QByteArray m_lastFrame;
    qint64 m_lastFrameStart = -FrameSize;
    int m_copies = 0;
    qint32 m_headerCard = 0;
    TimeValue m_readStartTime;
    qint32 m_lastTakenCard = 0;
    // Steady milliseconds when the last card was taken.
    qint64 m_lastTakenMs = 0;
};
