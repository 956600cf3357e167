/*
 * Runs a sub-line server on a loopback port and drives it with raw controller connections,
 * checking replies, relays, slot use, timeouts and log lines. The fixture gives the server its
 * port, clock and timeouts before a test starts it; helpers then connect or log in controllers,
 * and an event log records what a receiver was told as text lines. Tests wait for a reply, an
 * event or a slot state before asserting, and call settle() before checking that something did not
 * happen. Near the end, a log capture and stations that may stop reading cover send-queue
 * overflow.
 */
#include "SubLineTestPeers.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/subline/SubLineWaitWindow.h>
#include <system/subline/clsVezuvuSubLineSystem.h>
#include <system/subline/frmSubLineServer.h>
#include <system/network/RefusalLog.h>
#include <system/network/SlotTable.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/ReadingStation.h>

#include <QApplication>
#include <QLabel>
#include <QSysInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

using namespace SubLineTest;

namespace {

constexpr qint64 Minute = 60 * 1000;

// A display screen's server on a loopback port chosen here, with a clock the
// test turns by hand.
class SubLineServer : public ::testing::Test {
protected:
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    clsVezuvuSubLineSystem system;
    // Declared after the system, and the event log after the receiver it was built on, so
    // destruction runs in the reverse order: log, receiver, system, configuration.
    std::shared_ptr<clsSubLineEventReceiver> receiver;
    std::unique_ptr<EventLog> events;
    quint16 port = 0;
    qint64 clockMs = 5 * Minute;

    void SetUp() override
    {
        // The port has to be known before the server starts, because the server takes it from the
        // configuration and the clients dial the same number.
        port = freeLoopbackPort();
        ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_1", QString::number(port)).ok());
        system.setConfigSystemObject(&config);
        SubLineEnvironment environment;
        environment.listenAddress = QHostAddress(QHostAddress::LocalHost);
        // The server reads time through this closure, so assigning clockMs in a test moves its
        // clock. The closure holds the fixture's address, so a system given this environment must
        // not outlive the fixture.
        environment.elapsedMs = [this] { return clockMs; };
        // A request that gets no answer ends after five seconds. The wait window test raises this,
        // so that a timeout cannot be mistaken for a closed window.
        environment.requestTimeoutMs = 5000;
        system.setEnvironment(environment);
        system.setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
        receiver = system.NewReceiver("test");
        events = std::make_unique<EventLog>(*receiver);
    }

    frmSubLineServer& server() { return *system.serverWindow(); }

    // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
    // connect the test therefore goes on with a client that is not connected.
    std::unique_ptr<RawClient> connected()
    {
        auto client = std::make_unique<RawClient>();
        EXPECT_TRUE(client->connectTo(port));
        return client;
    }

    // A controller that has greeted and logged in, and the server has seen it.
    std::unique_ptr<RawClient> loggedIn(const QString& host, const QString& loginValue = QStringLiteral(",,False"))
    {
        // Taken before connecting, since the wait below looks for exactly one more. ClientCount
        // covers controllers that have greeted, even without a login, so tests with a greeted
        // stranger must count it too.
        const int before = system.ClientCount();
        auto client = connected();
        EXPECT_TRUE(client->login(host, loginValue));
        EXPECT_TRUE(waitUntil([&] { return system.ClientCount() == before + 1; }));
        return client;
    }

