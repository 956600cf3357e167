#pragma once

#include "Ecard250Framer.h"

#include <common/TimeValue.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

// Cuts the byte stream of an Emit 250 reading unit into the card frames it
// hands on. The unit sends a card's 217-byte frame again and again while the
// card lies on it: a frame is taken when a good copy equals the copy before
// it, and the same contents are not taken again until another card was taken
// in between. Bytes may arrive in any chunks; only their order counts.
//
// Besides the frames it tells when a header of a new card went by: the card
// number and the time the header was found. A reader shows "reading" there,
// and a frame taken for that card is stamped with that time, not the time
// its second copy ended; a card read again with changed contents and no
// other card's header in between therefore keeps the time of its first
// header.
//
// Headers and frames are found by Ecard250Framer, as every reader of the
// unit finds them. The state is never reset: a reader keeps one assembler
// for as long as it lives, across closing and reopening its port, so a frame
// cut by a stop is completed by the bytes after the restart; it then
// usually fails its sum, and the header after the cut is found again.
class Ecard250FrameAssembler {
public:
    static constexpr int FrameSize = Ecard250Framer::FrameSize;
    static constexpr int HeaderSize = Ecard250Framer::HeaderSize;
    static constexpr quint8 LineCode = Ecard250Framer::LineCode;

    // The present time as a date-time value; tests pass their own.
    using Clock = std::function<TimeValue()>;

    // What the bytes held, in the order they held it.
    struct Event {
        enum Kind {
            // A header whose card number differs from the last such header's.
            NewCard,
            // A frame taken.
            Frame,
        };
        Kind kind = NewCard;
        qint32 cardNumber = 0;
        // NewCard: when the header was found. Frame: the read time, the
        // time of the card's header or, when the last new-card header was
        // another card's, the present time.
        TimeValue time;
        // Frame: line-decoded, byte 1 at index 0.
        QByteArray frame;
    };

    // Without a clock the program's own clock is read.
    explicit Ecard250FrameAssembler(Clock clock = {});

    // The bytes as they came from the line; returns the frames taken among
    // them (line-decoded, byte 1 at index 0), oldest first.
    QList<QByteArray> Feed(QByteArrayView received);
    // The same bytes as new-card headers and taken frames, oldest first.
    QList<Event> FeedEvents(QByteArrayView received);

private:
    void header(qint32 card, QList<Event>& events);
    void offer(const QByteArray& frame, QList<Event>& events);
    TimeValue now() const;

    Clock m_clock;
    Ecard250Framer m_framer;
    QByteArray m_lastTaken = QByteArray(FrameSize, '\0');
    QByteArray m_previous = QByteArray(FrameSize, '\0');
    // The card of the last header that was a new card's, and when it came.
    qint32 m_lastHeaderCard = 0;
    TimeValue m_lastHeaderTime;
};
