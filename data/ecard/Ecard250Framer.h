#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>

// Finds the headers and the whole frames in the byte stream of an Emit 250
// reading unit; every reader of such a unit cuts its bytes here and keeps
// only its own rule for which frames it takes.
//
// A header is 0xFF 0xFF, eight bytes that sum to 0 modulo 256, a week of 1
// to 53 and a card number of six digits at most. The unit sends a card's
// 217-byte frame again and again, back to back; its punches (bytes 11 to
// 160) are codes and seconds and never read as a header, its texts may.
//
// One rule decides. The line is cut into stretches by the silences it kept
// (Quiet; Ecard250Silence says when a reader has one). Within a stretch the
// headers are taken in order, each judged by what follows it, and the bytes
// of a frame handed on are not searched again up to where it parts from
// the frame handed on before it:
// - A whole frame (its 217 bytes sum to 0) is handed on and its header
//   told, unless it is two pieces: a header stands among its punches, or
//   past where it parts from the frame handed on last that it began as (a
//   copy cut and the next card's first bytes), or another card's header
//   in its texts is not met again at its place in the next copy, nor the
//   frame's own header at the next copy's start, nor, at the stretch's
//   end, the beginning of it. Then it is no frame, and the headers after
//   its first byte are judged in their place.
// - A frame that fails its sum was cut or damaged: the headers after its
//   first byte are judged in their place.
// - The stretch's end before a header's frame is whole: the header was a
//   touch, and is told.
// - A whole frame whose header stands inside a frame handed on before is
//   handed on too, unless that frame was itself a repeat or this one only
//   turns it round: a cut copy that passed its sum with the start of the
//   copy after it hides no copy.
// A header is told as it passes, once no later header can begin within its
// ten bytes (a lone 0xFF before a copy makes one a byte early), except where
// it may be a card's text: the first header of a stretch that does not
// start it (a copy met midway, or one whose own header was damaged), one
// met again inside a failed frame, and one that repeats, a frame's length
// later, bytes inside a frame handed on. Such a header is told only when
// its frame turns out whole, or at the stretch's end; never at the end when
// it stands where the copy before it, or the frame handed on last, held the
// same bytes. When a stretch's only whole headers stood in frames damaged
// further on, the first of them that began no stretch is told at its end.
class Ecard250Framer {
public:
    static constexpr int FrameSize = 217;
    static constexpr int HeaderSize = 10;
    // The unit's line coding: every byte is sent XOR this.
    static constexpr quint8 LineCode = 0xDF;
    // The frame table's limits on a card's fields.
    static constexpr qint32 HighestCard = 999999;
    static constexpr int HighestWeek = 53;
    // Bytes 161 on hold the system and display texts; the punches before
    // them are codes and seconds, which never read as a header.
    static constexpr int TextsAt = 160;

    struct Piece {
        enum Kind {
            // The first ten bytes of a frame.
            Header,
            // A whole frame whose 217 bytes sum to 0 modulo 256.
            Frame,
        };
        Kind kind = Header;
        qint32 cardNumber = 0;
        // Line-decoded, byte 1 at index 0: the ten header bytes or the
        // whole frame.
        QByteArray bytes;
        // Where its first byte came: 1 for the first byte the framer read.
        qint64 start = 0;
    };

    // One byte as it came from the line; only its low 8 bits count. What it
    // completes is appended to found, oldest first.
    void Read(int lineByte, QList<Piece>& found);
    QList<Piece> Read(QByteArrayView received);
    // The line kept a silence (Ecard250Silence): the stretch before it ends.
    // A reader that names no card before its header is judged passes true;
    // one that may show any header at once (and takes only pairs of whole
    // copies) passes false, and the first header after the silence is told
    // as it passes.
    void Quiet(QList<Piece>& found, bool judgeTheFirstHeader = true);

