#include <system/network/frmNetworkClient.h>

#include <system/network/frmGetData.h>
#include <system/network/frmNetworkServer.h>
#include <platform/clock/ProgramClock.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The events a join or a change is about, without the byte counts.
QStringList withoutProgress(const QStringList& events)
{
    QStringList kept;
    for (const QString& event : events)
        if (!event.startsWith(QString::fromUtf8("StatusChange:データ受信")))
            kept << event;
    return kept;
}

// A started server on a small event folder and the library clients of one
// test, all in this process.
class ClientLine : public ::testing::Test {
protected:
    LoopbackServer line;
    std::vector<std::unique_ptr<LoopbackClient>> clients;

    void SetUp() override
    {
        TestFiles::writeBytes(line.file("Class.dat"), TestFiles::cp932("M21,5.0\r\n"));
        TestFiles::writeBytes(line.file("Option.dat"), TestFiles::cp932("#A\r\nx\r\n#B\r\n"));
        TestFiles::writeBytes(line.file("Change.dat"), TestFiles::utf16WithMark("Version,1\r\nr0\r\n"));
    }

    void start(const QString& password = QString())
    {
        line.setPassword(password);
        ASSERT_TRUE(line.start());
    }

    frmNetworkServer& server() { return line.server(); }

    LoopbackClient& newClient(qint32 mask = 45056, const QString& name = QStringLiteral("Client"),
                              const QString& programType = QString())
    {
        clients.push_back(std::make_unique<LoopbackClient>(line.port(), mask, name, programType));
        return *clients.back();
    }

    LoopbackClient& joined(qint32 mask = 45056, const QString& name = QStringLiteral("Client"))
    {
        LoopbackClient& c = newClient(mask, name);
        EXPECT_TRUE(c.join()) << c.errors.join('\n').toStdString();
        return c;
    }

    // Sends a marker to the client's own slot through the server and waits
    // until it is back: everything sent to the client before has arrived.
    void settle(LoopbackClient& c)
    {
        static int marker = 0;
        const QString word = QStringLiteral("Settle%1").arg(++marker);
        const QString own = QString::number(c.client().MyClientIndex());
        c.client().SendData(c.client().MyClientIndex(), word + ":x");
        EXPECT_TRUE(LineTest::waitUntil([&] { return c.events.count("ExtraDataArrival:" + own + ":" + word) == 1; }));
    }
};

TEST(ClientTable, EntriesAreOverwrittenNeverRemoved)
{
    clsVezuvuNetworkSystem system;
    system.NetworkMode(VEZUVU_CLIENT_MODE);
    auto& client = static_cast<frmNetworkClient&>(*system.NetworkObject());
    client.Connect("pc-server,pw");
    client.DisConnect();
    // Before the first table the server is known by the connection value.
    EXPECT_EQ(client.ClientName(-1), "Pc-server");
    EXPECT_EQ(client.ClientProgram(-1), "Server");

    client.DispatchCommand(-1, "Network",
                           "-1,srv,10.0.0.1,ServerCore,36864;3,pc3,10.0.0.3,Reader,4096,<R>;;5,pc5,10.0.0.5,Console,"
                           "61440,;200,far,,,,;");
    EXPECT_EQ(client.ClientName(-1), "Srv");
    EXPECT_EQ(client.ClientProgram(-1), "ServerCore");
    EXPECT_EQ(client.ClientProgramType(-1), "");
    EXPECT_EQ(client.ClientCount(), 2);
    EXPECT_EQ(client.WinSockCount(), 5);
    EXPECT_EQ(client.ClientProgramType(3), "<R>");
    EXPECT_EQ(client.ClientDataType(5), 61440);

    client.DispatchCommand(-1, "Network", "5,,,,,");
    EXPECT_EQ(client.ClientCount(), 1);
    EXPECT_EQ(client.WinSockCount(), 5);

    client.ResetClientTable();
    EXPECT_EQ(client.ClientCount(), 0);
    EXPECT_EQ(client.ClientProgramType(3), "");
    EXPECT_EQ(client.ClientName(-1), "Srv"); // entry 0 stays until the next table
}