    // Matches whole lines, unlike the substring filter() calls used elsewhere on the same list.
    int count(const QString& line) const { return int(events->lines.count(line)); }
};

TEST_F(SubLineServer, StartsOnceAndReportsAPortItCannotOpen)
{
    EXPECT_FALSE(system.Connected());
    ASSERT_TRUE(system.StartServer());
    EXPECT_TRUE(system.Connected());
    // A second start returns false yet leaves the running server connected, so false does not mean
    // that nothing is listening.
    EXPECT_FALSE(system.StartServer());
    EXPECT_TRUE(system.Connected());

    clsVezuvuSubLineSystem second;
    second.setConfigSystemObject(&config);
    // Same configuration and same address as the running server, so the second system asks for a
    // port that is already taken.
    second.setEnvironment(system.environment());
    second.setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
    EXPECT_FALSE(second.StartServer());
    EXPECT_FALSE(second.Connected());

    // Text that is not a number makes the port 0 for channel 2, and a start on it fails instead of
    // picking a free port.
    ASSERT_TRUE(config.setValue("NETWORK", "PORT_SUB_2", "no port").ok());
    ASSERT_TRUE(second.setSubLineChannel(2).ok());
    EXPECT_EQ(second.Port(), 0);
    EXPECT_FALSE(second.StartServer());
}

TEST_F(SubLineServer, GreetingAndLoginInOneArrival)
{
    ASSERT_TRUE(system.StartServer());
    auto client = connected();
    // Both messages go out in one write, with blanks around the greeting. The name must come back
    // as Display-pc: trimmed, first letter upper case, the rest lower case.
    client->send("  Connect:DISPLAY-pc  |Login:,,False|");
    ASSERT_TRUE(client->waitForCount(1));
    EXPECT_EQ(client->received, QStringList({"Login:"}));
    ASSERT_TRUE(events->waitFor("NetworkConstructionChange"));
    EXPECT_EQ(*system.ClientName(1), "Display-pc");
    EXPECT_EQ(system.ClientCount(), 1);
    EXPECT_EQ(system.WinSockCount(), 1);
    // Index -1 stands for the display itself and gives its own machine name. Index 0 succeeds with
    // an empty name, while 101 and -2 are errors.
    EXPECT_EQ(*system.ClientName(-1), MainLine::properCase(QSysInfo::machineHostName()));
    EXPECT_EQ(*system.ClientName(0), QString());
    EXPECT_FALSE(system.ClientName(101).ok());
    EXPECT_FALSE(system.ClientName(-2).ok());
}

TEST_F(SubLineServer, LoginMatrix)
{
    struct Row {
        const char* name;
        QString serverPassword;
        QString heldLogin;  // an earlier controller's login, when any
        QString login;
        QString reply;
    };
    // A login value is password, identifier and unique flag, separated by commas. The newcomer's
    // own flag decides whether the identifier is compared: ",ctl,False" is accepted beside a
    // holder of ctl that asked to be unique, and ",ctl,true" counts as not unique because the flag
    // must read True exactly.
    const Row rows[] = {
        {"empty passwords match", "", "", ",,False", "Login:"},
        {"any password against an empty one", "", "", "x,,False", "WrongPassword:"},
        {"right password", "pw", "", "pw,screen,False", "Login:"},
        {"wrong password", "pw", "", "px,screen,False", "WrongPassword:"},
        {"server password with blanks", " pw ", "", "pw,,False", "WrongPassword:"},
        {"unique with an empty identifier", "", "", ",,True", "Forbidden:"},
        {"unique identifier held elsewhere", "", ",ctl,False", ",ctl,True", "Forbidden:"},
        {"unique identifier free", "", ",other,True", ",ctl,True", "Login:"},
        {"plain login of a held identifier", "", ",ctl,True", ",ctl,False", "Login:"},
        {"unique flag is case-sensitive", "", ",ctl,False", ",ctl,true", "Login:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own server password and empty slots, so the server is restarted. On
        // the first row nothing is running yet, and ending it must be harmless.
        system.EndServer();
        ASSERT_TRUE(system.StartServer(row.serverPassword));
        std::unique_ptr<RawClient> holder;
        if (!row.heldLogin.isEmpty())
            holder = loggedIn("holder", row.heldLogin);
        // Drops the events left by the restart and the holder's login, so the count below belongs
        // to the newcomer alone.
        events->lines.clear();

        auto client = connected();
        client->send(QStringLiteral("Connect:pc|Login:%1|").arg(row.login));
        ASSERT_TRUE(client->waitForCount(1));
        EXPECT_EQ(client->received.last(), row.reply);
        const bool accepted = row.reply == u"Login:";
        // A holder occupies slot 1 and pushes the newcomer to slot 2; without one the newcomer
        // gets slot 1.
        EXPECT_EQ(server().isSlotLoggedIn(holder ? 2 : 1), accepted);
        EXPECT_EQ(count("NetworkConstructionChange"), accepted ? 1 : 0);
        // A refused controller closes the connection itself; the server keeps it.
        settle();
        EXPECT_FALSE(client->closed);
    }
}

TEST_F(SubLineServer, UniqueLoginRepeatedOnItsOwnSlotIsRefused)
{
    ASSERT_TRUE(system.StartServer());
    auto client = loggedIn("pc", ",ctl,True");
    // The identifier is held by this same slot, and that counts as held: the uniqueness check
    // makes no exception for the asker.
    client->send("Login:,ctl,True|");
    ASSERT_TRUE(client->waitForCount(2));
    EXPECT_EQ(client->received.last(), "Forbidden:");
}

TEST_F(SubLineServer, BeforeLoginOnlyGreetingAndLoginAreHandled)
{
    ASSERT_TRUE(system.StartServer());
    auto other = loggedIn("other");
    events->lines.clear();

    auto client = connected();
    // The greeting is the one message here that takes effect. The relay and the request name slot
    // 1, where a logged-in controller would notice them, so its single earlier login reply shows
    // that nothing passed.
    client->send("Connect:pc|Caption:early|RequestData:1;Pages|SendData:1;Caption:relayed|RequestAnswer:1;x|");
    settle();
    EXPECT_EQ(*system.ClientName(2), "Pc");
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(" ").toStdString();
    EXPECT_TRUE(other->received.size() == 1) << other->received.join(" ").toStdString();

    // A refused login leaves the slot locked, so the Caption behind it in the same write is
    // dropped as well.
    client->send("Login:wrong,,False|Caption:still early|");
    ASSERT_TRUE(client->waitForCount(1));
    EXPECT_EQ(client->received.last(), "WrongPassword:");
    settle();
    EXPECT_TRUE(events->lines.isEmpty());

    // The same connection may try again. Messages are handled in order, so the Caption after the
    // accepted login is already delivered.
    client->send("Login:,,False|Caption:now|");
    ASSERT_TRUE(events->waitFor("DataArrival(2,Caption,now)"));
}

TEST_F(SubLineServer, AControllerThatKeepsSendingBeforeLoginIsLetGo)
{
    ASSERT_TRUE(system.StartServer(QStringLiteral("pw")));
    struct Row {
        const char* name;
        QString repeated;
    } const rows[] = {
        {"messages before the login", QStringLiteral("Caption:early|")},
        {"wrong passwords", QStringLiteral("Login:guess,,False|")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto client = connected();
        // One greeting and fifty repeats in a single write, so the server has to stop partway
        // through data it has already received.
        QString flood = QStringLiteral("Connect:pc|");
        for (int i = 0; i < 50; ++i)
            flood += row.repeated;
        client->send(flood);
        ASSERT_TRUE(waitUntil([&] { return client->closed; }));
        // Slot 1 must be free again here, because the next row and the final login both expect to
        // land in it.
        EXPECT_FALSE(server().isSlotUsed(1));
        // The number of replies is bounded by the refusal budget, not by the fifty messages sent.
        EXPECT_LE(client->received.size(), SlotTable::LoginRefusalBudget + 1);
    }
    // A controller that logs in properly is still let in.
    auto proper = loggedIn("pc", QStringLiteral("pw,,False"));
    EXPECT_TRUE(server().isSlotLoggedIn(1));
}

TEST_F(SubLineServer, RelaysBetweenLoggedInControllersOnly)
{
    ASSERT_TRUE(system.StartServer());
    auto first = loggedIn("first");
    auto second = loggedIn("second");
    auto stranger = connected();
    stranger->send("Connect:stranger|");
    // The stranger has greeted but not logged in, and still counts as the third client.
    ASSERT_TRUE(waitUntil([&] { return system.ClientCount() == 3; }));
    events->lines.clear();

    // The text before the first semicolon is the target slot; the rest is passed on whole,
    // semicolons included. Slot 3 has not logged in and -1 is the display, and neither is a valid
    // relay target.
    first->send("SendData:2;Caption:hello;world|SendData:3;Caption:secret|SendData:-1;Caption:bounce|");
    ASSERT_TRUE(second->waitForCount(2));
    // The relay replaces the target number with the sender's slot: sent as 2 by slot 1, it arrives
    // as 1, so the receiver knows whom to answer.
    EXPECT_EQ(second->received.last(), "SendData:1;Caption:hello;world");
    settle();
    EXPECT_TRUE(stranger->received.isEmpty());
    EXPECT_EQ(first->received, QStringList({"Login:"}));
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(" ").toStdString();
}

TEST_F(SubLineServer, RequestsBothWays)
{
    ASSERT_TRUE(system.StartServer());
    auto controller = loggedIn("ctl");
    // Must be set before Request, which returns only once the answer is in or the wait is over.
    // The key before the first semicolon is sent back so the answer finds its request.
    controller->onMessage = [&](const MainLine::Message& message) {
        if (message.command == u"RequestData") {
            const QString key = message.body.section(u';', 0, 0);
            controller->send(QStringLiteral("RequestAnswer:%1;page1,page2|").arg(key));
        }
    };
    const Result<QString> answer = system.Request(1, "PageList");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, "page1,page2");
    controller->onMessage = nullptr;

    // The command still carries the controller's key, as in "55;Status". Taking the part before
    // the semicolon gives 55, and the reply becomes "RequestAnswer:55;ok".
    QObject::connect(receiver.get(), &clsSubLineEventReceiver::RequestArrival,
                     [&](qint32 index, const QString& command) {
                         system.Send(index, "RequestAnswer:" + command.section(u';', 0, 0) + ";ok");
                     });
    controller->send("RequestData:55;Status|");
    ASSERT_TRUE(events->waitFor("RequestArrival(1,55;Status)"));
    ASSERT_TRUE(waitUntil([&] { return controller->received.contains("RequestAnswer:55;ok"); }));
}

TEST_F(SubLineServer, SendToItselfReachesItsOwnReceivers)
{
    system.Send(-1, "Screen:start");
    EXPECT_TRUE(events->lines.isEmpty()) << "not listening yet";
    ASSERT_TRUE(system.StartServer());

    system.Send(-1, "Screen:start|");
    // Only the first colon separates command from value, so the time keeps its own colons. The
    // line above shows that a trailing separator makes no difference.
    system.Send(-1, "Time:12:00:00");
    // Checked without waiting: a message to -1 reaches the receivers before Send returns.
    EXPECT_EQ(events->lines, QStringList({"DataArrival(-1,Screen,start)", "DataArrival(-1,Time,12:00:00)"}));

    QObject::connect(receiver.get(), &clsSubLineEventReceiver::RequestArrival,
                     [&](qint32 index, const QString& command) {
                         system.Send(index, "RequestAnswer:" + command.section(u';', 0, 0) + ";pong");
                     });
    const Result<QString> answer = system.Request(-1, "Ping");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, "pong");
}

TEST_F(SubLineServer, ClosedSlotIsReusedAndTheCountStays)
{
    ASSERT_TRUE(system.StartServer());
    auto first = loggedIn("first");
    auto second = loggedIn("second");
    auto third = loggedIn("third");
    events->lines.clear();

    second->socket()->disconnectFromHost();
    ASSERT_TRUE(events->waitFor("NetworkConstructionChange"));
    EXPECT_EQ(*system.ClientName(2), QString());
    // The client count falls when a controller leaves, while WinSockCount still covers the emptied
    // slot. The next login fills slot 2, so WinSockCount stays at 3 instead of growing to 4.
    EXPECT_EQ(system.ClientCount(), 2);

    auto fourth = loggedIn("fourth");
    EXPECT_EQ(*system.ClientName(2), "Fourth");
    EXPECT_EQ(system.WinSockCount(), 3);
}

TEST_F(SubLineServer, AJustAcceptedConnectionIsNotTakenOver)
{
    ASSERT_TRUE(system.StartServer());
    auto quiet = connected();
    // Waits until the server has accepted the silent link, so that it holds slot 1 before the next
    // controller arrives. Having said nothing yet does not make its slot free.
    ASSERT_TRUE(waitUntil([&] { return server().isSlotUsed(1); }));
    auto next = loggedIn("next");
    EXPECT_EQ(*system.ClientName(2), "Next");
    EXPECT_EQ(system.WinSockCount(), 2);
    settle();
    EXPECT_FALSE(quiet->closed);
    EXPECT_TRUE(server().isSlotUsed(1));
}

TEST_F(SubLineServer, SilentSlotsCloseAfterTenMinutes)
{
    EXPECT_EQ(server().silenceCheckInterval(), 10 * 1000);
    ASSERT_TRUE(system.StartServer());
    const qint64 start = clockMs;
    auto named = loggedIn("named");
    // Connects without a greeting and takes slot 2. WinSockCount includes it and ClientCount does
    // not, hence 3 against 2 in the checks below.
    auto accepted = connected();
    auto talking = loggedIn("talking");
    ASSERT_TRUE(waitUntil([&] { return system.WinSockCount() == 3; }));
    events->lines.clear();

    // A link that has not logged in goes at the handshake limit.
    clockMs = start + SlotTable::HandshakeLimitMs;
    // The check is called directly, because the hand-turned clock would otherwise have to wait for
    // a real timer. At exactly the limit the link stays; one millisecond later it goes.
    server().timNetworkTimer();
    EXPECT_TRUE(server().isSlotUsed(2));
    clockMs = start + SlotTable::HandshakeLimitMs + 1;
    server().timNetworkTimer();
    EXPECT_TRUE(accepted->waitForClose());
    EXPECT_FALSE(server().isSlotUsed(2));
    EXPECT_EQ(system.ClientCount(), 2);

    clockMs = start + 5 * Minute;
    // Traffic restarts the silence count for slot 3. At the last check it has been quiet for 5
    // minutes and 1 second, while slot 1 has been quiet for 10 minutes and 1 second.
    talking->send("Ping:1|");
    ASSERT_TRUE(events->waitFor("DataArrival(3,Ping,1)"));

    clockMs = start + 10 * Minute;
    server().timNetworkTimer();
    EXPECT_EQ(system.ClientCount(), 2);

    clockMs = start + 10 * Minute + 1000;
    server().timNetworkTimer();
    EXPECT_EQ(system.ClientCount(), 1);
    EXPECT_EQ(*system.ClientName(3), "Talking");
    EXPECT_FALSE(server().isSlotUsed(1));
    EXPECT_FALSE(server().isSlotUsed(2));
    // Two links were closed since the list was cleared, but only the one with a logged-in
    // controller is announced.
    EXPECT_EQ(count("NetworkConstructionChange"), 1);
    EXPECT_TRUE(named->waitForClose());
    EXPECT_TRUE(accepted->waitForClose());
    EXPECT_FALSE(talking->closed);
}

TEST_F(SubLineServer, AnUnfinishedMessageOverTheCapDropsTheConnection)
{
    ASSERT_TRUE(system.StartServer());
    auto early = connected();
    // There is no closing separator, so the message can only pile up in the receive buffer. The
    // value alone has LoginLimit characters, and the command name puts it over.
    early->send("Connect:early|Caption:" + QString(MainLine::ReceiveBuffer::LoginLimit, u'x'));
    EXPECT_TRUE(early->waitForClose());
    EXPECT_FALSE(server().isSlotUsed(1));

    // After the login a long message is ordinary traffic.
    auto client = loggedIn("pc");
    const QString longValue(MainLine::ReceiveBuffer::LoginLimit * 2, u'y');
    client->send("Caption:" + longValue + "|");
    ASSERT_TRUE(events->waitFor(QStringLiteral("DataArrival(1,Caption,%1)").arg(longValue)));
    EXPECT_FALSE(client->closed);
}

TEST_F(SubLineServer, ASlotStartsEmptyAfterAConnectionLeftATail)
{
    ASSERT_TRUE(system.StartServer());
    auto first = connected();
    first->send("Connect:first|Login:,,False|Caption:unfinished");
    ASSERT_TRUE(first->waitForCount(1));
    // abort() drops the link at once and leaves "Caption:unfinished" without its separator. If the
    // slot kept that tail, the next greeting would be glued to it and the name check below would
    // fail.
    first->socket()->abort();
    ASSERT_TRUE(waitUntil([&] { return !server().isSlotUsed(1); }));
    events->lines.clear();

    auto second = connected();
    second->send("Connect:second|Login:,,False|Caption:fresh|");
    ASSERT_TRUE(events->waitFor("DataArrival(1,Caption,fresh)"));
    EXPECT_EQ(*system.ClientName(1), "Second");
    EXPECT_EQ(events->lines.filter("DataArrival").size(), 1) << events->lines.join(" ").toStdString();
}

TEST_F(SubLineServer, AMessageSplitInsideACharacterArrivesOnce)
{
    ASSERT_TRUE(system.StartServer());
    auto client = loggedIn("pc");
    auto statusReceiver = system.NewReceiver();
    EventLog withStatus(*statusReceiver, true);

    const QByteArray bytes = wire(QStringLiteral("Caption:日本語のテロップ|Next:1|"));
    // At two bytes a character, 13 bytes end in the middle of the seventh one. The next cut, at
    // 33, falls inside the separator after the 32 bytes of the Caption message, so nothing may be
    // delivered yet.
    client->sendBytes(bytes.left(13));
    ASSERT_TRUE(withStatus.waitFor("StatusChange(データ受信,13)"));
    client->sendBytes(bytes.mid(13, 20));
    // The status shows the bytes held so far, 13 + 20 = 33, and not the size of the latest
    // arrival.
    ASSERT_TRUE(withStatus.waitFor("StatusChange(データ受信,33)"));
    EXPECT_TRUE(withStatus.lines.filter("DataArrival").isEmpty());
    client->sendBytes(bytes.mid(33));
    ASSERT_TRUE(withStatus.waitFor("DataArrival(1,Next,1)"));
    EXPECT_EQ(withStatus.lines.filter("DataArrival"),
              QStringList({"DataArrival(1,Caption,日本語のテロップ)", "DataArrival(1,Next,1)"}));
    EXPECT_EQ(withStatus.lines.first(), "StatusChange(データ受信,0)");
}

TEST_F(SubLineServer, TheFiftyFirstConnectionIsRefused)
{
    ASSERT_TRUE(system.StartServer());
    // Every slot is held by a controller that logged in: none gives way.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < SubLine::MaxClientSlots; ++i)
        clients.push_back(loggedIn(QStringLiteral("pc%1").arg(i)));
    ASSERT_TRUE(waitUntil([&] { return server().isSlotUsed(SubLine::MaxClientSlots); }));
    EXPECT_EQ(system.WinSockCount(), SubLine::MaxClientSlots);

    // The refusal may come before this end has even seen its connection stand.
    RawClient extra;
    // Dials the socket directly instead of using connectTo, since a connection that is refused at
    // once could make that helper report a failure.
    extra.socket()->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(waitUntil([&] {
        return extra.closed || extra.socket()->error() == QAbstractSocket::RemoteHostClosedError
            || extra.socket()->error() == QAbstractSocket::ConnectionRefusedError;
    }));
    EXPECT_EQ(system.WinSockCount(), SubLine::MaxClientSlots);
    settle();
    for (const auto& client : clients)
        EXPECT_FALSE(client->closed);
}

TEST_F(SubLineServer, EndServerClosesEveryClientAndCanStartAgain)
{
    ASSERT_TRUE(system.StartServer("pw"));
    auto client = loggedIn("pc", "pw,,False");
    events->lines.clear();

    system.EndServer();
    // The change is announced before EndServer returns, so no wait is needed.
    EXPECT_EQ(count("NetworkConstructionChange"), 1);
    EXPECT_FALSE(system.Connected());
    EXPECT_EQ(system.WinSockCount(), 0);
    EXPECT_TRUE(client->waitForClose());

    ASSERT_TRUE(system.StartServer("pw"));
    auto again = loggedIn("pc", "pw,,False");
    EXPECT_EQ(system.ClientCount(), 1);
}

TEST_F(SubLineServer, ClosingTheWaitWindowGivesTheRequestUp)
{
    SubLineEnvironment environment = system.environment();
    environment.waitWindowDelayMs = 0;
    // A full minute, so the empty answer below has to come from closing the window and not from
    // the timeout.
    environment.requestTimeoutMs = 60 * 1000;
    system.setEnvironment(environment);
    ASSERT_TRUE(system.StartServer());
    auto silent = loggedIn("silent");

    QString shownText;
    QTimer closer;
    // Request does not return while it waits, so the window has to be closed from a timer that
    // fires during the call. The text is read before close(), after which the window may no longer
    // exist.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<SubLineWaitWindow*>(widget);
            if (window && window->isVisible()) {
                shownText = window->findChild<QLabel*>("expression")->text();
                window->close();
            }
        }
    });
    closer.start(5);
    const Result<QString> answer = system.Request(1, "Pages");
    // Giving up is not an error: the result is ok and holds an empty string, so a caller must look
    // at the value as well.
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, QString());
    const QStringList lines = shownText.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "リクエスト相手: 1");
    EXPECT_TRUE(lines[1].startsWith("リクエスト時刻: "));
    EXPECT_EQ(lines[2], "リクエスト内容: Pages");
}

