#include <onlinerelay/OndrelLine/RelayLine.h>
#include <onlinerelay/OndrelLine/RelayLineClient.h>

#include "RelayLineTestServer.h"

#include <common/ConfigStore.h>
#include <common/ui/CbasWinAPI.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The client's end of the framing: whatever way the server's bytes are cut,
// every whole message is handed on once, in order, and nothing before its
// "|" has come.
TEST(RelayLineClientFraming, HandsOnEveryWholeMessageHoweverTheBytesAreCut)
{
    struct Row {
        const char* name;
        QList<QByteArray> chunks;
        QStringList messages;
        // The tail still held, ended by the marker's leading "|".
        QString held = {};
    };
    const auto b = RelayLineTestServer::utf16le;
    const QByteArray two = b("NewData:10:00:01,5|");
    const Row rows[] = {
        {"one message", {b("NewData:10:00:00,12|")}, {"NewData=10:00:00,12"}},
        {"two in one chunk", {b("ServerName:relay|InitData:|")}, {"ServerName=relay", "InitData="}},
        {"split across chunks", {b("NewData:10:0"), b("0:00,12|")}, {"NewData=10:00:00,12"}},
        {"an odd-byte split", {two.left(7), two.mid(7)}, {"NewData=10:00:01,5"}},
        {"every byte alone",
         [&two] {
             QList<QByteArray> bytes;
             for (const char c : two)
                 bytes << QByteArray(1, c);
             return bytes;
         }(),
         {"NewData=10:00:01,5"}},
        {"a value with : and ;", {b("InitData:10:00:00,1;10:00:05,2;|")}, {"InitData=10:00:00,1;10:00:05,2;"}},
        {"a piece without : is skipped", {b("garbage|NewData:x|")}, {"NewData=x"}},
        {"the piece is trimmed, not the value after :", {b("  NewData: x  ||  |")}, {"NewData= x"}},
        {"no | yet", {b("NewData:10:00:00,12")}, {}, "NewData=10:00:00,12"},
        {"the message before the last | goes at once", {b("NewData:a|NewData:b")}, {"NewData=a"}, "NewData=b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RelayLineTestServer server;
        RelayLineClient client;
        QStringList got;
        QObject::connect(&client, &RelayLineClient::MessageArrived,
                         [&got](const QString& key, const QString& value) { got << key + u'=' + value; });
        client.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(server.waitForClient());
        ASSERT_TRUE(server.waitForReceived(QStringLiteral("Connect:|")));
        for (const QByteArray& chunk : row.chunks) {
            server.sendBytes(chunk);
            settle();
        }
        EXPECT_EQ(got, row.messages) << "before the marker";
        // A marker message shows that everything before it was handled.
        server.send(QStringLiteral("|End:|"));
        ASSERT_TRUE(waitUntil([&got] { return !got.isEmpty() && got.last().startsWith("End="); }));
        got.removeLast();
        QStringList expected = row.messages;
        if (!row.held.isEmpty())
            expected << row.held;
        EXPECT_EQ(got, expected);
    }
}

TEST(RelayLineClientFraming, SaysConnectFirstAndLinkOnlyWhileKeptAlive)
{
    RelayLineTestServer server;
    RelayLineClient client;
    bool connected = false;
    QObject::connect(&client, &RelayLineClient::Connected, [&connected] { connected = true; });
    client.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(waitUntil([&connected] { return connected; }));
    client.keepAliveTick();
    ASSERT_TRUE(server.waitForReceived(QStringLiteral("Connect:|")));
    settle();
    EXPECT_EQ(server.received(), QStringLiteral("Connect:|"));
    client.setKeepAlive(true);
    client.keepAliveTick();
    ASSERT_TRUE(server.waitForReceived(QStringLiteral("Link:|")));
    EXPECT_EQ(server.received(), QStringLiteral("Connect:|Link:|"));
    EXPECT_TRUE(client.send(QStringLiteral("RequestBatteryInfo:|")));
    ASSERT_TRUE(server.waitForReceived(QStringLiteral("Battery")));
    settle();
    EXPECT_EQ(server.received(), QStringLiteral("Connect:|Link:|RequestBatteryInfo:|")) << "the | is not doubled";
}

TEST(RelayLineClientFraming, PortComesFromTheOnlineRelaySetting)
{
    ConfigDirScope config;
    EXPECT_EQ(RelayLine::port(), RelayLine::DefaultPort);
    for (const auto& [text, port] : std::vector<std::pair<QString, quint16>>{
             {"12000", 12000}, {" 2001 ", 2001}, {"0", 10349}, {"70000", 10349}, {"abc", 10349}}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             RelayLine::PortValue, text)
                        .ok());
        EXPECT_EQ(RelayLine::port(), port);
    }
}

TEST(RelayLineClientFraming, RecordTextIsTimeCommaCard)
{
    EXPECT_EQ(RelayLine::recordText(QTime(10, 42, 7), 987), QStringLiteral("10:42:07,987"));
    EXPECT_EQ(RelayLine::recordText(QTime(0, 0, 0), 1), QStringLiteral("00:00:00,1"));
}

TEST(RelayLineSettings, AMissingOrWrongServiceSaysWhyAndWhere)
{
    ConfigDirScope config;
    const QString place = QStringLiteral("設定ファイル ") + ConfigStore::filePath(RelayLine::SettingsKey) +
                          QStringLiteral(" の [General]");
    EXPECT_EQ(RelayLine::settingsPlace(), place);
    struct Row {
        const char* name;
        QString address;
        QString problem;
    };
    const Row rows[] = {
        {"none", QString(), QStringLiteral("中継サービスのアドレス SERVICE_URL が設定されていません（") + place + u'）'},
        {"not a web address", QStringLiteral("ftp://user:secret@relay.example"),
         QStringLiteral("中継サービスのアドレス SERVICE_URL が http または https のアドレスではありません（") + place + u'）'},
        {"a web address", QStringLiteral("http://relay.example:8080"), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             QStringLiteral("SERVICE_URL"), row.address)
                        .ok());
        const RelayLine::Service service = RelayLine::service("vintok");
        EXPECT_EQ(service.problem, row.problem);
        EXPECT_EQ(service.url.isValid(), row.problem.isEmpty());
        EXPECT_FALSE(service.problem.contains(QStringLiteral("secret")));
    }
}

TEST(RelayLineSettings, FilesGoToTheSettingsFolderWhereTheProgramsFolderIsNotWritable)
{
    ConfigDirScope config;
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    EXPECT_EQ(RelayLine::filesFolder(programs.path()), programs.path());
    EXPECT_TRUE(QDir(programs.path()).entryList(QDir::Files).isEmpty()) << "the probe is removed";

    // Not writable for anyone, root included: a "folder" below a file.
    QFile blocker(programs.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString settingsFolder = QFileInfo(ConfigStore::filePath(RelayLine::SettingsKey)).absolutePath();
    EXPECT_EQ(RelayLine::filesFolder(programs.filePath(QStringLiteral("blocker/bin"))), settingsFolder);
    EXPECT_TRUE(QFileInfo(settingsFolder).isDir());
}

TEST(RelayLineSettings, AReplyIsQuotedShortAndOnOneLine)
{
    EXPECT_EQ(RelayLine::replyQuote(QStringLiteral("N\r\nG\t")), QStringLiteral("NG"));
    EXPECT_EQ(RelayLine::replyQuote(QString(200, u'a')), QString(200, u'a'));
    EXPECT_EQ(RelayLine::replyQuote(QString(20 * 1024 * 1024, u'b')), QString(200, u'b') + QChar(0x2026));
}

} // namespace