TEST(ClientConnect, AHostThatIsNoneCannotBeReached)
{
    LoopbackClient c(1001);
    c.client().Connect(" ,pw");
    EXPECT_EQ(c.errors, QStringList{QString::fromUtf8("サーバに接続できません")});
    EXPECT_EQ(c.events.events, QStringList{"NetworkDisconnect"});
    // ReConnect and DisConnect change nothing while not connected.
    c.client().ReConnect("127.0.0.1");
    c.client().DisConnect();
    EXPECT_EQ(c.events.events, QStringList{"NetworkDisconnect"});
}

// A server end written in bytes for the client library's own retries: it
// takes each link the program opens and reads what it sends.
class ScriptedServer {
public:
    ScriptedServer() { EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost)); }

    quint16 port() const { return m_server.serverPort(); }
    bool hasNewLink() { return m_server.hasPendingConnections(); }
    // The next link the program opens, within timeoutMs.
    bool nextLink(int timeoutMs = 5000)
    {
        m_bytes.clear();
        m_link = LineTest::waitUntil([&] { return m_server.hasPendingConnections(); }, timeoutMs)
                     ? m_server.nextPendingConnection()
                     : nullptr;
        return m_link != nullptr;
    }
    // The program sent command on the present link.
    bool sent(const QString& command)
    {
        return LineTest::waitUntil([&] {
            m_bytes += m_link->readAll();
            return QString(reinterpret_cast<const QChar*>(m_bytes.constData()), m_bytes.size() / 2).contains(command);
        });
    }
    void say(const QString& message) { m_link->write(RawLineClient::encode(message)); }
    // Lets the program in on the present link, in the line's order: the
    // size answer after its request, the data's end after its login.
    bool admit()
    {
        if (!sent(QStringLiteral("RequestInitDataSize:")))
            return false;
        say(QStringLiteral("InitDataSize:0"));
        if (!sent(QStringLiteral("ClientType:")))
            return false;
        say(QStringLiteral("InitDataFinish:"));
        return true;
    }
    QTcpSocket& link() { return *m_link; }

private:
    QTcpServer m_server;
    QTcpSocket* m_link = nullptr;
    QByteArray m_bytes;
};

// The server holds the login back and says so, then lets the link go
// without an answer (its address's turns stopped): the program connects
// again by itself, says so, and joins on its next link; its windows never
// hear that the line went down, nor is an error shown.
TEST(ClientConnect, ALoginLetGoWhileItWaitsIsTriedAgainByItself)
{
    ScriptedServer server;
    LoopbackClient station(server.port());
    station.client().Connect(QStringLiteral("127.0.0.1,secret"));
    ASSERT_TRUE(server.nextLink());
    ASSERT_TRUE(server.sent(QStringLiteral("RequestInitDataSize:")));
    server.say(QStringLiteral("InitDataSize:0"));
    ASSERT_TRUE(server.sent(QStringLiteral("ClientType:")));
    server.say(QStringLiteral("LoginWait:16"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return station.events.count("StatusChange:LoginWait=") == 1; }));
    server.link().abort();

    ASSERT_TRUE(server.nextLink()) << "the program did not try again";
    EXPECT_EQ(station.events.count("StatusChange:LoginWait="), 2) << "it says that it connects again";
    ASSERT_TRUE(server.admit());
    ASSERT_TRUE(LineTest::waitUntil([&] { return station.client().Connected(); }));
    EXPECT_EQ(station.events.count("NetworkDisconnect"), 0);
    EXPECT_TRUE(station.errors.isEmpty()) << station.errors.join('\n').toStdString();

    // A link closed before the server said the login waits is a line that
    // failed, as before: nothing tries again.
    LoopbackClient refused(server.port());
    refused.client().Connect(QStringLiteral("127.0.0.1,secret"));
    ASSERT_TRUE(server.nextLink());
    server.link().abort();
    ASSERT_TRUE(LineTest::waitUntil([&] { return refused.events.count("NetworkDisconnect") == 1; }));
    settle();
    EXPECT_FALSE(server.hasNewLink());
}

