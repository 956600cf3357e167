#include <system/network/frmNetworkServer.h>

#include <tests/support/FailingJournal.h>
#include <tests/support/LineWait.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// A server on an event folder whose journal a test spoils, and the stations
// that join it.
class ServerJournal : public ::testing::Test {
protected:
    LoopbackServer line;
    std::vector<std::unique_ptr<RawLineClient>> stations;

    QString journal() const { return line.file("Change.dat"); }

    RawLineClient& join() { return joinAs(VEZUVU_MAINDATA, QStringLiteral("Raw")); }

    // Sends one change; true when the station was told it is saved (the
    // relay came back to it).
    bool sendChange(RawLineClient& station, const QString& record)
    {
        static int marker = 0;
        const qsizetype before = station.messages().size();
        station.send(QStringLiteral("ChangeData:%1;%2").arg(station.machineNum()).arg(record));
        const QString mark = QStringLiteral("SendData:%1;Marker:%2").arg(station.machineNum()).arg(++marker);
        station.send(mark);
        EXPECT_TRUE(station.waitForMessage(mark, before));
        for (const QString& message : station.messagesFrom(before))
            if (message.startsWith(QStringLiteral("ChangeData:")))
                return true;
        return false;
    }

    RawLineClient& joinAs(qint32 mask, const QString& name)
    {
        stations.push_back(std::make_unique<RawLineClient>());
        RawLineClient& station = *stations.back();
        EXPECT_TRUE(station.connectTo(line.port()));
        EXPECT_TRUE(station.join(mask, name));
        return station;
    }

    // What a station was sent about changes (relays and refusals) after the
    // first `from` messages, once the server has handled all it was sent.
    static QStringList changeTraffic(RawLineClient& station, qsizetype from)
    {
        static int marker = 0;
        const QString mark = QStringLiteral("SendData:%1;Marker:settle%2").arg(station.machineNum()).arg(++marker);
        station.send(mark);
        EXPECT_TRUE(station.waitForMessage(mark, from));
        QStringList kept;
        for (const QString& message : station.messagesFrom(from))
            if (message.startsWith(QStringLiteral("ChangeData:")) || message.startsWith(QStringLiteral("ChangeRefused:")))
                kept << message;
        return kept;
    }

    // The server's journal is written through a disk the test takes away.
    std::shared_ptr<FailingDisk> failingDisk()
    {
        auto disk = std::make_shared<FailingDisk>();
        line.server().setJournalFactory(
            [disk](const QString& folder) { return std::make_unique<FailingJournal>(folder, disk); });
        return disk;
    }

    // The server started anew on its folder, as after a crash, and a
    // station that joins it then.
    QStringList replayAfterRestart()
    {
        line.server().DisConnect();
        EXPECT_TRUE(line.start()) << line.errors.join('\n').toStdString();
        return join().joinedJournal();
    }
};

