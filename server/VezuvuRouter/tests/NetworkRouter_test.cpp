/*
 * Runs a router between a fake upstream server and raw station connections, and checks what
 * crosses in each direction. Stations can join only after the upstream handshake has opened the
 * listener, so tests that need them connect the router first. To check traffic, a test notes how
 * many messages a side already has, acts, waits for a later message or lets the line settle, and
 * compares only what came after the noted position. Log lines and window changes land in one list,
 * events, so their order is checked as well.
 */
#include "RouterFixture.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSysInfo>
#include <QTcpServer>

namespace {

const QString Host = QSysInfo::machineHostName();

// The form the router's own entry takes in the network table it shows to stations. The Connect
// message to the server carries the name unchanged, as Host.
QString properHost()
{
    return MainLine::properCase(Host);
}

} // namespace

// The upstream link -----------------------------------------------------------

TEST_F(RouterFixture, HandshakesUpstreamAsAClientAndKeepsTheInitialData)
{
    router.Connect(QStringLiteral("  127.0.0.1  ,  s3cret  "));
    ASSERT_TRUE(upstream.waitForLink());
    ASSERT_TRUE(upstream.serveHandshake(RouterIndex));
    ASSERT_TRUE(LineTest::waitUntil([this] { return router.Connected(); }));

    // The order is part of the exchange: type and password go out only after the size was
    // answered, and the finish only after InitDataFinish. As a 16-bit value, -4096 has the same
    // bits as the 61440 a station sends to get everything.
    EXPECT_EQ(upstream.messages().mid(0, 4),
              (QStringList{QStringLiteral("Connect:") + Host, QStringLiteral("RequestInitDataSize:"),
                           QStringLiteral("ClientType:-4096,Router,,,s3cret"),
                           QStringLiteral("ConnectingProcessFinished:")}));
    // The 10 bytes are the journal "r1;r2", 5 characters of two bytes each. The window turns to
    // connected last, once the listener is up.
    EXPECT_EQ(events, (QStringList{QStringLiteral("log:接続プロセスを開始します。"),
                                   QStringLiteral("log:初期データ（10バイト）を受信中です。"),
                                   QStringLiteral("log:初期データの受信が完了しました。"),
                                   QStringLiteral("log:リスナを起動しました。"), QStringLiteral("show:connected")}));
    EXPECT_EQ(router.UpstreamIndex(), RouterIndex);
    EXPECT_EQ(router.UpstreamHost(), QStringLiteral("127.0.0.1"));
    // listenPort() is 0 while nothing listens, so any other value shows that the listener opened.
    EXPECT_NE(router.listenPort(), 0);

    const clsFileData& cache = router.InitDataCache();
    EXPECT_EQ(cache.ClassListString(), QStringLiteral("A,1;B,2"));
    EXPECT_EQ(cache.ControlDataString(), QStringLiteral("31;32"));
    EXPECT_EQ(cache.StartListString(), QStringLiteral("1,A,10:00:00"));
    EXPECT_EQ(cache.SpareDataString(), QStringLiteral("900001"));
    EXPECT_EQ(cache.OptionDataString(), QStringLiteral("#SECTION;x=1"));
    EXPECT_EQ(cache.OpenDataString(), QStringLiteral("ＩＤ,クラス"));
    // The cache holds the bare records; the leading "0;" and the closing semicolon belong to the
    // message, not to the journal.
    EXPECT_EQ(cache.ChangeDataString(), QStringLiteral("r1;r2"));
    // The password travels to the server but must not turn up in a log line, where it would stay
    // readable in the window.
    for (const QString& event : events)
        EXPECT_FALSE(event.contains(QStringLiteral("s3cret"))) << event.toStdString();
}

TEST_F(RouterFixture, AValueWithoutCommaSendsAnEmptyPassword)
{
    router.Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(upstream.waitForLink());
    ASSERT_TRUE(upstream.serveHandshake());
    EXPECT_GE(upstream.find(QStringLiteral("ClientType:-4096,Router,,,")), 0);
    // find shows that such a message exists; the filter shows that it is the only ClientType sent
    // and that nothing follows its last comma.
    EXPECT_EQ(upstream.messages().filter(QStringLiteral("ClientType:")),
              QStringList{QStringLiteral("ClientType:-4096,Router,,,")});
}

// A refused password must bring the router back to where it started: no link, no listener, and
// Connect usable again without a DisConnect first.
TEST_F(RouterFixture, AWrongPasswordClosesTheLink)
{
    router.Connect(QStringLiteral("127.0.0.1,bad"));
    ASSERT_TRUE(upstream.waitForLink());
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("RequestInitDataSize:")));
    upstream.send(QStringLiteral("InitDataSize:0"));
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("ClientType:")));
    upstream.send(QStringLiteral("WrongPassword:"));
    ASSERT_TRUE(LineTest::waitUntil([this] { return !upstream.linked(); }));

    EXPECT_FALSE(router.Connected());
    EXPECT_FALSE(router.isLinking());
    EXPECT_EQ(router.listenPort(), 0);
    // Only the last two events are compared, as progress lines come before them. The window
    // changes first and the reason is logged after it.
    EXPECT_EQ(events.mid(events.size() - 2),
              (QStringList{QStringLiteral("show:disconnected"),
                           QStringLiteral("log:接続認証に失敗しました。パスワードが違います。")}));

    // The operator may try again at once.
    router.Connect(QStringLiteral("127.0.0.1,pw"));
    EXPECT_TRUE(LineTest::waitUntil([this] { return upstream.linked(); }));
}

