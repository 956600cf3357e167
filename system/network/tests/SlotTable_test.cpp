#include <system/network/SlotTable.h>

#include <system/network/LineSocket.h>
#include <system/network/MainLineMessage.h>
#include <tests/support/DescriptorLimit.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLinks.h>
#include <tests/support/ReadingStation.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int lowDelay(QAbstractSocket& socket)
{
    return socket.socketOption(QAbstractSocket::LowDelayOption).toInt();
}

// Turns of the event loop, with no wait: a listener that tries again at
// once would fail at every one of them.
void turnTheLoop()
{
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Out of descriptors, the system refuses a new link at every try. The
// listener rests instead, for its rest on the line's clock however many
// links go meanwhile (a socket gives its descriptor back only once it is
// deleted, and a crowd's links go many times a second), and the operator
// is told once; after the rest it takes the links that waited as far as
// the freed descriptors allow, and rests again.
TEST(SlotTable, OutOfDescriptorsTheListenerRestsInsteadOfTryingAgain)
{
    LineClock clock;
    clock.setManual(true);
    SlotTable table(SlotTable::Dispatch::Direct);
    table.setLineClock(&clock);
    table.setLoginLinksPerAddress(1);
    ASSERT_TRUE(table.listen(0, QHostAddress(QHostAddress::LocalHost)).ok());
    int failures = 0;
    QObject::connect(&table, &SlotTable::acceptFailed, &table, [&failures] { ++failures; });

    // One link holds the address's slot; the ones that go later wait.
    constexpr int Leaving = 4;
    constexpr int Coming = 8;
    std::vector<int> leaving;
    std::vector<int> coming;
    const auto closeAll = qScopeGuard([&] {
        for (const int fd : leaving)
            ::close(fd);
        for (const int fd : coming)
            ::close(fd);
    });
    for (int i = 0; i <= Leaving; ++i) {
        leaving.push_back(RawLinks::open());
        ASSERT_TRUE(RawLinks::connect(leaving.back(), table.port()));
    }
    ASSERT_TRUE(LineTest::waitUntil([&] { return table.notLoggedIn() == Leaving + 1; }));
    for (int i = 0; i < Coming; ++i) {
        coming.push_back(RawLinks::open());
        ASSERT_GE(coming.back(), 0);
    }

    // What the listener did while the table was full, told once it is
    // given back: a test that fails with no descriptor left cannot say so.
    struct Seen {
        QString step;
        int failures = 0;
        int links = 0;
    };
    std::vector<Seen> seen;
    const auto note = [&](const char* step) { seen.push_back({QString::fromLatin1(step), failures, table.notLoggedIn()}); };
    {
        DescriptorLimit descriptors(64);
        ASSERT_TRUE(descriptors.fill());
        bool connected = true;
        for (const int fd : coming)
            connected = RawLinks::connect(fd, table.port()) && connected;
        if (connected && LineTest::waitUntil([&] { return failures > 0; })) {
            turnTheLoop();
            note("told, and rests");
            // The waiting links go, one by one, while the line's clock stands.
            for (int i = 1; i <= Leaving; ++i) {
                ::shutdown(leaving[size_t(i)], SHUT_RDWR);
                LineTest::waitUntil([&] { return table.notLoggedIn() <= Leaving + 1 - i; });
            }
            turnTheLoop();
            note("links went during the rest");
            clock.advance(SlotTable::AcceptRestMs - 1);
            turnTheLoop();
            note("just before the rest's end");
            // Its rest over, it takes as many as the links that went left
            // room for, and rests again.
            clock.advance(1);
            LineTest::waitUntil([&] { return table.notLoggedIn() == Leaving + 1 && failures == 2; });
            turnTheLoop();
            note("after the rest");
        }
        ASSERT_TRUE(connected);
    }
    const std::vector<Seen> expected{
        {QStringLiteral("told, and rests"), 1, Leaving + 1},
        {QStringLiteral("links went during the rest"), 1, 1},
        {QStringLiteral("just before the rest's end"), 1, 1},
        {QStringLiteral("after the rest"), 2, Leaving + 1},
    };
    ASSERT_EQ(seen.size(), expected.size()) << "the system's refusal never reached the listener";
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].step.toStdString());
        EXPECT_EQ(seen[i].failures, expected[i].failures) << "tries that failed, each told";
        EXPECT_EQ(seen[i].links, expected[i].links) << "links held";
    }
    // With descriptors back, the next rest's end takes the rest of them.
    clock.advance(SlotTable::AcceptRestMs);
    EXPECT_TRUE(LineTest::waitUntil([&] { return table.notLoggedIn() == 1 + Coming; }));
}