// What the sub-line writes to the program's log while it lives.
class SubLineLogLines {
public:
    // Empties the shared lists before installing the handler, so lines from an earlier test cannot
    // match. Until the object is destroyed, messages are collected here and not passed on to the
    // previous handler.
    SubLineLogLines()
    {
        const std::lock_guard lock(mutex());
        lines().clear();
        otherLines().clear();
        m_previous = qInstallMessageHandler(&SubLineLogLines::take);
    }
    ~SubLineLogLines() { qInstallMessageHandler(m_previous); }

    QStringList matching(const QString& part) const
    {
        const std::lock_guard lock(mutex());
        return lines().filter(part);
    }
    // Lines written under any other category.
    QStringList elsewhere(const QString& part) const
    {
        const std::lock_guard lock(mutex());
        return otherLines().filter(part);
    }

private:
    // The lists are static because Qt takes a plain function as message handler, which cannot
    // carry an object. Two captures alive at once would share them. Qt may call the handler from
    // several threads, hence the mutex; it is not recursive, so code holding it must not log.
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static QStringList& otherLines()
    {
        static QStringList l;
        return l;
    }
    static void take(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        const std::lock_guard lock(mutex());
        // The category decides the list, and a message without one counts as elsewhere.
        if (context.category && QLatin1String(context.category) == QLatin1String("vezuvu.subline"))
            lines() << text;
        else
            otherLines() << text;
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(SubLineServer, ABurstReachesEveryControllerThatReadsAndOneThatDoesNotIsLoggedOnce)
{
    SubLineLogLines log;
    ASSERT_TRUE(system.StartServer());
    // One caption below takes (30008 + 1) * 2 = 60018 bytes, so 256 KiB has room for four whole
    // ones. A station that does not read soon exceeds that in a burst of 400.
    server().setSendQueueLimit(256 * 1024);
    const QString login = QStringLiteral("Connect:reader|Login:,,False|");
    std::vector<std::unique_ptr<ReadingStation>> readers;
    for (int i = 0; i < 2; ++i) {
        readers.push_back(std::make_unique<ReadingStation>(port, login));
        ASSERT_TRUE(waitUntil([&] { return !readers.back()->messages("Login:").isEmpty(); }));
    }
    // A third one reads nothing while the burst lasts.
    ReadingStation stalled(port, login, true);
    ASSERT_TRUE(waitUntil([&] { return system.ClientCount() == 3; }));

    // The display is busy sending the whole burst: after each message it
    // waits, without its event loop, until the readers have read what the
    // system took for them.
    constexpr int Messages = 400;
    const QString caption = QStringLiteral("Caption:") + QString(30000, u'x');
    std::map<qint32, qint64> sent;
    bool readersStalled = false;
    for (int m = 0; m < Messages; ++m) {
        for (qint32 slot = 1; slot <= 3; ++slot) {
            (void)system.Send(slot, caption);
            // Counts the separator that Send adds and two bytes for each character.
            sent[slot] += (caption.size() + 1) * 2;
        }
        for (qint32 slot = 1; slot <= 2; ++slot) {
            // Bytes sent minus bytes the server still holds gives what the system has taken, which
            // is as much as a reader can be expected to have read.
            const qint64 taken = sent[slot] - server().unreadBytes(slot);
            // After one failed wait the flag skips the later ones, so a stuck reader costs a
            // single timeout and not one per message.
            if (!readersStalled && !readers[size_t(slot - 1)]->waitForBytes(taken))
                readersStalled = true;
        }
    }
    EXPECT_FALSE(readersStalled);
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::all_of(readers.begin(), readers.end(), [&](const auto& reader) {
                return reader->closed() || reader->messages("Caption:").size() == Messages;
            });
        },
        60000));
    for (const auto& reader : readers) {
        EXPECT_FALSE(reader->closed());
        EXPECT_EQ(reader->messages("Caption:").size(), Messages);
    }
    // The station has to read again before it can notice that its connection was closed.
    stalled.letGo();
    EXPECT_TRUE(waitUntil([&] { return stalled.closed(); }, 20000));
    EXPECT_FALSE(server().isSlotUsed(3));
    EXPECT_EQ(system.ClientCount(), 2);
    // The burst keeps addressing slot 3 after the drop, yet the overflow is logged a single time.
    EXPECT_EQ(log.matching("Overflow").size(), 1) << log.matching("Overflow").join('\n').toStdString();
}