TEST_F(RouterFixture, AServerThatCannotBeReachedIsLogged)
{
    upstream.stopListening();
    router.Connect(QStringLiteral("127.0.0.1,pw"));
    ASSERT_TRUE(LineTest::waitUntil([this] { return events.contains(QStringLiteral("show:disconnected")); }));
    EXPECT_FALSE(router.isLinking());
    EXPECT_FALSE(router.Connected());
    // The socket's own description follows.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0], QStringLiteral("log:接続プロセスを開始します。"));
    // The text after "log:" comes from the socket and differs between platforms, so the test asks
    // only that there is some: "log:" alone has 4 characters.
    EXPECT_TRUE(events[2].startsWith(QStringLiteral("log:")));
    EXPECT_GT(events[2].size(), 4);
}

TEST_F(RouterFixture, AnEmptyHostCannotBeConnected)
{
    // Trimming the blank leaves no host. The attempt fails inside the call itself, so events can
    // be compared without waiting.
    router.Connect(QStringLiteral(" ,pw"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("log:接続プロセスを開始します。"), QStringLiteral("show:disconnected"),
                                   QStringLiteral("log:サーバに接続できません")}));
    EXPECT_FALSE(router.isLinking());
}

TEST_F(RouterFixture, ConnectAndDisConnectActOnlyInTheirState)
{
    // With nothing to close, the call must not even report a disconnected state.
    router.DisConnect();
    EXPECT_TRUE(events.isEmpty());

    ASSERT_TRUE(connectRouter());
    const qsizetype sent = upstream.messages().size();
    const qsizetype logged = events.size();
    // A Connect that does nothing gives no signal to wait for. The KeepAlive after it serves as
    // the marker: anything the Connect had sent would reach the server ahead of it and show up in
    // the comparison.
    router.Connect(QStringLiteral("127.0.0.1,pw"));
    EXPECT_EQ(events.size(), logged);
    router.KeepAlive();
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("Connect:"), sent));
    EXPECT_EQ(upstreamFrom(sent), QStringList{QStringLiteral("Connect:") + Host});
}

// A keep-alive is the handshake's first message again, "Connect:" and the host name. Before the
// handshake it must be silent, so that it cannot be taken for the start of one.
TEST_F(RouterFixture, KeepAliveIsSentOnlyWhileConnected)
{
    router.KeepAlive();
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(connectRouter());
    const qsizetype sent = upstream.messages().size();
    router.KeepAlive();
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("Connect:"), sent));
}

// What comes from upstream ---------------------------------------------------