// The server lets the link go because every slot holds a station, and says
// so as it closes the link: the program says why, tries again by itself
// once the seconds the server gave have passed on its clock (not before),
// and joins on that link; its windows never hear that the line went down,
// nor is an error shown. The notice is heard whether the close comes with
// it or after the program read it.
TEST(ClientConnect, AProgramRefusedForAFullTableIsToldWhyAndTriesAgainByItself)
{
    for (const bool closedWithTheNotice : {true, false}) {
        SCOPED_TRACE(closedWithTheNotice ? "closed with the notice" : "closed after it was read");
        ScriptedServer server;
        LoopbackClient station(server.port());
        station.client().Connect(QStringLiteral("127.0.0.1,secret"));
        ASSERT_TRUE(server.nextLink());
        ASSERT_TRUE(server.sent(QStringLiteral("RequestInitDataSize:")));
        server.say(QStringLiteral("ServerFull:3"));
        if (closedWithTheNotice) {
            server.link().disconnectFromHost();
        } else {
            ASSERT_TRUE(LineTest::waitUntil([&] { return station.events.count("StatusChange:LoginWait=") == 1; }));
            server.link().abort();
        }
        ASSERT_TRUE(LineTest::waitUntil([&] { return station.events.count("StatusChange:LoginWait=") == 1; }));
        EXPECT_TRUE(station.events.matching("StatusChange:LoginWait=").front().contains(QString::fromUtf8("上限")))
            << station.events.matching("StatusChange:LoginWait=").front().toStdString();
        settle();
        EXPECT_FALSE(server.hasNewLink()) << "it tried again before the seconds it was given";
        LineTest::clock().advance(2999);
        settle();
        EXPECT_FALSE(server.hasNewLink()) << "it tried again before the seconds it was given";
        LineTest::clock().advance(1);
        ASSERT_TRUE(server.nextLink(2000)) << "the program did not try again";
        ASSERT_TRUE(server.admit());
        ASSERT_TRUE(LineTest::waitUntil([&] { return station.client().Connected(); }));
        EXPECT_EQ(station.events.count("NetworkDisconnect"), 0);
        EXPECT_TRUE(station.errors.isEmpty()) << station.errors.join('\n').toStdString();
    }
}

TEST_F(ClientLine, JoiningRaisesTheArrivalsInOrder)
{
    start("pw");
    LoopbackClient& c = newClient(61440, "Console");
    ASSERT_TRUE(c.join("pw"));
    const QString journal = "Version,1;r0";
    // Up to the end of the handshake; the announcements of the join follow.
    QStringList handshake = withoutProgress(c.events.events);
    handshake = handshake.mid(0, handshake.indexOf("NetworkConnect:127.0.0.1,pw") + 1);
    EXPECT_EQ(handshake,
              (QStringList{QString::fromUtf8("StatusChange:リセット="),
                           QStringLiteral("StatusChange:InitDataSize=%1").arg(journal.size() * 2),
                           "ClassListArrival:M21,5.0",
                           "EmitDataArrival:",
                           "StartListArrival:",
                           "SpareCardDataArrival:",
                           "OptionDataArrival:A=x;",
                           "OptionDataArrival:B=",
                           "OpenDataArrival:",
                           "ChangeDataArrival:0:Version,1;r0;",
                           "NetworkConnect:127.0.0.1,pw"}));
    EXPECT_TRUE(c.client().Connected());
    EXPECT_EQ(c.client().MyClientIndex(), 1);
    EXPECT_EQ(c.client().ClientCount(), 1);
    EXPECT_EQ(c.client().WinSockCount(), 1);
    EXPECT_EQ(c.client().ClientName(-1), MainLine::properCase(QSysInfo::machineHostName()));
    EXPECT_EQ(c.client().ClientProgram(-1), "ServerCore");
    EXPECT_EQ(c.client().ClientDataType(-1), 36864);
    EXPECT_EQ(c.client().ClientProgram(1), "Console");
    EXPECT_EQ(c.client().ClientIP(1), "127.0.0.1");
    EXPECT_EQ(c.client().ClientIP(-1), "127.0.0.1");
    EXPECT_TRUE(LineTest::waitUntil([&] { return line.events.count("StatusChange:Connected=1,") == 1; }));

    // A second client is announced to the first.
    LoopbackClient& other = newClient(4096, "Reader", "<READER>");
    ASSERT_TRUE(other.join("pw"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return c.client().ClientCount() == 2; }));
    EXPECT_EQ(c.client().ClientProgramType(2), "<READER>");
    EXPECT_TRUE(LineTest::waitUntil([&] { return c.events.count("StatusChange:Connected=2,") == 1; }));
    EXPECT_EQ(c.events.count("StatusChange:Connecting=2,"), 1);
}