// Links that say nothing hold every slot: one more that says nothing waits
// for what it will say; a controller with the password is let in in the
// place of one of them.
TEST_F(SubLineServer, AControllerWithThePasswordGoesPastLinksThatHoldEverySlot)
{
    SubLineLogLines log;
    ASSERT_TRUE(system.StartServer("pw"));
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < SubLine::MaxClientSlots; ++i)
        silent.push_back(connected());
    ASSERT_TRUE(waitUntil([&] { return server().isSlotUsed(SubLine::MaxClientSlots); }));

    RawClient extra;
    ASSERT_TRUE(extra.connectTo(port));
    settle();
    EXPECT_FALSE(extra.closed);
    EXPECT_TRUE(log.elsewhere("main line").isEmpty()) << log.elsewhere("main line").join('\n').toStdString();

    const auto controller = connected();
    ASSERT_TRUE(controller->login("pc", "pw,,False"));
    EXPECT_EQ(system.ClientCount(), 1);
    // Exactly one silent link gives way, and the slot total stays at the maximum because the
    // controller takes over its place.
    EXPECT_EQ(std::count_if(silent.begin(), silent.end(), [](const auto& link) { return link->closed; }), 1);
    EXPECT_EQ(system.WinSockCount(), SubLine::MaxClientSlots);
}