TEST_F(RouterFixture, UpstreamMessagesReachTheStationsOfTheirDataType)
{
    ASSERT_TRUE(connectRouter());
    // 61440 covers both masks below it, so this station should get whatever either of the other
    // two gets.
    auto all = station(61440);
    auto main = station(VEZUVU_MAINDATA);
    auto chat = station(VEZUVU_MESSAGEDATA);
    // The joins are announced to the first station; let that pass.
    settle(*chat);
    settle(*all);

    // One message from the server and what each station should see of it. Three empty lists mean
    // that the message ends at the router.
    struct Row {
        const char* name;
        QString message;
        QStringList toAll, toMain, toChat;
    };
    const QString network = QStringLiteral("Network:3,Pc3,10.0.0.3,Main,61440,");
    // Changes and operation logs come down with their first number replaced by -1, the number
    // under which stations know the router: "ChangeData:3;" becomes "ChangeData:-1;". The upstream
    // number would be misleading here, since the router numbers its own stations separately. For
    // the same reason the server's network table and its news of clients are not passed on.
    const QList<Row> rows{
        {"message", QStringLiteral("Message:Pc,Me;やあ"), {QStringLiteral("Message:Pc,Me;やあ")}, {},
         {QStringLiteral("Message:Pc,Me;やあ")}},
        {"print", QStringLiteral("PrintResult:10:00:00"), {QStringLiteral("PrintResult:10:00:00")},
         {QStringLiteral("PrintResult:10:00:00")}, {}},
        {"clock", QStringLiteral("SyncClock:11:22:33"), {QStringLiteral("SyncClock:11:22:33")},
         {QStringLiteral("SyncClock:11:22:33")}, {}},
        {"refresh", QStringLiteral("Refresh:12:00:00"), {QStringLiteral("Refresh:12:00:00")},
         {QStringLiteral("Refresh:12:00:00")}, {}},
        {"change", QStringLiteral("ChangeData:3;欠席,5;"), {QStringLiteral("ChangeData:-1;欠席,5;")},
         {QStringLiteral("ChangeData:-1;欠席,5;")}, {}},
        {"change without records", QStringLiteral("ChangeData:3"), {}, {}, {}},
        {"operation log", QStringLiteral("OperationLog:7;5,【欠席】"), {QStringLiteral("OperationLog:-1;5,【欠席】")},
         {QStringLiteral("OperationLog:-1;5,【欠席】")}, {}},
        {"operation log without items", QStringLiteral("OperationLog:7"), {}, {}, {}},
        {"network table", network, {}, {}, {}},
        {"relayed message", QStringLiteral("SendData:3;Message:x"), {}, {}, {}},
        {"request", QStringLiteral("RequestData:k;HistoryNetwork"), {}, {}, {}},
        {"connecting", QStringLiteral("NewClientConnecting:3,Pc3,Main,10.0.0.3"), {}, {}, {}},
        {"connected", QStringLiteral("NewClientConnected:3,Pc3,Main,10.0.0.3"), {}, {}, {}},
        {"disconnected", QStringLiteral("ClientDisconnected:3,Pc3,Main"), {}, {}, {}},
        {"other word", QStringLiteral("Bogus:1"), {}, {}, {}},
        {"no colon", QStringLiteral("garbage"), {}, {}, {}},
        {"answer nobody asked for", QStringLiteral("RequestAnswer:nokey;1"), {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The counts are taken anew for each row, because the sentinels of the rows before are
        // still in the lists.
        const qsizetype a = all->messages().size(), m = main->messages().size(), c = chat->messages().size();
        upstream.send(row.message);
        // Sentinels behind the row: each station has seen the row once its
        // sentinel is in.
        upstream.send(QStringLiteral("PrintResult:end"));
        // One sentinel would not do: PrintResult does not reach the message station and Message
        // does not reach the main data station. The station with the full mask gets both, so its
        // wait is on the later one.
        upstream.send(QStringLiteral("Message:end"));
        ASSERT_TRUE(all->waitForMessage(QStringLiteral("Message:end"), a));
        ASSERT_TRUE(main->waitForMessage(QStringLiteral("PrintResult:end"), m));
        ASSERT_TRUE(chat->waitForMessage(QStringLiteral("Message:end"), c));
        // The whole tail is compared, not just searched, so a message that should have been held
        // back fails the row too.
        EXPECT_EQ(all->messagesFrom(a), row.toAll + QStringList({"PrintResult:end", "Message:end"}));
        EXPECT_EQ(main->messagesFrom(m), row.toMain + QStringList({"PrintResult:end"}));
        EXPECT_EQ(chat->messagesFrom(c), row.toChat + QStringList({"Message:end"}));
    }
}

TEST_F(RouterFixture, TheJournalIsCachedAndServedToLaterStations)
{
    ASSERT_TRUE(connectRouter());
    auto main = station(VEZUVU_MAINDATA);
    qsizetype from = main->messages().size();

    // A leading 0 marks a whole journal and not a change: it replaces the cached "r1;r2" and is
    // not passed to stations that have already joined. The sentinel shows that nothing came before
    // it.
    upstream.send(QStringLiteral("ChangeData:0;a;b;"));
    upstream.send(QStringLiteral("PrintResult:end"));
    ASSERT_TRUE(main->waitForMessage(QStringLiteral("PrintResult:end"), from));
    EXPECT_EQ(main->messagesFrom(from), QStringList{QStringLiteral("PrintResult:end")});
    EXPECT_EQ(router.InitDataCache().ChangeDataString(), QStringLiteral("a;b"));

    from = main->messages().size();
    // With 3 in place of 0 this is a change: it is appended to the cache and passed on at once, so
    // "a;b" becomes "a;b;c".
    upstream.send(QStringLiteral("ChangeData:3;c;"));
    ASSERT_TRUE(main->waitForMessage(QStringLiteral("ChangeData:"), from));
    EXPECT_EQ(main->messagesFrom(from), QStringList{QStringLiteral("ChangeData:-1;c;")});
    EXPECT_EQ(router.InitDataCache().ChangeDataString(), QStringLiteral("a;b;c"));

    auto later = std::make_unique<RawLineClient>();
    ASSERT_TRUE(later->connectTo(router.listenPort()));
    ASSERT_TRUE(later->join(VEZUVU_MAINDATA, QStringLiteral("Later"), QStringLiteral("pw")));
    // "a;b;c" has 5 characters and so gives 10 bytes, the same as the first journal "r1;r2". The
    // size alone would not show a stale cache; the ChangeData check below does.
    EXPECT_TRUE(later->messages().contains(QStringLiteral("InitDataSize:10")));
    EXPECT_TRUE(later->messages().contains(QStringLiteral("ChangeData:0;a;b;c;")));
}

TEST_F(RouterFixture, AnswersGoToTheStationThatAskedByKey)
{
    ASSERT_TRUE(connectRouter());
    // Both stations have the same mask, so only the key can decide which of them gets an answer.
    auto first = station(VEZUVU_MAINDATA);
    auto second = station(VEZUVU_MAINDATA);
    const qsizetype up = upstream.messages().size();
    second->send(QStringLiteral("RequestData:k1;HistoryNetwork;x"));
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("RequestData:"), up));
    EXPECT_EQ(upstreamFrom(up), QStringList{QStringLiteral("RequestData:k1;HistoryNetwork;x")});
    // The route is kept as the slot number, and the asking station joined second.
    EXPECT_EQ(router.requestRoute(QStringLiteral("k1")), 2);

    const qsizetype f = first->messages().size(), s = second->messages().size();
    // The route outlives the first answer, so a repeated k1 still arrives. An unknown key and an
    // answer with nothing after its key are both dropped.
    upstream.send(QStringLiteral("RequestAnswer:k1;yes"));
    upstream.send(QStringLiteral("RequestAnswer:k1;again"));
    upstream.send(QStringLiteral("RequestAnswer:k2;nobody"));
    upstream.send(QStringLiteral("RequestAnswer:k1"));
    upstream.send(QStringLiteral("PrintResult:end"));
    ASSERT_TRUE(first->waitForMessage(QStringLiteral("PrintResult:end"), f));
    ASSERT_TRUE(second->waitForMessage(QStringLiteral("PrintResult:end"), s));
    EXPECT_EQ(first->messagesFrom(f), QStringList{QStringLiteral("PrintResult:end")});
    EXPECT_EQ(second->messagesFrom(s), (QStringList{QStringLiteral("RequestAnswer:k1;yes"),
                                                    QStringLiteral("RequestAnswer:k1;again"),
                                                    QStringLiteral("PrintResult:end")}));
}

// The stations' handshake ----------------------------------------------------

