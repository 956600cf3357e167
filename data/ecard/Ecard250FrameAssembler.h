#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>

// Cuts the byte stream of an Emit 250 reading unit into the card frames it
// hands on. The unit sends a card's 217-byte frame again and again while the
// card lies on it: a frame is taken when a good copy equals the copy before
// it, and the same contents are not taken again until another card was taken
// in between. Bytes may arrive in any chunks; only their order counts.
//
// The state is never reset: a reader keeps one assembler for as long as it
// lives, across closing and reopening its port, so a frame cut by a stop is
// completed by the bytes after the restart (and then usually fails its sum),
// and the ten-byte header ring keeps its old bytes after a header was found.
class Ecard250FrameAssembler {
public:
    static constexpr int FrameSize = 217;
    static constexpr int HeaderSize = 10;
    // The unit's line coding: every byte is sent XOR this.
    static constexpr quint8 LineCode = 0xDF;

    // The bytes as they came from the line; returns the frames taken among
    // them (line-decoded, byte 1 at index 0), oldest first.
    QList<QByteArray> Feed(QByteArrayView received);

private:
    void handle(quint8 b, QList<QByteArray>& taken);
    void offer(QList<QByteArray>& taken);

    std::array<quint8, HeaderSize> m_window{};
    // Position (1-10) of the newest byte of the ring; 0 right after a header.
    int m_windowIndex = 0;
    QByteArray m_frame = QByteArray(FrameSize, '\0');
    int m_fill = 0;
    bool m_collecting = false;
    int m_sum = 0;
    QByteArray m_lastTaken = QByteArray(FrameSize, '\0');
    QByteArray m_previous = QByteArray(FrameSize, '\0');
};
