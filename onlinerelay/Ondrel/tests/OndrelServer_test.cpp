#include "OndrelWorld.h"

#include <tests/support/DescriptorLimit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/RawLinks.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>

#include <cerrno>

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class OndrelServerLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.server().Start(0);
        ASSERT_TRUE(world.server().isListening());
    }

    std::unique_ptr<RawLineClient> client()
    {
        auto c = std::make_unique<RawLineClient>();
        EXPECT_TRUE(c->connectTo(world.server().serverPort()));
        return c;
    }
    std::unique_ptr<RawLineClient> connected()
    {
        auto c = client();
        c->send(QStringLiteral("Connect:"));
        EXPECT_TRUE(c->waitForMessage(QStringLiteral("InitData:")));
        return c;
    }
    // Waits until the log holds a line that starts with text.
    bool waitForLog(const QString& text)
    {
        return waitUntil([&] {
            for (const QString& line : world.logTexts())
                if (line.startsWith(text))
                    return true;
            return false;
        });
    }
    QStringList received() const
    {
        QStringList out;
        for (const QString& line : world.logTexts())
            if (line.startsWith(QStringLiteral("クライアントからデータ受信,")))
                out << line.mid(14);
        return out;
    }

    OndrelWorld world;
};

TEST_F(OndrelServerLine, ConnectGivesTheServerNameThenTheDaysReads)
{
    auto first = client();
    first->send(QStringLiteral("Connect:"));
    ASSERT_TRUE(first->waitForMessages(2));
    EXPECT_EQ(first->messages(), (QStringList{"ServerName:relay-ＰＣ1", "InitData:"}))
        << "ASCII capitals go small, full-width ones stay";

    world.server().RecordRead(1, 987);
    world.server().RecordRead(2, 654);
    ASSERT_TRUE(first->waitForMessages(4));
    auto second = client();
    second->send(QStringLiteral("Connect:"));
    ASSERT_TRUE(second->waitForMessages(2));
    EXPECT_EQ(second->messages().at(1), QStringLiteral("InitData:10:42:07,987;10:42:07,654;"));
    EXPECT_EQ(first->messagesFrom(2), (QStringList{"NewData:10:42:07,987", "NewData:10:42:07,654"}));
    EXPECT_EQ(world.server().ClientCount(), 2);
    EXPECT_EQ(world.server().WinSockCount(), 2);
}