TEST_F(RouterFixture, AStationIsServedByItsMask)
{
    ASSERT_TRUE(connectRouter());
    // These are sent in this order, and the comparison below depends on it.
    const QStringList files{QStringLiteral("ClassData:A,1;B,2"), QStringLiteral("ControlData:31;32"),
                            QStringLiteral("StartList:1,A,10:00:00"), QStringLiteral("SpareData:900001"),
                            QStringLiteral("OptionData:#SECTION;x=1")};
    const QString open = QStringLiteral("OpenData:ＩＤ,クラス");
    const QString journal = QStringLiteral("ChangeData:0;r1;r2;");
    struct Row {
        const char* name;
        qint32 mask;
        QStringList expected; // after MachineNum, "Network" standing for the table
    };
    // Each mask adds its own part between MachineNum and InitDataFinish; message data adds none.
    // With the full mask the parts come as table, files, open data and, at the end, the journal.
    const QList<Row> rows{
        {"main data", VEZUVU_MAINDATA, files + QStringList{journal}},
        {"open data", VEZUVU_OPENDATA, {open}},
        {"message data", VEZUVU_MESSAGEDATA, {}},
        {"network data", VEZUVU_NETWORKDATA, {QStringLiteral("Network")}},
        {"everything", 61440, QStringList{QStringLiteral("Network")} + files + QStringList{open, journal}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto s = std::make_unique<RawLineClient>();
        ASSERT_TRUE(s->connectTo(router.listenPort()));
        ASSERT_TRUE(s->join(row.mask, QStringLiteral("Station"), QStringLiteral("pw")));
        QStringList got = s->messages();
        // The size is asked for before the station has named its mask, so every row sees 10, even
        // those that get no journal.
        ASSERT_EQ(got.value(0), QStringLiteral("InitDataSize:10"));
        ASSERT_TRUE(got.value(1).startsWith(QStringLiteral("MachineNum:")));
        // Takes the messages from position 2 up to and including InitDataFinish. For main data
        // that one stands at 8, so mid(2, 7) gives 2 to 8; announcements that follow it are left
        // out.
        got = got.mid(2, got.indexOf(QStringLiteral("InitDataFinish:")) - 1);
        // The table's text depends on the machine's name and is checked in the next test, so here
        // only its place counts.
        for (QString& m : got)
            if (m.startsWith(QStringLiteral("Network:")))
                m = QStringLiteral("Network");
        EXPECT_EQ(got, row.expected + QStringList{QStringLiteral("InitDataFinish:")});
        s->close();
        // The slot must be free before the next row joins, or two stations would be present at
        // once.
        ASSERT_TRUE(LineTest::waitUntil([this] { return router.SlotCount() == 0; }));
    }
}

TEST_F(RouterFixture, NetworkStationsSeeTheRouterAsTheirServer)
{
    ASSERT_TRUE(connectRouter());
    auto first = station(VEZUVU_NETWORKDATA, QString(), QStringLiteral("First"));
    // This local name hides the fixture's router, which is why the calls below go through
    // this->router. The entry gives the router the number -1 and its own address, not those of the
    // server above it.
    const QString router = QStringLiteral("-1,%1,127.0.0.1,Router,-4096;").arg(properHost());
    // The last field, empty here, is where the second station's "<VIEW>" appears.
    const QString firstEntry = QStringLiteral("1,Rawstation,127.0.0.1,First,32768,;");
    EXPECT_TRUE(first->messages().contains(QStringLiteral("Network:") + router + firstEntry));
    // The first station is told of its own joining as well; that has to be in before the position
    // is noted.
    settle(*first);

    const qsizetype from = first->messages().size();
    auto second = std::make_unique<RawLineClient>();
    ASSERT_TRUE(second->connectTo(this->router.listenPort()));
    ASSERT_TRUE(second->join(VEZUVU_NETWORKDATA, QStringLiteral("Second"), QStringLiteral("pw"),
                             QStringLiteral("<VIEW>"), QStringLiteral("other pc")));
    // The router's entry stands once for every slot number.
    const QString secondEntry = QStringLiteral("2,Other Pc,127.0.0.1,Second,32768,<VIEW>");
    // With two slots in use the table reads router, 1, router, 2. "other pc" is shown as "Other
    // Pc".
    EXPECT_TRUE(second->messages().contains(QStringLiteral("Network:") + router + firstEntry + router + secondEntry
                                            + u';'));
    ASSERT_TRUE(first->waitForMessage(QStringLiteral("NewClientConnected:"), from));
    // A station already present learns of a newcomer in three steps: connecting, its table entry,
    // connected. The entry comes alone here, without the semicolon that closes it in the full
    // table.
    EXPECT_EQ(receivedFrom(*first, from),
              (QStringList{QStringLiteral("NewClientConnecting:2,Other Pc,Second,127.0.0.1"),
                           QStringLiteral("Network:") + secondEntry,
                           QStringLiteral("NewClientConnected:2,Other Pc,Second,127.0.0.1")}));

    // A later Connect is a keep-alive, not a new name.
    second->send(QStringLiteral("Connect:renamed"));
    // The finish message makes the router announce the station again under the name it holds. A
    // second line with "Other Pc" therefore shows that "renamed" was not taken over.
    second->send(QStringLiteral("ConnectingProcessFinished:"));
    ASSERT_TRUE(LineTest::waitUntil([&] {
        return first->messages().filter(QStringLiteral("NewClientConnected:2,Other Pc,")).size() == 2;
    }));
}

TEST_F(RouterFixture, AStationWithAnotherPasswordGetsWrongPasswordOnly)
{
    ASSERT_TRUE(connectRouter());
    // Network data lets the watcher see announcements and table entries, and message data any
    // message that gets through.
    auto watcher = station(VEZUVU_NETWORKDATA | VEZUVU_MESSAGEDATA);
    settle(*watcher);
    const qsizetype seen = watcher->messages().size();

    RawLineClient intruder;
    ASSERT_TRUE(intruder.connectTo(router.listenPort()));
    // The handshake is sent piece by piece. The size is still answered, because it is asked for
    // before the password is given.
    intruder.send(QStringLiteral("Connect:intruder"));
    intruder.send(QStringLiteral("RequestInitDataSize:"));
    intruder.send(QStringLiteral("ClientType:61440,Bad,,,guess"));
    ASSERT_TRUE(intruder.waitForMessage(QStringLiteral("WrongPassword:")));
    EXPECT_EQ(intruder.messages(), (QStringList{QStringLiteral("InitDataSize:10"), QStringLiteral("WrongPassword:")}));
    ASSERT_TRUE(watcher->waitForMessage(QStringLiteral("NewClientConnecting:"), seen));
    // Connecting is announced even for a station that fails the password, but no table entry and
    // no NewClientConnected follow.
    EXPECT_EQ(receivedFrom(*watcher, seen),
              QStringList{QStringLiteral("NewClientConnecting:2,Intruder,Bad,127.0.0.1")});

    // The link stays, but what the station sends goes nowhere.
    const qsizetype up = upstream.messages().size();
    // One message of each kind that an accepted station could get through: a change, a message and
    // a request towards the server, and a relay aimed at slot 1, the watcher.
    intruder.send(QStringLiteral("ChangeData:0;欠席,5;"));
    intruder.send(QStringLiteral("Message:a,b;hello"));
    intruder.send(QStringLiteral("RequestData:k;GetLockHandle"));
    intruder.send(QStringLiteral("SendData:1;Message:a,b;hi"));
    settle(intruder);
    EXPECT_FALSE(intruder.closed());
    // The upstream line is flushed through the watcher, since whatever the refused station sends
    // goes nowhere and could not serve as a marker.
    flushUp(*watcher);
    settle(*watcher);
    EXPECT_TRUE(upstreamFrom(up).isEmpty());
    EXPECT_EQ(receivedFrom(*watcher, seen), QStringList{QStringLiteral("NewClientConnecting:2,Intruder,Bad,127.0.0.1")});
}

// What comes from the stations -----------------------------------------------

TEST_F(RouterFixture, StationMessagesGoUpOrAcrossByTheTable)
{
    ASSERT_TRUE(connectRouter());
    // The order of joining matters: the sender gets slot 1 and the other station slot 2, the
    // numbers the SendData rows rely on.
    auto sender = station(61440);
    auto other = station(VEZUVU_MESSAGEDATA);
    settle(*other);
    settle(*sender);

    // One message from the sender and where it should come out: at the server, at the other
    // station, or back at the sender.
    struct Row {
        const char* name;
        QString message;
        QStringList upstream, toOther, toSender;
    };
    // Numbers change at the router: a change sent as 1 goes up as 7, the router's number at the
    // server, and a relay arrives with the sender's 1 in place of its target. SyncClock goes up
    // without the station's time. A target of 16384 is a mask, not a slot; it also matches the
    // sender, whose 61440 contains that bit. Relays carrying ReConnect or ChangeData are stopped,
    // so one station cannot steer another or feed it data past the server.
    const QList<Row> rows{
        {"change", QStringLiteral("ChangeData:1;欠席,5;エントリー変更,6"), {QStringLiteral("ChangeData:7;欠席,5;エントリー変更,6")},
         {}, {}},
        {"change without records", QStringLiteral("ChangeData:1"), {}, {}, {}},
        {"operation log", QStringLiteral("OperationLog:1;5,【欠席】;"), {QStringLiteral("OperationLog:7;5,【欠席】;")}, {},
         {}},
        {"operation log without items", QStringLiteral("OperationLog:1"), {}, {}, {}},
        {"message", QStringLiteral("Message:Pc,Me;hi"), {QStringLiteral("Message:Pc,Me;hi")}, {}, {}},
        {"print", QStringLiteral("PrintResult:10:00:00"), {QStringLiteral("PrintResult:10:00:00")}, {}, {}},
        {"clock", QStringLiteral("SyncClock:10:00:00"), {QStringLiteral("SyncClock:")}, {}, {}},
        {"refresh type", QStringLiteral("ChangeRefreshType:通常"), {QStringLiteral("ChangeRefreshType:通常")}, {}, {}},
        {"refresh", QStringLiteral("Refresh:10:00:00"), {}, {}, {}},
        {"answer", QStringLiteral("RequestAnswer:k;1"), {}, {}, {}},
        {"to the server", QStringLiteral("SendData:-1;Message:x"), {}, {}, {}},
        {"to a slot", QStringLiteral("SendData:2;Message:a,b;hi"), {}, {QStringLiteral("SendData:1;Message:a,b;hi")}, {}},
        {"to a mask", QStringLiteral("SendData:16384;Message:a,b;all"), {},
         {QStringLiteral("SendData:1;Message:a,b;all")}, {QStringLiteral("SendData:1;Message:a,b;all")}},
        {"to an empty slot", QStringLiteral("SendData:9;Message:x"), {}, {}, {}},
        {"steering another station", QStringLiteral("SendData:2;ReConnect:elsewhere,pw"), {}, {}, {}},
        {"data to another station", QStringLiteral("SendData:2;ChangeData:0;欠席,5"), {}, {}, {}},
        {"relay without a target", QStringLiteral("SendData:Message:x"), {}, {}, {}},
        {"other word", QStringLiteral("Bogus:1"), {}, {}, {}},
        {"no colon", QStringLiteral("garbage"), {}, {}, {}},
        {"foreign handle", QStringLiteral("ReleaseHandle:5"), {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype up = upstream.messages().size();
        const qsizetype o = other->messages().size(), s = sender->messages().size();
        sender->send(row.message);
        // Many rows expect nothing, and nothing cannot be waited for. Flushing the way up and
        // settling both stations first makes an empty list mean that the message was dropped, not
        // that it is still on its way.
        flushUp(*sender);
        settle(*sender);
        settle(*other);
        EXPECT_EQ(upstreamFrom(up), row.upstream);
        EXPECT_EQ(receivedFrom(*other, o), row.toOther);
        EXPECT_EQ(receivedFrom(*sender, s), row.toSender);
    }
}

TEST_F(RouterFixture, AStationThatMayNotChangeDataChangesNothing)
{
    ASSERT_TRUE(connectRouter());
    // The mask alone would let this station make changes; "<NOCHANGE>" in its settings takes that
    // away.
    auto viewer = station(VEZUVU_MAINDATA, QStringLiteral("<VIEW><NOCHANGE>"));
    const qsizetype up = upstream.messages().size();
    const qsizetype from = viewer->messages().size();
    viewer->send(QStringLiteral("ChangeData:1;欠席,5;"));
    // The router answers both lock requests itself with a refusal, so the station is not left
    // waiting: 0 for GetLockHandle, and False with the handle it sent, here 0, for TryLockID. Only
    // the operation log still goes up.
    viewer->send(QStringLiteral("RequestData:h1;GetLockHandle"));
    viewer->send(QStringLiteral("RequestData:h2;TryLockID;0,5"));
    viewer->send(QStringLiteral("OperationLog:1;5,見ただけ"));
    flushUp(*viewer);
    settle(*viewer);
    EXPECT_EQ(upstreamFrom(up), QStringList{QStringLiteral("OperationLog:7;5,見ただけ")});
    EXPECT_EQ(receivedFrom(*viewer, from),
              (QStringList{QStringLiteral("RequestAnswer:h1;0"), QStringLiteral("RequestAnswer:h2;False,0")}));
}

TEST_F(RouterFixture, AChangeTheServerRefusedIsToldToTheStationThatMadeIt)
{
    ASSERT_TRUE(connectRouter());
    auto alpha = station(VEZUVU_MAINDATA, QString(), QStringLiteral("Alpha"));
    auto bravo = station(VEZUVU_MAINDATA, QString(), QStringLiteral("Bravo"));
    const qsizetype up = upstream.messages().size();
    // Each goes up before the next is made, as the server will answer them.
    alpha->send(QStringLiteral("ChangeData:1;欠席,5"));
    flushUp(*alpha);
    // The blank first record is there on purpose: the server's refusal below lists only the two
    // real ones and must still be matched to this change.
    bravo->send(QStringLiteral("ChangeData:2; ;欠席,6;欠席,8"));
    flushUp(*bravo);
    alpha->send(QStringLiteral("ChangeData:1;欠席,7"));
    flushUp(*alpha);
    // All three go up under the router's number 7, so the number in a refusal cannot tell the
    // stations apart. The router has to find the maker by the records.
    ASSERT_EQ(upstreamFrom(up).filter(QStringLiteral("ChangeData:7;")).size(), 3);

    // The server saves the first and refuses the other two, then refuses a
    // change that no station of this router made.
    const qsizetype fromAlpha = alpha->messages().size();
    const qsizetype fromBravo = bravo->messages().size();
    // A saved change comes back like any other and goes to both stations with -1, its maker
    // included.
    upstream.send(QStringLiteral("ChangeData:7;欠席,5"));
    upstream.send(QStringLiteral("ChangeRefused:7;NotWritten,2,Read-only file system;欠席,6;欠席,8"));
    upstream.send(QStringLiteral("ChangeRefused:7;NotWritten,1,Read-only file system;欠席,7"));
    upstream.send(QStringLiteral("ChangeRefused:7;TooLong,1,70000;欠席,99"));
    // The refusal nobody made is sent last, so its log line shows that the earlier three have been
    // handled too.
    ASSERT_TRUE(LineTest::waitUntil([&] { return events.filter(QStringLiteral("欠席,99")).size() == 1; }));
    settle(*alpha);
    settle(*bravo);
    // Only the maker hears of a refusal, with 7 turned back into its own slot number: 1 for Alpha,
    // 2 for Bravo.
    EXPECT_EQ(receivedFrom(*alpha, fromAlpha),
              (QStringList{QStringLiteral("ChangeData:-1;欠席,5"),
                           QStringLiteral("ChangeRefused:1;NotWritten,1,Read-only file system;欠席,7")}));
    EXPECT_EQ(receivedFrom(*bravo, fromBravo),
              (QStringList{QStringLiteral("ChangeData:-1;欠席,5"),
                           QStringLiteral("ChangeRefused:2;NotWritten,2,Read-only file system;欠席,6;欠席,8")}));
    // A log line names the station, its slot and just the first refused record; Bravo's second
    // one, "欠席,8", is not in it.
    EXPECT_EQ(events.filter(QStringLiteral("保存しませんでした")),
              (QStringList{QStringLiteral("log:サーバが変更データを保存しませんでした [Rawstation (2)]: 欠席,6"),
                           QStringLiteral("log:サーバが変更データを保存しませんでした [Rawstation (1)]: 欠席,7"),
                           QStringLiteral("log:サーバが変更データを保存しませんでした [送信元不明]: 欠席,99")}));
}

TEST_F(RouterFixture, LockHandlesActOnlyForTheirStationAndAreReleasedWhenItLeaves)
{
    ASSERT_TRUE(connectRouter());
    auto owner = station(VEZUVU_MAINDATA);
    auto other = station(VEZUVU_MAINDATA);

    qsizetype up = upstream.messages().size();
    owner->send(QStringLiteral("RequestData:a;GetLockHandle"));
    owner->send(QStringLiteral("RequestData:b;TryLockID;0,100"));
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("RequestData:b"), up));
    // The router learns of handles from the answers it passes down: 5 from the plain number, 9
    // from the "True,9".
    upstream.send(QStringLiteral("RequestAnswer:a;5"));
    upstream.send(QStringLiteral("RequestAnswer:b;True,9"));
    ASSERT_TRUE(owner->waitForMessage(QStringLiteral("RequestAnswer:b;True,9")));
    EXPECT_EQ(router.localSlots().slot(1).lockHandles, (QSet<qint32>{5, 9}));

    // Another station cannot use, unlock or free them.
    up = upstream.messages().size();
    const qsizetype seen = other->messages().size();
    // The two requests are refused in the form their caller expects: 0 for LockID, and False with
    // the handle sent for TryLockID. UnlockID and ReleaseHandle have no answer and are dropped
    // silently.
    other->send(QStringLiteral("RequestData:c;LockID;5,101"));
    other->send(QStringLiteral("RequestData:d;TryLockID;9,102"));
    other->send(QStringLiteral("UnlockID:9,100"));
    other->send(QStringLiteral("ReleaseHandle:5"));
    flushUp(*other);
    settle(*other);
    EXPECT_TRUE(upstreamFrom(up).isEmpty());
    EXPECT_EQ(receivedFrom(*other, seen),
              (QStringList{QStringLiteral("RequestAnswer:c;0"), QStringLiteral("RequestAnswer:d;False,9")}));

    // The owner can.
    up = upstream.messages().size();
    owner->send(QStringLiteral("RequestData:e;LockID;5,101"));
    owner->send(QStringLiteral("UnlockID:5,101"));
    // 9 is given back by hand, so only 5 is left to be released when the owner goes.
    owner->send(QStringLiteral("ReleaseHandle:9"));
    flushUp(*owner);
    EXPECT_EQ(upstreamFrom(up), (QStringList{QStringLiteral("RequestData:e;LockID;5,101"),
                                             QStringLiteral("UnlockID:5,101"), QStringLiteral("ReleaseHandle:9")}));

    // What it still holds is given back when it leaves.
    up = upstream.messages().size();
    owner->close();
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("ReleaseHandle:"), up));
    // The owner is gone, so the other station flushes the line. That shows no second release of 9
    // follows the one of 5.
    flushUp(*other);
    EXPECT_EQ(upstreamFrom(up), QStringList{QStringLiteral("ReleaseHandle:5")});
}

