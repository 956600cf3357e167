#include "OndrelWorld.h"

#include <onlinerelay/Ondrel/ctlEcardOnline.h>
#include <onlinerelay/Ondrel/frmOndrelServer.h>
#include <onlinerelay/OndrelLine/RelayLine.h>
#include <onlinerelay/OndrelLine/ctlOndrelClient.h>

#include <common/ui/CbasWinAPI.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// The relay server's window with unit 1 on a simulated reading unit, and
// the uploader's client panel on the relay line's port setting.
TEST(OndrelEndToEnd, ACardOnTheUnitReachesAConnectedClient)
{
    ConfigDirScope config;
    OndrelWorld world;
    PseudoTerminal pty;
    Emit250Unit unit(pty);
    ASSERT_TRUE(OndrelWorld::useTerminalAndFreeLinePort(pty));
    world.writeFile(world.dayFile(), "09:00:00,41\r\n");

    frmOndrelServer window(world.folder.path(), &world.clock);
    window.server().setHostName(QStringLiteral("RELAY-PC1"));
    window.show();
    window.Start(RelayLine::port());
    ASSERT_TRUE(window.server().isListening());
    EXPECT_EQ(window.findChild<QLabel*>("lblCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("オンラインコントロールサーバ Ver.1.4"));

    window.unit(1).setComPort(3);
    window.unit(1).findChild<QPushButton*>("cmdMode")->click();
    ASSERT_TRUE(window.unit(1).isConnected());
    EXPECT_TRUE(window.findChild<QPushButton*>("cmdAT")->isEnabled());

    ctlOndrelClient client(nullptr, &world.clock);
    QStringList events;
    client.setMessageBox([&events](const QString&, const QString& text) { events << "box " + text; });
    QObject::connect(&client, &ctlOndrelClient::ReadListArrived, [&] { events << "list " + client.DataSet().join(u' '); });
    QObject::connect(&client, &ctlOndrelClient::ReadArrived, [&](const QString& read) { events << "read " + read; });
    client.findChild<QLineEdit*>("txtHost")->setText(QStringLiteral("localhost"));
    client.findChild<QPushButton*>("cmdConnect")->click();
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));

    unit.lay(Emit250FrameBuilder().card(987), 3);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (QStringList{"list 09:00:00,41", "box 接続しました", "read 10:42:07,987"}));
    EXPECT_EQ(client.DataSet(), (QStringList{"09:00:00,41", "10:42:07,987"}));
    EXPECT_EQ(window.findChild<QLabel*>("lblTagNo")->text(), QStringLiteral("987"));
    EXPECT_EQ(window.findChild<QLabel*>("lblCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(window.findChild<QLabel*>("lblSocket")->text(), QStringLiteral("1"));
    EXPECT_EQ(world.lines(world.dayFile()), (QStringList{"09:00:00,41", "10:42:07,987"}));

    // The AT command line goes to unit 1.
    window.findChild<QLineEdit*>("txtAT")->setText(QStringLiteral("AT&F"));
    window.findChild<QPushButton*>("cmdAT")->click();
    ASSERT_TRUE(waitUntil([&] { return pty.received() == "AT&F\r\n"; }));
    EXPECT_TRUE(window.findChild<QLineEdit*>("txtAT")->text().isEmpty());

    window.unit(1).DisConnect();
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdAT")->isEnabled());
    const QStringList log = world.logTexts();
    for (const QString& expected :
         {QStringLiteral("ユニット１接続,COM3 (%1)").arg(pty.slavePath()), QStringLiteral("クライアント接続要求受理"),
          QStringLiteral("クライアントからデータ受信,Connect:"), QStringLiteral("クライアントへ初期データ送信"),
          QStringLiteral("クライアントへデータ送信,ServerName:relay-pc1|"),
          QStringLiteral("クライアントへデータ送信,InitData:09:00:00,41;|"), QStringLiteral("ユニット１受信,987"),
          QStringLiteral("クライアントへデータ送信,NewData:10:42:07,987|"), QStringLiteral("ユニット１切断")})
        EXPECT_TRUE(log.contains(expected)) << expected.toStdString();

    // Closing the window closes the line: the client is back to idle.
    events.clear();
    QObject::connect(&client, &ctlOndrelClient::LinkClosed, [&] { events << "closed"; });
    window.close();
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"closed"});
    EXPECT_FALSE(client.IsLinked());
    EXPECT_TRUE(client.findChild<QPushButton*>("cmdConnect")->isEnabled());
    EXPECT_EQ(window.server().ClientCount(), 0);
}

// The operator sees why no client can reach the server, and the reads go on.
TEST(OndrelEndToEnd, TheWindowShowsAPortItCannotOpen)
{
    ConfigDirScope config;
    OndrelWorld world;
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    frmOndrelServer window(world.folder.path(), &world.clock);
    window.show();
    window.Start(holder.serverPort());
    const QLabel* failure = window.findChild<QLabel*>("lblFailure");
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("サーバを開始できません（ポート%1）").arg(holder.serverPort())))
        << failure->text().toStdString();
    window.server().RecordRead(2, 5);
    EXPECT_EQ(window.findChild<QLabel*>("lblCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(world.lines(world.dayFile()), QStringList{"10:42:07,5"});
}

} // namespace
