/*
 * Pins down how HistoryLog names log files, appends to them and turns messages into lines, mostly
 * by comparing exact text and bytes. Names come from a prefix and a clock handed in by the caller,
 * so a test fixes the time and steers the outcome by which files exist. Choosing a name does not
 * take it: the file has to be created before the next choice moves on. The cutting and masking
 * functions work on strings alone and are tested without a file.
 */
#include "HistoryLog.h"

#include <common/Cp932.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(HistoryLogTest, NamesCountWhenTheSecondIsTaken)
{
    TestFiles::TempFolder folder;
    QList<QDateTime> reads;
    // Gives the same second at every reading, so only a file that already exists can push the name
    // on, and records each reading so that the tries can be counted.
    const HistoryLog::Clock clock = [&reads] {
        const QDateTime time(QDate(2026, 10, 3), QTime(9, 15, 12));
        reads << time;
        return time;
    };
    const QString first = HistoryLog::chooseLogName(folder.path(), QStringLiteral("History"), clock);
    EXPECT_EQ(first, QDir(folder.path()).filePath(QStringLiteral("History_261003_091512.log")));
    // Without the file on disk the next choice would give the same name again.
    ASSERT_TRUE(HistoryLog::createEmpty(first));
    const QString second = HistoryLog::chooseLogName(folder.path(), QStringLiteral("History"), clock);
    // The count stands directly behind the seconds, with no separator: 091512 and 1 become
    // 0915121.
    EXPECT_EQ(second, QDir(folder.path()).filePath(QStringLiteral("History_261003_0915121.log")));
    ASSERT_TRUE(HistoryLog::createEmpty(second));
    // Two names are taken by now, so this choice tries the plain name, then 1, then 2. With the
    // one and two tries before it, that makes the six readings expected below.
    EXPECT_TRUE(HistoryLog::chooseLogName(folder.path(), QStringLiteral("History"), clock)
                    .endsWith(QStringLiteral("History_261003_0915122.log")));
    // The time is read afresh for every try.
    EXPECT_EQ(reads.size(), 1 + 2 + 3);
    // Each log counts on its own.
    EXPECT_TRUE(HistoryLog::chooseLogName(folder.path(), QStringLiteral("Network"), clock)
                    .endsWith(QStringLiteral("Network_261003_091512.log")));
}

