#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>

// Finds the headers and the whole frames in the byte stream of an Emit 250
// reading unit; every reader of such a unit cuts its bytes here and keeps
// only its own rule for which frames it takes.
//
// A header is looked for only in bytes that came after the last header or
// frame: bytes of an earlier frame never help to make one. While a frame is
// being collected its bytes are not searched for headers, so a punch or a
// text that happens to look like a header does not count. When a collected
// frame fails its sum its header was a false one: the bytes after that
// header's first byte are searched again, so a real header among them is
// still found and its frame still collected.
class Ecard250Framer {
public:
    static constexpr int FrameSize = 217;
    static constexpr int HeaderSize = 10;
    // The unit's line coding: every byte is sent XOR this.
    static constexpr quint8 LineCode = 0xDF;

    struct Piece {
        enum Kind {
            // The first ten bytes of a frame: 0xFF 0xFF, then eight bytes
            // that sum to 0 modulo 256.
            Header,
            // A whole frame whose 217 bytes sum to 0 modulo 256.
            Frame,
        };
        Kind kind = Header;
        qint32 cardNumber = 0;
        // Line-decoded, byte 1 at index 0: the ten header bytes or the
        // whole frame.
        QByteArray bytes;
    };

    // One byte as it came from the line; only its low 8 bits count. What it
    // completes is appended to found, oldest first. A byte may complete a
    // frame and, when the frame fails its sum, also a header searched again.
    void Read(int lineByte, QList<Piece>& found);
    QList<Piece> Read(QByteArrayView received);

    // The card number of decoded frame or header bytes (byte 1 at index 0).
    static qint32 cardNumberOf(QByteArrayView decoded);

private:
    void handle(quint8 b, QList<Piece>& found);

    // The bytes since the last header or frame, oldest first, as far as the
    // last ten.
    std::array<quint8, HeaderSize> m_window{};
    int m_windowFill = 0;
    QByteArray m_frame = QByteArray(FrameSize, '\0');
    int m_fill = 0;
    bool m_collecting = false;
    int m_sum = 0;
};
