/*
 * Drives the bridge window through a BridgeWorld, which supplies a relay server, a web service, a
 * dialler, a battery and a clock under the test's control. Reads arrive over the relay link and
 * become numbered queue items; each cycle then dials, sends one request with the next batch, takes
 * the accepted count from the reply and hangs up. Tests call the window's timer methods themselves
 * and check labels, log lines, requests and dialler calls. Settings and files must be in place
 * before the window opens if it is to use them from the start.
 */
#include "BridgeWorld.h"

#include <onlinerelay/OndrelBridgeRemote/ctlUploader.h>

#include <QComboBox>

#include <gtest/gtest.h>
#include <tests/support/WindowFit.h>

namespace {

TEST(BridgeRemoteWindow, StartsWithEmptyStatusesThePointNameAndTheSavedEntry)
{
    BridgeWorld world;
    BridgeWorld::setSetting("ISP", "Mobile");
    QFile file(world.folder.filePath("Password.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line packs several cases together: leading blanks, an entry name in another letter
    // case, a password that ends at the second comma, so "pa,ss" gives "pa", and a third field
    // that is ignored. The empty line after it must not stop the search for Office.
    file.write(Cp932::encode(QStringLiteral("  mobile;太郎,pa,ss ; ignored \r\n\r\nOffice;u2,p2\r\n")));
    file.close();
    // A file that others may read is refused, so the permissions are narrowed before the window
    // opens.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    frmBridgeRemote& window = world.open({"Office", "Mobile", "Spare"});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ondrel Bridge Remote"));
    // The suffix is the day the window opened, 2006/05/14, written as 060514.
    EXPECT_EQ(window.PointName(), QStringLiteral("RELAY1-060514"));
    for (const char* label : {"lblServerTime", "lblServerCounter", "lblServerStatus", "lblOnlineCount", "lblRasStatus"})
        EXPECT_EQ(world.text(label), QString()) << label;
    EXPECT_EQ(world.text("lblBattery"), QStringLiteral("85(2.5h)"));
    EXPECT_EQ(world.text("lblLocalTime"), QStringLiteral("09:30:00"));
    EXPECT_TRUE(world.button("cmdStart")->isEnabled());
    EXPECT_FALSE(world.button("cmdStop")->isEnabled());
    EXPECT_FALSE(world.child<QFrame>("shpServer")->isVisible());
    EXPECT_FALSE(world.child<QFrame>("shpConnecting")->isVisible());

    // The list keeps the order given to open, and the saved entry wins over the first one.
    auto* entries = world.child<QComboBox>("cboRas");
    EXPECT_EQ(entries->count(), 3);
    EXPECT_EQ(entries->currentText(), QStringLiteral("Mobile"));
    // The entry's line is found whatever the letter case; the password box
    // never shows what it holds.
    EXPECT_EQ(world.child<QLineEdit>("txtUserID")->text(), QStringLiteral("太郎"));
    auto* password = world.child<QLineEdit>("txtPassword");
    EXPECT_EQ(password->text(), QStringLiteral("pa"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // An entry without a line clears both boxes; every choice is saved.
    entries->setCurrentIndex(2);
    // In Qt setCurrentIndex does not raise activated, which is kept for choices the user makes, so
    // the test raises it by hand.
    emit entries->activated(2);
    EXPECT_EQ(world.child<QLineEdit>("txtUserID")->text(), QString());
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(BridgeWorld::setting("ISP"), QStringLiteral("Spare"));
    entries->setCurrentIndex(0);
    emit entries->activated(0);
    EXPECT_EQ(world.child<QLineEdit>("txtUserID")->text(), QStringLiteral("u2"));
    EXPECT_EQ(password->text(), QStringLiteral("p2"));
    // No credential reaches the log.
    for (const QString& line : world.logTexts())
        EXPECT_FALSE(line.contains(QStringLiteral("p2")) || line.contains(QStringLiteral("pa"))) << line.toStdString();
}

TEST(BridgeRemoteWindow, ASavedEntryThatIsGoneSelectsTheFirstAndNoEntriesWriteNothing)
{
    {
        // Each block builds its own world, so the second case starts from its own settings and not
        // from what the first one saved.
        BridgeWorld world;
        BridgeWorld::setSetting("ISP", "Old");
        world.open({"A", "B"});
        EXPECT_EQ(world.child<QComboBox>("cboRas")->currentText(), QStringLiteral("A"));
        // The fallback is saved as well: "Old" is overwritten by "A" without the user choosing
        // anything.
        EXPECT_EQ(BridgeWorld::setting("ISP"), QStringLiteral("A"));
    }
    {
        BridgeWorld world;
        BridgeWorld::setSetting("ISP", "Old");
        world.open();
        EXPECT_EQ(world.child<QComboBox>("cboRas")->count(), 0);
        // With no entries there is nothing to fall back to, so the saved name stays for a later
        // start.
        EXPECT_EQ(BridgeWorld::setting("ISP"), QStringLiteral("Old"));
    }
}

// Password.txt holds secrets: it is used only when it is the user's own
// and no one else may read it.
TEST(BridgeRemoteWindow, PasswordFileIsReadOnlyWhenPrivate)
{
    // An empty user means that the file was not used. An empty refusal means that the status label
    // stays blank, which also holds for a missing file: that is no error.
    struct Row {
        const char* name;
        bool present;
        QFile::Permissions permissions;
        QString user;
        QString refusal;
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    const Row rows[] = {
        {"private", true, own, "user", ""},
        {"missing", false, own, "", ""},
        {"others may read it", true, own | QFile::ReadOther | QFile::ReadGroup, "",
         QStringLiteral("Password.txt は他のユーザーも読み書きできるため読み込みません")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BridgeWorld world;
        if (row.present) {
            QFile file(world.folder.filePath("Password.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ISP;user,secret\r\n");
            file.close();
            // Asserted, because the refusal row proves nothing if the permissions were not really
            // changed.
            ASSERT_TRUE(file.setPermissions(row.permissions));
        }
        world.open({"isp"});
        EXPECT_EQ(world.child<QLineEdit>("txtUserID")->text(), row.user);
        EXPECT_EQ(world.text("lblRasStatus"), row.refusal);
        if (!row.refusal.isEmpty()) {
            EXPECT_TRUE(world.logTexts().contains(QStringLiteral("RAS, ") + row.refusal));
        }
    }
}

TEST(BridgeRemoteWindow, BatteryTexts)
{
    struct Row {
        const char* name;
        SystemBattery::State state;
        QString text;
    };
    // The state holds a kind, a percentage and the seconds left, with -1 for an unknown time.
    // Hours are seconds divided by 3600: 9000 gives 2.5, and 1800 gives .5 without a leading zero.
    const Row rows[] = {
        {"no battery", {SystemBattery::NoSystemBattery, 0, -1}, "None"},
        {"with hours", {SystemBattery::Present, 85, 9000}, "85(2.5h)"},
        {"below an hour", {SystemBattery::Present, 85, 1800}, "85(.5h)"},
        {"no time reported", {SystemBattery::Charging, 85, -1}, "85"},
    };
    BridgeWorld world;
    frmBridgeRemote& window = world.open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.battery = row.state;
        window.timBattery_Timer();
        EXPECT_EQ(world.text("lblBattery"), row.text);
        // The uploader must hold the same text as the label, because it sends it as BATTERY with
        // each request.
        EXPECT_EQ(window.uploader().batteryStatus(), row.text);
    }
}

// Leaves opening the window to each test, since some must change settings first.
class BridgeLinkTest : public ::testing::Test {
protected:
    BridgeWorld world;
};

TEST_F(BridgeLinkTest, TheRelayServersReadsBecomeQueueItems)
{
    frmBridgeRemote& window = world.open();
    EXPECT_EQ(world.text("lblOnlineStatus"), QStringLiteral("接続中です ..."));
    ASSERT_TRUE(world.link(QStringLiteral("00:00:05,7;25:00:00,8;09:00:00,1000000;")));
    // An item is three groups of six digits: running number, card and time. "00:00:05,7" becomes
    // 000001 000007 000005. The impossible hour 25 turns the time into 000000 but keeps the read,
    // while card 1000000 does not fit six digits and is dropped without using up a number.
    EXPECT_EQ(window.Queue().items(), (QStringList{"000001000007000005", "000002000008000000"}));
    EXPECT_EQ(world.text("lblOnlineStatus"), QStringLiteral("接続しました"));
    EXPECT_EQ(world.text("lblOnlineCount"), QStringLiteral("2"));

    // Other keys change nothing; a read that arrives in pieces counts once.
    world.relay.send(QStringLiteral("ServerName:relay1|BatteryInfo:80|NewData:09:31:"));
    // Lets the first piece arrive alone. It ends in the middle of a time, before the closing bar,
    // so the queue must still hold 2.
    settle();
    EXPECT_EQ(window.Queue().count(), 2);
    world.relay.send(QStringLiteral("02,123456|NewData:|NewData:09:32:00,1000000|"));
    // Eight lines are expected in all; waiting for the last one means that the messages have been
    // worked through.
    ASSERT_TRUE(waitUntil([&] { return world.logTexts().size() >= 8; }));
    EXPECT_EQ(window.Queue().items().last(), QStringLiteral("000003123456093102"));
    // A read that is too large is logged before the count of its message, and an empty NewData
    // still logs the unchanged count of 3.
    EXPECT_EQ(world.logTexts(),
              (QStringList{"ONLINE, 接続中です ...", "ONLINE, カード番号が大きすぎるため送信しません 09:00:00,1000000",
                           "ONLINE, 接続しました", "ONLINE, オンラインコントロールから受信 2枚",
                           "ONLINE, オンラインコントロールから受信 3枚", "ONLINE, オンラインコントロールから受信 3枚",
                           "ONLINE, カード番号が大きすぎるため送信しません 09:32:00,1000000",
                           "ONLINE, オンラインコントロールから受信 3枚"}));

    // The keep-alive goes out while the link stands.
    window.timNetwork_Timer();
    EXPECT_TRUE(world.relay.waitForReceived(QStringLiteral("Link:|")));
}

// A record without "," leaves the link down; the next attempt receives the
// whole list again, numbered from 1.
TEST_F(BridgeLinkTest, ABrokenInitDataLeavesTheLinkDownUntilTheNextAttempt)
{
    frmBridgeRemote& window = world.open();
    ASSERT_TRUE(world.relay.waitForClient());
    // The window asks for its data with Connect, so the reply is sent only after that has arrived.
    ASSERT_TRUE(world.relay.waitForReceived(QStringLiteral("Connect:")));
    const qsizetype mark = world.logTexts().size();
    // The middle record has no comma. The good record before it must not raise the online count or
    // establish the link.
    world.relay.send(QStringLiteral("InitData:09:00:00,1;10:02:0;09:00:02,3|"));
    settle();
    EXPECT_FALSE(window.LinkEstablished());
    // The log names the record that stopped it.
    EXPECT_TRUE(world.logSince(mark).filter(QStringLiteral("ONLINE, 時刻とカード番号に分けられない読み取りデータ")).join(u'\n').contains(QStringLiteral("10:02:0")))
        << world.logSince(mark).join(u'\n').toStdString();
    EXPECT_EQ(world.text("lblOnlineCount"), QString());
    // A keep-alive tick while the link is down must send nothing; the check for "Link:" further
    // down relies on this call.
    window.timNetwork_Timer();

    window.timAutoConnect_Timer();
    ASSERT_TRUE(world.link(QStringLiteral("09:00:00,1;09:00:02,3")));
    EXPECT_EQ(window.Queue().items(), (QStringList{"000001000001090000", "000002000003090002"}));
    EXPECT_FALSE(world.relay.received().contains(QStringLiteral("Link:")));
    // An established link is not attempted again.
    window.timAutoConnect_Timer();
    // Gives an unwanted second attempt time to disturb the link.
    settle();
    EXPECT_TRUE(window.LinkEstablished());
}

TEST_F(BridgeLinkTest, ALostLinkKeepsTheQueueAndReconnects)
{
    frmBridgeRemote& window = world.open();
    ASSERT_TRUE(world.link(QStringLiteral("09:00:00,1")));
    world.relay.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !window.LinkEstablished(); }));
    EXPECT_EQ(world.text("lblOnlineStatus"), QStringLiteral("切断されました"));
    // Items already queued survive the loss, so they can still be sent while the link is down.
    EXPECT_EQ(window.Queue().count(), 1);
    window.timAutoConnect_Timer();
    ASSERT_TRUE(world.link(QStringLiteral("08:59:00,9;09:00:00,1")));
    // The list received on reconnecting is numbered afresh: card 9 at 08:59:00 now comes first and
    // takes number 000001.
    EXPECT_EQ(window.Queue().items().first(), QStringLiteral("000001000009085900"));
}

TEST_F(BridgeLinkTest, NoRelayServerAlternatesTheTwoTexts)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    BridgeWorld::setSetting("PORT", QString::number(probe.serverPort()));
    // Closing the probe leaves a port that was free a moment ago and has no listener. This must
    // happen before open, which starts the first connection attempt.
    probe.close();
    frmBridgeRemote& window = world.open();
    ASSERT_TRUE(waitUntil([&] { return world.text("lblOnlineStatus") == QStringLiteral("接続に失敗しました"); }));
    window.timAutoConnect_Timer();
    // Checked without waiting: the timer method sets the connecting text before it returns.
    EXPECT_EQ(world.text("lblOnlineStatus"), QStringLiteral("接続中です ..."));
    const QStringList log = world.logTexts();
    EXPECT_EQ(log.first(), QStringLiteral("ONLINE, 接続中です ..."));
    EXPECT_TRUE(log.contains(QStringLiteral("ONLINE, 接続に失敗しました")));
}

TEST(BridgeLog, ANewFileEachDayAndNoEmptyStatus)
{
    BridgeWorld world;
    frmBridgeRemote& window = world.open();
    ASSERT_TRUE(world.link());
    const QDate first = world.now.date();
    // One second past midnight of the next day, so the lines that follow belong in a new file.
    world.now = QDateTime(first.addDays(1), QTime(0, 0, 1));
    ASSERT_TRUE(world.start());
    EXPECT_EQ(world.logTexts(first), (QStringList{"ONLINE, 接続中です ...", "ONLINE, 接続しました",
                                                  "ONLINE, オンラインコントロールから受信 0枚"}));
    // The last line is the hang-up text. The label is cleared when the pause ends, but that empty
    // status adds no line.
    EXPECT_EQ(world.logTexts(), (QStringList{"RAS, 接続が完了しました", "SERVER, 初期化中 ...",
                                             "SERVER, 開始しました", "RAS, 切断しています..."}));
    // The point name keeps its start day.
    EXPECT_TRUE(world.service.target(0).contains("POINT=RELAY1-060514&"));
    QFile file(world.logPath(first));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readLine().startsWith("2006/05/14 09:30:00, ONLINE, "));
    EXPECT_TRUE(window.Running());
}

class BridgeCycleTest : public ::testing::Test {
protected:
    // Opens the window with one dial-up entry and a linked relay server that has already delivered
    // the given number of reads.
    frmBridgeRemote& open(int reads)
    {
        frmBridgeRemote& window = world.open({"ISP"});
        QStringList records;
        // Read i has card i and second i modulo 60, padded to two digits: read 7 is "10:00:07,7".
        // The card numbers therefore tell which queue items a request carried.
        for (int i = 1; i <= reads; ++i)
            records << QStringLiteral("10:00:%1,%2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i);
        // EXPECT and not ASSERT, because a fatal assertion can return only from a function without
        // a result.
        EXPECT_TRUE(world.link(records.join(u';')));
        return window;
    }
    // Both ends are included; a start above the end gives an empty list.
    QList<int> range(int from, int to)
    {
        QList<int> out;
        for (int i = from; i <= to; ++i)
            out << i;
        return out;
    }
    BridgeWorld world;
};

TEST_F(BridgeCycleTest, FortyFiveItemsGoInBatchesOfTwentyThenLink)
{
    frmBridgeRemote& window = open(45);
    ASSERT_TRUE(world.start());
    // Starting sends no items. The first request is a plain Link, and the running state depends on
    // its reply.
    EXPECT_EQ(world.command(0), "Link");
    EXPECT_TRUE(window.Running());
    EXPECT_TRUE(window.internetTimerActive());
    EXPECT_FALSE(world.button("cmdStart")->isEnabled());
    EXPECT_TRUE(world.button("cmdStop")->isEnabled());
    EXPECT_EQ(world.text("lblServerStatus"), QStringLiteral("開始しました"));
    EXPECT_EQ(world.text("lblServerTime"), QStringLiteral("09:30:00"));

    // Marks the end of the log so far, so that only the six lines of this cycle are compared.
    const qsizetype mark = world.logTexts().size();
    ASSERT_TRUE(world.cycle());
    EXPECT_TRUE(world.service.target(1).contains("&COUNT=0&TAG="));
    EXPECT_EQ(world.tagCards(1), range(1, 20));
    EXPECT_EQ(window.AcceptedCount(), 20);
    EXPECT_EQ(world.text("lblServerCounter"), QStringLiteral("20"));
    EXPECT_EQ(world.text("lblServerStatus"), QStringLiteral("サーバにデータを通知しました"));
    const QStringList log = world.logSince(mark);
    // Fatal, since the next line reads log[0].
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("SERVER, 送信コマンド Add &COUNT=0&TAG=000001000001100001,")));
    EXPECT_EQ(log.mid(1), (QStringList{"RAS, 接続が完了しました", "SERVER, リクエスト中 ...", "SERVER, サーバ受理 20枚",
                                       "SERVER, サーバにデータを通知しました", "RAS, 切断しています..."}));

    ASSERT_TRUE(world.cycle());
    // COUNT repeats the number the service has accepted so far and the tags go on right after it:
    // 20 accepted, then cards 21 to 40.
    EXPECT_TRUE(world.service.target(2).contains("&COUNT=20&TAG="));
    EXPECT_EQ(world.tagCards(2), range(21, 40));
    ASSERT_TRUE(world.cycle());
    EXPECT_EQ(world.tagCards(3), range(41, 45));
    EXPECT_EQ(window.AcceptedCount(), 45);
    ASSERT_TRUE(world.cycle());
    // With all 45 items accepted nothing is left to send, so the cycle falls back to Link.
    EXPECT_EQ(world.command(4), "Link");
    EXPECT_EQ(world.service.items(window.PointName()).size(), 45);
    EXPECT_TRUE(world.logTexts().contains(QStringLiteral("SERVER, 送信コマンド Link")));
}

TEST_F(BridgeCycleTest, RepliesSetTheAcknowledgedCount)
{
    struct Row {
        const char* name;
        QString reply;
        int acceptedBefore;
        int acceptedAfter;
        QString counterLabel;
        QString status;
        QList<int> nextItems;
    };
    const QString good = QStringLiteral("サーバにデータを通知しました");
    const QString bad = QStringLiteral("サーバへのデータ通知に失敗しました");
    // The reply is the total the service holds, not an addition to it. With 25 items queued, "3"
    // makes the next batch cards 4 to 23, and " 12 " leaves only 13 to 25. "0" sends everything
    // again from card 1 but leaves the old number on the label. A reply that is no number, or a
    // negative one, keeps the count at 5. "40" is taken as it stands and leaves nothing to send.
    const Row rows[] = {
        {"part of the batch", "3", 0, 3, "3", good, range(4, 23)},
        {"blanks around", " 12 ", 0, 12, "12", good, range(13, 25)},
        {"zero leaves the label", "0", 5, 0, "5", good, range(1, 20)},
        {"no number", "abc", 5, 5, "5", bad, range(6, 25)},
        {"negative", "-3", 5, 5, "5", bad, range(6, 25)},
        {"above the queue", "40", 0, 40, "40", good, {}},
    };
    frmBridgeRemote& window = open(25);
    ASSERT_TRUE(world.start());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A first cycle with a scripted reply brings the count to the row's starting value, so
        // rows do not depend on each other.
        world.service.scriptBody(QString::number(row.acceptedBefore));
        ASSERT_TRUE(world.cycle());
        ASSERT_EQ(window.AcceptedCount(), row.acceptedBefore);
        const qsizetype mark = world.logTexts().size();
        world.service.scriptBody(row.reply);
        ASSERT_TRUE(world.cycle());
        EXPECT_EQ(window.AcceptedCount(), row.acceptedAfter);
        EXPECT_EQ(world.text("lblServerCounter"), row.counterLabel);
        EXPECT_EQ(world.text("lblServerStatus"), row.status);
        const QStringList log = world.logSince(mark);
        // The complaint about bad data appears exactly in the rows that end with the failure text.
        EXPECT_EQ(log.contains(QStringLiteral("SERVER, 不正なデータ ") + row.reply), row.status == bad);
        // The accepted line is logged for a good reply above zero; a "0" gets none.
        EXPECT_EQ(log.filter(QStringLiteral("サーバ受理")).size(), row.acceptedAfter != 0 && row.status == good ? 1 : 0);
        // A third cycle shows the effect of the reply: which cards go out next, or a Link if there
        // are none.
        ASSERT_TRUE(world.cycle());
        const int last = int(world.service.requestLines().size()) - 1;
        EXPECT_EQ(world.tagCards(last), row.nextItems);
        if (row.nextItems.isEmpty()) {
            EXPECT_EQ(world.command(last), "Link");
        }
    }
}