TEST_F(ServerJournal, AJoiningStationReplaysExactlyWhatWasSaved)
{
    const QByteArray header = TestFiles::utf16WithMark("Version,1\r\nr0,a\r\n");
    struct Row {
        const char* name;
        std::function<void(const QString& journal)> spoil; // before the start
        QStringList kept;                                 // records of the spoilt file still read
        bool noted;                                       // the operator is told of a mend
        bool starts = true;
        QByteArray setAside = {};                         // the unfinished line's bytes, kept beside
    } const rows[] = {
        {"a whole journal", [&](const QString& path) { TestFiles::writeBytes(path, header); }, {"r0,a"}, false},
        {"cut in the middle of a line",
         [&](const QString& path) {
             TestFiles::writeBytes(path, header + TestFiles::utf16WithMark(QString::fromUtf8("自動計時データ,113")).mid(2));
         },
         {"r0,a"}, true, true, TestFiles::utf16WithMark(QString::fromUtf8("自動計時データ,113")).mid(2)},
        {"cut at an odd byte",
         [&](const QString& path) { TestFiles::writeBytes(path, header + TestFiles::utf16WithMark("r9").mid(2, 3)); },
         {"r0,a"}, true, true, TestFiles::utf16WithMark("r9").mid(2, 3)},
        {"cut between CR and LF",
         [&](const QString& path) { TestFiles::writeBytes(path, header + TestFiles::utf16WithMark("r9,z\r").mid(2)); },
         {"r0,a"}, true, true, TestFiles::utf16WithMark("r9,z\r").mid(2)},
        {"code page 932 cut after a lead byte",
         [&](const QString& path) {
             TestFiles::writeBytes(path, TestFiles::cp932(QString::fromUtf8("Version,1\r\nr0,a\r\nr8,山"))
                                             + TestFiles::cp932(QString::fromUtf8("田")).left(1));
         },
         {"r0,a"}, true, true,
         TestFiles::cp932(QString::fromUtf8("r8,山")) + TestFiles::cp932(QString::fromUtf8("田")).left(1)},
        {"a new journal cut inside its header",
         [&](const QString& path) { TestFiles::writeBytes(path, TestFiles::utf16WithMark("Vers")); }, {}, true, true,
         TestFiles::utf16WithMark("Vers").mid(2)},
        {"a new journal cut inside its mark",
         [&](const QString& path) { TestFiles::writeBytes(path, QByteArray("\xFF", 1)); }, {}, true},
        {"an empty file", [&](const QString& path) { TestFiles::writeBytes(path, QByteArray()); }, {}, false},
        {"no file", [&](const QString&) {}, {}, false},
        {"a folder named Change.dat", [&](const QString& path) { QDir().mkpath(path); }, {}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackServer& server = line;
        server.server().DisConnect();
        stations.clear();
        QDir(journal()).removeRecursively();
        QFile::remove(journal());
        QFile::remove(journal() + QStringLiteral(".cut1"));
        server.errors.clear();
        row.spoil(journal());

        const bool started = server.start();
        ASSERT_EQ(started, row.starts);
        if (!started) {
            ASSERT_EQ(server.errors.size(), 1);
            EXPECT_TRUE(server.errors.first().contains(server.folder.path()));
            EXPECT_EQ(server.port(), 0);
            continue;
        }
        EXPECT_EQ(server.errors.size(), row.noted ? 1 : 0);
        if (row.noted) {
            EXPECT_TRUE(server.errors.first().contains(journal()));
        }
        // The bytes of a record whose write was cut short are not replayed,
        // and not lost either: the note names the file that keeps them.
        const QString beside = journal() + QStringLiteral(".cut1");
        EXPECT_EQ(QFile::exists(beside), !row.setAside.isEmpty());
        if (!row.setAside.isEmpty()) {
            EXPECT_EQ(TestFiles::readBytes(beside), row.setAside);
            EXPECT_TRUE(server.errors.value(0).contains(beside));
        }

        RawLineClient& station = join();
        QStringList saved = row.kept;
        for (const QString& record : {QStringLiteral("r1,b"), QString::fromUtf8("AcceptanceCheck,x,1")}) {
            ASSERT_TRUE(sendChange(station, record));
            saved << record;
        }
        EXPECT_EQ(join().joinedJournal(), saved);
        EXPECT_EQ(replayAfterRestart(), saved);
    }
}

TEST_F(ServerJournal, AFullDiskRefusesChangesOnceAndTheNextIsALineOfItsOwn)
{
    // A journal larger than the logs, so that the disk fills up for the
    // journal while the logs still have room.
    const QString memo = QStringLiteral("MEMO,") + QString(4000, u'x');
    TestFiles::writeBytes(journal(), TestFiles::utf16WithMark("Version,1\r\n" + memo + "\r\n"));
    ASSERT_TRUE(line.start());
    RawLineClient& station = join();
    ASSERT_TRUE(sendChange(station, "r1,a"));
    {
        TestFiles::FullDisk disk(TestFiles::readBytes(journal()).size() + 5);
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(sendChange(station, QString::fromUtf8("満満満満満満,%1").arg(i)));
        // One window; the rest are counted into the same list.
        EXPECT_EQ(line.errors.size(), 1);
        EXPECT_EQ(line.collected.size(), 19);
    }
    ASSERT_TRUE(sendChange(station, "AcceptanceCheck,after-space-freed,1"));
    const QStringList saved{memo, "r1,a", "AcceptanceCheck,after-space-freed,1"};
    EXPECT_EQ(join().joinedJournal(), saved);
    EXPECT_EQ(replayAfterRestart(), saved);

    // A good write in between opens no second window while the first is
    // open; once the operator has closed it, the next failure opens one.
    line.errors.clear();
    {
        TestFiles::FullDisk disk(TestFiles::readBytes(journal()).size() + 1);
        EXPECT_FALSE(sendChange(stations.back().operator*(), "r9,z"));
        EXPECT_TRUE(line.errors.isEmpty());
        line.closeErrorWindows();
        EXPECT_FALSE(sendChange(stations.back().operator*(), "r9,z"));
    }
    EXPECT_EQ(line.errors.size(), 1);
    EXPECT_EQ(line.counted.value(QStringLiteral("ChangeData not written")), 22);
}

// The journal ends in a record cut short, and at the start the disk has no
// room for the file it would be set aside into: the server does not start,
// so no record is ever added behind the cut one, which would make it a
// record every station replays. With room again, it starts without it.
TEST_F(ServerJournal, ACutRecordThatCannotBeSetAsideKeepsTheServerFromStarting)
{
    const QByteArray whole = TestFiles::utf16WithMark("Version,1\r\nr0,a\r\n");
    const QByteArray cut = TestFiles::utf16("成績,1001,10:02");
    TestFiles::writeBytes(journal(), whole + cut);
    {
        TestFiles::FullDisk disk(cut.size() - 1);
        EXPECT_FALSE(line.start());
        EXPECT_TRUE(line.errors.join(u'\n').contains(QStringLiteral("サーバを開始できません")))
            << line.errors.join(u'\n').toStdString();
    }
    EXPECT_EQ(TestFiles::readBytes(journal()), whole + cut);
    EXPECT_FALSE(QFile::exists(journal() + QStringLiteral(".cut1")));

    ASSERT_TRUE(line.start()) << line.errors.join(u'\n').toStdString();
    EXPECT_EQ(TestFiles::readBytes(journal() + QStringLiteral(".cut1")), cut);
    RawLineClient& station = join();
    ASSERT_TRUE(sendChange(station, "r1,b"));
    EXPECT_EQ(replayAfterRestart(), (QStringList{"r0,a", "r1,b"}));
}

TEST_F(ServerJournal, ACodePage932JournalRelaysWhatItWillGiveBack)
{
    TestFiles::writeBytes(journal(), TestFiles::cp932("Version,1\r\n"));
    ASSERT_TRUE(line.start());
    RawLineClient& sender = join();
    RawLineClient& watcher = join();
    const qsizetype seen = watcher.messages().size();
    ASSERT_TRUE(sendChange(sender, QString::fromUtf8("NAME,1,𠮷田 Café")));
    ASSERT_TRUE(watcher.waitForMessage(QStringLiteral("ChangeData:"), seen));
    QString relayed;
    for (const QString& message : watcher.messagesFrom(seen))
        if (message.startsWith(QStringLiteral("ChangeData:")))
            relayed = message.section(u';', 1);
    EXPECT_FALSE(relayed.isEmpty());
    EXPECT_EQ(join().joinedJournal(), QStringList{relayed});
    EXPECT_EQ(replayAfterRestart(), QStringList{relayed});
}

TEST_F(ServerJournal, AControlCharacterIsSavedAsEveryStationWillReplayIt)
{
    TestFiles::writeBytes(journal(), TestFiles::utf16WithMark("Version,1\r\n"));
    ASSERT_TRUE(line.start());
    RawLineClient& sender = join();
    RawLineClient& watcher = join();
    struct Row {
        const char* name;
        QString sent;
        QString kept; // what every station holds, then and after a restart
    } const rows[] = {
        {"a tab in a name", QString::fromUtf8("名前変更,1001,山田\t太郎"), QString::fromUtf8("名前変更,1001,山田 太郎")},
        {"a tab in the key field", QStringLiteral("欠席,10\t01"), QStringLiteral("欠席,10 01")},
        {"0x01", QStringLiteral("NAME,1,a") + QChar(1) + u'b', QStringLiteral("NAME,1,a b")},
        {"0x1F", QStringLiteral("NAME,2,") + QChar(0x1F) + u'c', QStringLiteral("NAME,2, c")},
        {"DEL", QStringLiteral("NAME,3,d") + QChar(0x7F), QStringLiteral("NAME,3,d")},
        {"escape and tab", QStringLiteral("NAME,4,\x1b[2J\te"), QStringLiteral("NAME,4, [2J e")},
    };
    QStringList kept;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype seen = watcher.messages().size();
        ASSERT_TRUE(sendChange(sender, row.sent));
        ASSERT_TRUE(watcher.waitForMessage(QStringLiteral("ChangeData:"), seen));
        QString relayed;
        for (const QString& message : watcher.messagesFrom(seen))
            if (message.startsWith(QStringLiteral("ChangeData:")))
                relayed = message.section(u';', 1);
        EXPECT_EQ(relayed, row.kept);
        kept << row.kept;
    }
    EXPECT_EQ(join().joinedJournal(), kept);
    line.errors.clear();
    EXPECT_EQ(replayAfterRestart(), kept);
    EXPECT_TRUE(line.errors.isEmpty()) << "nothing to mend: " << line.errors.join('\n').toStdString();
}