// Linux hands a pending link's own network error on from accept(): the
// listener passes over that link and takes the next at once, neither
// resting nor telling the operator. Out of descriptors it rests and tells,
// and takes the link once its rest is over.
TEST(SlotTable, ALinkThatWentWrongWhileItWaitedIsPassedOverAtOnce)
{
    struct Row {
        const char* name;
        int error;
        bool rests;
    };
    const std::vector<Row> rows{
        {"EPROTO", EPROTO, false},           {"ENETDOWN", ENETDOWN, false},
        {"EHOSTUNREACH", EHOSTUNREACH, false}, {"ENONET", ENONET, false},
        {"EOPNOTSUPP", EOPNOTSUPP, false},   {"ETIMEDOUT", ETIMEDOUT, false},
        {"ENOPROTOOPT", ENOPROTOOPT, false}, {"EHOSTDOWN", EHOSTDOWN, false},
        {"ENETUNREACH", ENETUNREACH, false}, {"EPERM", EPERM, false},
        {"ECONNABORTED", ECONNABORTED, false}, {"EINTR", EINTR, false},
        {"EMFILE", EMFILE, true},            {"ENFILE", ENFILE, true},
        {"ENOBUFS", ENOBUFS, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LineClock clock;
        clock.setManual(true);
        SlotTable table(SlotTable::Dispatch::Direct);
        table.setLineClock(&clock);
        int told = 0;
        QObject::connect(&table, &SlotTable::acceptFailed, &table, [&told] { ++told; });
        // The system gives the error once, then the link.
        bool given = false;
        table.setAcceptCall([&](int listener) {
            if (!std::exchange(given, true)) {
                errno = row.error;
                return -1;
            }
            return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        });
        ASSERT_TRUE(table.listen(0, QHostAddress(QHostAddress::LocalHost)).ok());
        QTcpSocket station;
        station.connectToHost(QStringLiteral("127.0.0.1"), table.port());
        ASSERT_TRUE(LineTest::waitUntil([&] { return given; }));
        turnTheLoop();
        EXPECT_EQ(table.notLoggedIn(), row.rests ? 0 : 1) << "the link taken at once";
        EXPECT_EQ(told, row.rests ? 1 : 0) << "the operator told";
        clock.advance(SlotTable::AcceptRestMs);
        EXPECT_TRUE(LineTest::waitUntil([&] { return table.notLoggedIn() == 1; })) << "the link taken in the end";
        EXPECT_EQ(told, row.rests ? 1 : 0);
    }
}

// Short messages must leave at once at both ends, on every connection a
// socket makes, not only its first.
TEST(SlotTable, BothEndsOfEveryLinkSendWithoutDelay)
{
    SlotTable table(SlotTable::Dispatch::Direct);
    ASSERT_TRUE(table.listen(0).ok());

    QTcpSocket station;
    MainLine::setLowDelayOnConnect(&station);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        station.connectToHost(QStringLiteral("127.0.0.1"), table.port());
        ASSERT_TRUE(LineTest::waitUntil([&] {
            return station.state() == QAbstractSocket::ConnectedState && table.isOccupied(1);
        }));
        EXPECT_EQ(lowDelay(station), 1);
        ASSERT_NE(table.slot(1).socket, nullptr);
        EXPECT_EQ(lowDelay(*table.slot(1).socket), 1);

        station.disconnectFromHost();
        ASSERT_TRUE(LineTest::waitUntil([&] {
            return station.state() == QAbstractSocket::UnconnectedState && !table.isOccupied(1);
        }));
    }
}