// The server's end of the framing: whatever way a client's bytes are cut,
// every whole message is handled once, in order.
TEST_F(OndrelServerLine, HandlesEveryWholeMessageHoweverTheBytesAreCut)
{
    auto b = [](const QString& text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    };
    const QByteArray link = b(QStringLiteral("Link:|"));
    struct Row {
        const char* name;
        QList<QByteArray> chunks;
        QStringList handled;
    };
    const Row rows[] = {
        {"one message", {b("Link:|")}, {"Link:"}},
        {"two in one chunk", {b("Link:|RequestData:1;x|")}, {"Link:", "RequestData:1;x"}},
        {"split across chunks", {b("Requ"), b("estData:2|")}, {"RequestData:2"}},
        {"an odd-byte split", {link.left(5), link.mid(5)}, {"Link:"}},
        {"a value with : and ;", {b("X:a:b;c|")}, {"X:a:b;c"}},
        {"a piece without : is skipped", {b("junk|Link:|")}, {"Link:"}},
        {"trimming and empty pieces", {b("  Link:  || |")}, {"Link:"}},
        {"no | yet", {b("Link:")}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto c = client();
        const qsizetype before = received().size();
        for (const QByteArray& chunk : row.chunks) {
            c->sendBytes(chunk);
            settle();
        }
        c->send(QStringLiteral("|End:"));
        ASSERT_TRUE(waitUntil([&] {
            const QStringList all = received();
            return all.size() > before && all.last() == QStringLiteral("End:");
        }));
        QStringList got = received().mid(before);
        got.removeLast();
        if (QLatin1String(row.name) == QLatin1String("no | yet"))
            EXPECT_EQ(got, QStringList{"Link:"}) << "held until the next |";
        else
            EXPECT_EQ(got, row.handled);
        c->close();
    }
}

TEST_F(OndrelServerLine, NewDataGoesOnlyToConnectedSlots)
{
    auto a = connected();
    auto silent = client();
    auto c = connected();
    world.server().RecordRead(1, 31);
    ASSERT_TRUE(a->waitForMessage(QStringLiteral("NewData:")));
    ASSERT_TRUE(c->waitForMessage(QStringLiteral("NewData:")));
    settle();
    EXPECT_TRUE(silent->messages().isEmpty());
    EXPECT_EQ(a->messages().last(), QStringLiteral("NewData:10:42:07,31"));
    EXPECT_EQ(world.logTexts().filter(QStringLiteral("クライアントへデータ送信,NewData")),
              QStringList{"クライアントへデータ送信,NewData:10:42:07,31|"})
        << "one log line for a broadcast";
}

TEST_F(OndrelServerLine, TenClientsAtMostAndAdmissionNeverDropsAnOpenSlot)
{
    // Two clients accepted together, neither has said Connect yet: the
    // second must not take the first one's slot.
    auto first = client();
    auto second = client();
    ASSERT_TRUE(waitUntil([&] { return world.server().WinSockCount() == 2; }));
    first->send(QStringLiteral("Connect:"));
    second->send(QStringLiteral("Connect:"));
    ASSERT_TRUE(first->waitForMessage(QStringLiteral("InitData:")));
    ASSERT_TRUE(second->waitForMessage(QStringLiteral("InitData:")));

    std::vector<std::unique_ptr<RawLineClient>> others;
    for (int i = 0; i < 8; ++i)
        others.push_back(connected());
    EXPECT_EQ(world.server().ClientCount(), 10);
    auto eleventh = client();
    EXPECT_TRUE(eleventh->waitForClose()) << "the eleventh is refused";
    EXPECT_FALSE(first->closed());

    // A slot freed by its client's close is taken by the next one.
    others.back()->close();
    ASSERT_TRUE(waitUntil([&] { return world.server().ClientCount() == 9; }));
    auto late = connected();
    EXPECT_EQ(world.server().ClientCount(), 10);
    EXPECT_EQ(world.server().WinSockCount(), 10);
}

// Out of descriptors the system refuses the relay server a client's link;
// the server rests on its clock and then takes the client, rather than
// never listen again.
TEST_F(OndrelServerLine, AClientRefusedForWantOfDescriptorsIsTakenAfterARest)
{
    const int late = RawLinks::open();
    ASSERT_GE(late, 0);
    {
        DescriptorLimit descriptors(64);
        ASSERT_TRUE(descriptors.fill());
        ASSERT_TRUE(RawLinks::connect(late, world.server().serverPort()));
        settle();
    }
    settle();
    EXPECT_EQ(world.server().WinSockCount(), 0) << "it rests";
    world.clock.advance(LinkListener::RestMs);
    const QByteArray hello = RawLineClient::encode(QStringLiteral("Connect:"));
    ASSERT_TRUE(RawLinks::send(late, hello));
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&] {
        answer += RawLinks::receive(late);
        return answer.contains(RawLineClient::encode(QStringLiteral("InitData:")));
    }));
    ::close(late);
}

TEST_F(OndrelServerLine, SilenceBeyondFiveMinutesClosesASlot)
{
    auto talker = connected();
    auto quiet = connected();
    auto neverConnected = client();
    ASSERT_TRUE(waitUntil([&] { return world.server().WinSockCount() == 3; }));
    for (int i = 0; i < 3; ++i) {
        world.clock.advance(4 * 60 * 1000);
        talker->send(QStringLiteral("Link:"));
        const qsizetype count = received().size();
        ASSERT_TRUE(waitUntil([&] { return received().size() > count; }));
        world.server().CheckIdle();
        if (i == 0) {
            settle();
            EXPECT_FALSE(quiet->closed()) << "four minutes are not too long";
            EXPECT_FALSE(neverConnected->closed());
        }
    }
    EXPECT_TRUE(quiet->waitForClose());
    EXPECT_TRUE(neverConnected->waitForClose()) << "a socket that never said Connect does not hold its slot";
    settle();
    EXPECT_FALSE(talker->closed()) << "Link keeps a client";
    EXPECT_EQ(world.server().ClientCount(), 1);

    // Exactly five minutes is not yet too long.
    world.clock.advance(5 * 60 * 1000);
    world.server().CheckIdle();
    settle();
    EXPECT_FALSE(talker->closed());
    world.clock.advance(1);
    world.server().CheckIdle();
    EXPECT_TRUE(talker->waitForClose());
    EXPECT_EQ(world.logTexts().filter(QStringLiteral("クライアント通信切断")).size(), 3);
}

