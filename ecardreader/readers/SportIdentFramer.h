#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The SPORTident read-out station's older byte protocol without the port:
// frames run from an STX through a closing ETX, and a DLE makes the byte
// after it data whatever its value. Bytes go in as they arrive; whole frames
// come out, and the rest waits for more bytes. Bytes in front of the first
// STX belong to no frame the station sends (the tail of a frame cut by a
// lost line) and are passed over.
class SportIdentFramer {
public:
    static constexpr char Stx = 0x02;
    static constexpr char Etx = 0x03;
    static constexpr char Ack = 0x06;
    static constexpr char Dle = 0x10;

    void append(const QByteArray& bytes) { m_buffer += bytes; }
    // A lost line ends whatever frame was coming: its first half would
    // otherwise swallow the next frame the station sends.
    void clear() { m_buffer.clear(); }
    // The next whole frame, cut from the waiting bytes from their first STX
    // on; empty when none has ended yet. The closing ETX is the first one
    // after the STX that no DLE escapes: an escaped 0x10 right before it is
    // data, and the ETX after that still closes the frame.
    QByteArray takeFrame();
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
