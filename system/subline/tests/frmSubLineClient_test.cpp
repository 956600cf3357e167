/*
 * Drives the client end of the sub-line and checks both the messages it puts on the wire and the
 * events it raises. In the fixture tests the client connects to a raw display, sends its greeting
 * and its login, and counts as connected only when the display answers "Login:|". The tests after
 * them put real server-mode objects in place of the raw display. Both ends share one thread, so
 * traffic moves only while the event loop runs, through waitUntil, settle or a pending request.
 */
#include "SubLineTestPeers.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/subline/clsVezuvuSubLineSystem.h>
#include <system/subline/frmSubLineClient.h>

#include <tests/support/ConfigDirScope.h>

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace SubLineTest;

namespace {

// Written the way Connection records a message, without the closing bar. The client sends this
// text first on a new connection and again as its keep-alive.
const QString Greeting = "Connect:" + QSysInfo::machineHostName();

// A controller's client against a display screen made of raw bytes.
class SubLineClient : public ::testing::Test {
protected:
    // Members are destroyed from the last to the first, so the client system goes before the
    // display it is connected to and before the configuration it was given.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    RawServer display;
    clsVezuvuSubLineSystem system;
    std::shared_ptr<clsSubLineEventReceiver> receiver;
    std::unique_ptr<EventLog> events;

    void SetUp() override
    {
        // The display has already picked its port when it was constructed. The port must be stored
        // before the configuration object is set, because that call loads it; otherwise the client
        // would use the default port.
        ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_1", QString::number(display.port())).ok());
        system.setConfigSystemObject(&config);
        SubLineEnvironment environment;
        environment.requestTimeoutMs = 5000;
        system.setEnvironment(environment);
        system.setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
        receiver = system.NewReceiver("test");
        events = std::make_unique<EventLog>(*receiver);
    }

    frmSubLineClient& client() { return *system.clientWindow(); }