TEST(HistoryLogTest, LinesAreAppendedInCodePage932)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("History_261003_091512.log"));
    ASSERT_TRUE(HistoryLog::createEmpty(path));
    ASSERT_TRUE(HistoryLog::appendLines(path, {QStringLiteral("Network,2026/10/03 09:15:12,【開始】")}));
    // A second call has to continue behind the first, and the last line of each call gets its CR
    // LF too.
    ASSERT_TRUE(HistoryLog::appendLines(path, {QStringLiteral("a"), QStringLiteral("b")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Cp932::encode(QStringLiteral("Network,2026/10/03 09:15:12,【開始】\r\na\r\nb\r\n")));

    // A log where a folder stands is a failure with a readable message.
    ASSERT_TRUE(QDir().mkdir(folder.file(QStringLiteral("blocked.log"))));
    const Status blocked = HistoryLog::appendLines(folder.file(QStringLiteral("blocked.log")), {QStringLiteral("x")});
    ASSERT_FALSE(blocked);
    EXPECT_TRUE(blocked.error().startsWith(QStringLiteral("ログファイルに書き込めません：")));
}

TEST(HistoryLogTest, HeadLines)
{
    // Hour, minute and second have one digit each, which shows that the head pads them to two.
    const QDateTime time(QDate(2026, 10, 3), QTime(9, 5, 2));
    EXPECT_EQ(HistoryLog::receivedHead(time, -1, QStringLiteral("OperationLog")),
              QStringLiteral("■ 受信 09:05:02 -1 OperationLog"));
    EXPECT_EQ(HistoryLog::sentHead(time, 5), QStringLiteral("■ 送信 09:05:02 5"));
    EXPECT_EQ(HistoryLog::sentHead(time, -1), QStringLiteral("■ 送信 09:05:02 -1"));
}

TEST(HistoryLogTest, ContentsAreCutIntoLines)
{
    struct Case {
        const char* name;
        QString text;
        QString contents;
    };
    // In "ChangeData:0;a;;|" the closing "|" goes first, then one ";". The ";" that is left
    // becomes a CR LF with an empty line behind it. A "|" inside the text becomes a line of dashes
    // instead.
    const QList<Case> cases{
        {"answer to a request", QStringLiteral("SendData:5;RequestAnswer:k1;a;b|"),
         QStringLiteral("SendData:5\r\nRequestAnswer:k1\r\na\r\nb")},
        {"operation notice body", QStringLiteral("3;1203,【代走】"), QStringLiteral("3\r\n1203,【代走】")},
        {"one trailing separator each", QStringLiteral("ChangeData:0;a;;|"), QStringLiteral("ChangeData:0\r\na\r\n")},
        {"inner terminator", QStringLiteral("A:1|B:2|"), QStringLiteral("A:1\r\n-------\r\nB:2")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryLog::commandContents(c.text), c.contents);
    }
}

TEST(HistoryLogTest, PasswordsNeverReachTheLog)
{
    // The password is the fifth field of ClientType; the four before it must stay readable. How
    // the mask looks is left open.
    const QString sent = HistoryLog::sentContents(QStringLiteral("ClientType:36864,History,<ALL>,<HISTORY>,secret|"));
    EXPECT_FALSE(sent.contains(QStringLiteral("secret"))) << sent.toStdString();
    EXPECT_TRUE(sent.startsWith(QStringLiteral("ClientType:36864,History,<ALL>,<HISTORY>,")));

    // Here the command and its body come separately, and the password is the second field.
    const QString received = HistoryLog::receivedContents(QStringLiteral("ReConnect"), QStringLiteral("server,secret"));
    EXPECT_FALSE(received.contains(QStringLiteral("secret"))) << received.toStdString();
    EXPECT_TRUE(received.startsWith(QStringLiteral("server,")));

    // Without a password there is nothing to mask.
    EXPECT_EQ(HistoryLog::receivedContents(QStringLiteral("ReConnect"), QStringLiteral("server")),
              QStringLiteral("server"));
}

// A log is appended to in whole lines behind lines ended first, whatever
// its end looks like, and a write the disk took only in part leaves nothing
// of itself.
TEST(HistoryLogTest, LinesStayWholeWhateverTheLogEndsWith)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("History_261003_091512.log"));
    // The log's own line ending decides. One CR LF anywhere makes CR LF the ending, and bare LFs
    // behind it are converted; a log without any keeps its LF or CR for the new lines as well.
    struct Row {
        const char* name;
        QByteArray before;
        QByteArray after; // with the lines a and b appended
    } const rows[] = {
        {"CR LF", "x\r\n", "x\r\na\r\nb\r\n"},
        {"an unended last line", "x\r\ny", "x\r\ny\r\na\r\nb\r\n"},
        {"LF lines behind the last CR LF", "x\r\ny\nz\n", "x\r\ny\r\nz\r\na\r\nb\r\n"},
        {"LF only", "x\ny\n", "x\ny\na\nb\n"},
        {"CR only", "x\ry", "x\ry\ra\rb\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::writeBytes(path, row.before);
        ASSERT_TRUE(HistoryLog::appendLines(path, {QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(TestFiles::readBytes(path), row.after);
    }

    TestFiles::writeBytes(path, "x\r\n");
    {
        // The line needs ten bytes in code page 932: four characters of two bytes each, and CR LF.
        // The block ends the life of disk before the file is read back.
        TestFiles::FullDisk disk(5);
        const Status refused = HistoryLog::appendLines(path, {QStringLiteral("【開始】")});
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().contains(path)) << refused.error().toStdString();
        // Qt gives "Unknown error" when a device has recorded no error, so the message has to
        // carry the real reason.
        EXPECT_FALSE(refused.error().contains(QStringLiteral("Unknown error"))) << refused.error().toStdString();
    }
    EXPECT_EQ(TestFiles::readBytes(path), QByteArray("x\r\n"));
}

} // namespace
