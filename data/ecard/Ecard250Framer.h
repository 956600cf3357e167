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
// 217-byte frame again and again, back to back, while the card lies on it;
// a card touched and lifted at once leaves its header and part of a copy.
// The punches (bytes 11 to 160) never read as a header, and a real card's
// texts never hold one, but a damaged or an odd text may.
//
// One rule decides. Every header names a runner, told once and in its order
// on the line, unless it stands inside a frame handed on, or a copy of its
// lay shows it again whole at its place: a frame's length before or after
// it (a byte changed around a header met in another card's texts still
// counts), in a frame handed on, or where the bytes it was found in begin
// again, for a header among their texts even right after their end. A frame
// is handed on when its 217 bytes sum to 0 and it is not two pieces that
// passed the sum together: no header stands among its punches, nor past
// where it parts from the frame handed on last that it began as, and
// another card's header in its texts stands at its place in the copy before
// it too, or, before any header past that other one comes, is met again at
// its place in the next copy, or the bytes after the frame begin as it
// (three bytes are a cut copy; at a silence, what came) or begin a header.
// A whole frame that begins inside a frame handed on is handed on too,
// unless that frame was a repeat, or this one only turns it round, or is
// another card's header in texts that the copy before or the bytes after
// showed to be texts. Of two headers that share bytes the later stands,
// unless a third past the first one's bytes overtakes it. The silences the
// line kept (Quiet) cut it into stretches that no frame runs across; at
// one, every header whose frame the silence cut is judged on the bytes that
// came, and a stretch that told no header tells the first header a copy
// showed again that stands at no text's place of another (m_repeated).
// That header and the whole one a copy must show both stand: a cut copy
// shows no header, which tells a lone changed copy lifted into its next
// where the stretch told another card first, and the stretch's header tells
// a lay whose every copy was changed and none told. A header is told as it
// passes where nothing on the line can show it to be a text: met after a
// frame handed on, past the cut of a copy of the frame handed on last, or
// at a stretch's start, and repeating no text of a frame handed on. Any
// other may be a text (m_mayBeText) and waits until its frame is whole,
// or, its frame not whole, until the place of the copy after it has come
// (m_doubted), or the stretch ends.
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
        // Another card's headers in it are its texts: the copy before it or
        // the bytes after it showed so.
        bool othersAreTexts = false;
    };

    void handle(quint8 b, QList<Piece>& found);
    quint8 at(qint64 position) const { return m_ring[size_t(position & (RingSize - 1))]; }
    bool headerAt(qint64 position) const { return m_header[size_t(position & (RingSize - 1))]; }
    QByteArray bytesFrom(qint64 start, int length) const;
    bool sameBytes(qint64 a, qint64 b, int length) const;
    bool headerFieldsHold(qint64 start) const;
    // The bytes right after the frame that starts there begin as it, for
    // three bytes at least (a copy, whole or cut).
    bool beginsAgain(qint64 start) const;
    // The ten bytes there, all come, read as a header.
    bool wholeHeaderAt(qint64 start) const;
    // Another header may still begin inside the header's ten bytes.
    bool mayBeOvertaken(qint64 start) const;
    void collect(qint64 start, bool mayBeText);
    Piece headerPiece(qint64 start) const;
    void tellHeader(qint64 start, QList<Piece>& found);
    // Tells the header of the frame being collected once nothing can
    // overtake it.
    void tellWhenDue(QList<Piece>& found);
    // Collects the first header past a frame judged after its end.
    void collectPassed();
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
    void confirmAwaiting(QList<Piece>& found, bool othersAreTexts);
    // The header there repeats, a frame's length before, bytes inside a
    // frame handed on: the text of a copy whose own header was damaged.
    bool repeatsText(qint64 h) const;
    // The sum modulo 256 of the frame that starts there.
    int frameSum(qint64 start) const;
    void settleAwaiting(QList<Piece>& found, bool quiet = false);
    void searchAgain(qint64 failedStart);
    // The frame that starts there is not whole: an untold header of it is
    // doubted, and the headers after its first byte are searched again.
    void notWhole(qint64 start, bool untold, QList<Piece>& found);
    // A copy of its lay shows the header there again at its place; in is
    // the frame not whole it was found in (0: none).
    bool repeatsACopy(qint64 h, qint64 in) const;
    // The header's ten bytes stand again whole at other; where a byte may
    // have changed, with the ten before it and one or two bytes different.
    bool samePlace(qint64 h, qint64 other, bool changed) const;
    // Tells the doubted header unless a copy shows it again.
    void settleDoubt(QList<Piece>& found);
    // The first of them that stands at no text's place of another.
    Piece ownHeaderOfRepeated() const;
    void recover(QList<Piece>& found);
    void handOn(qint64 start, QList<Piece>& found, bool othersAreTexts = false);

    // Bytes read so far; the newest is at this position.
    qint64 m_count = 0;
    std::array<quint8, RingSize> m_ring{};
    // A header starts at this position.
    std::array<bool, RingSize> m_header{};
    // Sums of the last 8 and the last 217 bytes.
    int m_sum8 = 0;
    int m_sum217 = 0;
    // The header whose frame is being collected (0: none), and whether it
    // was told.
    qint64 m_collecting = 0;
    bool m_collectingTold = false;
    // Another header may still begin inside its ten bytes: it is told once
    // none can.
    bool m_overtakable = false;
    // It may be a card's text: told only by the rule, never as it passes.
    bool m_mayBeText = false;
    // The frame not whole it was found in (0: none).
    qint64 m_foundIn = 0;
    // The header it overtook, which stands again when a third header past
    // that one's bytes overtakes it in turn (0: none).
    qint64 m_overtaken = 0;
    // A whole frame that holds another card's header and awaits its next
    // copy (0: none), and whether its header was told.
    qint64 m_awaitingCopy = 0;
    bool m_awaitingTold = false;
    // The other card's header in it, and the byte that settles it.
    qint64 m_otherHeader = 0;
    qint64 m_settlesAt = 0;
    // An untold header whose frame was not whole: told unless a copy of
    // its lay shows it again at its place (0: none); the frame not whole
    // it was found in (0: none).
    qint64 m_doubted = 0;
    qint64 m_doubtedIn = 0;
    // Headers from here on start a frame to collect; the ones before stand
    // inside a frame handed on.
    qint64 m_searchFrom = 1;
    // The first byte after the last silence.
    qint64 m_stretchStart = 1;
    // No header has come since the last silence, and the first that comes
    // where the stretch did not start may be a text.
    bool m_firstHeaderToCome = false;
    // A header was told since the last silence, and the first headers
    // since then that a copy showed again at their place, kept whole as
    // the ring moves on.
    static constexpr int RepeatedKept = 8;
    bool m_toldInStretch = false;
    QList<Piece> m_repeated;
    // Frames handed on lately, oldest first.
    QList<Handed> m_handed;
};