TEST_F(ClientLine, AChangeComesBackToItsSender)
{
    start();
    LoopbackClient& c = joined(45056);
    LoopbackClient& messagesOnly = joined(16384);
    c.client().SendData(-1, "ChangeData:1;r1,a;r2,b");
    ASSERT_TRUE(LineTest::waitUntil([&] { return c.events.count("ChangeDataArrival:1:") == 1; }));
    EXPECT_EQ(c.events.matching("ChangeDataArrival:1:"), QStringList{"ChangeDataArrival:1:r1,a;r2,b"});
    EXPECT_EQ(line.events.count("ChangeDataArrival:1:r1,a;r2,b"), 1);
    settle(messagesOnly);
    EXPECT_EQ(messagesOnly.events.count("ChangeDataArrival"), 0);
    // A body that is only a number gives no list.
    c.client().DispatchCommand(-1, "ChangeData", "5");
    EXPECT_EQ(c.events.count("ChangeDataArrival:5:<none>"), 1);
}

TEST_F(ClientLine, AWrongPasswordLeavesTheClientIdleAndReadyToTryAgain)
{
    start("right");
    LoopbackClient& c = newClient();
    EXPECT_FALSE(c.join("wrong"));
    EXPECT_EQ(c.errors, QStringList{QString::fromUtf8("接続認証に失敗しました。パスワードが違います。")});
    EXPECT_FALSE(c.client().Connected());
    // The windows waiting for the event learn that the line is down.
    EXPECT_EQ(c.events.count("NetworkDisconnect"), 1);
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));

    c.errors.clear();
    EXPECT_TRUE(c.join("right"));
    EXPECT_EQ(c.client().MyClientIndex(), 1);
}

TEST_F(ClientLine, LosingTheServer)
{
    // Nobody listens: a disconnect and the socket's own description.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 deadPort = probe.serverPort();
    probe.close();
    LoopbackClient lonely(deadPort);
    EXPECT_FALSE(lonely.join());
    EXPECT_EQ(lonely.events.count("NetworkDisconnect"), 1);
    ASSERT_EQ(lonely.errors.size(), 1);
    EXPECT_FALSE(lonely.errors.first().isEmpty());

    // The server stops: a disconnect without a report.
    start();
    LoopbackClient& c = joined();
    server().DisConnect();
    ASSERT_TRUE(LineTest::waitUntil([&] { return c.events.count("NetworkDisconnect") == 1; }));
    EXPECT_TRUE(c.errors.isEmpty());
    EXPECT_FALSE(c.client().Connected());
    EXPECT_EQ(c.client().ClientCount(), 0);
    EXPECT_EQ(c.client().ClientProgramType(1), "");
    // Disconnecting again changes nothing.
    c.client().DisConnect();
    EXPECT_EQ(c.events.count("NetworkDisconnect"), 1);
}

TEST_F(ClientLine, ReConnectJoinsAgainWithTheNewValue)
{
    start();
    LoopbackClient& c = joined();
    server().Connect(line.folder.path() + ",fresh");
    // The server sends its host name; this test's client goes back by loopback.
    ASSERT_TRUE(LineTest::waitUntil([&] { return c.events.count("NetworkDisconnect") == 1; }));
    EXPECT_TRUE(LineTest::waitUntil([&] { return c.client().Connected(); }));
    EXPECT_TRUE(c.errors.isEmpty()) << c.errors.join('\n').toStdString();
    EXPECT_EQ(c.events.matching("NetworkConnect:").last(),
              QStringLiteral("NetworkConnect:%1,fresh").arg(QSysInfo::machineHostName()));
    EXPECT_EQ(c.system.GetStatus(QString::fromUtf8("再接続")), "False");
}

