#include <system/network/SendQueue.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A frame as the test made it, byte by byte, with whether it is the join's.
struct Made {
    QByteArray bytes;
    bool join = false;
};

SendQueue::Frame frameOf(const Made& made, bool asText)
{
    if (!asText)
        return SendQueue::Frame{made.bytes, QString(), 0, made.join};
    // A text frame's bytes are its code units as they lie in memory.
    QString text(made.bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), made.bytes.constData(), size_t(made.bytes.size()));
    return SendQueue::Frame{QByteArray(), text, 0, made.join};
}

// Hands the queue's pieces to a socket that takes each whole, as the slot
// table does, and keeps what it was handed.
QList<QByteArray> drain(SendQueue& queue, int pieces = -1)
{
    QByteArray scratch;
    QList<QByteArray> handed;
    while (!queue.isEmpty() && pieces-- != 0) {
        const char* data = nullptr;
        const qsizetype size = queue.nextPiece(scratch, &data);
        handed << QByteArray(data, size);
        queue.consume(size);
    }
    return handed;
}

TEST(SendQueue, PiecesAreWholeChunksOfOneKindInOrder)
{
    constexpr qsizetype Chunk = SendQueue::WriteChunk;
    struct Row {
        const char* name;
        QList<qsizetype> sizes;  // of the frames, in bytes
        QList<bool> joins;
        QList<qsizetype> pieces; // what the socket is handed, in order
    } const rows[] = {
        {"small frames go together", {10, 20, 30}, {false, false, false}, {60}},
        {"a large frame in chunks", {Chunk * 2 + 6}, {false}, {Chunk, Chunk, 6}},
        {"small frames fill a chunk and the rest follows", {Chunk - 4, 10}, {false, false}, {Chunk, 6}},
        {"the join never shares a piece with what follows", {40, 40, 40}, {true, true, false}, {80, 40}},
        {"nor what came before the join", {40, 40}, {false, true}, {40, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SendQueue queue;
        QByteArray all;
        qint64 held = 0;
        for (qsizetype i = 0; i < row.sizes.size(); ++i) {
            const QByteArray bytes(row.sizes[i], char('a' + i));
            all += bytes;
            if (!row.joins[i])
                held += bytes.size();
            queue.push(SendQueue::Frame{bytes, QString(), 0, row.joins[i]});
        }
        EXPECT_EQ(queue.unhandedBytes(), all.size());
        EXPECT_EQ(queue.heldBytes(), held);
        const QList<QByteArray> handed = drain(queue);
        QList<qsizetype> sizes;
        for (const QByteArray& piece : handed)
            sizes << piece.size();
        EXPECT_EQ(sizes, row.pieces);
        EXPECT_EQ(handed.join(), all);
        EXPECT_EQ(queue.unhandedBytes(), 0);
        EXPECT_EQ(queue.heldBytes(), 0);
    }
}

// Random frames of bytes or text, joins among them, drained a few pieces at
// a time between pushes: the bytes handed are the frames' bytes in order,
// no piece is larger than a chunk or mixes the join with the rest, and what
// the queue counts as held is what the test counts of the frames' non-join
// bytes not yet handed.
TEST(SendQueue, RandomFramesLeaveWholeAndInOrder)
{
    QRandomGenerator random(64);
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        SendQueue queue;
        QByteArray expected;
        std::vector<bool> joinByte; // whether each expected byte is the join's
        QByteArray handed;
        for (int step = 0; step < 30; ++step) {
            const qsizetype size = 2 * qsizetype(random.bounded(random.bounded(4) == 0 ? 100000 : 200));
            Made made{QByteArray(size, Qt::Uninitialized), random.bounded(3) == 0};
            const quint32 seed = random.generate();
            for (qsizetype i = 0; i < size; ++i)
                made.bytes[i] = char(seed + quint32(i) * 131u);
            expected += made.bytes;
            joinByte.insert(joinByte.end(), size_t(size), made.join);
            queue.push(frameOf(made, random.bounded(2) == 0));

            const QList<QByteArray> pieces = drain(queue, int(random.bounded(3)));
            for (const QByteArray& piece : pieces) {
                ASSERT_LE(piece.size(), SendQueue::WriteChunk);
                ASSERT_GT(piece.size(), 0);
                const auto from = joinByte.begin() + handed.size();
                EXPECT_TRUE(std::all_of(from, from + piece.size(), [&](bool join) { return join == *from; }))
                    << "a piece mixes the join with the rest";
                handed += piece;
            }
            if (!pieces.isEmpty()) {
                EXPECT_EQ(queue.handedJoin(), joinByte[size_t(handed.size() - 1)]) << "the last piece's kind";
            }
            const qint64 held = std::count(joinByte.begin() + handed.size(), joinByte.end(), false);
            EXPECT_EQ(queue.heldBytes(), held);
            EXPECT_EQ(queue.unhandedBytes(), expected.size() - handed.size());
        }
        handed += drain(queue).join();
        EXPECT_TRUE(handed == expected);
    }
}

} // namespace