TEST_F(RouterFixture, AHandleGrantedAfterItsStationLeftIsGivenBack)
{
    ASSERT_TRUE(connectRouter());
    auto leaver = station(VEZUVU_MAINDATA);
    auto stayer = station(VEZUVU_MAINDATA);
    const qsizetype up = upstream.messages().size();
    leaver->send(QStringLiteral("RequestData:late;GetLockHandle"));
    // The request must have gone up before the station leaves; otherwise there would be no grant
    // on its way to test.
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("RequestData:late"), up));
    leaver->close();
    // The slot has to be empty before the next station joins, or that station would not get number
    // 1.
    ASSERT_TRUE(LineTest::waitUntil([this] { return !router.localSlots().isOccupied(1); }));

    // A new station in the same slot gets nothing of it.
    auto newcomer = station(VEZUVU_MAINDATA);
    ASSERT_EQ(newcomer->machineNum(), 1);
    const qsizetype seen = newcomer->messages().size();
    // The request came from slot 1, and slot 1 is occupied again, but by someone else. The router
    // must not go by the number alone: it gives handle 6 back to the server, where it would
    // otherwise stay taken.
    upstream.send(QStringLiteral("RequestAnswer:late;6"));
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("ReleaseHandle:6"), up));
    settle(*newcomer);
    EXPECT_TRUE(receivedFrom(*newcomer, seen).isEmpty());
    EXPECT_TRUE(router.localSlots().slot(1).lockHandles.isEmpty());
}