// A reply that never comes within the limit: the time-out line, the failure
// text, and the same items once more; the late reply changes nothing.
TEST_F(BridgeCycleTest, ATimeOutSendsTheSameItemsAgain)
{
    frmBridgeRemote& window = open(3);
    ASSERT_TRUE(world.start());
    world.service.script({QStringLiteral("3"), 200, FakeRelayWebService::When::Held});
    const qsizetype mark = world.logTexts().size();
    // The steps of a cycle are done by hand here, because the test must step in while the request
    // is open.
    window.timInternet_Timer();
    world.ras->notify(VBRas32::Connected);
    // Two requests: the Link from the start and the Add that is now waiting for its held reply.
    ASSERT_TRUE(waitUntil([&] { return world.service.requestLines().size() == 2; }));
    EXPECT_TRUE(world.child<QFrame>("shpServer")->isVisible());
    // Ends the wait at once in place of the real limit; the window gets the same time-out report.
    window.uploader().CancelUpload();
    ASSERT_TRUE(world.waitForButtons());
    world.service.releaseHeld();
    settle();
    EXPECT_EQ(window.AcceptedCount(), 0);
    EXPECT_FALSE(world.child<QFrame>("shpServer")->isVisible());
    EXPECT_EQ(world.text("lblServerStatus"), QStringLiteral("サーバへのデータ通知に失敗しました"));
    EXPECT_TRUE(world.logSince(mark).contains(QStringLiteral("SERVER, タイムアウト")));
    ASSERT_TRUE(world.cycle());
    // Request 1 is the one that timed out and request 2 its repeat, both with cards 1 to 3.
    EXPECT_EQ(world.tagCards(1), world.tagCards(2));
    EXPECT_EQ(window.AcceptedCount(), 3);
}

