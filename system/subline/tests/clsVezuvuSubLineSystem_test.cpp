/*
 * Exercises a sub-line system object with no peer on the other end: channel and configuration give
 * the port, the mode gives a server or a client window, and raised events go to the receivers. A
 * configuration object has to be set before a channel can be chosen, and a mode before a send or a
 * request can succeed. Results are checked straight after the calls, so no test here runs the
 * event loop itself.
 */
#include "SubLineTestPeers.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/subline/clsVezuvuSubLineSystem.h>
#include <system/subline/frmSubLineClient.h>
#include <system/subline/frmSubLineServer.h>

#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

using namespace SubLineTest;

namespace {

const QString Network = QStringLiteral("NETWORK");

class SubLineSystem : public ::testing::Test {
protected:
    // Declaration order matters: system is destroyed first, while the configuration object it was
    // given still exists, and configDir outlives both.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    clsVezuvuSubLineSystem system;
};

TEST_F(SubLineSystem, ChannelPortsComeFromTheConfigurationAndMissingOnesAreWrittenBack)
{
    struct Row {
        const char* name;
        int channel;
        QString stored;
        qint32 port;
        QString storedAfter;
    };
    // A missing item yields 1001 plus the channel, so channel 3 gives 1004, and that default is
    // stored. A text that is present is never rewritten: "abc" reads as port 0 and "1500.6" as
    // 1501, yet both stay in the configuration as they were.
    const Row rows[] = {
        {"channel 1 missing", 1, "", 1002, "1002"},
        {"channel 2 missing", 2, "", 1003, "1003"},
        {"channel 3 missing", 3, "", 1004, "1004"},
        {"channel 4 missing", 4, "", 1005, "1005"},
        {"channel 3 configured", 3, "2345", 2345, "2345"},
        {"text without a number", 2, "abc", 0, "abc"},
        {"fraction rounds", 4, "1500.6", 1501, "1500.6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own scope and configuration object, so a default written back by one
        // row is not carried to the next through a shared object.
        ConfigDirScope dir;
        clsVezuvuConfigSystem rowConfig;
        const QString item = QStringLiteral("PORT_SUB_%1").arg(row.channel);
        if (!row.stored.isEmpty()) {
            ASSERT_TRUE(rowConfig.setValue(Network, item, row.stored).ok());
        }
        clsVezuvuSubLineSystem line;
        line.setConfigSystemObject(&rowConfig);
        ASSERT_TRUE(line.setSubLineChannel(row.channel).ok());
        EXPECT_EQ(line.Port(), row.port);
        EXPECT_EQ(rowConfig.Value(Network, item), row.storedAfter);
    }
}

TEST_F(SubLineSystem, ConfigurationObjectReadsChannelOne)
{
    // Channel 1's default port holds even before a configuration object is set.
    EXPECT_EQ(system.Port(), 1002);
    system.setConfigSystemObject(&config);
    EXPECT_EQ(config.Value(Network, "PORT_SUB_1"), "1002");
    EXPECT_EQ(system.Port(), 1002);

    // The second object never chooses a channel, so reading 1234 shows that setting the
    // configuration object alone loads channel 1's port, and that a stored value wins over the
    // default.
    ASSERT_TRUE(config.setValue(Network, "PORT_SUB_1", "1234").ok());
    clsVezuvuSubLineSystem other;
    other.setConfigSystemObject(&config);
    EXPECT_EQ(other.Port(), 1234);
}

TEST_F(SubLineSystem, ChannelOutsideOneToFourChangesNothing)
{
    system.setConfigSystemObject(&config);
    ASSERT_TRUE(system.setSubLineChannel(3).ok());
    // A channel out of range is reported as ok, not as an error, and the port of channel 3 stays
    // in force.
    for (int channel : {0, 5, -1}) {
        SCOPED_TRACE(channel);
        EXPECT_TRUE(system.setSubLineChannel(channel).ok());
        EXPECT_EQ(system.Port(), 1004);
    }
    // The ignored channel must not leave a default behind in the configuration either.
    EXPECT_TRUE(config.Value(Network, "PORT_SUB_5").isEmpty());
}

TEST_F(SubLineSystem, ChannelWithoutConfigurationFails)
{
    // With nowhere to look up the port the call fails with an error text, and the port stays at
    // channel 1's default.
    const Status status = system.setSubLineChannel(2);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().isEmpty());
    EXPECT_EQ(system.Port(), 1002);
}

TEST_F(SubLineSystem, ModeIsSetOnce)
{
    system.setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
    // The pointer is kept so that the later comparison also catches a window that was replaced by
    // a new one of the same kind.
    frmSubLineServer* server = system.serverWindow();
    ASSERT_NE(server, nullptr);
    system.setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
    EXPECT_EQ(system.mode(), VEZUVU_SUBLINE_SERVER);
    EXPECT_EQ(system.serverWindow(), server);
    EXPECT_EQ(system.clientWindow(), nullptr);
}

TEST_F(SubLineSystem, ModeZeroMakesAClientWindowButLeavesTheModeOpen)
{
    // Zero creates the client window but is also the value of a mode not yet set, so a later call
    // can still choose the server. After a server mode, as in the test above, the choice is final.
    system.setSubLineNetworkMode(0);
    EXPECT_NE(system.clientWindow(), nullptr);
    EXPECT_EQ(system.mode(), 0);
    system.setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
    EXPECT_NE(system.serverWindow(), nullptr);
    EXPECT_EQ(system.mode(), VEZUVU_SUBLINE_SERVER);
}

TEST_F(SubLineSystem, MembersOfTheOtherModeDoNothing)
{
    auto receiver = system.NewReceiver();
    EventLog events(*receiver);
    system.setSubLineNetworkMode(7);
    ASSERT_NE(system.clientWindow(), nullptr);
    // Mode 7 has a client window, yet Connect must leave its socket idle. Send reports ok here,
    // unlike on an object with no mode at all, where it fails.
    system.Connect("127.0.0.1");
    EXPECT_EQ(system.clientWindow()->socketState(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(system.StartServer());
    EXPECT_FALSE(system.Connected());
    EXPECT_TRUE(system.Send(1, "Foo:bar").ok());
    EXPECT_TRUE(events.lines.isEmpty());

    clsVezuvuSubLineSystem server;
    server.setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
    server.Connect("127.0.0.1");
    server.Disconnect();
    EXPECT_EQ(server.host(), QString());
}

TEST_F(SubLineSystem, ClientModeCountsAndNames)
{
    system.setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
    // The refused start must not keep the password it was given.
    EXPECT_FALSE(system.StartServer("pw"));
    EXPECT_EQ(system.password(), QString());
    EXPECT_EQ(system.WinSockCount(), 0);
    EXPECT_EQ(system.ClientCount(), 0);
    EXPECT_EQ(*system.ClientName(-1), QString());

    system.setConfigSystemObject(&config);
    ASSERT_TRUE(config.setValue(Network, "PORT_SUB_1", QString::number(freeLoopbackPort())).ok());
    // The object is set again to pick up the free port stored just before; the first call had
    // loaded the default.
    system.setConfigSystemObject(&config);
    // The text splits at the comma and loses its blanks, and the host can be read back at once,
    // before any connection stands. Other indexes give an ok result with no name.
    system.Connect("  127.0.0.1  , secret ");
    EXPECT_EQ(*system.ClientName(-1), "127.0.0.1");
    EXPECT_EQ(*system.ClientName(3), QString());
}

TEST_F(SubLineSystem, WithoutAModeSendAndRequestFail)
{
    EXPECT_FALSE(system.Send(1, "Foo:bar").ok());
    EXPECT_FALSE(system.Request(1, "Foo").ok());
    EXPECT_FALSE(system.Connected());
}

TEST_F(SubLineSystem, ReceiversAreNumberedAndServedInRegistrationOrder)
{
    QStringList heard;
    auto first = system.NewReceiver("first");
    auto second = system.NewReceiver("second");
    auto third = system.NewReceiver("third");
    EXPECT_EQ(first->number(), 1);
    EXPECT_EQ(second->number(), 2);
    EXPECT_EQ(third->number(), 3);
    for (auto* receiver : {first.get(), second.get(), third.get()}) {
        // The name is copied into the lambda because this variable ends with each pass of the
        // loop, while the connection lives on.
        const QString name = receiver->hostName();
        QObject::connect(receiver, &clsSubLineEventReceiver::DataArrival,
                         [&heard, name](qint32 index, const QString& key, const QString& value) {
                             heard << QStringLiteral("%1:%2,%3,%4").arg(name).arg(index).arg(key, value);
                         });
    }
    // Receivers are called inside this call, so the list is complete when it returns.
    system.RaiseDataArrival(4, "Caption", "x");
    EXPECT_EQ(heard, QStringList({"first:4,Caption,x", "second:4,Caption,x", "third:4,Caption,x"}));

    heard.clear();
    second->Release();
    // Removing a number that was never given out has no effect on the others.
    system.RemoveReceiver(99);
    system.RaiseDataArrival(-1, "K", "V");
    EXPECT_EQ(heard, QStringList({"first:-1,K,V", "third:-1,K,V"}));
    // Numbers are not reused: 2 is free after the release, but the next receiver gets 4.
    EXPECT_EQ(system.NewReceiver()->number(), 4);
}

TEST_F(SubLineSystem, EachSystemObjectKeepsItsOwnPortAndReceivers)
{
    system.setConfigSystemObject(&config);
    ASSERT_TRUE(system.setSubLineChannel(3).ok());
    clsVezuvuSubLineSystem other;
    other.setConfigSystemObject(&config);
    ASSERT_TRUE(other.setSubLineChannel(2).ok());
    EXPECT_EQ(system.Port(), 1004);
    EXPECT_EQ(other.Port(), 1003);

    auto mine = system.NewReceiver();
    auto theirs = other.NewReceiver();
    // Numbering starts again at 1 in each system object, although both share one configuration.
    EXPECT_EQ(theirs->number(), 1);
    EventLog myEvents(*mine);
    EventLog theirEvents(*theirs);
    system.RaiseDataArrival(1, "Only", "mine");
    EXPECT_EQ(myEvents.lines, QStringList({"DataArrival(1,Only,mine)"}));
    EXPECT_TRUE(theirEvents.lines.isEmpty());
}

} // namespace