// Framing --------------------------------------------------------------------

TEST_F(RouterFixture, MessagesSplitAtOddBytesArriveWhole)
{
    ASSERT_TRUE(connectRouter());
    auto s = station(61440);
    settle(*s);

    // Down: one message in pieces cut inside code units, then two in one
    // piece.
    const qsizetype from = s->messages().size();
    const QByteArray down = FakeUpstream::encode(QStringLiteral("Message:局,名;日本語のテキスト|"));
    // Three bytes are one and a half code units, so the first piece ends inside the second letter.
    // Handling events between the writes gives the pieces a chance to arrive separately.
    for (qsizetype at = 0; at < down.size(); at += 3) {
        upstream.sendBytes(down.mid(at, 3));
        QCoreApplication::processEvents();
    }
    // Two messages in a single write: the rest after the first "|" must be read at once and not
    // wait for more bytes.
    upstream.sendBytes(FakeUpstream::encode(QStringLiteral("PrintResult:1|Refresh:2|")));
    ASSERT_TRUE(s->waitForMessage(QStringLiteral("Refresh:2"), from));
    EXPECT_EQ(s->messagesFrom(from), (QStringList{QStringLiteral("Message:局,名;日本語のテキスト"),
                                                  QStringLiteral("PrintResult:1"), QStringLiteral("Refresh:2")}));

    // Up.
    const qsizetype up = upstream.messages().size();
    // The blanks around the first message are trimmed on the way up. Pieces of 5 bytes again end
    // inside a code unit, and one of them spans the "|" between the two messages.
    const QByteArray text = FakeUpstream::encode(QStringLiteral("  Message:局;上り  |OperationLog:1;2,ｘ|"));
    for (qsizetype at = 0; at < text.size(); at += 5) {
        s->sendBytes(text.mid(at, 5));
        QCoreApplication::processEvents();
    }
    flushUp(*s);
    EXPECT_EQ(upstreamFrom(up), (QStringList{QStringLiteral("Message:局;上り"), QStringLiteral("OperationLog:7;2,ｘ")}));
}