TEST_F(BridgeCycleTest, AFailedStartReturnsToStoppedWithTheBoxesDisabled)
{
    frmBridgeRemote& window = open(2);
    // The reply goes into the log as one line.
    world.service.scriptBody(QStringLiteral("N\r\nG\t"));
    // True here means that the round has ended, not that the service agreed to start.
    ASSERT_TRUE(world.start());
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(window.internetTimerActive());
    EXPECT_TRUE(world.button("cmdStart")->isEnabled());
    EXPECT_FALSE(world.button("cmdStop")->isEnabled());
    // Unlike after a press of Stop, the entry and password boxes stay disabled after a failed
    // start, although the start button is back.
    EXPECT_FALSE(world.child<QComboBox>("cboRas")->isEnabled());
    EXPECT_FALSE(world.child<QLineEdit>("txtPassword")->isEnabled());
    EXPECT_EQ(world.text("lblServerStatus"), QStringLiteral("開始できませんでした"));
    EXPECT_TRUE(world.logTexts().contains(QStringLiteral("SERVER, 不正なデータ NG")));

    // Start again works.
    ASSERT_TRUE(world.start());
    EXPECT_TRUE(window.Running());
}

// A service that answers rubbish does so every cycle: the log quotes at most
// the first 200 characters of each reply.
TEST_F(BridgeCycleTest, ABadReplyIsQuotedShortInTheLog)
{
    const QString prefix = QStringLiteral("SERVER, 不正なデータ ");
    struct Row {
        const char* name;
        QString reply;
    };
    // In the first row the digits alone must not count: a reader that stops at the blank would
    // take 99999 as accepted.
    const Row rows[] = {
        {"a count with text after it", QStringLiteral("99999 ") + QString(300, u'z')},
        {"an HTML page", QStringLiteral("<html>\r\n") + QString(500, u'p') + QStringLiteral("</html>")},
        // Large enough to show the cut; the quote of 20 MB is the same.
        {"2 MB", QString(2 * 1024 * 1024, u'x')},
    };
    frmBridgeRemote& window = open(2);
    ASSERT_TRUE(world.start());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype mark = world.logTexts().size();
        world.service.scriptBody(row.reply);
        ASSERT_TRUE(world.cycle());
        EXPECT_EQ(window.AcceptedCount(), 0);
        // Exactly one quote per bad reply, picked out by its prefix among the other lines of the
        // cycle.
        const QStringList quoted = world.logSince(mark).filter(prefix);
        ASSERT_EQ(quoted.size(), 1);
        const QString quote = quoted.first().mid(prefix.size());
        // 200 characters of the reply plus the one ellipsis character that marks the cut.
        EXPECT_LE(quote.size(), 201);
        EXPECT_TRUE(quote.endsWith(QChar(0x2026)));
        // Line breaks are taken out before the quote is cut, so the reply is stripped the same
        // way; chopped(1) removes the ellipsis.
        EXPECT_TRUE(QString(row.reply).remove(u'\r').remove(u'\n').startsWith(quote.chopped(1)));
    }
}