TEST_F(OndrelServerLine, BatteryInfoAnswersTheAsker)
{
    struct Row {
        const char* name;
        SystemBattery::State state;
        QString text;
    };
    const Row rows[] = {
        {"no battery", {SystemBattery::NoSystemBattery, 0, -1}, ""},
        {"hours known", {SystemBattery::Present, 85, 9000}, "85% (2.5h)"},
        {"time unknown", {SystemBattery::Present, 85, -1}, "85% "},
        {"under an hour", {SystemBattery::Present, 85, 1800}, "85% (.5h)"},
        {"rounded to a tenth", {SystemBattery::Charging, 100, 36 * 3600 + 179}, "100% (36.0h)"},
    };
    auto asker = connected();
    auto other = connected();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.battery = row.state;
        const qsizetype from = asker->messages().size();
        asker->send(QStringLiteral("RequestBatteryInfo:"));
        ASSERT_TRUE(asker->waitForMessage(QStringLiteral("BatteryInfo:"), from));
        EXPECT_EQ(asker->messages().last(), QStringLiteral("BatteryInfo:") + row.text);
    }
    settle();
    EXPECT_EQ(other->messages().size(), 2);
}

TEST_F(OndrelServerLine, ClientTextsReachTheLogWithoutControlCharacters)
{
    auto c = client();
    c->send(QStringLiteral("Connect:x\r\n2026/05/17 10:42:07,ユニット１受信,1\tz"));
    ASSERT_TRUE(c->waitForMessage(QStringLiteral("InitData:")));
    const QStringList texts = world.logTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("クライアントからデータ受信,Connect:x2026/05/17 10:42:07,ユニット１受信,1z")))
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("ユニット１受信")).size() == 1);
}

// Records without clients: what is recorded, kept and reloaded.
class OndrelServerRecords : public ::testing::Test {
protected:
    OndrelWorld world;
};