TEST_F(ClientLine, OnlyTheServerSteersTheClient)
{
    start();
    LoopbackClient& c = joined(45056);
    QDateTime fake(QDate(2026, 5, 3), QTime(9, 0, 0));
    ProgramClock::setSystemTimeSource([&] { return fake; });
    ProgramClock::resetOffset();

    // Messages that only the server may send, relayed as if from station 3.
    for (const char* inner : {"SyncClock:12:00:00", "ReConnect:elsewhere,pw", "WrongPassword:", "MachineNum:9",
                              "ChangeData:3;r9", "InitDataFinish:", "Network:5,Evil,1.2.3.4,X,4096,"})
        server().SendData(1, QStringLiteral("SendData:3;") + QString::fromUtf8(inner));
    settle(c);
    EXPECT_EQ(ProgramClock::offsetMs(), 0);
    EXPECT_TRUE(c.client().Connected());
    EXPECT_EQ(c.client().MyClientIndex(), 1);
    EXPECT_EQ(c.events.count("ChangeDataArrival:3"), 0);
    EXPECT_EQ(c.client().ClientName(5), "");
    EXPECT_EQ(c.events.count("NetworkConnect"), 1);

    // What a station may relay reaches the handlers with its index.
    server().SendData(1, "SendData:3;Message:PC3,me;hi");
    server().SendData(1, "SendData:3;RequestData:9;Hello");
    server().SendData(1, "SendData:3;Custom:x:y");
    settle(c);
    EXPECT_EQ(c.events.count("MessageArrival:PC3,me;hi"), 1);
    EXPECT_EQ(c.events.count("RequestArrival:3:9;Hello"), 1);
    EXPECT_EQ(c.events.count("ExtraDataArrival:3:Custom=x:y"), 1);

    // The server's own SyncClock sets the program's clock.
    server().SendData(1, "SyncClock:12:00:00");
    settle(c);
    EXPECT_EQ(ProgramClock::offsetMs(), 3 * 3600 * 1000);

    ProgramClock::setSystemTimeSource({});
    ProgramClock::resetOffset();
}

TEST_F(ClientLine, AChangeRefusalComesFromTheServerAloneAndReachesTheOperator)
{
    start();
    LoopbackClient& a = joined();
    LoopbackClient& b = joined(45056, QStringLiteral("Other"));
    const qint32 own = a.client().MyClientIndex();

    // Another station cannot make one up: the server does not relay it, and
    // the client does not take one relayed by an older server.
    b.client().SendData(own, QStringLiteral("ChangeRefused:%1;NotWritten,1,x;forged,1").arg(own));
    server().SendData(own, QStringLiteral("SendData:2;ChangeRefused:%1;NotWritten,1,x;forged,2").arg(own));
    settle(a);
    EXPECT_TRUE(a.errors.isEmpty()) << a.errors.join('\n').toStdString();
    EXPECT_EQ(a.events.count("ExtraDataArrival:2:ChangeRefused"), 0);

    // The server's own reaches the operator, naming the change.
    server().SendData(own, QStringLiteral("ChangeRefused:%1;NotWritten,1,disk gone;r1,x").arg(own));
    settle(a);
    ASSERT_EQ(a.errors.size(), 1);
    EXPECT_TRUE(a.errors.first().contains("\n  r1,x")) << a.errors.first().toStdString();
    EXPECT_TRUE(a.errors.first().contains("disk gone"));
    EXPECT_TRUE(b.errors.isEmpty());
}

TEST_F(ClientLine, TheKeepAliveSaysConnect)
{
    start();
    LoopbackClient& c = joined();
    c.client().KeepAlive();
    const QString keepAlive = "1:Connect:" + QSysInfo::machineHostName();
    ASSERT_TRUE(LineTest::waitUntil([&] { return line.events.received.count(keepAlive) == 2; }));
}

TEST_F(ClientLine, RequestsToTheServerAreAnswered)
{
    start();
    LoopbackClient& c = joined();
    // Handlers of the server's process answer what the server does not.
    QObject::connect(&line.events.receiver(), &clsNetworkEventReceiver::RequestArrival, &line.events,
                     [&](qint32 index, const QString& body) {
                         const QString key = body.section(';', 0, 0);
                         if (body.endsWith(";Twice")) {
                             server().SendData(index, "RequestAnswer:" + key + ";first");
                             server().SendData(index, "RequestAnswer:" + key + ";second");
                         } else if (body.endsWith(";Empty")) {
                             server().SendData(index, "RequestAnswer:" + key + ";");
                         }
                     });
    EXPECT_EQ(c.client().RequestData(-1, "GetLockHandle"), "1");
    EXPECT_EQ(c.client().RequestData(-1, "RefreshType"), QString::fromUtf8("通常"));
    EXPECT_EQ(c.client().RequestData(-1, "Twice"), "first");
    // An empty answer is an answer: the client stays.
    EXPECT_EQ(c.client().RequestData(-1, "Empty"), "");
    EXPECT_TRUE(c.client().Connected());
}