TEST_F(BridgeCycleTest, StartWithoutAServiceSaysWhy)
{
    frmBridgeRemote& window = open(2);
    // Emptied after the window has opened, so this shows that the address is looked up when Start
    // is pressed.
    BridgeWorld::setSetting("SERVICE_URL", QString());
    const qsizetype dials = world.ras->dials.size();
    world.button("cmdStart")->click();
    EXPECT_EQ(world.ras->dials.size(), dials) << "nothing to dial for";
    EXPECT_FALSE(window.Running());
    EXPECT_TRUE(world.button("cmdStart")->isEnabled());
    // The expected text is built from the same lookup the settings code offers; the next check
    // makes sure that it names the setting to mend.
    const QString why = QStringLiteral("開始できませんでした: ") + RelayLine::service("vintok").problem;
    EXPECT_TRUE(why.contains(QStringLiteral("SERVICE_URL")));
    EXPECT_EQ(world.text("lblServerStatus"), why);
    EXPECT_TRUE(world.logTexts().contains(QStringLiteral("SERVER, ") + why));
    EXPECT_TRUE(world.service.requestLines().isEmpty());
}

TEST_F(BridgeCycleTest, StopAndStartAgainBeginsWithLinkAndCountZero)
{
    frmBridgeRemote& window = open(2);
    ASSERT_TRUE(world.start());
    ASSERT_TRUE(world.cycle());
    EXPECT_EQ(window.AcceptedCount(), 2);
    world.button("cmdStop")->click();
    ASSERT_TRUE(world.waitForButtons());
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(window.internetTimerActive());
    EXPECT_TRUE(world.button("cmdStart")->isEnabled());
    EXPECT_FALSE(world.button("cmdStop")->isEnabled());
    EXPECT_TRUE(world.child<QComboBox>("cboRas")->isEnabled());
    EXPECT_TRUE(world.child<QLineEdit>("txtUserID")->isEnabled());

    // Answers the Link of the second start, so the service claims to hold just one of the two
    // items sent earlier.
    world.service.scriptBody(QStringLiteral("1"));
    ASSERT_TRUE(world.start());
    EXPECT_EQ(world.command(2), "Link");
    // The count comes from that reply and not from the 2 of the previous run, so the next cycle
    // sends card 2 alone.
    EXPECT_EQ(window.AcceptedCount(), 1);
    EXPECT_EQ(world.text("lblServerCounter"), QStringLiteral("1"));
    ASSERT_TRUE(world.cycle());
    EXPECT_EQ(world.tagCards(3), QList<int>{2});
}