TEST_F(RouterFixture, AStationThatNeverEndsItsLineIsDropped)
{
    ASSERT_TRUE(connectRouter());
    RawLineClient s;
    ASSERT_TRUE(s.connectTo(router.listenPort()));
    // Just past the limit for a station that has not logged in, with no end of message in it: two
    // 'a' bytes read as the single character U+6161, so no "|" can arise.
    s.sendBytes(QByteArray(MainLine::ReceiveBuffer::LoginLimit + 2, 'a'));
    EXPECT_TRUE(s.waitForClose());
    EXPECT_EQ(router.SlotCount(), 0);
}

// Losing and closing ----------------------------------------------------------

TEST_F(RouterFixture, LosingTheServerLetsTheStationsGoUntilTheNextHandshake)
{
    ASSERT_TRUE(connectRouter());
    auto s = station(VEZUVU_MAINDATA);
    // Noted now, because listenPort() falls to 0 with the link and the test has to try the old
    // port afterwards.
    const quint16 port = router.listenPort();
    events.clear();

    upstream.closeLink();
    ASSERT_TRUE(s->waitForClose());
    ASSERT_TRUE(LineTest::waitUntil([this] { return !router.Connected(); }));
    // Losing the server changes the window but adds no log line.
    EXPECT_EQ(events, QStringList{QStringLiteral("show:disconnected")});
    EXPECT_EQ(router.listenPort(), 0);
    EXPECT_EQ(router.SlotCount(), 0);
    // Were the old journal kept, stations joining after the next handshake could be served records
    // of the earlier session.
    EXPECT_TRUE(router.InitDataCache().ChangeDataString().isEmpty());
    RawLineClient refused;
    EXPECT_FALSE(refused.connectTo(port));

    // Connected again, the router serves the new data from slot 1.
    UpstreamFiles files;
    // A journal unlike the default one, so that "ChangeData:0;n1;" can only come from the second
    // handshake, with nothing of "r1;r2" left before it.
    files.journal = QStringLiteral("n1");
    ASSERT_TRUE(connectRouter(QStringLiteral("127.0.0.1,pw"), files));
    auto again = station(VEZUVU_MAINDATA);
    EXPECT_EQ(again->machineNum(), 1);
    EXPECT_TRUE(again->messages().contains(QStringLiteral("ChangeData:0;n1;")));
}