    // The card number of decoded frame or header bytes (byte 1 at index 0).
    static qint32 cardNumberOf(QByteArrayView decoded);
    // The week and the card number of decoded header bytes lie within the
    // frame table's limits.
    static bool fieldsHold(QByteArrayView decoded);

private:
    // A power of two that holds two frames and a header.
    static constexpr int RingSize = 512;

    struct Handed {
        qint64 start = 0;
        QByteArray bytes;
        // It repeats the frame handed on right before it, back to back.
        bool repeat = false;
    };

    void handle(quint8 b, QList<Piece>& found);
    quint8 at(qint64 position) const { return m_ring[size_t(position & (RingSize - 1))]; }
    bool headerAt(qint64 position) const { return m_header[size_t(position & (RingSize - 1))]; }
    QByteArray bytesFrom(qint64 start, int length) const;
    bool sameBytes(qint64 a, qint64 b, int length) const;
    bool headerFieldsHold(qint64 start) const;
    // Another header may still begin inside the held header's ten bytes.
    bool mayBeOvertaken(qint64 start) const;
    void claim(qint64 start, bool late);
    void tellHeader(qint64 start, QList<Piece>& found);
    // Tells the header of the frame being collected once nothing can
    // overtake it.
    void tellWhenDue(QList<Piece>& found);
    void claimPassed();
    // A header stands among the punches of the frame that starts there.
    bool holdsHeaderInPunches(qint64 start) const;
    // Where the frame that starts there first differs from the frame handed
    // on last (past its end when it is that frame again).
    qint64 partsFromHanded(qint64 start) const;
    // A whole header starts at from or later inside the frame at start.
    bool headerBetween(qint64 from, qint64 start) const;
    void collected(QList<Piece>& found);
    // Where a whole header of another card stands in the frame that starts
    // there (0: nowhere).
    qint64 otherCardIn(qint64 start) const;
    void confirmWaiting(QList<Piece>& found);
    // The header there repeats, a frame's length before, bytes inside a
    // frame handed on: the text of a copy whose own header was damaged.
    bool repeatsText(qint64 h) const;
    // The sum modulo 256 of the frame that starts there.
    int frameSum(qint64 start) const;
    void settleWaiting(QList<Piece>& found, bool quiet = false);
    void searchAgain(qint64 failedStart);
    void notWhole(qint64 start, bool untold, QList<Piece>& found);
    bool repeatsACopy(qint64 h, qint64 in) const;
    bool samePlace(qint64 h, qint64 other, bool changed) const;
    void settleDoubt(QList<Piece>& found);
    void recover(QList<Piece>& found);
    void handOn(qint64 start, QList<Piece>& found);

    // Bytes read so far; the newest is at this position.
    qint64 m_count = 0;
    std::array<quint8, RingSize> m_ring{};
    // A header starts at this position.
    std::array<bool, RingSize> m_header{};
    // Sums of the last 8 and the last 217 bytes.
    int m_sum8 = 0;
    int m_sum217 = 0;
    // The frame being collected: where it starts (0: none); whether its
    // header was told, waits for the bytes after it, or was found by a
    // search again and waits for its frame.
    qint64 m_claim = 0;
    bool m_told = false;
    bool m_held = false;
    bool m_late = false;
    // A whole frame that holds another card's header and waits for its
    // next copy (0: none); whether its header was told.
    qint64 m_waiting = 0;
    bool m_waitingTold = false;
    // The other card's header in it, and the byte that settles it.
    qint64 m_waitingOther = 0;
    qint64 m_waitingUntil = 0;
    // An untold header whose frame was not whole (0: none).
    qint64 m_doubted = 0;
    // The failed frame it was found in (0: none).
    qint64 m_doubtedIn = 0;
    qint64 m_claimIn = 0;
    qint64 m_overtook = 0;
    // Headers from here on start a frame to collect.
    qint64 m_searchFrom = 1;
    // The first byte after the last silence.
    qint64 m_afterQuiet = 1;
    // No header has come since the last silence.
    bool m_firstAfterQuiet = false;
    // Frames handed on lately, oldest first.
    QList<Handed> m_handed;
};