// A controller that sends relays to a slot whose controller was dropped
// fills its address's log lines for the minute; a second controller of that
// address that stops reading is still logged when it is dropped.
TEST_F(SubLineServer, ASecondControllerDroppedInTheSameMinuteIsLoggedToo)
{
    SubLineLogLines log;
    ASSERT_TRUE(system.StartServer());
    // At 60018 bytes a caption, 64 KiB has room for one and not for two.
    server().setSendQueueLimit(64 * 1024);
    const QString login = QStringLiteral("Connect:reader|Login:,,False|");
    auto sender = loggedIn("sender");
    std::vector<std::unique_ptr<ReadingStation>> stalled;
    for (int i = 0; i < 2; ++i) {
        stalled.push_back(std::make_unique<ReadingStation>(port, login, true));
        ASSERT_TRUE(waitUntil([&] { return system.ClientCount() == 2 + i; }));
    }
    const QString caption = QStringLiteral("Caption:") + QString(30000, u'x');
    // Sends until the slot is dropped, with 400 captions as the upper bound, then waits in case
    // the slot is freed a little later. It returns false if the slot is still in use.
    const auto overflow = [&](qint32 slot) {
        for (int m = 0; m < 400 && server().isSlotUsed(slot); ++m)
            (void)system.Send(slot, caption);
        return waitUntil([&] { return !server().isSlotUsed(slot); });
    };

    ASSERT_TRUE(overflow(2));
    EXPECT_EQ(log.matching("Overflow").size(), 1);
    // Twice the number of lines a window allows, so the address's allowance is used up before the
    // second overflow.
    for (int i = 0; i < 2 * RefusalLog::LinesPerWindow; ++i)
        sender->send(QStringLiteral("SendData:2;Caption:%1|").arg(i));
    // The bound is one lower than the full allowance, which leaves room for a line already spent,
    // such as the first overflow.
    ASSERT_TRUE(waitUntil([&] { return log.matching("has no logged-in target").size() >= RefusalLog::LinesPerWindow - 1; }));
    settle();

    ASSERT_TRUE(overflow(3));
    EXPECT_EQ(log.matching("Overflow").size(), 2) << log.matching("Overflow").join('\n').toStdString();
    EXPECT_FALSE(sender->closed);
}

} // namespace
