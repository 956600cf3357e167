#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

// What is on its way to one station, in order, not yet handed to its
// socket. A frame sent to many stations is one shared buffer that each
// queue reads from at its own offset; the socket is handed a piece at a
// time, and only while the system takes what it was handed before, so what
// a station has left unread is known exactly. A station's own join is
// queued apart from the limit: a station gets its event whatever its size.
class SendQueue {
public:
    // What the socket is handed at a time: frames that wait go together,
    // one write for many small frames, a large frame in pieces.
    static constexpr qsizetype WriteChunk = 64 * 1024;

    // A frame on its way: a buffer shared with every other queue it goes
    // to, or a text whose code units are the bytes, and how far this queue
    // has got through it.
    struct Frame {
        QByteArray bytes;
        QString text;
        qsizetype offset = 0;
        bool join = false;

        qsizetype size() const;
        const char* data() const;
    };

    void push(Frame frame);
    bool isEmpty() const { return m_frames.empty(); }
    // Bytes of the frames not yet handed to the socket, join or not.
    qint64 unhandedBytes() const { return m_unhanded; }
    // Bytes not yet handed that count toward a station's limit: all but
    // those of its own join.
    qint64 heldBytes() const { return m_held; }
    // The piece last handed belongs to the join; the socket's bytes then
    // are not the station's to answer for.
    bool handedJoin() const { return m_handedJoin; }

    // The next piece from the head: frames of one kind (join or not), at
    // most WriteChunk bytes; its size, 0 if none. A piece that lies within
    // one frame points into it; one gathered from several is copied to
    // scratch, which may serve every queue of a listener.
    qsizetype nextPiece(QByteArray& scratch, const char** data) const;
    // The socket took size bytes of the piece: they leave the queue.
    void consume(qsizetype size);
    void clear();

private:
    std::deque<Frame> m_frames;
    qint64 m_unhanded = 0;
    qint64 m_held = 0;
    bool m_handedJoin = false;
};