// The station a table sends much to reads slowly at first; while the table
// is busy with another station's long batch, without a turn of the event
// loop, what the first has read makes room for what still waits for it.
TEST(SlotTable, WhatWaitsForAStationGoesOutBetweenTheMessagesOfAnother)
{
    SlotTable table(SlotTable::Dispatch::Queued);
    ASSERT_TRUE(table.listen(0).ok());
    ReadingStation reader(table.port(), QString(), true);
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(LineTest::waitUntil([&] { return table.isOccupied(1); }));
    QTcpSocket talker;
    talker.connectToHost(QStringLiteral("127.0.0.1"), table.port());
    ASSERT_TRUE(LineTest::waitUntil([&] { return table.isOccupied(2); }));

    // More than the system holds for a station that does not read.
    const QByteArray frame = MainLine::encodeFrame(QStringLiteral("Bulk:") + QString(512 * 1024, u'x'));
    qint64 sent = 0;
    for (int i = 0; i < 32; ++i) {
        table.send(1, frame);
        sent += frame.size();
    }
    ASSERT_GT(table.unreadBytes(1), 0);
    reader.letGo();

    // Each message of the batch waits until the reader has read what the
    // system took for it so far.
    int messages = 0;
    bool stalled = false;
    qint64 unreadAtLast = -1;
    constexpr int Batch = 200;
    QObject::connect(&table, &SlotTable::messageArrived, &table, [&](qint32, const QString&, const QString&) {
        if (!stalled && !reader.waitForBytes(sent - table.unreadBytes(1)))
            stalled = true;
        if (++messages == Batch)
            unreadAtLast = table.unreadBytes(1);
    });
    QStringList batch;
    for (int i = 0; i < Batch; ++i)
        batch << QStringLiteral("Note:%1").arg(i);
    talker.write(MainLine::encodeFrame(batch.join(u'|')));
    ASSERT_TRUE(LineTest::waitUntil([&] { return messages == Batch; }));
    EXPECT_FALSE(stalled);
    EXPECT_EQ(unreadAtLast, 0);
    ASSERT_TRUE(reader.waitForBytes(sent));
    EXPECT_FALSE(reader.closed());
}

// Frames sent to a station one after another go to its socket together at
// the write-out, a piece of at most 64 KiB a write, not a write a frame. The
// socket tells each write the system took and its size; each burst is small
// enough for the system to take whole while the station reads.
TEST(SlotTable, ABurstGoesToTheSocketInFewWritesOfAPieceEach)
{
    struct Burst {
        const char* name;
        int frames;
        int characters; // of each frame's filler
    };
    const Burst bursts[] = {
        {"many short frames", 3000, 16},
        {"frames a little short of a piece", 6, 30000},
        {"one frame of several pieces", 1, 150000},
    };
    constexpr qint64 Piece = 64 * 1024;

    SlotTable table(SlotTable::Dispatch::Direct);
    ASSERT_TRUE(table.listen(0).ok());
    ReadingStation reader(table.port());
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(LineTest::waitUntil([&] { return table.isOccupied(1); }));
    QList<qint64> writes;
    QObject::connect(table.slot(1).socket, &QTcpSocket::bytesWritten, &table,
                     [&](qint64 bytes) { writes << bytes; });

    QStringList expected;
    qint64 total = 0;
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.name);
        QList<QByteArray> frames;
        qint64 bytes = 0;
        for (int i = 0; i < burst.frames; ++i) {
            const QString text = QStringLiteral("Note:%1,%2,").arg(burst.name).arg(i) + QString(burst.characters, u'x');
            expected << text;
            frames << MainLine::encodeFrame(text);
            bytes += frames.back().size();
        }
        writes.clear();
        for (const QByteArray& frame : frames)
            table.send(1, frame);
        table.writeOutAll();
        EXPECT_EQ(std::accumulate(writes.begin(), writes.end(), qint64(0)), bytes)
            << "every byte taken at the write-out";
        EXPECT_EQ(writes.size(), (bytes + Piece - 1) / Piece);
        EXPECT_LE(*std::max_element(writes.begin(), writes.end()), Piece);
        total += bytes;
        ASSERT_TRUE(reader.waitForBytes(total));
    }
    EXPECT_EQ(reader.bytes(), total);
    EXPECT_TRUE(reader.messages(QStringLiteral("Note:")) == expected) << "every frame, whole and in order";
    EXPECT_FALSE(reader.closed());
}

} // namespace