    // Connected, greeted and logged in; the display's end of the connection.
    Connection& loggedIn(const QString& hostValue = QStringLiteral("127.0.0.1"))
    {
        // The display keeps ended connections in its list, so last() is the new one only after the
        // count has grown by one. The returned reference stays valid when more connections arrive,
        // since the list holds pointers.
        const int before = int(display.connections.size());
        system.Connect(hostValue, "ctl");
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // reference, so a failure here does not stop the helper.
        EXPECT_TRUE(display.waitForConnection(before + 1));
        Connection& line = display.last();
        // The two messages are the greeting and the login; replying before both are in would mix
        // up later counts.
        EXPECT_TRUE(line.waitForCount(2));
        // Cleared so that the wait below cannot be met by a NetworkConnect from an earlier
        // session, and cleared again afterwards so the caller starts with an empty log.
        events->lines.clear();
        line.send("Login:|");
        EXPECT_TRUE(events->waitFor("NetworkConnect"));
        events->lines.clear();
        return line;
    }
};

TEST_F(SubLineClient, ConnectGreetsAndLogsIn)
{
    system.Connect(" 127.0.0.1 , secret ", "ctl-1", true);
    ASSERT_TRUE(display.waitForConnection());
    Connection& line = display.last();
    ASSERT_TRUE(line.waitForCount(2));
    EXPECT_EQ(line.received, QStringList({Greeting, "Login:secret,ctl-1,True"}));
    EXPECT_EQ(*system.ClientName(-1), "127.0.0.1");
    // An open socket with the login sent is not yet a connection to the caller; only the display's
    // reply makes it one.
    EXPECT_FALSE(system.Connected());

    line.send("Login:|");
    ASSERT_TRUE(events->waitFor("NetworkConnect"));
    EXPECT_TRUE(system.Connected());
    EXPECT_EQ(events->lines, QStringList({"NetworkConnect"}));
}

TEST_F(SubLineClient, ConnectionValueAndIdentifierInTheLogin)
{
    struct Row {
        const char* name;
        QString hostValue;
        QString programId;
        QString login;
    };
    // The login is password, identifier and flag, parted by commas. A host without a password
    // leaves the first field empty. In the identifier a comma or bar would break up the message,
    // so "a,b|c;d" is sent with full-width forms of these two, while the semicolon passes
    // unchanged.
    const Row rows[] = {
        {"host only", "127.0.0.1", "id", "Login:,id,False"},
        {"blanks around both", "  127.0.0.1  ,  pw  ", "id", "Login:pw,id,False"},
        {"third item ignored", "127.0.0.1,pw,extra", "id", "Login:pw,id,False"},
        {"separators in the identifier", "127.0.0.1,pw", "a,b|c;d", "Login:pw,a，b｜c；d,False"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = int(display.connections.size());
        // None of these logins is answered, so each row also shows that Connect can start over
        // while the previous login is still pending.
        system.Connect(row.hostValue, row.programId);
        ASSERT_TRUE(display.waitForConnection(before + 1));
        ASSERT_TRUE(display.last().waitForCount(2));
        EXPECT_EQ(display.last().received.last(), row.login);
    }
}

TEST_F(SubLineClient, RefusedLoginClosesTheConnection)
{
    for (const QString reply : {"WrongPassword:|", "Forbidden:|"}) {
        SCOPED_TRACE(reply.toStdString());
        events->lines.clear();
        const int before = int(display.connections.size());
        // The same system object is used for both replies, so a refusal must leave it able to
        // connect again.
        system.Connect("127.0.0.1,pw", "ctl", true);
        ASSERT_TRUE(display.waitForConnection(before + 1));
        Connection& line = display.last();
        ASSERT_TRUE(line.waitForCount(2));
        line.send(reply);
        ASSERT_TRUE(events->waitFor("NetworkDisconnect"));
        // The order is part of the contract: the failure is reported first, then the end of the
        // connection.
        EXPECT_EQ(events->lines, QStringList({"NetworkCannotConnect", "NetworkDisconnect"}));
        EXPECT_FALSE(system.Connected());
        // The display only sent its reply, so the close it sees comes from the client.
        EXPECT_TRUE(line.waitForClose());
    }
}

TEST_F(SubLineClient, AConnectThatFailsIsReported)
{
    // Nothing listens on this port, so the attempt fails later, in the event loop, and has to be
    // waited for.
    ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_2", QString::number(freeLoopbackPort())).ok());
    ASSERT_TRUE(system.setSubLineChannel(2).ok());
    system.Connect("127.0.0.1");
    ASSERT_TRUE(events->waitFor("NetworkDisconnect"));
    EXPECT_EQ(events->lines, QStringList({"NetworkCannotConnect", "NetworkDisconnect"}));

    events->lines.clear();
    // With port 0 the attempt fails inside Connect itself: both events are in the log without the
    // event loop having run.
    ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_3", "0").ok());
    ASSERT_TRUE(system.setSubLineChannel(3).ok());
    system.Connect("127.0.0.1");
    EXPECT_EQ(events->lines, QStringList({"NetworkCannotConnect", "NetworkDisconnect"}));
}

TEST_F(SubLineClient, CompleteMessagesAreHandledAtOnceAndTheTailWaits)
{
    Connection& line = loggedIn();
    // A second receiver is needed because the fixture's log leaves out StatusChange.
    auto statusReceiver = system.NewReceiver();
    EventLog withStatus(*statusReceiver, true);

    // Six characters of two bytes each make the 12 in the status event, so the figure covers the
    // whole read, including the unfinished "B:" that raises no event yet.
    line.send("A:1|B:");
    ASSERT_TRUE(events->waitFor("DataArrival(-1,A,1)"));
    EXPECT_EQ(withStatus.lines.mid(0, 2), QStringList({"StatusChange(データ受信,0)", "StatusChange(データ受信,12)"}));
    settle();
    EXPECT_EQ(events->lines, QStringList({"DataArrival(-1,A,1)"}));

    line.send("2|");
    ASSERT_TRUE(events->waitFor("DataArrival(-1,B,2)"));

    line.send("C:no bar yet");
    settle();
    EXPECT_EQ(events->lines.size(), 2);
    // The first five bytes hold the bar, the D and half of the colon. The bar completes message C,
    // and the odd byte has to wait in the buffer until its other half arrives, or all following
    // characters would be shifted.
    const QByteArray rest = wire("|D:日本|");
    line.sendBytes(rest.left(5));
    // Gives the first part time to be read alone; without it both writes could arrive as one and
    // the split would go untested.
    settle();
    line.sendBytes(rest.mid(5));
    ASSERT_TRUE(events->waitFor("DataArrival(-1,D,日本)"));
    EXPECT_EQ(events->lines,
              QStringList({"DataArrival(-1,A,1)", "DataArrival(-1,B,2)", "DataArrival(-1,C,no bar yet)",
                           "DataArrival(-1,D,日本)"}));
}

TEST_F(SubLineClient, SendAddressesTheServerOrARelay)
{
    Connection& line = loggedIn();
    // Drops the greeting and login bytes so that the comparison starts with the first text sent
    // below.
    line.rawBytes.clear();
    EXPECT_TRUE(system.Send(-1, "Foo:1").ok());
    EXPECT_TRUE(system.Send(0, "Foo:2|").ok());
    EXPECT_TRUE(system.Send(3, "Foo:3").ok());
    // Index -1 and 0 both mean the server itself, and a higher one is wrapped for relay to that
    // slot. The closing bar is added when absent and not doubled when the caller gave it, as
    // "Foo:2|" shows.
    const QByteArray expected = wire("Foo:1|Foo:2|SendData:3;Foo:3|");
    ASSERT_TRUE(waitUntil([&] { return line.rawBytes.size() >= expected.size(); }));
    EXPECT_EQ(line.rawBytes, expected);
}

TEST_F(SubLineClient, RelayedMessagesCarryTheSendersSlot)
{
    Connection& line = loggedIn();
    QObject::connect(receiver.get(), &clsSubLineEventReceiver::RequestArrival,
                     [&](qint32 index, const QString& command) {
                         // The answer must repeat the request's number, the part before the first
                         // semicolon: "77;Pages" gives "RequestAnswer:77;p1". Sent to index 4, it
                         // leaves wrapped as "SendData:4;RequestAnswer:77;p1".
                         system.Send(index, "RequestAnswer:" + command.section(u';', 0, 0) + ";p1");
                     });
    // Only the first semicolon parts the slot from the message, so "4;Caption:x;y" arrives from
    // slot 4 with the value "x;y". The last message names no slot and is dropped without an event.
    line.send("SendData:4;Caption:x;y|SendData:4;RequestData:77;Pages|SendData:nothing|");
    ASSERT_TRUE(events->waitFor("RequestArrival(4,77;Pages)"));
    EXPECT_EQ(events->lines, QStringList({"DataArrival(4,Caption,x;y)", "RequestArrival(4,77;Pages)"}));
    ASSERT_TRUE(waitUntil([&] { return line.received.contains("SendData:4;RequestAnswer:77;p1"); }));
}

TEST_F(SubLineClient, ARelayedMessageCannotSteerTheConnection)
{
    system.Connect("127.0.0.1");
    ASSERT_TRUE(display.waitForConnection());
    Connection& line = display.last();
    ASSERT_TRUE(line.waitForCount(2));
    // A login reply counts only when the display itself sends it. Wrapped as coming from slot 4 it
    // must neither log the client in nor surface as data.
    line.send("SendData:4;Login:|");
    settle();
    EXPECT_FALSE(system.Connected());
    EXPECT_TRUE(events->lines.isEmpty());

    line.send("Login:|");
    ASSERT_TRUE(events->waitFor("NetworkConnect"));
    events->lines.clear();
    // Refusals inside a relay must not end the session, and a relay inside a relay must not make a
    // message seem to come from slot 9. Mark is sent last, so once it arrives the others have been
    // handled and their silence is certain.
    line.send("SendData:4;WrongPassword:|SendData:4;Forbidden:|SendData:4;SendData:9;Caption:spoofed|Mark:end|");
    ASSERT_TRUE(events->waitFor("DataArrival(-1,Mark,end)"));
    EXPECT_EQ(events->lines, QStringList({"DataArrival(-1,Mark,end)"}));
    EXPECT_TRUE(system.Connected());
    EXPECT_FALSE(line.closed);
}

TEST_F(SubLineClient, KeepAliveOnlyWhileLoggedIn)
{
    // The interval is only read; the timer's method is then called directly, which spares the test
    // a wait of 20 seconds.
    EXPECT_EQ(client().keepAliveInterval(), 20 * 1000);
    system.Connect("127.0.0.1");
    ASSERT_TRUE(display.waitForConnection());
    Connection& line = display.last();
    ASSERT_TRUE(line.waitForCount(2));
    // Before the login is answered a tick sends nothing, so the count stays at the greeting and
    // the login.
    client().timNetworkTimer();
    settle();
    EXPECT_EQ(line.received.size(), 2);

    line.send("Login:|");
    ASSERT_TRUE(events->waitFor("NetworkConnect"));
    client().timNetworkTimer();
    ASSERT_TRUE(line.waitForCount(3));
    EXPECT_EQ(line.received.last(), Greeting);
}

TEST_F(SubLineClient, DisconnectEndsOnlyALoggedInConnection)
{
    system.Connect("127.0.0.1");
    ASSERT_TRUE(display.waitForConnection());
    Connection& line = display.last();
    ASSERT_TRUE(line.waitForCount(2));
    // While the login is pending Disconnect has no effect: no event, and the socket stays open.
    system.Disconnect();
    settle();
    EXPECT_TRUE(events->lines.isEmpty());
    EXPECT_FALSE(line.closed);

    line.send("Login:|");
    ASSERT_TRUE(events->waitFor("NetworkConnect"));
    // No event loop runs between the send and the disconnect, so the text is still on its way when
    // the close begins. The display must receive it all the same, which means closing has to let
    // queued bytes out first.
    system.Send(-1, "Last:word");
    system.Disconnect();
    // NetworkDisconnect is raised during the call, so it is checked without waiting.
    EXPECT_EQ(events->lines, QStringList({"NetworkConnect", "NetworkDisconnect"}));
    EXPECT_FALSE(system.Connected());
    EXPECT_TRUE(line.waitForClose());
    EXPECT_EQ(line.received.last(), "Last:word");
}

TEST_F(SubLineClient, CloseByTheServerIsADisconnectAlone)
{
    for (bool afterLogin : {false, true}) {
        SCOPED_TRACE(afterLogin ? "logged in" : "awaiting login");
        events->lines.clear();
        const int before = int(display.connections.size());
        system.Connect("127.0.0.1");
        ASSERT_TRUE(display.waitForConnection(before + 1));
        Connection& line = display.last();
        ASSERT_TRUE(line.waitForCount(2));
        if (afterLogin) {
            line.send("Login:|");
            ASSERT_TRUE(events->waitFor("NetworkConnect"));
            events->lines.clear();
        }
        line.socket()->disconnectFromHost();
        ASSERT_TRUE(events->waitFor("NetworkDisconnect"));
        // Leaves time for a stray second event. A close by the display is not a refused login, so
        // NetworkCannotConnect must not appear even when the login was still pending.
        settle();
        EXPECT_EQ(events->lines, QStringList({"NetworkDisconnect"}));
        EXPECT_FALSE(system.Connected());
    }
}

TEST_F(SubLineClient, ConnectWhileLoggedInEndsTheOldSession)
{
    Connection& first = loggedIn();
    system.Connect("127.0.0.1");
    // The old session ends inside Connect, before the new socket has had a chance to open.
    EXPECT_EQ(events->lines, QStringList({"NetworkDisconnect"}));
    EXPECT_FALSE(system.Connected());
    // Between the sessions a send reports ok but the text is lost. The last check confirms that it
    // does not turn up on the new connection.
    EXPECT_TRUE(system.Send(-1, "Lost:text").ok());
    EXPECT_TRUE(first.waitForClose());
    ASSERT_TRUE(display.waitForConnection(2));
    ASSERT_TRUE(display.last().waitForCount(2));
    EXPECT_EQ(display.last().received, QStringList({Greeting, "Login:,,False"}));
}

TEST_F(SubLineClient, ANewConnectionStartsWithAnEmptyBuffer)
{
    Connection& first = loggedIn();
    // There is no closing bar, so this stays in the client's buffer. If it survived the reconnect,
    // the next message would be read as "Caption:unfinishedCaption:fresh".
    first.send("Caption:unfinished");
    // The bytes must reach the client before the close, or there would be no leftover to discard.
    settle();
    first.socket()->disconnectFromHost();
    ASSERT_TRUE(events->waitFor("NetworkDisconnect"));

    Connection& second = loggedIn();
    second.send("Caption:fresh|");
    ASSERT_TRUE(events->waitFor("DataArrival(-1,Caption,fresh)"));
    EXPECT_EQ(events->lines, QStringList({"DataArrival(-1,Caption,fresh)"}));
}

TEST_F(SubLineClient, RequestToTheServerAndOneThatGoesUnanswered)
{
    Connection& line = loggedIn();
    // The display answers from inside its receive handler while the client is still waiting in
    // Request, which therefore has to keep the event loop running. Only requests for Pages get a
    // reply.
    line.onMessage = [&](const MainLine::Message& message) {
        if (message.command == u"RequestData" && message.body.endsWith(u";Pages"))
            line.send(QStringLiteral("RequestAnswer:%1;p1;p2|").arg(message.body.section(u';', 0, 0)));
    };
    Result<QString> answer = system.Request(-1, "Pages");
    ASSERT_TRUE(answer.ok());
    // Just the number is taken off the front; semicolons within the answer stay.
    EXPECT_EQ(*answer, "p1;p2");

    SubLineEnvironment environment = system.environment();
    // Shortened from the fixture's five seconds, since this request is never answered. A timeout
    // gives an ok result with no text and leaves the connection up.
    environment.requestTimeoutMs = 20;
    system.setEnvironment(environment);
    answer = system.Request(-1, "Unknown");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, QString());
    EXPECT_TRUE(system.Connected());
}

// Two display screens and two controllers in this one process, as the
// running-caption server holds one client per screen.
TEST(SubLineClients, TwoClientObjectsKeepSeparateConnections)
{
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    SubLineEnvironment environment;
    environment.listenAddress = QHostAddress(QHostAddress::LocalHost);
    environment.requestTimeoutMs = 5000;
    ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_1", QString::number(freeLoopbackPort())).ok());
    ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_2", QString::number(freeLoopbackPort())).ok());

    clsVezuvuSubLineSystem screens[2];
    clsVezuvuSubLineSystem controllers[2];
    std::shared_ptr<clsSubLineEventReceiver> screenReceivers[2];
    std::shared_ptr<clsSubLineEventReceiver> controllerReceivers[2];
    std::unique_ptr<EventLog> screenEvents[2];
    std::unique_ptr<EventLog> controllerEvents[2];
    for (int i = 0; i < 2; ++i) {
        // Screen and controller of a pair use the same channel and so the same port, while the
        // pairs are kept apart by channels 1 and 2.
        for (clsVezuvuSubLineSystem* line : {&screens[i], &controllers[i]}) {
            line->setEnvironment(environment);
            line->setConfigSystemObject(&config);
            ASSERT_TRUE(line->setSubLineChannel(i + 1).ok());
        }
        screens[i].setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
        // Passwords differ per screen, so a controller that reached the wrong one would not
        // present the password expected there.
        ASSERT_TRUE(screens[i].StartServer(QStringLiteral("pw%1").arg(i)));
        screenReceivers[i] = screens[i].NewReceiver();
        screenEvents[i] = std::make_unique<EventLog>(*screenReceivers[i]);
        controllers[i].setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
        controllerReceivers[i] = controllers[i].NewReceiver();
        controllerEvents[i] = std::make_unique<EventLog>(*controllerReceivers[i]);
    }
    controllers[0].Connect(QStringLiteral("127.0.0.1,pw0"), "caption", true);
    // Another spelling of the same host lets the names of the two clients be told apart below.
    controllers[1].Connect(QStringLiteral("localhost,pw1"), "caption", true);
    ASSERT_TRUE(controllerEvents[0]->waitFor("NetworkConnect"));
    ASSERT_TRUE(controllerEvents[1]->waitFor("NetworkConnect"));
    EXPECT_EQ(*controllers[0].ClientName(-1), "127.0.0.1");
    EXPECT_EQ(*controllers[1].ClientName(-1), "localhost");

    controllers[0].Send(-1, "Caption:first");
    controllers[1].Send(-1, "Caption:second");
    // Each screen numbers its own slots, so both controllers are slot 1.
    screens[0].Send(1, "Reply:to first");
    screens[1].Send(1, "Reply:to second");
    ASSERT_TRUE(screenEvents[0]->waitFor("DataArrival(1,Caption,first)"));
    ASSERT_TRUE(screenEvents[1]->waitFor("DataArrival(1,Caption,second)"));
    ASSERT_TRUE(controllerEvents[0]->waitFor("DataArrival(-1,Reply,to first)"));
    ASSERT_TRUE(controllerEvents[1]->waitFor("DataArrival(-1,Reply,to second)"));
    // The waits above have already seen all four messages arrive, so these checks look for one
    // that crossed over to the other pair.
    EXPECT_FALSE(screenEvents[0]->lines.contains("DataArrival(1,Caption,second)"));
    EXPECT_FALSE(controllerEvents[1]->lines.contains("DataArrival(-1,Reply,to first)"));

    controllers[0].Disconnect();
    // The screen learns of the disconnect through its socket, so its count drops only after the
    // event loop has run.
    ASSERT_TRUE(waitUntil([&] { return screens[0].ClientCount() == 0; }));
    EXPECT_TRUE(controllers[1].Connected());
    EXPECT_EQ(screens[1].ClientCount(), 1);
}

// Two controllers on one real screen: a request from one is answered by the
// other through the screen's relay.
TEST(SubLineClients, RequestRelayedBetweenControllers)
{
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    SubLineEnvironment environment;
    environment.listenAddress = QHostAddress(QHostAddress::LocalHost);
    environment.requestTimeoutMs = 5000;
    ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_1", QString::number(freeLoopbackPort())).ok());

    clsVezuvuSubLineSystem screen;
    clsVezuvuSubLineSystem asker;
    clsVezuvuSubLineSystem answerer;
    for (clsVezuvuSubLineSystem* line : {&screen, &asker, &answerer}) {
        line->setEnvironment(environment);
        line->setConfigSystemObject(&config);
    }
    screen.setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
    ASSERT_TRUE(screen.StartServer());
    asker.setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
    answerer.setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
    auto askerReceiver = asker.NewReceiver();
    auto answererReceiver = answerer.NewReceiver();
    EventLog askerEvents(*askerReceiver);
    EventLog answererEvents(*answererReceiver);
    QObject::connect(answererReceiver.get(), &clsSubLineEventReceiver::RequestArrival,
                     [&](qint32 index, const QString& command) {
                         // The index is the asker's slot as given by the relay, so the answer goes
                         // back through the screen to the one that asked.
                         answerer.Send(index, "RequestAnswer:" + command.section(u';', 0, 0) + ";from answerer");
                     });

    asker.Connect("127.0.0.1");
    // Waiting here before the other connects fixes the slots: the asker gets 1 and the answerer 2,
    // which the request and the final check depend on.
    ASSERT_TRUE(askerEvents.waitFor("NetworkConnect"));
    answerer.Connect("127.0.0.1");
    ASSERT_TRUE(answererEvents.waitFor("NetworkConnect"));
    ASSERT_TRUE(waitUntil([&] { return screen.ClientCount() == 2; }));

    // All three ends live in this thread, so the answer can only arrive because Request runs the
    // event loop while it waits.
    const Result<QString> answer = asker.Request(2, "Who");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, "from answerer");
    // Exactly one arrival, marked with the asker's slot 1, shows that the screen passed the
    // request on once and did not answer it itself.
    EXPECT_TRUE(answererEvents.lines.filter("RequestArrival(1,").size() == 1);
}

} // namespace
