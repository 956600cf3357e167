#include <onlinerelay/OndrelBridgeRemote/frmBridgeRemote.h>

#include <onlinerelay/Ondrel/ctlEcardOnline.h>
#include <onlinerelay/Ondrel/frmOndrelServer.h>
#include <onlinerelay/Ondrel/tests/OndrelWorld.h>
#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/ui/CbasWinAPI.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeRelayWebService.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/RawHttpClient.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void setSetting(const char* name, const QString& value)
{
    ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                         QString::fromLatin1(name), value)
                    .ok());
}

// The bridge of relay1, started in a folder of its own on mains power, as
// the tests below start it against the relay server on this computer.
struct RelayBridge {
    QTemporaryDir folder;
    frmBridgeRemote bridge{folder.path()};

    RelayBridge()
    {
        bridge.setHostName(QStringLiteral("relay1"));
        bridge.setBatterySource([] { return SystemBattery::State{}; });
        bridge.Form_Load();
    }

    bool joins() { return waitUntil([this] { return bridge.LinkEstablished(); }); }
};

// A card read at the simulated reading unit of the relay server reaches the
// relay web service as an "Add" item of the bridge, through this
// computer's dial-up (there is none, so the request goes out all the same).
TEST(BridgeEndToEnd, ACardReadAtTheUnitReachesTheWebService)
{
    ConfigDirScope config;
    OndrelWorld world;
    PseudoTerminal pty;
    Emit250Unit unit(pty);
    ASSERT_TRUE(OndrelWorld::useTerminalAndFreeLinePort(pty));
    FakeRelayWebService service;
    ASSERT_TRUE(service.listen());
    setSetting("SERVICE_URL", service.address());
    world.writeFile(world.dayFile(), "09:00:00,41\r\n");

    frmOndrelServer relayServer(world.folder.path(), &world.clock);
    ASSERT_TRUE(OndrelWorld::showReadingFromUnit1(relayServer));

    QTemporaryDir bridgeFolder;
    frmBridgeRemote::Intervals intervals;
    // The cycle is shortened; the rest never fires within the test.
    intervals.internetMs = 20;
    intervals.afterDialMs = 0;
    intervals.hangUpPauseMs = 0;
    frmBridgeRemote bridge(bridgeFolder.path(), {}, intervals);
    bridge.setHostName(QStringLiteral("relay1"));
    bridge.setBatterySource([] { return SystemBattery::State{}; });
    bridge.show();
    bridge.Form_Load();
    ASSERT_TRUE(waitUntil([&] { return bridge.LinkEstablished(); }));
    EXPECT_EQ(bridge.Queue().items(), QStringList{"000001000041090000"});

    bridge.findChild<QPushButton*>("cmdStart")->click();
    ASSERT_TRUE(waitUntil([&] { return bridge.Running(); }));
    const QString point = QStringLiteral("RELAY1-260517");
    ASSERT_TRUE(waitUntil([&] { return service.items(point).size() == 1; }));

    unit.lay(Emit250FrameBuilder().card(987), 3);
    ASSERT_TRUE(waitUntil([&] { return service.items(point).size() == 2; }, 10000));
    EXPECT_EQ(service.items(point), (QStringList{"000001000041090000", "000002000987104207"}));
    bool sawAdd = false;
    for (const QByteArray& line : service.requestLines())
        sawAdd = sawAdd || line.contains("&COMMAND=Add&PASS=vintok&COUNT=1&TAG=000002000987104207 ");
    EXPECT_TRUE(sawAdd);
    // The poll page gives the other end what the bridge uploaded.
    const QByteArray poll = RawHttpClient::get(
        service.port(), "GET /ondrel/client.jsp?POINT=RELAY1-260517&COUNT=1&PASS=vintok HTTP/1.1\r\nHost: a\r\n\r\n");
    EXPECT_TRUE(poll.startsWith("HTTP/1.1 200 OK\r\n")) << poll.toStdString();
    EXPECT_TRUE(poll.contains("\r\n\r\n1,None,")) << poll.toStdString();
    EXPECT_TRUE(poll.endsWith(",000002000987104207")) << poll.toStdString();

    QFile log(bridgeFolder.filePath(QStringLiteral("BridgeRemote260517.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Cp932::decode(log.readAll()).contains(QStringLiteral("RAS, このコンピュータではダイアルアップ接続を使用できません")));

    bridge.close();
    relayServer.close();
}

// The relay server's computer lost its power while a read was written, and
// the day file ends inside that read. Wherever it was cut, the bridge gets
// the whole reads before it and nothing made of the part, so no card that
// was never read is uploaded, and its link comes up at once.
TEST(BridgeEndToEnd, ADayFileCutInItsLastReadGivesTheBridgeTheWholeReadsAlone)
{
    ConfigDirScope config;
    ASSERT_TRUE(OndrelWorld::useFreeLinePort());
    const QByteArray whole = "09:00:00,41\r\n";
    const QByteArray last = "10:02:00,2000\r\n";
    for (qsizetype cut = 0; cut <= last.size(); ++cut) {
        SCOPED_TRACE(cut);
        OndrelWorld world;
        world.writeFile(world.dayFile(), whole + last.left(cut));
        frmOndrelServer relayServer(world.folder.path(), &world.clock);
        relayServer.Start(RelayLine::port());
        ASSERT_TRUE(relayServer.server().isListening());

        RelayBridge relay;
        ASSERT_TRUE(relay.joins());
        // Sequence, card and time of each read, as the bridge uploads them.
        QStringList expected{"000001000041090000"};
        if (cut == last.size())
            expected << "000002002000100200";
        EXPECT_EQ(relay.bridge.Queue().items(), expected);
        relay.bridge.close();
        relayServer.close();
    }
}

// The power went while card 2000 was read, and when the relay server's
// computer starts again its disk is full: the cut read cannot be set aside.
// A card read then, and a restart on the still full disk, give the bridge
// the whole reads alone: no card 2 that was never read, and no broken
// InitData that would keep its link down.
TEST(BridgeEndToEnd, ACutReadThatCannotBeSetAsideNeverReachesTheBridge)
{
    ConfigDirScope config;
    ASSERT_TRUE(OndrelWorld::useFreeLinePort());
    for (const QByteArray part : {QByteArray("10:02:00,2"), QByteArray("10:02:0")}) {
        SCOPED_TRACE(part.toStdString());
        OndrelWorld world;
        world.writeFile(world.dayFile(), "09:00:00,41\r\n" + part);
        {
            frmOndrelServer relayServer(world.folder.path(), &world.clock);
            relayServer.server().files().setWriter(OndrelWorld::fullFor(QStringLiteral("\\.cut")));
            relayServer.Start(RelayLine::port());
            ASSERT_TRUE(relayServer.server().isListening());
            relayServer.server().RecordRead(1, 77);
            relayServer.close();
        }
        frmOndrelServer restarted(world.folder.path(), &world.clock);
        restarted.server().files().setWriter(OndrelWorld::fullFor(QStringLiteral("\\.cut")));
        restarted.Start(RelayLine::port());
        ASSERT_TRUE(restarted.server().isListening());

        RelayBridge relay;
        ASSERT_TRUE(relay.joins());
        EXPECT_EQ(relay.bridge.Queue().items(), (QStringList{"000001000041090000", "000002000077104207"}));
        relay.bridge.close();
        restarted.close();
    }
}

} // namespace
