#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The SPORTident read-out station's older byte protocol without the port:
// frames run from an STX through a closing ETX, and a DLE makes the byte
// after it data whatever its value. Inside a frame the station escapes every
// byte below 0x20, so a bare STX is always the start of a frame: one that
// comes before the ETX means the frame before it was cut (the station lost
// its power mid-answer, or its cable was pulled behind an adapter that kept
// the port open), and the new frame starts there. Bytes go in as they
// arrive; frames come out, and the rest waits for more bytes. Bytes in front
// of the first STX belong to no frame the station sends (the tail of a frame
// cut by a lost line) and are passed over.
class SportIdentFramer {
public:
    static constexpr char Stx = 0x02;
    static constexpr char Etx = 0x03;
    static constexpr char Ack = 0x06;
    static constexpr char Dle = 0x10;

    struct Frame {
        QByteArray bytes;
        // A bare STX came before the ETX: the bytes are the frame's first
        // part, without an ETX, and the rest will never come.
        bool cut = false;
    };

    void append(const QByteArray& bytes) { m_buffer += bytes; }
    // Whatever frame was coming ends: its first half would otherwise be
    // joined to the next frame the station sends. A lost line, and every
    // opening and closing of the port, clears it.
    void clear() { m_buffer.clear(); }
    // The next frame, cut from the waiting bytes from their first STX on;
    // none when no frame has ended yet. A whole frame ends at the first ETX
    // after the STX that no DLE escapes (an escaped 0x10 right before it is
    // data, and the ETX after that still closes the frame). A frame cut short
    // ends before the bare STX that starts the next (an STX alone, when the
    // cut came right after it).
    std::optional<Frame> takeFrame();
    const QByteArray& waiting() const { return m_buffer; }

    // Two upper-case hexadecimal digits a byte: the form frames are compared
    // and logged in.
    static QString toHex(const QByteArray& bytes);
    // The bytes of such a text; empty, with ok false, when the text is not
    // whole pairs of hexadecimal digits.
    static QByteArray fromHex(const QString& text, bool* ok);
    // The frame with its escapes taken out: a DLE before a byte below 0x20
    // goes and that byte is kept as data (10 10 leaves one 0x10); a DLE before
    // any other byte is no escape and both bytes stay.
    static QByteArray unescape(const QByteArray& frame);

private:
    QByteArray m_buffer;
};