// Every notification of a dial, and what ends the wait for it.
TEST(BridgeDialUp, NotificationTexts)
{
    struct Row {
        int state;
        QString text;
    };
    // The last row has no text of its own: a state the window does not describe must leave the
    // label empty and the dial waiting.
    const Row rows[] = {
        {0, "ポートを開いています"},
        {1, "ポートオープン完了"},
        {2, "ダイヤル中..."},
        {4, "接続完了"},
        {5, "ユーザー名とパスワードを確認中..."},
        {21, "ネットワークにログオンしています..."},
        {3, ""},
    };
    BridgeWorld world;
    QFile file(world.folder.filePath("Password.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ISP;name,word\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    frmBridgeRemote& window = world.open({"ISP"});
    ASSERT_TRUE(world.link());
    world.button("cmdStart")->click();
    // Fatal, since the following lines read dials[0].
    ASSERT_EQ(world.ras->dials.size(), 1);
    EXPECT_EQ(world.ras->dials[0].entry, QStringLiteral("ISP"));
    EXPECT_EQ(world.ras->dials[0].userId, QStringLiteral("name"));
    EXPECT_EQ(world.ras->dials[0].password, QStringLiteral("word"));
    EXPECT_FALSE(world.button("cmdStart")->isVisible());
    EXPECT_FALSE(world.button("cmdStop")->isVisible());
    EXPECT_TRUE(world.child<QFrame>("shpConnecting")->isVisible());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // Cleared first, so that the text of the previous row cannot pass for this one.
        world.child<QLabel>("lblRasStatus")->clear();
        world.ras->notify(row.state);
        EXPECT_EQ(world.text("lblRasStatus"), row.text);
        EXPECT_TRUE(window.Dialing());
    }
    // 668 is shown and the wait goes on.
    world.ras->notify(8192, VBRas32::ConnectionDropped);
    // The error code outweighs the state: 8192 alone would mean connected, but together with 668
    // it neither ends the wait nor hangs up.
    EXPECT_EQ(world.text("lblRasStatus"), QStringLiteral("エラー 668"));
    EXPECT_TRUE(window.Dialing());
    EXPECT_TRUE(world.ras->hangUps.isEmpty());
    // Gives a request sent too early time to reach the service.
    settle();
    EXPECT_TRUE(world.service.requestLines().isEmpty());
    // A disconnect does end the wait. The request still goes out after it, followed by the single
    // hang-up.
    world.ras->notify(8193);
    EXPECT_EQ(world.text("lblRasStatus"), QStringLiteral("切断されました"));
    EXPECT_FALSE(window.Dialing());
    ASSERT_TRUE(world.waitForButtons());
    EXPECT_EQ(world.service.requestLines().size(), 1);
    EXPECT_EQ(world.ras->hangUps.size(), 1);
    EXPECT_FALSE(world.child<QFrame>("shpConnecting")->isVisible());
}

// However the dial ends, the request goes out after it.
TEST(BridgeDialUp, WhatEndsTheWait)
{
    // before runs ahead of the click on Start and during right after it; either may be empty.
    // hangUps is 2 where the dial failed and 1 where it connected or stayed silent.
    struct Row {
        const char* name;
        std::function<void(BridgeWorld&)> before;
        std::function<void(BridgeWorld&)> during;
        QString rasLog;
        int hangUps;
    };
    const Row rows[] = {
        {"connected", {}, [](BridgeWorld& w) { w.ras->notify(8192); }, "RAS, 接続が完了しました", 1},
        {"an error", {}, [](BridgeWorld& w) { w.ras->notify(2, 678); }, "RAS, エラー 678", 2},
        {"a refused dial", [](BridgeWorld& w) { w.ras->setDialResult(633); }, {}, "RAS, エラー 633", 2},
        {"a silent dialler", {}, {}, "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BridgeWorld world;
        frmBridgeRemote::Intervals intervals = BridgeWorld::manualIntervals();
        // Short enough for the silent row, in which no notification arrives and only this limit
        // ends the wait.
        intervals.dialWaitLimitMs = 20;
        frmBridgeRemote& window = world.open({"ISP"}, intervals);
        ASSERT_TRUE(world.link());
        // Calling an empty std::function throws, so each is tested first.
        if (row.before)
            row.before(world);
        world.button("cmdStart")->click();
        if (row.during)
            row.during(world);
        ASSERT_TRUE(waitUntil([&] { return world.service.requestLines().size() == 1; }));
        ASSERT_TRUE(world.waitForButtons());
        // A failed dial does not stop the bridge: the service answered, and that alone decides
        // whether it runs.
        EXPECT_TRUE(window.Running());
        EXPECT_EQ(world.ras->hangUps.size(), row.hangUps);
        const QStringList ras = world.logTexts().filter(QStringLiteral("RAS, "));
        // The silent row has no text for the end of its dial, so only its hang-up line is checked.
        if (!row.rasLog.isEmpty()) {
            EXPECT_EQ(ras.first(), row.rasLog);
        }
        EXPECT_EQ(ras.last(), QStringLiteral("RAS, 切断しています..."));
    }
}

// The pause after a hang-up runs on a timer: the buttons come back only
// once it has passed, and the window stays responsive meanwhile.
TEST(BridgeDialUp, TheHangUpPauseHoldsTheButtons)
{
    BridgeWorld world;
    frmBridgeRemote::Intervals intervals = BridgeWorld::manualIntervals();
    // One hour, so the pause cannot run out by itself during the test.
    intervals.hangUpPauseMs = 3600 * 1000;
    frmBridgeRemote& window = world.open({"ISP"}, intervals);
    ASSERT_TRUE(world.link());
    world.button("cmdStart")->click();
    world.ras->notify(8192);
    ASSERT_TRUE(waitUntil([&] { return world.ras->isPausing(); }));
    EXPECT_EQ(world.text("lblRasStatus"), QStringLiteral("切断しています..."));
    EXPECT_TRUE(window.DialUpActive());
    EXPECT_FALSE(world.button("cmdStart")->isVisible());
    // A read that is queued during the pause proves that the event loop is still being served.
    world.relay.send(QStringLiteral("NewData:10:00:00,5|"));
    ASSERT_TRUE(waitUntil([&] { return window.Queue().count() == 1; }));
    // Setting the pause to zero also ends the one already running.
    world.ras->setHangUpPauseMs(0);
    ASSERT_TRUE(world.waitForButtons());
    EXPECT_EQ(world.text("lblRasStatus"), QString());
    EXPECT_TRUE(window.Running());
}

TEST(BridgeDialUp, ClosingWhileRunningHangsUpAndEndsTheLink)
{
    BridgeWorld world;
    frmBridgeRemote& window = world.open({"ISP"});
    ASSERT_TRUE(world.link());
    ASSERT_TRUE(world.start());
    // Begins a second dial and leaves it open, so the window closes in the middle of a cycle.
    window.timInternet_Timer();
    ASSERT_TRUE(window.DialUpActive());
    window.close();
    // One hang-up belongs to the finished start and one to the close. Nothing waits in between, so
    // closing must hang up before it returns.
    EXPECT_EQ(world.ras->hangUps.size(), 2);
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(window.internetTimerActive());
    EXPECT_EQ(world.text("lblOnlineStatus"), QStringLiteral("切断されました"));
}

// The bridge's window at both screen densities.
class BridgeRemoteFit : public ::testing::TestWithParam<int> {
protected:
    // A fixture member, so it is constructed with the row's density before the test body builds
    // the window.
    WindowFit::ScreenDpi m_screen{GetParam()};
};

// Runs the test once for each value in WindowFit::Dpis and lets DpiName form the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Dpi, BridgeRemoteFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(BridgeRemoteFit, EveryTextOfTheWindowShowsWhole)
{
    BridgeWorld world;
    frmBridgeRemote& window = world.open({"Office", "Mobile"});
    window.show();
    // The list is joined and compared as text, so a failure prints the faults themselves and not
    // just their number.
    EXPECT_EQ(WindowFit::Faults(window).join(u'\n').toStdString(), "");
}

} // namespace