TEST_F(ClientLine, AnUnansweredRequestToTheServerDisconnects)
{
    start();
    LoopbackClient& c = joined();
    bool visibleAfterTwoSeconds = false;
    QObject::connect(&c.client(), &frmNetworkClient::requestWaiting, &c.client(), [&](frmGetData* window) {
        QTimer::singleShot(0, window, [&, window] {
            LineTest::clock().advance(2001);
            visibleAfterTwoSeconds = window->isVisible();
            LineTest::clock().advance(58000);
        });
    });
    EXPECT_EQ(c.client().RequestData(-1, "Nobody"), "");
    EXPECT_TRUE(visibleAfterTwoSeconds);
    EXPECT_FALSE(c.client().Connected());
    EXPECT_EQ(c.events.count("NetworkDisconnect"), 1);
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
}

// A request asked without waiting costs neither a wait nor the line when the
// server does not know it, as a server of an earlier revision leaves one
// unanswered; an answer comes back as it arrives.
TEST_F(ClientLine, ARequestAskedWithoutWaitingCostsNoWaitAndNoLine)
{
    start();
    LoopbackClient& c = joined();
    QStringList answers;
    c.client().AskData(-1, "Nobody", [&](const QString& answer) { answers << "Nobody:" + answer; });
    c.client().AskData(-1, "RefreshType", [&](const QString& answer) { answers << answer; });
    EXPECT_TRUE(answers.isEmpty()) << "nothing waited for";
    ASSERT_TRUE(LineTest::waitUntil([&] { return !answers.isEmpty(); }));
    LineTest::clock().advance(120000);
    LineTest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(answers, QStringList{QString::fromUtf8("通常")});
    EXPECT_TRUE(c.client().Connected());
    EXPECT_EQ(c.events.count("NetworkDisconnect"), 0);
}

TEST_F(ClientLine, ClosingTheWaitWindowGivesUpTheRequest)
{
    start();
    LoopbackClient& c = joined();
    LoopbackClient& other = joined();
    for (LoopbackClient* asker : {&c, &other}) {
        QObject::connect(&asker->client(), &frmNetworkClient::requestWaiting, &asker->client(), [](frmGetData* window) {
            QTimer::singleShot(0, window, [window] { window->close(); });
        });
    }
    // A request to another station only returns empty.
    EXPECT_EQ(other.client().RequestData(1, "Anyone?"), "");
    EXPECT_TRUE(other.client().Connected());
    // One to the server costs the connection.
    EXPECT_EQ(c.client().RequestData(-1, "Anyone?"), "");
    EXPECT_FALSE(c.client().Connected());
}

TEST_F(ClientLine, StationsAnswerEachOtherThroughTheServer)
{
    start();
    LoopbackClient& asker = joined(45056, "Asker");
    LoopbackClient& answerer = joined(45056, "Answerer");
    QObject::connect(&answerer.events.receiver(), &clsNetworkEventReceiver::RequestArrival, &answerer.events,
                     [&](qint32 index, const QString& body) {
                         answerer.client().SendData(index, "RequestAnswer:" + body.section(';', 0, 0) + ";hi "
                                                               + QString::number(index));
                     });
    EXPECT_EQ(asker.client().RequestData(2, "Hello"), "hi 1");
}

TEST_F(ClientLine, OnlyTheAskedEndCanAnswer)
{
    start();
    LoopbackClient& c = joined();
    RawLineClient forger;
    ASSERT_TRUE(forger.connectTo(line.port()));
    ASSERT_TRUE(forger.join(4096, "Forger"));

    // The server holds the request back; meanwhile another station tries to
    // answer it, and only then does the server answer.
    QString key;
    QObject::connect(&line.events.receiver(), &clsNetworkEventReceiver::RequestArrival, &line.events,
                     [&](qint32, const QString& body) { key = body.section(';', 0, 0); });
    QObject::connect(&c.client(), &frmNetworkClient::requestWaiting, &c.client(), [&](frmGetData* window) {
        QTimer::singleShot(0, window, [&] {
            ASSERT_TRUE(LineTest::waitUntil([&] { return !key.isEmpty(); }));
            forger.send("SendData:1;RequestAnswer:" + key + ";forged");
            ASSERT_TRUE(LineTest::waitUntil(
                [&] { return c.events.received.count("-1:SendData:2;RequestAnswer:" + key + ";forged") == 1; }));
            server().SendData(1, "RequestAnswer:" + key + ";genuine");
        });
    });
    EXPECT_EQ(c.client().RequestData(-1, "Who"), "genuine");
}

} // namespace