TEST_F(ServerJournal, EveryStationHoldsTheSameJournalWhateverItsLinesEndWith)
{
    // A journal an editor saved with LF line ends, to which an earlier
    // version appended with CR LF: 88 records, then 89.
    QString mixed = QStringLiteral("Version,1\n");
    QStringList mixedRecords;
    for (int n = 1; n <= 177; ++n) {
        mixedRecords << QStringLiteral("成績,%1,10:%2:00").arg(1000 + n).arg(n % 60, 2, 10, QChar(u'0'));
        mixed += mixedRecords.last() + (n <= 88 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    }
    const QString longRecord = QStringLiteral("MEMO,") + QString(200, u'x');
    // 178 records: the first `crLf` of them (the header too) ended with
    // CR LF, the rest with LF alone.
    const auto lfTail = [](int crLf) {
        QStringList records;
        for (int n = 1; n <= 178; ++n)
            records << QStringLiteral("成績,%1,0:%2:20").arg(1100 + n).arg(n % 60, 2, 10, QChar(u'0'));
        Q_UNUSED(crLf);
        return records;
    };
    const auto crLfThenLf = [&lfTail](int crLf) {
        QString text = QStringLiteral("Version,1\r\n");
        int n = 0;
        for (const QString& record : lfTail(crLf))
            text += record + (++n < crLf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        return text;
    };
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList records; // what a station replays, the header left out
    } const rows[] = {
        {"LF only", TestFiles::utf16WithMark("Version,1\nr1,a\nr2,b\n"), {"r1,a", "r2,b"}},
        {"CR LF only", TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\r\n"), {"r1,a", "r2,b"}},
        {"LF, then CR LF", TestFiles::utf16WithMark(mixed), mixedRecords},
        {"code page 932, LF then CR LF", TestFiles::cp932(mixed), mixedRecords},
        {"CR LF with an LF tail", TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\n"), {"r1,a", "r2,b"}},
        {"a long first line, LF only, no Version line", TestFiles::utf16WithMark(longRecord + "\nr1,a\n"),
         {longRecord, "r1,a"}},
        {"no Version line, CR LF", TestFiles::utf16WithMark("r1,a\r\nr2,b\r\n"), {"r1,a", "r2,b"}},
        // A script or a Linux editor added lines with LF behind CR LF ones.
        {"CR LF, the last three appended with LF", TestFiles::utf16WithMark(crLfThenLf(175)), lfTail(175)},
        {"code page 932 CR LF, the last three appended with LF", TestFiles::cp932(crLfThenLf(175)), lfTail(175)},
        {"CR LF, the second half ended by LF", TestFiles::utf16WithMark(crLfThenLf(89)), lfTail(89)},
        {"code page 932 CR LF, the second half ended by LF", TestFiles::cp932(crLfThenLf(89)), lfTail(89)},
        // An old export ends its lines with CR alone.
        {"CR only", TestFiles::utf16WithMark("Version,1\rr1,a\rr2,b\r"), {"r1,a", "r2,b"}},
        {"code page 932 CR only", TestFiles::cp932(QString::fromUtf8("Version,1\r成績,1\r欠席,2\r")),
         {QString::fromUtf8("成績,1"), QString::fromUtf8("欠席,2")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        line.server().DisConnect();
        stations.clear();
        line.errors.clear();
        TestFiles::writeBytes(journal(), row.bytes);
        ASSERT_TRUE(line.start()) << line.errors.join('\n').toStdString();
        RawLineClient& sender = join();
        RawLineClient& watcher = join();
        EXPECT_EQ(sender.joinedJournal(), row.records);

        QStringList saved = row.records;
        for (const QString& record : {QStringLiteral("欠席,2001"), QStringLiteral("欠席,2002")}) {
            const qsizetype seen = watcher.messages().size();
            ASSERT_TRUE(sendChange(sender, record));
            ASSERT_TRUE(watcher.waitForMessage(QStringLiteral("ChangeData:"), seen));
            QStringList relayed;
            for (const QString& message : watcher.messagesFrom(seen))
                if (message.startsWith(QStringLiteral("ChangeData:")))
                    relayed << message.section(u';', 1);
            EXPECT_EQ(relayed, QStringList{record});
            saved << record;
        }
        EXPECT_EQ(join().joinedJournal(), saved);
        EXPECT_EQ(replayAfterRestart(), saved);
        for (const QString& error : std::as_const(line.errors))
            EXPECT_FALSE(error.contains(QStringLiteral("行目"))) << "no record was glued: " << error.toStdString();
    }
}

TEST_F(ServerJournal, AHugeRecordIsRefusedAndReportedShort)
{
    ASSERT_TRUE(line.start());
    RawLineClient& station = join();
    QString lap = QStringLiteral("LAP,1");
    for (int i = 0; i < 100000; ++i)
        lap += QStringLiteral(",0:01:02");
    EXPECT_FALSE(sendChange(station, lap));
    ASSERT_EQ(line.errors.size(), 1);
    EXPECT_LT(line.errors.first().size(), 1000);
    EXPECT_TRUE(join().joinedJournal().isEmpty());
}

TEST_F(ServerJournal, AChangeTheDiskDidNotTakeIsToldToItsSenderAloneAndTheNextIsSavedForAll)
{
    ASSERT_TRUE(line.start());
    const std::shared_ptr<FailingDisk> disk = failingDisk();
    RawLineClient& sender = join();
    RawLineClient& other = joinAs(VEZUVU_MAINDATA | VEZUVU_MESSAGEDATA, QStringLiteral("Other"));
    RawLineClient& watcher = joinAs(VEZUVU_NETWORKDATA, QStringLiteral("Watcher"));
    const qint32 index = sender.machineNum();

    disk->away = true;
    const qsizetype senderFrom = sender.messages().size();
    const qsizetype otherFrom = other.messages().size();
    const qsizetype watcherFrom = watcher.messages().size();
    sender.send(QString::fromUtf8("ChangeData:%1;成績,1001,\"10:20:30\";欠席,1002").arg(index));
    EXPECT_EQ(changeTraffic(sender, senderFrom),
              QStringList{QString::fromUtf8("ChangeRefused:%1;NotWritten,2,Read-only file system;"
                                            "成績,1001,\"10:20:30\";欠席,1002")
                              .arg(index)});
    EXPECT_TRUE(changeTraffic(other, otherFrom).isEmpty());
    EXPECT_TRUE(changeTraffic(watcher, watcherFrom).isEmpty());
    // The server's operator is told as before, of the event folder's files.
    EXPECT_EQ(line.counted.value(QStringLiteral("ChangeData not written")), 1);
    EXPECT_TRUE(line.fileKinds.contains(QStringLiteral("ChangeData not written")));

    // The disk is back: the next change is saved and relayed, and no one
    // hears of a refusal.
    disk->away = false;
    const qsizetype senderAfter = sender.messages().size();
    const qsizetype otherAfter = other.messages().size();
    sender.send(QStringLiteral("ChangeData:%1;欠席,1003").arg(index));
    const QStringList relayed{QStringLiteral("ChangeData:%1;欠席,1003").arg(index)};
    EXPECT_EQ(changeTraffic(sender, senderAfter), relayed);
    EXPECT_EQ(changeTraffic(other, otherAfter), relayed);
    EXPECT_TRUE(changeTraffic(watcher, watcherFrom).isEmpty());
    EXPECT_EQ(join().joinedJournal(), QStringList{QString::fromUtf8("欠席,1003")});
}

TEST_F(ServerJournal, AnOversizedRecordIsAnsweredWithItsSizeAndNamedShort)
{
    ASSERT_TRUE(line.start());
    RawLineClient& sender = join();
    RawLineClient& other = join();
    const qint32 index = sender.machineNum();
    // The journal's limit and one character more, behind a good record of
    // the same change.
    for (const qsizetype length : {qsizetype(32768), qsizetype(32769), qsizetype(100000)}) {
        SCOPED_TRACE(length);
        const QString record = QStringLiteral("MEMO,") + QString(length - 5, u'x');
        const qsizetype senderFrom = sender.messages().size();
        const qsizetype otherFrom = other.messages().size();
        sender.send(QStringLiteral("ChangeData:%1;ok,1;%2").arg(index).arg(record));
        const QStringList answered = changeTraffic(sender, senderFrom);
        if (length * 2 <= 65536) {
            EXPECT_EQ(answered, QStringList{QStringLiteral("ChangeData:%1;ok,1;%2").arg(index).arg(record)});
            EXPECT_EQ(changeTraffic(other, otherFrom).size(), 1);
            continue;
        }
        EXPECT_EQ(answered, QStringList{QStringLiteral("ChangeRefused:%1;TooLong,2,%2;ok,1;%3")
                                            .arg(index)
                                            .arg(length * 2)
                                            .arg(record.left(200) + QString::fromUtf8("…"))});
        EXPECT_TRUE(changeTraffic(other, otherFrom).isEmpty());
    }
    EXPECT_EQ(join().joinedJournal().size(), 2);
}

TEST_F(ServerJournal, EveryChangeIsSavedForAllOrRefusedToItsSenderAlone)
{
    ASSERT_TRUE(line.start());
    const std::shared_ptr<FailingDisk> disk = failingDisk();
    std::vector<RawLineClient*> all{&join(), &joinAs(VEZUVU_MAINDATA | VEZUVU_OPENDATA, QStringLiteral("Bravo")),
                                    &joinAs(VEZUVU_NETWORKDATA, QStringLiteral("Charlie"))};
    std::vector<qsizetype> from;
    for (RawLineClient* station : all)
        from.push_back(station->messages().size());
    std::vector<QStringList> expected(all.size());
    QStringList saved;

    // The oracle: what the journal refuses, written out from the rules the
    // operator is told, not from the server's code.
    const auto named = [](QString record) {
        for (QChar& c : record)
            if (c.unicode() < 0x20)
                c = u' ';
        return record.size() > 200 ? record.left(200) + QString::fromUtf8("…") : record;
    };

    QMap<QString, int> verdicts; // "" for saved
    std::mt19937 random(1132);
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    for (int step = 0; step < 48; ++step) {
        SCOPED_TRACE(step);
        if (chance(30))
            disk->away = !disk->away;
        const std::size_t by = random() % all.size();
        RawLineClient& sender = *all[by];
        QStringList records;
        const int count = 1 + int(random() % 3);
        for (int k = 0; k < count; ++k) {
            if (chance(10))
                records << QStringLiteral("LAP,%1,%2").arg(step).arg(QString(33000 + int(random() % 5000), u'9'));
            else if (chance(10))
                records << QStringLiteral("M,%1\r\nforged,%2").arg(step).arg(k);
            else
                records << QStringLiteral("R%1,%2,x").arg(step).arg(k);
        }
        const qint32 index = sender.machineNum();
        const QString change = records.join(u';');
        sender.send(QStringLiteral("ChangeData:%1;%2").arg(index).arg(change));
        // The next change waits for this one's answer, so the order at every
        // station is the order of the steps.
        changeTraffic(sender, sender.messages().size() - 1);

        // The journal stops at the first record it cannot take, and that
        // record's fault is the one told.
        QString answer;
        for (const QString& record : records) {
            if (record.contains(u'\r') || record.contains(u'\n')) {
                answer = QStringLiteral("BadCharacter,%1,").arg(records.size());
                break;
            }
            if (record.size() * 2 > 65536) {
                answer = QStringLiteral("TooLong,%1,%2").arg(records.size()).arg(record.size() * 2);
                break;
            }
        }
        if (answer.isEmpty() && disk->away)
            answer = QStringLiteral("NotWritten,%1,Read-only file system").arg(records.size());
        ++verdicts[answer.section(u',', 0, 0)];
        if (answer.isEmpty()) {
            saved << records;
            for (std::size_t i = 0; i < all.size(); ++i)
                if (i != 2)
                    expected[i] << QStringLiteral("ChangeData:%1;%2").arg(index).arg(change);
            continue;
        }
        for (const QString& record : records)
            answer += u';' + named(record);
        expected[by] << QStringLiteral("ChangeRefused:%1;%2").arg(index).arg(answer);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changeTraffic(*all[i], from[i]), expected[i]);
    }
    // The steps met every outcome, at every kind of station.
    for (const char* verdict : {"", "NotWritten", "TooLong", "BadCharacter"})
        EXPECT_GE(verdicts.value(QString::fromLatin1(verdict)), 3) << verdict;
    for (const QStringList& traffic : expected)
        EXPECT_FALSE(traffic.filter(QStringLiteral("ChangeRefused:")).isEmpty());
    disk->away = false;
    EXPECT_EQ(join().joinedJournal(), saved);
}

TEST_F(ServerJournal, AStationKnockingWhileAStartUpQuestionIsOpenIsServedOnlyOnceItIsAnswered)
{
    // A port known before the start, so a station can knock while the
    // operator is still being asked; free on every address, as the server
    // listens on all of them.
    const quint16 port = LineTest::freePort();
    ASSERT_NE(port, 0);
    line.system.setPort(port);
    TestFiles::writeBytes(line.file("Startlist.csv"), TestFiles::cp932("ID,Name\r\n1,A\r\n"));
    bool asked = false;
    // The station knocking meanwhile waits, unanswered, and is served the
    // event once it is loaded.
    RawLineClient knock;
    line.server().setQuestion([&](const QString&, const QString&) {
        asked = true;
        EXPECT_TRUE(knock.connectTo(port));
        knock.send(QStringLiteral("Connect:knock"));
        knock.send(QStringLiteral("RequestInitDataSize:"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(knock.messages().isEmpty()) << knock.messages().join(u'\n').toStdString();
        return true;
    });
    ASSERT_TRUE(line.start());
    EXPECT_TRUE(asked);
    ASSERT_TRUE(knock.waitForMessage(QStringLiteral("InitDataSize:")));
    knock.sendClientType(VEZUVU_MAINDATA, QStringLiteral("Raw"));
    ASSERT_TRUE(knock.waitForMessage(QStringLiteral("InitDataFinish:")));
    EXPECT_TRUE(knock.messages().contains(QStringLiteral("StartList:ID,Name;1,A")));
    RawLineClient& station = join();
    EXPECT_TRUE(station.messages().contains(QStringLiteral("StartList:ID,Name;1,A")));
}

TEST_F(ServerJournal, ALineBreakBetweenTwoCrLfLinesIsNamedInTheNotice)
{
    // An LF alone between two CR LF ends stays in its value: the station
    // gets one record, and the operator learns which line holds the break.
    TestFiles::writeBytes(journal(), TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\nr3,c\r\nr4,d\r\n"));
    ASSERT_TRUE(line.start());
    EXPECT_EQ(join().joinedJournal(), QStringList({"r1,a", "r2,b r3,c", "r4,d"}));
    ASSERT_EQ(line.errors.size(), 1) << line.errors.join('\n').toStdString();
    EXPECT_TRUE(line.errors.first().contains(QStringLiteral("改行"))) << line.errors.first().toStdString();
    EXPECT_TRUE(line.errors.first().contains(QStringLiteral("Change.dat 3行目"))) << line.errors.first().toStdString();
}

// A kill or a power cut while a record is written leaves part of it at the
// journal's end. The server never acknowledged that record, so a station
// joining after the restart gets exactly the records that were acknowledged,
// however the journal was cut; the cut bytes are kept beside the journal.
TEST_F(ServerJournal, AJournalCutWhereverAWriteStoppedReplaysOnlyAcknowledgedRecords)
{
    ASSERT_TRUE(line.start());
    RawLineClient& station = join();
    QStringList acknowledged;
    std::vector<qint64> ends; // where each acknowledged record's line ends in the journal
    const qint64 headerEnd = TestFiles::utf16WithMark("Version,1\r\n").size();
    const auto send = [&](const QString& record) {
        ASSERT_TRUE(sendChange(station, record));
        acknowledged << record;
        ends.push_back(TestFiles::readBytes(journal()).size());
    };
    send(QStringLiteral("成績,1001,0:45:12"));
    for (int n = 0; n < 3; ++n)
        send(QStringLiteral("AcceptanceKill,62,0,5,%1,").arg(1682 + n) + QString(10000, QChar(u'x' + n)));
    send(QStringLiteral("欠席,1002"));
    const QByteArray whole = TestFiles::readBytes(journal());
    ASSERT_EQ(ends.back(), whole.size());
    line.server().DisConnect();

    std::mt19937 random(131);
    std::vector<qint64> cuts{headerEnd + 1, ends[0] - 2, ends[0] - 1, ends[0] + 2 * 5009, ends[1] + 2 * 5009 + 1,
                             ends[3] - 3, whole.size() - 2};
    for (int i = 0; i < 8; ++i)
        cuts.push_back(headerEnd + qint64(random() % quint64(whole.size() - headerEnd)));
    for (const qint64 cut : cuts) {
        SCOPED_TRACE(cut);
        QStringList expected;
        qint64 lineStart = headerEnd;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (ends[i] <= cut) {
                expected << acknowledged[qsizetype(i)];
                lineStart = ends[i];
            }
        }
        const QString beside = journal() + QStringLiteral(".cut1");
        QFile::remove(beside);
        TestFiles::writeBytes(journal(), whole.left(cut));
        stations.clear();
        line.errors.clear();
        ASSERT_TRUE(line.start()) << line.errors.join('\n').toStdString();
        EXPECT_EQ(join().joinedJournal(), expected);
        if (cut > lineStart) {
            EXPECT_EQ(TestFiles::readBytes(beside), whole.mid(lineStart, cut - lineStart));
            ASSERT_EQ(line.errors.size(), 1);
            EXPECT_TRUE(line.errors.first().contains(beside)) << line.errors.first().toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(beside));
        }

        // The next record is a line of its own, then and after a restart.
        ASSERT_TRUE(sendChange(stations.back().operator*(), QStringLiteral("成績,1003,0:50:00")));
        expected << QStringLiteral("成績,1003,0:50:00");
        EXPECT_EQ(replayAfterRestart(), expected);
        line.server().DisConnect();
    }
}

} // namespace