TEST_F(RouterFixture, DisConnectClosesEverything)
{
    ASSERT_TRUE(connectRouter());
    auto a = station(VEZUVU_MAINDATA);
    auto b = station(VEZUVU_MESSAGEDATA);
    events.clear();
    router.DisConnect();
    // The router's own state changes within the call, so it is checked at once. Only the far ends
    // of the connections have to be waited for.
    EXPECT_EQ(events, QStringList{QStringLiteral("show:disconnected")});
    EXPECT_FALSE(router.Connected());
    EXPECT_EQ(router.SlotCount(), 0);
    EXPECT_EQ(router.listenPort(), 0);
    EXPECT_TRUE(a->waitForClose());
    EXPECT_TRUE(b->waitForClose());
    EXPECT_TRUE(LineTest::waitUntil([this] { return !upstream.linked(); }));
}

TEST_F(RouterFixture, ReConnectFromTheServerDisconnects)
{
    ASSERT_TRUE(connectRouter());
    auto s = station(VEZUVU_MAINDATA);
    // The value names a host and a password, but the router only closes: isLinking() below shows
    // that no new attempt has begun.
    upstream.send(QStringLiteral("ReConnect:server,pw"));
    EXPECT_TRUE(s->waitForClose());
    EXPECT_TRUE(LineTest::waitUntil([this] { return !router.Connected(); }));
    EXPECT_FALSE(router.isLinking());
}

TEST_F(RouterFixture, APortInUseLeavesTheRouterConnectedWithoutStations)
{
    QTcpServer taken;
    // Holds a port of the system's choosing for the whole test, so that the router's own listen on
    // it must fail.
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    // Set before connecting, because the router opens its listener at the end of the handshake.
    router.setListenPort(taken.serverPort());
    ASSERT_TRUE(connectRouter());
    EXPECT_TRUE(events.contains(QStringLiteral("log:ポートが使用中のためリスナを開始できませんでした。")));
    EXPECT_FALSE(events.contains(QStringLiteral("log:リスナを起動しました。")));
    // Failing to listen does not cost the upstream link; the router stays connected, and
    // listenPort() stays 0.
    EXPECT_TRUE(router.Connected());
    EXPECT_EQ(router.listenPort(), 0);
}