TEST_F(OndrelServerRecords, OneRecordPerCardChange)
{
    struct Read {
        int unit;
        qint32 card;
    };
    struct Row {
        const char* name;
        std::vector<Read> reads;
        QStringList cards;
    };
    const Row rows[] = {
        {"same card on unit 1 then unit 2", {{1, 5}, {2, 5}}, {"5"}},
        {"A, B, A", {{1, 5}, {1, 6}, {1, 5}}, {"5", "6", "5"}},
        {"A on both, then B, then A on unit 2", {{1, 5}, {2, 5}, {2, 6}, {2, 5}}, {"5", "6", "5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OndrelWorld w;
        w.server().Start(0);
        for (const Read& read : row.reads)
            w.server().RecordRead(read.unit, read.card);
        QStringList cards;
        for (const QString& record : w.server().DayList())
            cards << record.section(u',', 1);
        EXPECT_EQ(cards, row.cards);
        EXPECT_EQ(w.lines(w.dayFile()).size(), row.cards.size());
        EXPECT_EQ(w.logTexts().filter(QRegularExpression("^ユニット[１２]受信,")).size(), row.cards.size());
    }
}

TEST_F(OndrelServerRecords, RestartReloadsTodaysFileInOrder)
{
    world.writeFile(world.dayFile(), "09:00:00,7\r\n\r\n  09:01:00,8  \n09:02:00,7\r\n");
    world.writeFile(QStringLiteral("20260516.dat"), "08:00:00,1\r\n");
    world.server().Start(0);
    EXPECT_EQ(world.server().DayList(), (QStringList{"09:00:00,7", "09:01:00,8", "09:02:00,7"}));
    EXPECT_EQ(world.server().InitialData(), QStringLiteral("09:00:00,7;09:01:00,8;09:02:00,7;"));
    world.server().RecordRead(1, 7);
    EXPECT_EQ(world.server().DayList().size(), 4) << "the first read after a restart is recorded";
    EXPECT_EQ(world.lines(world.dayFile()).last(), QStringLiteral("10:42:07,7"));
    const QStringList log = world.logTexts();
    EXPECT_EQ(log.mid(0, 4), (QStringList{QString(50, u'-'), "起動", "サーバを開始しました", "バックアップファイル読み込み"}));
    EXPECT_EQ(world.lines(world.logFile()).first().left(20), QStringLiteral("2026/05/17 10:42:07,"));
}

TEST_F(OndrelServerRecords, ReadsAfterMidnightGoToTheNewDaysFile)
{
    world.now = QDateTime(QDate(2026, 5, 17), QTime(23, 59, 59));
    world.server().Start(0);
    world.server().RecordRead(1, 11);
    world.now = QDateTime(QDate(2026, 5, 18), QTime(0, 0, 1));
    world.server().RecordRead(1, 12);
    EXPECT_EQ(world.lines(QStringLiteral("20260517.dat")), QStringList{"23:59:59,11"});
    EXPECT_EQ(world.lines(QStringLiteral("20260518.dat")), QStringList{"00:00:01,12"});
    EXPECT_EQ(world.server().DayList(), (QStringList{"23:59:59,11", "00:00:01,12"}));
    EXPECT_TRUE(world.lines(QStringLiteral("20260518.log")).last().endsWith(QStringLiteral("NewData:00:00:01,12|")));
}

TEST_F(OndrelServerRecords, FailuresAreShownAndTheReadIsStillServed)
{
    // A folder where the day file should be: the line cannot be written.
    ASSERT_TRUE(QDir(world.folder.path()).mkdir(world.dayFile()));
    // Another program holds the port.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    world.server().Start(holder.serverPort());
    EXPECT_FALSE(world.server().isListening());
    ASSERT_EQ(world.failures.size(), 2);
    EXPECT_TRUE(world.failures.first().startsWith(QStringLiteral("サーバを開始できません（ポート%1）").arg(holder.serverPort())));
    EXPECT_TRUE(world.failures.last().startsWith(QStringLiteral("読み取りデータのファイルを読み込めません：")))
        << "a day file that is there but cannot be read";

    world.server().RecordRead(1, 44);
    EXPECT_EQ(world.server().DayList(), QStringList{"10:42:07,44"}) << "the read is kept in spite of the disk";
    ASSERT_EQ(world.failures.size(), 3);
    EXPECT_TRUE(world.failures.last().startsWith(QStringLiteral("読み取りデータをファイルに書き込めません：")));
    EXPECT_TRUE(world.logTexts().last().startsWith(QStringLiteral("クライアントへデータ送信,NewData:10:42:07,44")));
    EXPECT_FALSE(world.logTexts().filter(QStringLiteral("読み取りデータをファイルに書き込めません")).isEmpty());

    // And the log itself.
    QDir(world.folder.path()).rename(world.logFile(), QStringLiteral("moved.log"));
    ASSERT_TRUE(QDir(world.folder.path()).mkdir(world.logFile()));
    world.failures.clear();
    world.server().AddLog(QStringLiteral("x"));
    ASSERT_EQ(world.failures.size(), 1);
    EXPECT_TRUE(world.failures.first().startsWith(QStringLiteral("ログファイルに書き込めません：")));
}

// The disk fills up while a read is written: the part that got in is taken
// back, so the file keeps whole lines, the read that follows once there is
// room again is a line of its own, and a restart serves exactly the reads
// that were written. The operator is told in words, with the file's name.
TEST_F(OndrelServerRecords, AFullDiskLeavesTheDayFileWholeAndSaysWhy)
{
    world.server().Start(0);
    world.server().RecordRead(1, 100072);
    QByteArray before = TestFiles::readBytes(world.path(world.dayFile()));
    ASSERT_EQ(before, QByteArray("10:42:07,100072\r\n"));
    struct Row {
        const char* name;
        std::function<void()> fail; // makes the next write of a read fail
        QString reason;
    } const rows[] = {
        // The write that crosses the size limit gets 6 bytes in, then fails.
        {"a short write, then no room", [&] { TestFiles::FullDisk disk(before.size() + 6);
                                              world.server().RecordRead(1, 335103); },
         QStringLiteral("ファイルが大きくなりすぎました。")},
        {"no room on the disk", [&] {
             int calls = 0;
             world.server().files().setWriter([&calls](int fd, const void* data, size_t size, off_t at) -> ssize_t {
                 // Only the day file's writes meet the full disk.
                 const bool dayFile = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget().endsWith(
                     QStringLiteral(".dat"));
                 if (dayFile && ++calls == 1) // half of it lands, then the disk is full
                     return ::pwrite(fd, data, size / 2, at);
                 if (dayFile && calls == 2) {
                     errno = ENOSPC;
                     return -1;
                 }
                 return ::pwrite(fd, data, size, at);
             });
             world.server().RecordRead(1, 335104);
             world.server().files().setWriter({});
         },
         QStringLiteral("ディスクの空き領域が足りません。")},
    };
    QStringList served{"10:42:07,100072"};
    qint32 card = 200001;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.failures.clear();
        row.fail();
        served << world.server().DayList().last(); // still served to the clients of this run
        EXPECT_EQ(TestFiles::readBytes(world.path(world.dayFile())), before) << "nothing of the failed read is left";
        const QStringList failures = world.failures.filter(QStringLiteral("読み取りデータ"));
        ASSERT_EQ(failures.size(), 1) << world.failures.join(u'\n').toStdString();
        const QString& failure = failures.first();
        EXPECT_TRUE(failure.startsWith(QStringLiteral("読み取りデータをファイルに書き込めません："))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(world.path(world.dayFile()))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(row.reason)) << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("Unknown error"))) << failure.toStdString();

        world.server().RecordRead(1, card);
        served << world.server().DayList().last();
        EXPECT_EQ(world.lines(world.dayFile()).last(), QStringLiteral("10:42:07,%1").arg(card));
        ++card;
        before = TestFiles::readBytes(world.path(world.dayFile()));
    }
    QStringList written;
    for (const QString& record : served)
        if (!record.endsWith(QStringLiteral(",335103")) && !record.endsWith(QStringLiteral(",335104")))
            written << record;
    EXPECT_EQ(world.lines(world.dayFile()), written);

    OndrelServer restarted(world.folder.path(), &world.clock);
    restarted.Start(0);
    EXPECT_EQ(restarted.DayList(), written);
}

