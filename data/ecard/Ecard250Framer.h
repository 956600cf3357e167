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
// to 53 and a card number of six digits at most: ten bytes that break the
// frame table's own limits are no card's header. Headers are looked for only
// in bytes that came after the last frame handed on; while a frame is being
// collected its bytes are not searched, so a punch or a text that happens to
// look like a header does not count. When a collected frame fails its sum
// its header was a false one: the bytes after that header's first byte are
// searched again, and the first header among them is collected next.
//
// Headers are told as they pass, with three exceptions that keep a reader
// from naming a card nobody laid:
// - A header whose own bytes could begin another header (0xFF 0xFF inside
//   it) is told only once the bytes after it show that none begins there.
//   When one does, the later header stands: a lone 0xFF in front of a copy
//   (a stray byte, a copy cut after its first byte) makes a header one byte
//   off the copy's own.
// - A header found by searching a failed frame again is told only when its
//   own frame turns out whole, just before that frame: such a header stands
//   in the body of a copy that was cut, where any text may read as one.
//   Where the failed frame began as a copy of the frame handed on last (the
//   card lifted mid-copy, as a lay usually ends), a header that is not that
//   frame's own bytes at its place came after the cut, and is told as any
//   other; the frame's own bytes stay out.
// - A frame is handed on also when its header stands inside a frame handed
//   on before, as long as that earlier frame was not a repeat of the one
//   before it and the bytes between are not simply that frame again: a
//   card lifted mid-copy leaves a cut copy that, with the start of the next
//   copy, passes its sum about once in 256 and would otherwise hide the
//   next copy's header. A frame that starts inside a copy and runs on into
//   the next copy of the same card is that card's frame turned round and is
//   never handed on.
//
// When the line falls silent (Quiet) the bytes after it belong to another
// lay: a frame being collected cannot turn out whole, a header that waited
// for the bytes after it is told, and the bytes before the silence are not
// searched again. The lay after a silence starts with its header: the first
// header that does not is told only when its frame turns out whole with no
// header inside (a copy met midway from a header in its text passes its sum
// with the next copy's start, the card's own header inside it), or when the
// bytes stop before that, as a touch's do.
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
    bool headerFieldsHold(qint64 start) const;
    // Another header may still begin inside the held header's ten bytes.
    bool mayBeOvertaken(qint64 start) const;
    void claim(qint64 start, bool late, bool inText);
    void tellHeader(qint64 start, QList<Piece>& found);
    // Tells the header of the frame being collected once nothing can
    // overtake it.
    void tellWhenDue(QList<Piece>& found);
    // A header stands among the punches of the frame that starts there.
    bool holdsHeaderInPunches(qint64 start) const;
    // Where the frame that starts there parts from the frame handed on
    // last, having begun as it (0: it does not).
    qint64 partsFromHanded(qint64 start) const;
    // The frame that starts there begins as the frame handed on last and
    // holds a whole header from where the two part on.
    bool partsFromHandedAtAHeader(qint64 start) const;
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
    // Found in a copy of the frame handed on last, at that frame's own
    // place: the card's text.
    bool m_inText = false;
    // A whole frame that holds another card's header and waits for its
    // next copy (0: none); whether its header was told.
    qint64 m_waiting = 0;
    bool m_waitingTold = false;
    // The other card's header in it, and the byte that settles it.
    qint64 m_waitingOther = 0;
    qint64 m_waitingUntil = 0;
    // An off-start header whose frame failed its sum, not yet told.
    Piece m_unsettled;
    // Headers from here on start a frame to collect.
    qint64 m_searchFrom = 1;
    // The first byte after the last silence.
    qint64 m_afterQuiet = 1;
    // No header has come since the last silence.
    bool m_firstAfterQuiet = false;
    // The frame being collected is the first after a silence, and its header
    // did not start the bytes after it.
    bool m_offStart = false;
    // Frames handed on lately, oldest first.
    QList<Handed> m_handed;
};