// Every shape a day file may have been left in, and a read appended to it:
// the read is a line of its own, then and after a restart.
TEST_F(OndrelServerRecords, AReadIsALineOfItsOwnWhateverTheDayFileEndsWith)
{
    struct Row {
        const char* name;
        QByteArray before;
        QStringList records; // the reads in it, as a restart serves them
    } const rows[] = {
        {"CR LF", "09:00:00,1\r\n", {"09:00:00,1"}},
        // A last line that nothing ends was cut short: set aside, never served.
        {"the last line unfinished", "09:00:00,1\r\n09:01:00,2", {"09:00:00,1"}},
        {"LF lines behind CR LF", "09:00:00,1\r\n09:01:00,2\n09:02:00,3\n", {"09:00:00,1", "09:01:00,2", "09:02:00,3"}},
        {"LF only", "09:00:00,1\n09:01:00,2\n", {"09:00:00,1", "09:01:00,2"}},
        {"LF only, the last line unfinished", "09:00:00,1\n09:01:00,2", {"09:00:00,1"}},
        {"CR only", "09:00:00,1\r09:01:00,2\r", {"09:00:00,1", "09:01:00,2"}},
        {"CR LF cut between CR and LF", "09:00:00,1\r\n09:01:00,2\r", {"09:00:00,1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OndrelWorld w;
        w.writeFile(w.dayFile(), row.before);
        w.server().Start(0);
        EXPECT_EQ(w.server().DayList(), row.records);
        w.server().RecordRead(1, 200001);
        QStringList expected = row.records;
        expected << QStringLiteral("10:42:07,200001");

        const QByteArray after = TestFiles::readBytes(w.path(w.dayFile()));
        EXPECT_TRUE(after.endsWith("200001\r\n") || after.endsWith("200001\n") || after.endsWith("200001\r"));
        OndrelServer restarted(w.folder.path(), &w.clock);
        restarted.Start(0);
        EXPECT_EQ(restarted.DayList(), expected);
    }
}

// The power went while a read was being written: the day file ends with
// any part of its last read. The part is no read anyone was ever given, so a
// restart serves the reads before it alone, keeps its bytes in a file of its
// own beside the day file, tells the operator where and how many bytes, and
// appends the next read as a line of its own.
TEST_F(OndrelServerRecords, ADayFileCutInItsLastReadServesTheWholeReadsAlone)
{
    const QByteArray whole = "09:00:00,41\r\n";
    const QByteArray last = "10:02:00,2000\r\n";
    for (qsizetype cut = 0; cut <= last.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QByteArray part = last.left(cut);
        const bool ended = part.endsWith("\r\n") || part.isEmpty();
        OndrelWorld w;
        w.writeFile(w.dayFile(), whole + part);
        w.server().Start(0);
        const QStringList served = ended && !part.isEmpty() ? QStringList{"09:00:00,41", "10:02:00,2000"}
                                                            : QStringList{"09:00:00,41"};
        EXPECT_EQ(w.server().DayList(), served);
        EXPECT_EQ(w.server().InitialData(), served.join(u';') + u';');

        const QString cutFile = w.path(w.dayFile() + QStringLiteral(".cut1"));
        if (ended) {
            EXPECT_FALSE(QFileInfo::exists(cutFile));
            EXPECT_TRUE(w.failures.isEmpty()) << w.failures.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(TestFiles::readBytes(w.path(w.dayFile())), whole);
        EXPECT_EQ(TestFiles::readBytes(cutFile), part);
        ASSERT_EQ(w.failures.size(), 1);
        const QString& notice = w.failures.first();
        EXPECT_TRUE(notice.startsWith(QStringLiteral("読み取りデータのファイルの最後の行が書き終わっていないため"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(w.path(w.dayFile()) + QStringLiteral("（"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("（%1 バイト").arg(cut))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(cutFile)) << notice.toStdString();
        EXPECT_TRUE(w.logTexts().contains(notice));

        w.server().RecordRead(1, 77);
        EXPECT_EQ(TestFiles::readBytes(w.path(w.dayFile())), whole + "10:42:07,77\r\n");
        // A second cut of the same day goes beside the first.
        w.writeFile(w.dayFile(), whole + part);
        OndrelServer again(w.folder.path(), &w.clock);
        again.Start(0);
        EXPECT_EQ(again.DayList(), QStringList{"09:00:00,41"});
        EXPECT_EQ(TestFiles::readBytes(w.path(w.dayFile() + QStringLiteral(".cut2"))), part);
    }
}

// The power went while a read was written, and at the restart the disk is
// full: the cut read cannot be set aside. It is still never served, and no
// read that follows ever turns it into a line: each is written before it,
// so the day file keeps it as its unended last line, and the operator is
// told so. When even the day file takes nothing, the read is served to the
// clients of this run all the same, and the file keeps what it had. Once
// there is room, the next read sets the cut read aside first.
TEST_F(OndrelServerRecords, ACutReadThatCannotBeSetAsideIsNeverServed)
{
    const QByteArray whole = "09:00:00,41\r\n";
    const QByteArray part = "10:02:00,2"; // of "10:02:00,2000"
    struct Row {
        const char* name;
        QString full;     // the files the disk has no room for after the start
        QByteArray after; // the day file after a read
        QStringList kept; // the reads it holds, as a restart serves them
        QString told;     // the start of what the window says of the read
    } const rows[] = {
        {"the day file takes the read", QStringLiteral("\\.cut"), whole + "10:42:07,77\r\n" + part,
         {"09:00:00,41", "10:42:07,77"}, QStringLiteral("読み取りデータのファイルの書き終わっていない最後の行を移せないため")},
        {"the day file is full too", QStringLiteral("\\.cut|\\.dat$"), whole + part, {"09:00:00,41"},
         QStringLiteral("読み取りデータをファイルに書き込めません：")},
    };
    const auto served = [](OndrelServer& server) {
        RawLineClient client;
        if (!client.connectTo(server.serverPort()))
            return QString();
        client.send(QStringLiteral("Connect:"));
        if (!client.waitForMessage(QStringLiteral("InitData:")))
            return QString();
        return client.messages().filter(QRegularExpression(QStringLiteral("^InitData:"))).value(0);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OndrelWorld w;
        w.writeFile(w.dayFile(), whole + part);
        w.server().files().setWriter(OndrelWorld::fullFor(QStringLiteral("\\.cut")));
        w.server().Start(0);
        ASSERT_EQ(w.failures.size(), 1);
        EXPECT_TRUE(w.failures.first().startsWith(QStringLiteral("読み取りデータのファイルの書き終わっていない最後の行を移せません：")))
            << w.failures.first().toStdString();
        EXPECT_EQ(served(w.server()), QStringLiteral("InitData:09:00:00,41;"));

        RawLineClient listener;
        ASSERT_TRUE(listener.connectTo(w.server().serverPort()));
        listener.send(QStringLiteral("Connect:"));
        ASSERT_TRUE(listener.waitForMessage(QStringLiteral("InitData:")));
        w.server().files().setWriter(OndrelWorld::fullFor(row.full));
        w.server().RecordRead(1, 77);
        EXPECT_TRUE(listener.waitForMessage(QStringLiteral("NewData:10:42:07,77"))) << "served all the same";
        EXPECT_EQ(TestFiles::readBytes(w.path(w.dayFile())), row.after);
        EXPECT_FALSE(QFileInfo::exists(w.path(w.dayFile() + QStringLiteral(".cut1"))));
        ASSERT_EQ(w.failures.size(), 2) << w.failures.join(u'\n').toStdString();
        EXPECT_TRUE(w.failures.last().startsWith(row.told)) << w.failures.last().toStdString();
        EXPECT_TRUE(w.failures.last().contains(w.path(w.dayFile()))) << w.failures.last().toStdString();
        EXPECT_TRUE(w.failures.last().contains(QStringLiteral("ディスクの空き領域が足りません。")))
            << w.failures.last().toStdString();

        // A restart on the full disk serves the reads the file holds, and
        // nothing made of the cut read.
        OndrelServer again(w.folder.path(), &w.clock);
        again.files().setWriter(OndrelWorld::fullFor(row.full));
        again.Start(0);
        EXPECT_EQ(again.DayList(), row.kept);
        EXPECT_EQ(served(again), QStringLiteral("InitData:") + row.kept.join(u';') + u';');

        // Room again: the cut read goes aside before the next read.
        QStringList failures;
        QObject::connect(&again, &OndrelServer::Failure, [&failures](const QString& text) { failures << text; });
        again.files().setWriter({});
        again.RecordRead(1, 78);
        EXPECT_EQ(TestFiles::readBytes(w.path(w.dayFile() + QStringLiteral(".cut1"))), part);
        EXPECT_EQ(TestFiles::readBytes(w.path(w.dayFile())),
                  (row.kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n10:42:07,78\r\n")).toLatin1());
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().startsWith(QStringLiteral("読み取りデータのファイルの最後の行が書き終わっていないため、読み込まずに移しました：")))
            << failures.first().toStdString();
        OndrelServer third(w.folder.path(), &w.clock);
        third.Start(0);
        EXPECT_EQ(third.DayList(), row.kept + QStringList{"10:42:07,78"});
    }
}

} // namespace
