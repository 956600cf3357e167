/*
 * Drives a running server over real loopback sockets and checks what stations receive, what lands
 * in the journal and log files, and which events its own process sees. Raw clients speak the
 * line's bytes themselves, so a test can break the order of the handshake, flood, fall silent or
 * stop reading. Slot numbers follow the order in which stations connect, and many expected strings
 * carry them, so moving a join changes the text to expect. A round trip on a link serves as the
 * barrier before a check that something did not happen. Limits are reached by advancing the line's
 * clock and then calling the server's check by hand.
 */
#include "ServerLineFixture.h"

#include <system/network/MainLineMessage.h>
#include <system/network/PasswordBackoff.h>
#include <system/network/RefusalLog.h>
#include <system/network/SlotTable.h>
#include <platform/clock/ProgramClock.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// What a station is sent from its ClientType up to InitDataFinish, and the
// announcement of itself that follows.
QStringList expectedJoin(qint32 mask, const QString& serverEntry)
{
    const QString entry = QStringLiteral("1,Rawstation,127.0.0.1,Raw,%1,").arg(mask);
    QStringList m{QStringLiteral("MachineNum:1")};
    // The mask is a set of bits, each adding its own messages. 61440 holds all four kinds, 45056
    // is the same less 16384, and 16384 alone passes none of these tests, which leaves just
    // MachineNum and InitDataFinish.
    if (mask & VEZUVU_NETWORKDATA)
        m << QStringLiteral("Network:") + serverEntry + u';' + entry + u';';
    if (mask & VEZUVU_MAINDATA)
        m << QString::fromUtf8("ClassData:クラス,距離;M21,5.0") << "ControlData:1,31"
          << QString::fromUtf8("StartList:ID,氏名;1,山田") << "SpareData:900001" << "OptionData:#OPTA;1;2";
    if (mask & VEZUVU_OPENDATA)
        m << "OpenData:ID;5001";
    // Main data is tested a second time because the journal follows the open data. Joined to the
    // block above, ChangeData would be expected before OpenData and the comparison of the whole
    // list would fail.
    if (mask & VEZUVU_MAINDATA)
        m << QStringLiteral("ChangeData:0;") + Journal + u';';
    m << "InitDataFinish:";
    // The announcement repeats the station's own entry after the handshake, although the table
    // sent at its start held it already. A single entry carries no closing semicolon, while each
    // row of the full table does.
    if (mask & VEZUVU_NETWORKDATA)
        m << QStringLiteral("Network:") + entry;
    return m;
}

// Runs the same join once per mask and compares the whole list of messages, so a message too many,
// one missing or two in the wrong order all fail. InitDataSize is taken off first because it
// answers the request before ClientType, where expectedJoin starts.
TEST_F(ServerLine, TheHandshakeMessageForMessage)
{
    start();
    struct Row {
        const char* name;
        qint32 mask;
    } const rows[] = {{"all four kinds", 61440}, {"main, same-day and network", 45056}, {"messages alone", 16384}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawLineClient& station = connectStation();
        ASSERT_TRUE(station.join(row.mask, "Raw"));
        QStringList got = station.messages();
        ASSERT_FALSE(got.isEmpty());
        // The size is announced in bytes, two for each UTF-16 code unit of the journal: 12
        // characters would give 24.
        EXPECT_EQ(got.takeFirst(), QStringLiteral("InitDataSize:%1").arg(Journal.size() * 2));
        EXPECT_EQ(got, expectedJoin(row.mask, serverEntry()));

        const QString connected = QStringLiteral("NewClientConnected:1,Rawstation,Raw,127.0.0.1");
        if (row.mask & VEZUVU_NETWORKDATA) {
            EXPECT_TRUE(station.waitForMessage(connected));
        }
        EXPECT_TRUE(roundTrip(station).isEmpty());
        EXPECT_TRUE(networkLog().contains("Connecting,1,Rawstation,Raw,127.0.0.1\r\n"));
        EXPECT_TRUE(networkLog().contains("Connected,1,Rawstation,Raw,127.0.0.1\r\n"));
        station.close();
        // The next row expects slot 1 again, so the slot must be free before another station
        // connects. Without this wait the new link could be given slot 2 and every expected string
        // would differ.
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
    }
    EXPECT_TRUE(networkLog().contains("Disconnected,1,Rawstation,Raw\r\n"));
}

// Follows one change from a station that does not use the client library to each place it must
// reach: back to its sender, onto the disk, to a library client, to the server's own process and
// to a station that joins afterwards. The library client joins first, so the raw station is number
// 2, which the messages below carry.
TEST_F(ServerLine, AnIndependentStationSeesItsChangesJournaledAndRelayed)
{
    start();
    LoopbackClient library(line.port(), 61440);
    ASSERT_TRUE(library.join());
    RawLineClient& station = joinStation(61440);
    ASSERT_EQ(station.machineNum(), 2);

    // Marks where the join's bytes end, so that the search below looks only at what came after the
    // change was sent.
    const QByteArray before = station.received();
    station.send(QString::fromUtf8("ChangeData:2;成績,1,10:00:00;欠席,7"));
    const QString relayed = QString::fromUtf8("ChangeData:2;成績,1,10:00:00;欠席,7");
    ASSERT_TRUE(station.waitForMessage(relayed));
    // Byte for byte: UTF-16LE code units and the terminator.
    QByteArray expected;
    // The low byte goes first: '7' (U+0037) becomes 37 00 and 欠 (U+6B20) becomes 20 6B. The bytes
    // are put together here and not by the client's encoder, so the comparison does not rest on
    // that encoder being right.
    for (QChar c : relayed + u'|')
        expected.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_TRUE(station.received().mid(before.size()).contains(expected));
    // Records are appended as they came, one to a line. The record that was there before keeps its
    // quotation marks, and the new one with the same fields is not given any.
    EXPECT_EQ(TestFiles::readBytes(line.file("Change.dat")),
              TestFiles::utf16WithMark(QString::fromUtf8("Version,1\r\n成績,1,\"10:00:00\"\r\n成績,1,10:00:00\r\n欠席,7\r\n")));

    ASSERT_TRUE(LineTest::waitUntil([&] { return library.events.count("ChangeDataArrival:2:") == 1; }));
    EXPECT_EQ(library.events.matching("ChangeDataArrival:2:").first(),
              QString::fromUtf8("ChangeDataArrival:2:成績,1,10:00:00;欠席,7"));
    // The server's own mask holds main data, so its process applies it too.
    EXPECT_EQ(line.events.count(QString::fromUtf8("ChangeDataArrival:2:成績,1,10:00:00;欠席,7")), 1);

    // A station joining later is served the change from the cache.
    RawLineClient& late = joinStation(4096);
    // The replayed journal carries 0 in place of a sender's slot and closes with a semicolon; the
    // live relay above carried 2 and had none.
    EXPECT_TRUE(late.messages().contains(QStringLiteral("ChangeData:0;") + Journal
                                         + QString::fromUtf8(";成績,1,10:00:00;欠席,7;")));
}

// The observer takes slot 1 and asks for network data, so it sees what the other stations are told
// about slot 2: its entry emptied and its departure announced. Its own password is right, which
// lets it stay to watch.
TEST_F(ServerLine, AWrongPasswordEndsTheJoinAndLetsTheSlotGo)
{
    start("secret");
    RawLineClient& observer = joinStation(VEZUVU_NETWORKDATA, "Watch", QString(), "secret");
    RawLineClient& intruder = connectStation();
    intruder.send("Connect:intruder");
    intruder.send("RequestInitDataSize:");
    intruder.send("ClientType:4096,Bad,,,guess");
    ASSERT_TRUE(intruder.waitForClose());
    // The size is answered before any password is known. After the wrong one nothing but the
    // verdict follows: no MachineNum, no lists.
    EXPECT_EQ(intruder.messages(), (QStringList{QStringLiteral("InitDataSize:%1").arg(Journal.size() * 2),
                                                "WrongPassword:"}));
    EXPECT_EQ(server().ClientCount(), 1);
    ASSERT_TRUE(observer.waitForMessage("Network:2,,,,,"));
    // It never got as far as having a program stored with its slot.
    EXPECT_TRUE(observer.messages().contains("ClientDisconnected:2,Intruder,"));

    // Neither password reaches the log or the traffic events.
    for (const QString& text : {networkLog(), line.events.received.join('\n'), line.events.sent.join('\n')}) {
        EXPECT_FALSE(text.contains("guess"));
        EXPECT_FALSE(text.contains("secret"));
    }
    // The log names the program, Bad, that the ClientType gave, while the departure announced
    // above has an empty program. The two texts draw on different moments: the log line on the
    // login itself, the announcement on what the slot had stored.
    EXPECT_TRUE(networkLog().contains("Connecting,2,Intruder,Bad,127.0.0.1"));
}

// Sends seven commands that would each leave a trace if carried out: a file, a journal line, a
// running clock or an answer. The checks then look for each trace, and the log must hold one
// refusal per command.
TEST_F(ServerLine, BeforeItsPasswordASlotMayOnlyIntroduceItself)
{
    start("secret");
    RawLineClient& station = connectStation();
    station.send("Connect:early");
    for (const char* message : {"ChangeData:1;欠席,7", "Message:PC,me;hello", "OperationLog:1;,x", "SendData:4096;Hi:x",
                                "RequestData:77;GetLockHandle", "SyncClock:", "PrintResult:10:00:00"})
        station.send(QString::fromUtf8(message));
    station.send("RequestInitDataSize:");
    // Messages of one link are handled in order, so the size answer proves that the seven before
    // it have been dealt with. Without this wait the checks below could pass merely because the
    // server had not read them yet.
    ASSERT_TRUE(station.waitForMessage("InitDataSize:"));
    EXPECT_EQ(station.messages().size(), 1);
    EXPECT_FALSE(server().syncClockActive());
    EXPECT_FALSE(QFile::exists(line.file("Message.log")));
    EXPECT_FALSE(QFile::exists(line.file("Operation.log")));
    EXPECT_EQ(TestFiles::readBytes(line.file("Change.dat")),
              TestFiles::utf16WithMark(QString::fromUtf8("Version,1\r\n成績,1,\"10:00:00\"\r\n")));
    EXPECT_EQ(networkLog().count("Refused,1,Early,"), 7);

    // Seven refusals stay within what a link may cost before its login, so the same link can still
    // join with the right password.
    ASSERT_TRUE(station.join(4096, "Raw", "secret"));
    EXPECT_TRUE(server().passwordAccepted(1));
}

TEST_F(ServerLine, AStrangersFloodIsCutOffAndLoggedAtAFixedRate)
{
    start("secret");
    RawLineClient& member = joinStation(VEZUVU_MAINDATA, "Raw", QString(), "secret");
    // Lets the member's own join reach the log before its length is taken; a line written later
    // would be counted as part of the flood.
    roundTrip(member);
    const qsizetype logBefore = networkLog().size();
    constexpr int Links = 20;
    for (int link = 0; link < Links; ++link) {
        SCOPED_TRACE(link);
        RawLineClient& stranger = connectStation();
        for (int i = 0; i < 100; ++i)
            stranger.send(QStringLiteral("Message:x,y;flood %1").arg(i));
        ASSERT_TRUE(stranger.waitForClose());
    }
    EXPECT_EQ(server().ClientCount(), 1);

    // The station that logged in is served as before.
    member.send(QString::fromUtf8("ChangeData:1;欠席,7"));
    EXPECT_EQ(roundTrip(member), QStringList{QString::fromUtf8("ChangeData:1;欠席,7")});
    EXPECT_TRUE(TestFiles::readBytes(line.file("Change.dat")).endsWith(TestFiles::utf16WithMark(QString::fromUtf8("欠席,7\r\n")).mid(2)));

    // Each link was refused its budget and one more, then let go; the log
    // took one window's worth of lines and counts the rest.
    const QString flood = networkLog().mid(logBefore);
    // Each log line ends with CR LF, so counting those pairs counts the lines. The clock is not
    // advanced until the flood is over, so the lines of all 20 links share one window.
    const qsizetype written = flood.count(QStringLiteral("\r\n"));
    EXPECT_GT(written, 0);
    EXPECT_LE(written, RefusalLog::LinesPerWindow) << flood.toStdString();
    EXPECT_FALSE(flood.contains("more refused"));
    // With a budget of B, a link causes B + 1 refusals and one line for being dropped, so 20 links
    // cause 20 × (B + 2) lines. Those not written must appear as the number in the summary, which
    // proves that none was lost from the count.
    const qsizetype caused = Links * (SlotTable::LoginRefusalBudget + 1 + 1); // refusals and the drop
    // The summary is written once the window has passed and the server looks again; advancing the
    // clock alone does not write it.
    LineTest::clock().advance(RefusalLog::WindowMs);
    server().CheckSilence();
    EXPECT_TRUE(networkLog().mid(logBefore).contains(
        QStringLiteral("%1 more refused from 127.0.0.1\r\n").arg(caused - written)))
        << networkLog().mid(logBefore).toStdString();
}

// Checks the delay for one address at its exact edges: the free tries are answered at once, then
// each further guess waits longer until the delay stops growing, and a right password sets the
// address back to the start.
TEST_F(ServerLine, WrongPasswordsFromOneAddressAreAnsweredLaterAndLater)
{
    start("secret");
    RawLineClient& watcher = joinStation(VEZUVU_NETWORKDATA, "Watch", QString(), "secret");
    LineClock& clock = LineTest::clock();
    const auto sizes = [](const RawLineClient& station) { return station.messages().filter("InitDataSize:").size(); };
    // Whether an answer came, once everything sent before was handled.
    const auto answered = [&](RawLineClient& station, const QString& answer) {
        // The login was sent before this request on the same link, so once a new size arrives the
        // login has been handled too. A missing verdict then means it is being held back, not that
        // it is still on its way. A closed link also ends the wait, as no size would come from it.
        const qsizetype before = sizes(station);
        station.send("RequestInitDataSize:");
        EXPECT_TRUE(LineTest::waitUntil([&] { return sizes(station) > before || station.closed(); }));
        return has(station, answer);
    };

    for (int i = 0; i < PasswordBackoff::FreeTries; ++i) {
        SCOPED_TRACE(i);
        RawLineClient& guess = login("guess");
        ASSERT_TRUE(guess.waitForMessage("WrongPassword:"));
    }
    // The delay doubles from one second up to sixteen, and the second 16000 shows that it stays
    // there. For the 4000 row, nothing may have come after 3999 ms and the verdict must come at
    // 4000. Each guess is answered before the next begins, so the delays do not add up.
    for (const qint64 delay : {1000, 2000, 4000, 8000, 16000, 16000}) {
        SCOPED_TRACE(delay);
        RawLineClient& guess = login("guess");
        EXPECT_FALSE(answered(guess, "WrongPassword:"));
        clock.advance(delay - 1);
        EXPECT_FALSE(answered(guess, "WrongPassword:"));
        clock.advance(1);
        ASSERT_TRUE(guess.waitForMessage("WrongPassword:"));
        EXPECT_TRUE(guess.waitForClose());
    }
    // The right password waits the address's turn like a guess, since its
    // answer would be a verdict too; then it is answered and clears the
    // address.
    RawLineClient& member = login("secret");
    EXPECT_FALSE(answered(member, "MachineNum:"));
    clock.advance(PasswordBackoff::MaxDelayMs);
    EXPECT_TRUE(answered(member, "MachineNum:"));
    ASSERT_TRUE(member.waitForMessage("InitDataFinish:"));
    // A guess answered with no advance of the clock shows that the address has its free tries
    // back. Had the count survived the right password, this one would wait again.
    RawLineClient& again = login("guess");
    EXPECT_TRUE(again.waitForMessage("WrongPassword:"));
    EXPECT_EQ(server().ClientCount(), 2);
    roundTrip(watcher);
}

// The 20000 bytes hold no terminator, so they never become a message and the server can only judge
// their length. Stations that have joined send messages of 1 MiB in other tests; before the login
// the bound is far lower, even on a server without a password. The dot in the log stands where a
// name would be, as the link gave none.
TEST_F(ServerLine, AnEndlessLineBeforeThePasswordIsCutOff)
{
    start();
    RawLineClient& station = connectStation();
    station.sendBytes(QByteArray(20000, 'a'));
    ASSERT_TRUE(station.waitForClose());
    EXPECT_TRUE(networkLog().contains("Overflow,1,."));
    EXPECT_EQ(server().ClientCount(), 0);
}

// Walks the slot table from full to reuse. A link that finds no slot is kept without one and does
// not show in either count; it takes a slot when one comes free and it introduces itself.
TEST_F(ServerLine, TheFiftyFirstConnectionIsRefusedAndFreeSlotsAreReused)
{
    start();
    for (int i = 0; i < 50; ++i)
        connectStation(hostOf(i));
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 50; }));
    // A further link waits without a slot, judged by what it sends.
    RawLineClient& next = connectStation(hostOf(50));
    next.send("RequestInitDataSize:");
    ASSERT_TRUE(next.waitForMessage("InitDataSize:"));
    EXPECT_EQ(server().WinSockCount(), 50);
    EXPECT_EQ(server().ClientCount(), 50);

    // Stations are kept from index 0 and slots count from 1, so stations[6] holds slot 7.
    stations[6]->close(); // slot 7
    next.send("Connect:newcomer");
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientName(7) == "Newcomer"; }));
    // WinSockCount follows the highest slot in use, not the number of stations: it stayed at 50
    // while slot 7 changed hands, and falls to 49 only when slot 50 itself is let go.
    EXPECT_EQ(server().WinSockCount(), 50);

    stations[49]->close(); // the last slot
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().WinSockCount() == 49; }));

    // Half a message left behind is not read as the start of the next
    // station's first one.
    stations[2]->sendBytes(QByteArray("C\0o\0n\0", 6));
    stations[2]->close();
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientName(3).isEmpty(); }));
    // Slots 3 and 50 are both free now, and the new station must get 3, the lowest. That is the
    // slot whose last user left the letters "Con" unfinished, so a buffer carried over would spoil
    // this first message.
    RawLineClient& third = connectStation();
    third.send("Connect:third");
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientName(3) == "Third"; }));
}

// The number after SendData names either a slot or a mask, and the relay replaces it with the
// sender's slot. Slot 2 gets its own message; 4096 reaches the stations that share main data,
// 16384 those that share messages. The sender's mask holds both bits, so it gets its own two
// broadcasts back.
TEST_F(ServerLine, RelaysBySlotByMaskAndBackToTheSender)
{
    start();
    RawLineClient& a = joinStation(VEZUVU_MAINDATA | VEZUVU_MESSAGEDATA); // slot 1
    RawLineClient& b = joinStation(VEZUVU_MESSAGEDATA);                   // slot 2
    RawLineClient& c = joinStation(VEZUVU_MAINDATA);                      // slot 3

    const qsizetype fromA = a.messages().size(), fromB = b.messages().size(), fromC = c.messages().size();
    a.send("SendData:2;Hello:to two");
    a.send("SendData:4096;Ping:to main");
    a.send("SendData:16384;RequestData:55;Question");
    // The sender goes first: when its round trip is done the server has handled all three
    // messages, so the trips of the other two stations come behind whatever was relayed to them.
    roundTrip(a);
    roundTrip(b);
    roundTrip(c);
    EXPECT_EQ(traffic(a, fromA), (QStringList{"SendData:1;Ping:to main", "SendData:1;RequestData:55;Question"}));
    EXPECT_EQ(traffic(b, fromB), (QStringList{"SendData:1;Hello:to two", "SendData:1;RequestData:55;Question"}));
    EXPECT_EQ(traffic(c, fromC), (QStringList{"SendData:1;Ping:to main"}));

    // The server's own mask (36864) shares main data with 4096, not 16384.
    EXPECT_EQ(line.events.count("ExtraDataArrival:1:Ping=to main"), 1);
    EXPECT_EQ(line.events.count("RequestArrival:"), 0);
}

// Each inner command is one that a station obeys when the server sends it. Wrapped in SendData it
// would reach the target under another station's hand, so it must be dropped whether it is
// addressed by slot or by mask. The entry with a leading blank shows that a blank does not get a
// command past the check.
TEST_F(ServerLine, RelayedCommandsThatSteerAStationAreDropped)
{
    start();
    RawLineClient& sender = joinStation(VEZUVU_MAINDATA);
    RawLineClient& target = joinStation(VEZUVU_MAINDATA);
    const char* steering[] = {"ReConnect:evil,pw", "SyncClock:03:00:00", "ChangeData:1;欠席,7", "MachineNum:9",
                              "WrongPassword:", "InitDataFinish:", "ChangeRefreshType:通常", "Network:1,x,,,,",
                              "ReleaseHandle:1", " ReConnect:evil"};
    const qsizetype fromTarget = target.messages().size();
    for (const char* inner : steering) {
        SCOPED_TRACE(inner);
        sender.send(QStringLiteral("SendData:2;") + QString::fromUtf8(inner));
        sender.send(QStringLiteral("SendData:4096;") + QString::fromUtf8(inner));
    }
    sender.send("SendData:-1;Message:a,b;c");
    roundTrip(sender);
    roundTrip(target);
    EXPECT_TRUE(traffic(target, fromTarget).isEmpty());
    // Ten commands, each sent by slot and by mask, make 20 refusals; the message addressed to -1,
    // the server itself, is the 21st.
    EXPECT_EQ(networkLog().count("Refused,1,Rawstation,SendData"), 2 * int(std::size(steering)) + 1);
    EXPECT_EQ(TestFiles::readBytes(line.file("Change.dat")),
              TestFiles::utf16WithMark(QString::fromUtf8("Version,1\r\n成績,1,\"10:00:00\"\r\n")));
    EXPECT_FALSE(server().syncClockActive());
    EXPECT_EQ(server().RefreshType(), QString::fromUtf8("通常"));
}

// The same command is tried from a station, where it must change nothing, and then from the
// server's own process, where it sets the type and starts or stops the clock.
TEST_F(ServerLine, OnlyTheServersOwnProcessSetsTheRefreshType)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    station.send(QString::fromUtf8("ChangeRefreshType:リアルタイム,00:00:30,00:00:00"));
    roundTrip(station);
    EXPECT_EQ(server().RefreshType(), QString::fromUtf8("通常"));
    EXPECT_FALSE(server().refreshClockActive());

    struct Row {
        const char* name;
        const char* type;
        bool running;
        // The interval is held between ten and sixty seconds: 00:00:05 gives 10000, 00:02:00 gives
        // 60000, and 00:00:30 passes as 30000. Text that is no time falls to the lower bound.
        int intervalMs;
    } const rows[] = {
        {"five seconds runs every ten", "リアルタイム,00:00:05,00:00:10", true, 10000},
        {"two minutes runs every sixty", "リアルタイム,00:02:00,00:00:00", true, 60000},
        {"an interval that is no time runs every ten", "リアルタイム,soon,00:00:00", true, 10000},
        {"thirty seconds stays", "リアルタイム,00:00:30,00:00:00", true, 30000},
        {"any other type stops it", "通常", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().SendData(-1, QStringLiteral("ChangeRefreshType:") + QString::fromUtf8(row.type));
        // The type reads back as it was given even when the interval was adjusted: the first row
        // still says 00:00:05 while the clock runs every ten seconds.
        EXPECT_EQ(server().RefreshType(), QString::fromUtf8(row.type));
        EXPECT_EQ(server().refreshClockActive(), row.running);
        if (row.running) {
            EXPECT_EQ(server().refreshIntervalMs(), row.intervalMs);
            EXPECT_TRUE(roundTrip(station).isEmpty());
        } else {
            // Going back to a type without a clock sends one Refresh with time zero. While a clock
            // is running, setting the type sends nothing by itself, as the empty round trip above
            // shows.
            EXPECT_EQ(roundTrip(station), QStringList{"Refresh:00:00:00"});
        }
    }
    EXPECT_EQ(server().RequestData(-1, "RefreshType"), QString::fromUtf8("通常"));
}

// The present is fixed at 10:00:30 and the delay is the third field, ten seconds, which gives
// 10:00:20. The second field, the interval, has no part in the sum. The tick is called directly,
// so the test does not wait twenty seconds for it.
TEST_F(ServerLine, TheRefreshClockSendsThePresentLessTheDelay)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 5, 3), QTime(10, 0, 30)); });
    server().ApplyRefreshType(QString::fromUtf8("リアルタイム,00:00:20,00:00:10"));
    server().RefreshClockTick();
    ProgramClock::setSystemTimeSource({});
    EXPECT_EQ(roundTrip(station), QStringList{"Refresh:10:00:20"});
    EXPECT_EQ(line.events.count("StatusChange:KakuteiTime=10:00:20"), 1);
}

// The refusal is silent for the change: the round trip holds the two answers and no ChangeRefused.
// The lock requests are still answered under their keys, 41 and 42, because a station that asks
// waits for an answer; handle 0 stands for none.
TEST_F(ServerLine, NoChangeStationsChangeNothingAndGetNoHandle)
{
    start();
    RawLineClient& viewer = joinStation(VEZUVU_MAINDATA, "Board", "<VIEW><NOCHANGE>");
    viewer.send(QString::fromUtf8("ChangeData:1;欠席,7"));
    viewer.send("RequestData:41;GetLockHandle");
    viewer.send("RequestData:42;TryLockID;0,100");
    EXPECT_EQ(roundTrip(viewer), (QStringList{"RequestAnswer:41;0", "RequestAnswer:42;False,0"}));
    EXPECT_EQ(TestFiles::readBytes(line.file("Change.dat")),
              TestFiles::utf16WithMark(QString::fromUtf8("Version,1\r\n成績,1,\"10:00:00\"\r\n")));
}

TEST_F(ServerLine, AChangeIsOnDiskBeforeItIsRelayed)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    QByteArray journalWhenRelayed;
    // The handler runs at the moment a command is sent and reads the file there and then. Reading
    // it after the round trip would prove nothing about the order, since both steps would be done
    // by then.
    QObject::connect(&line.events.receiver(), &clsNetworkEventReceiver::NetworkCommandSent, &line.events,
                     [&](qint32, const QString& text) {
                         if (text.startsWith("ChangeData:1;"))
                             journalWhenRelayed = TestFiles::readBytes(line.file("Change.dat"));
                     });
    station.send("ChangeData:1;r1,a; ;r2,b;");
    // The blank record and the empty one after the last separator are dropped: "r1,a; ;r2,b;" is
    // relayed as two records and becomes two lines.
    EXPECT_EQ(roundTrip(station), QStringList{"ChangeData:1;r1,a;r2,b"});
    EXPECT_EQ(journalWhenRelayed, TestFiles::utf16WithMark(
                                      QString::fromUtf8("Version,1\r\n成績,1,\"10:00:00\"\r\nr1,a\r\nr2,b\r\n")));
    EXPECT_TRUE(line.errors.isEmpty());

    // A record that holds a line break would become two journal lines.
    station.send(QStringLiteral("ChangeData:1;r3\r\nforged,1"));
    // Its sender alone hears of it, by name.
    EXPECT_EQ(roundTrip(station), QStringList{"ChangeRefused:1;BadCharacter,1,;r3  forged,1"});
    // The refusal above gives the record back with CR and LF each turned into a blank, so the text
    // "r3  forged,1" stays on one line. The operator gets one report, and the file must still
    // equal what it held before.
    EXPECT_EQ(line.errors.size(), 1);
    EXPECT_EQ(TestFiles::readBytes(line.file("Change.dat")), journalWhenRelayed);
}

TEST_F(ServerLine, BadRecordsBetweenGoodOnesOpenOneWindowThatCounts)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    // Three ways for a record to be unfit: a line break, a NUL, and length. Half the byte limit in
    // nines already fills the limit at two bytes each, and "LAP," puts the record eight bytes over
    // it.
    const QString bad[] = {QStringLiteral("r\r\nforged,1"), QStringLiteral("nul") + QChar(0) + QStringLiteral(",1"),
                           QStringLiteral("LAP,") + QString(basFileControl::MaxChangeRecordBytes / 2, u'9')};
    QStringList relayed;
    for (int i = 0; i < 100; ++i) {
        station.send(QStringLiteral("ChangeData:1;") + bad[i % std::size(bad)]);
        station.send(QStringLiteral("ChangeData:1;good,%1").arg(i));
        relayed << QStringLiteral("ChangeData:1;good,%1").arg(i);
    }
    const QStringList answered = roundTrip(station);
    EXPECT_EQ(answered.filter(QStringLiteral("ChangeData:")), relayed);
    // Each bad one is answered to its sender in its place, whatever the
    // server's window does with the repeats.
    ASSERT_EQ(answered.size(), 200);
    // Refusals stand at the even places and the good records between them. The kinds go round in
    // threes: i = 2 is the long one, so answered[4] says TooLong and answered[5] is "good,2". An
    // answer out of its place would leave a sender guessing which change was refused.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(answered[2 * i].startsWith(i % 3 == 2 ? QStringLiteral("ChangeRefused:1;TooLong,1,")
                                                          : QStringLiteral("ChangeRefused:1;BadCharacter,1,;")))
            << i;
    EXPECT_EQ(line.errors.size(), 1);
    EXPECT_EQ(line.counted.value(QStringLiteral("ChangeData refused")), 100);
    EXPECT_EQ(line.events.count("ChangeDataArrival:1:"), 100);
}

// The long text is tried three ways: as a plain message and inside SendData by two different
// masks. The one that fits is sent last on the same link, so when the reader has it, the three
// before it have been handled and anything relayed from them would be there too.
TEST_F(ServerLine, AMessageLongerThanARecordIsRefused)
{
    start();
    RawLineClient& sender = joinStation(VEZUVU_MESSAGEDATA | VEZUVU_MAINDATA);
    RawLineClient& reader = joinStation(VEZUVU_MESSAGEDATA);
    const qsizetype fromSender = sender.messages().size();
    const qsizetype fromReader = reader.messages().size();
    const QString huge(512 * 1024, u'x'); // 1 MiB on the line
    const QString fits(30 * 1024, u'z');  // 60 KiB
    sender.send(QStringLiteral("Message:PC1,me;") + huge);
    sender.send(QStringLiteral("SendData:%1;Message:PC1,me;%2").arg(VEZUVU_MESSAGEDATA).arg(huge));
    sender.send(QStringLiteral("SendData:%1;Message:PC1,me;%2").arg(VEZUVU_MAINDATA).arg(huge));
    sender.send(QStringLiteral("Message:PC1,me;") + fits);
    ASSERT_TRUE(reader.waitForMessage(QStringLiteral("Message:PC1,me;zzz"), fromReader));
    roundTrip(sender);
    EXPECT_EQ(traffic(reader, fromReader), QStringList{QStringLiteral("Message:PC1,me;") + fits});
    EXPECT_EQ(traffic(sender, fromSender), QStringList{QStringLiteral("Message:PC1,me;") + fits});
    EXPECT_EQ(line.events.count("MessageArrival:"), 1);
    // The accepted text is 30720 characters at one byte each in this file, which fits under 40960.
    // Any one of the refused texts would add 524288.
    EXPECT_LT(TestFiles::readBytes(line.file("Message.log")).size(), 40 * 1024);
    EXPECT_EQ(line.errors.size(), 1);
    EXPECT_EQ(line.counted.value(QStringLiteral("Message")), 3);
    // The refusals inside SendData are logged under the inner command, so all three count as
    // Message.
    EXPECT_EQ(networkLog().count("Refused,1,Rawstation,Message"), 3);
}

// Takes its expectation from the journal itself: whatever lines a change added to the file, joined
// by semicolons, must be exactly what was relayed. Blanks and empty records may be dropped, but
// then from the file and the relay alike, or stations would hold something else than a later
// reading of the journal gives.
TEST_F(ServerLine, WhatIsRelayedAndCachedIsWhatIsJournaled)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    const auto journalLines = [this] {
        const QByteArray bytes = TestFiles::readBytes(line.file("Change.dat"));
        // Skips the two bytes of the mark and halves the rest, as two bytes make one code unit.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    struct Row {
        const char* name;
        const char* records;
    } const rows[] = {
        {"blanks around records", "  r1,a ;  r2,b  "},
        {"an empty record between two", "r3,c;;r4,d"},
        {"a blank record and a closing separator", "r5,e; ;r6,f;"},
        {"nothing but blanks", " ; ;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList before = journalLines();
        const qsizetype seen = station.messages().size();
        station.send(QStringLiteral("ChangeData:1;") + QString::fromUtf8(row.records));
        roundTrip(station);
        const QStringList added = journalLines().mid(before.size());
        const QStringList relayed = traffic(station, seen);
        // The row of blanks leaves no record, so nothing is added to the file, and no empty
        // ChangeData may go out either.
        if (added.isEmpty()) {
            EXPECT_TRUE(relayed.isEmpty());
            continue;
        }
        EXPECT_EQ(relayed, QStringList{QStringLiteral("ChangeData:1;") + added.join(u';')});
    }
    // A station that joins now is sent the journal as the file holds it.
    RawLineClient& late = joinStation(VEZUVU_MAINDATA);
    EXPECT_TRUE(late.messages().contains(QStringLiteral("ChangeData:0;") + journalLines().join(u';') + u';'));
}

TEST_F(ServerLine, ChangesThatComeTogetherAreWrittenTogetherAndEachRelayedAfterItsWrite)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    RawLineClient& other = joinStation(VEZUVU_MAINDATA);
    station.send("ChangeData:1;r0,first");
    // The first change must be on disk before the counter is read; written later, it would be
    // taken for part of the burst.
    roundTrip(station);
    const qint64 writes = server().journalWrites();

    QStringList sentOut;
    QObject::connect(&line.events.receiver(), &clsNetworkEventReceiver::NetworkCommandSent, &line.events,
                     [&](qint32, const QString& text) {
                         if (!text.startsWith("ChangeData:") && !text.startsWith("OperationLog:"))
                             return;
                         // The sent text ends with the line's terminator, which is cut off here.
                         // The record is what lies between the first semicolon and that
                         // terminator: "ChangeData:1;r3,burst|" gives "r3,burst".
                         sentOut << text.chopped(1);
                         // Each relay leaves only once its record is on disk.
                         const QString record = text.mid(text.indexOf(u';') + 1).chopped(1);
                         if (text.startsWith("ChangeData:")) {
                             EXPECT_TRUE(TestFiles::readBytes(line.file("Change.dat")).contains(TestFiles::utf16WithMark(record).mid(2)))
                                 << record.toStdString();
                         }
                     });
    // Five changes and a log line in one write: one batch for the server.
    QStringList burst;
    for (int i = 1; i <= 5; ++i)
        burst << QStringLiteral("ChangeData:%1;r%2,burst").arg(station.machineNum()).arg(i);
    burst << QStringLiteral("OperationLog:%1;after the burst").arg(station.machineNum());
    const qsizetype seen = other.messages().size();
    // All six messages leave in one block, each with its terminator, and the mark at the front is
    // cut off because it belongs to files, not to the line.
    station.sendBytes(TestFiles::utf16WithMark(burst.join(u'|') + u'|').mid(2));
    roundTrip(station);
    roundTrip(other);

    // Five records cost one write. The list of sent commands is checked as well: relays held back
    // for that write must not let the log line, which came last, overtake them.
    EXPECT_EQ(server().journalWrites(), writes + 1);
    EXPECT_EQ(sentOut, burst);
    EXPECT_EQ(traffic(other, seen), burst);
}

// A change that is not on disk must reach nobody: not the stations, not the server's own process
// and not the cache that later stations are served from. The second row replaces the journal with
// a link to /dev/full, a device on which each write fails as on a full disk.
TEST_F(ServerLine, AJournalThatCannotBeWrittenStopsTheRelay)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    struct Row {
        const char* name;
        std::function<bool()> spoil; // false: the setup cannot spoil here
    } const rows[] = {
        {"read-only file",
         [&] {
             QFile::setPermissions(line.file("Change.dat"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
             // Root writes to read-only files; the full disk below covers it.
             return geteuid() != 0;
         }},
        {"full disk",
         [&] { return QFile::remove(line.file("Change.dat")) && QFile::link("/dev/full", line.file("Change.dat")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.spoil())
            continue;
        line.errors.clear();
        line.collected.clear();
        station.send(QString::fromUtf8("ChangeData:1;欠席,7"));
        // Relayed to no one; its sender is told what the disk said.
        const QStringList answered = roundTrip(station);
        ASSERT_EQ(answered.size(), 1);
        // The text after the second comma comes from the system and differs between the two rows,
        // so the check covers what stands before it and the record after it.
        EXPECT_TRUE(answered.first().startsWith(QStringLiteral("ChangeRefused:1;NotWritten,1,"))) << answered.first().toStdString();
        EXPECT_TRUE(answered.first().endsWith(QStringLiteral(";欠席,7")));
        // The first refusal opens a window, a repeat joins the error list.
        const QStringList reported = line.errors + line.collected;
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported.first().contains("Change.dat"));
        EXPECT_EQ(line.events.count("ChangeDataArrival:1:"), 0);
    }
    // The cache did not take the change either.
    RawLineClient& late = joinStation(VEZUVU_MAINDATA);
    EXPECT_TRUE(late.messages().contains(QStringLiteral("ChangeData:0;") + Journal + u';'));
}

// Three links with three fates: the observer in slot 1 sends keep-alives, the one in slot 2 joins
// and falls silent, and the one in slot 3 never logs in. Time passes only where the test advances
// the clock, so each check falls at a known distance from a link's last message.
TEST_F(ServerLine, SilentStationsAreDroppedAndKeepAlivesKeepThem)
{
    start();
    RawLineClient& observer = joinStation(VEZUVU_NETWORKDATA);
    RawLineClient& quiet = joinStation(VEZUVU_MAINDATA);
    RawLineClient& anonymous = connectStation(); // accepted, never named
    LineClock& clock = LineTest::clock();

    // A link that never logged in goes at the handshake limit.
    clock.advance(SlotTable::HandshakeLimitMs + 1);
    server().CheckSilence();
    EXPECT_TRUE(anonymous.waitForClose());
    EXPECT_EQ(server().ClientCount(), 2);

    // Brings the total to exactly nine minutes since the joins. The keep-alive then starts the
    // observer's time anew, so one minute and a millisecond later the quiet station is past ten
    // minutes while the observer has used one.
    clock.advance(9 * 60 * 1000 - SlotTable::HandshakeLimitMs - 1);
    observer.send("Connect:rawstation"); // the keep-alive
    roundTrip(observer);
    server().CheckSilence();
    EXPECT_EQ(server().ClientCount(), 2);

    clock.advance(60 * 1000 + 1); // ten minutes and a little for the quiet one
    server().CheckSilence();
    EXPECT_TRUE(quiet.waitForClose());
    EXPECT_EQ(server().ClientCount(), 1);
    EXPECT_TRUE(observer.waitForMessage("ClientDisconnected:2,Rawstation,Raw"));
    EXPECT_TRUE(observer.waitForMessage("Network:2,,,,,"));
    EXPECT_TRUE(networkLog().contains("Disconnected,2,Rawstation,Raw"));
    EXPECT_TRUE(networkLog().contains("Disconnected,3,.,"));

    observer.send("Connect:rawstation");
    roundTrip(observer);
    clock.advance(9 * 60 * 1000);
    server().CheckSilence();
    EXPECT_EQ(server().ClientCount(), 1);
}

TEST_F(ServerLine, FiftySilentLinksHoldNoSlotPastTheHandshakeLimit)
{
    start();
    LineClock& clock = LineTest::clock();
    for (int i = 0; i < MainLine::MaxClientSlots; ++i)
        connectStation(hostOf(i));
    ASSERT_TRUE(LineTest::waitUntil([this] { return server().ClientCount() == MainLine::MaxClientSlots; }));
    // A link that finds every slot held waits for what it sends.
    RawLineClient turnedAway;
    ASSERT_TRUE(turnedAway.connectTo(line.port(), hostOf(MainLine::MaxClientSlots)));
    turnedAway.send("RequestInitDataSize:");
    ASSERT_TRUE(turnedAway.waitForMessage("InitDataSize:"));

    clock.advance(SlotTable::HandshakeLimitMs + 1);
    server().CheckSilence();
    EXPECT_TRUE(turnedAway.waitForClose()) << "it waited as long as the links ahead of it";
    for (const auto& silent : stations)
        EXPECT_TRUE(silent->waitForClose());
    EXPECT_EQ(server().ClientCount(), 0);

    // A station that logs in within the limit keeps its slot past it.
    RawLineClient& station = connectStation();
    ASSERT_TRUE(LineTest::waitUntil([this] { return server().ClientCount() == 1; }));
    // One millisecond before the limit the link must still be there to join. Afterwards twice the
    // limit passes in silence and it stays, because a station that has logged in is judged by the
    // longer time for silent stations.
    clock.advance(SlotTable::HandshakeLimitMs - 1);
    server().CheckSilence();
    ASSERT_TRUE(station.join(VEZUVU_MAINDATA, QStringLiteral("Raw")));
    clock.advance(SlotTable::HandshakeLimitMs * 2);
    server().CheckSilence();
    EXPECT_FALSE(station.closed());
    EXPECT_EQ(server().ClientCount(), 1);
}

TEST_F(ServerLine, AStationThatStopsReadingIsDroppedPastTheSendQueueLimit)
{
    start();
    RawLineClient& hung = joinStation(VEZUVU_MAINDATA);
    RawLineClient& sender = joinStation(VEZUVU_MAINDATA);
    RawLineClient& other = joinStation(VEZUVU_MAINDATA);
    hung.stopReading();

    // Relays addressed to the hung station pile up at the server, 1 MiB a
    // message, until past the limit; loopback buffers of a few MiB hold
    // part of them first.
    constexpr qint64 limit = 4 * 1024 * 1024;
    server().setSendQueueLimit(limit);
    const QString payload(512 * 1024, u'x');
    for (int i = 0; i < 24; ++i)
        sender.send(QStringLiteral("SendData:%1;Marker:%2").arg(hung.machineNum()).arg(payload));
    ASSERT_TRUE(LineTest::waitUntil([this] { return server().ClientCount() == 2; }, 60000));
    EXPECT_TRUE(networkLog().contains(QStringLiteral("Overflow,%1,").arg(hung.machineNum())));

    // The others go on receiving.
    const qsizetype seen = other.messages().size();
    sender.send(QStringLiteral("ChangeData:%1;r9,after").arg(sender.machineNum()));
    // Behind the relays still on their way: a loaded machine needs a while.
    const QString relayed = QStringLiteral("ChangeData:%1;r9,after").arg(sender.machineNum());
    EXPECT_TRUE(LineTest::waitUntil([&] { return other.messagesFrom(seen).contains(relayed); }, 60000));
}

TEST_F(ServerLine, AStationJoinsAnEventLargerThanTheSendQueueLimitAndIsStillDroppedWhenItStopsReading)
{
    // A journal several times the limit: the join queues it whole at once,
    // and the messages behind it must not take the station for a stalled one.
    constexpr qint64 limit = 128 * 1024;
    QString journal = QStringLiteral("Version,1\r\n");
    QStringList records{QStringLiteral("Version,1")};
    for (int i = 0; i < 12000; ++i) {
        records << QStringLiteral("計セン記録変更,%1,DNF,*").arg(100000 + i);
        journal += records.last() + QStringLiteral("\r\n");
    }
    TestFiles::writeBytes(line.file("Change.dat"), TestFiles::utf16WithMark(journal));
    // Each record is 20 characters and its line end two more, 44 bytes in all, so 12000 lines make
    // 528000 bytes against a limit of 131072. The journal is thus about four times the limit, and
    // the join would fail if its own data counted as a backlog.
    ASSERT_GT(qint64(journal.size()) * 2, 3 * limit);
    start();
    server().setSendQueueLimit(limit);

    RawLineClient& large = joinStation(VEZUVU_MAINDATA);
    ASSERT_TRUE(large.messages().contains(QStringLiteral("ChangeData:0;") + records.join(u';') + u';'));
    RawLineClient& sender = joinStation(VEZUVU_MAINDATA);
    roundTrip(large);
    EXPECT_FALSE(large.closed());
    EXPECT_EQ(server().ClientCount(), 2);
    EXPECT_FALSE(networkLog().contains(QStringLiteral("Overflow")));

    // Once joined, a station that stops reading counts like any other.
    large.stopReading();
    const QString payload(512 * 1024, u'x');
    for (int i = 0; i < 24; ++i)
        sender.send(QStringLiteral("SendData:%1;Marker:%2").arg(large.machineNum()).arg(payload));
    ASSERT_TRUE(LineTest::waitUntil([this] { return server().ClientCount() == 1; }, 60000));
    EXPECT_TRUE(networkLog().contains(QStringLiteral("Overflow,%1,").arg(large.machineNum())));
}

// The tick waits for the second to turn and then sends that second. At .400 and .900 nothing
// happens; at 10:00:01.003 the new second is 3 ms old, so 10:00:01 is sent and the server's own
// clock is set back by 3 ms to agree with it.
TEST_F(ServerLine, TheClockSynchronisationBroadcastsTheStartOfASecond)
{
    start();
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    QDateTime fake(QDate(2026, 5, 3), QTime(10, 0, 0, 400));
    ProgramClock::setSystemTimeSource([&] { return fake; });

    station.send("SyncClock:");
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().syncClockActive(); }));
    server().StartClockSync(); // a second request changes nothing
    server().SyncClockTick();
    fake = fake.addMSecs(500); // 10:00:00.900
    server().SyncClockTick();
    EXPECT_TRUE(server().syncClockActive());
    fake = fake.addMSecs(103); // 10:00:01.003
    server().SyncClockTick();
    EXPECT_FALSE(server().syncClockActive());
    EXPECT_EQ(roundTrip(station), QStringList{"SyncClock:10:00:01"});
    // The server's own time reads the start of that second.
    EXPECT_EQ(ProgramClock::offsetMs(), -3);

    // The time source and the offset belong to the whole process, so they are put back here; left
    // in place, they would hand a fixed time to the tests that run after this one.
    ProgramClock::setSystemTimeSource({});
    ProgramClock::resetOffset();
}

// ReConnect carries the new password, so it may go only to a station that has proved the old one.
// The second link has given a name but no password, and a name is not enough.
TEST_F(ServerLine, ARestartSendsReConnectOnlyToLoggedInStations)
{
    start("old");
    RawLineClient& member = joinStation(VEZUVU_MAINDATA, "Raw", QString(), "old");
    RawLineClient& stranger = connectStation();
    stranger.send("Connect:stranger");
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientName(2) == "Stranger"; }));

    server().Connect(line.folder.path() + ",new");
    ASSERT_TRUE(server().Connected());
    EXPECT_TRUE(member.waitForMessage(QStringLiteral("ReConnect:%1,new").arg(QSysInfo::machineHostName())));
    stranger.send("RequestInitDataSize:");
    ASSERT_TRUE(stranger.waitForMessage("InitDataSize:"));
    // The size answer is the first thing the link has received since it connected. Had ReConnect
    // gone out to it at the restart, it would have arrived before this answer.
    EXPECT_EQ(stranger.messages().size(), 1);
    EXPECT_FALSE(networkLog().contains(",new"));
}

// A list refused as UTF-8 is served once it is saved again and the server
// opens the folder anew, as ネットワーク → 再接続 has it do: what the
// refusal tells the operator to do loads it without a restart.
TEST_F(ServerLine, AListConvertedAfterItsRefusalIsServedWhenTheFolderOpensAgain)
{
    const QString classes = QString::fromUtf8("クラス,距離\r\nＭ２１α,5.0\r\n");
    TestFiles::writeBytes(line.file("Class.dat"), classes.toUtf8());
    start();
    EXPECT_TRUE(line.errors.join(u'\n').contains(QString::fromUtf8("Class.dat は UTF-8"))) << line.errors.join(u'\n').toStdString();
    const QString served = QString::fromUtf8("ClassData:クラス,距離;Ｍ２１α,5.0");
    // The refusal leaves the rest of the event running: the station joins and gets no list with
    // these classes. This first look also shows that the later one finds them because of the
    // conversion.
    EXPECT_FALSE(joinStation(VEZUVU_MAINDATA).messages().contains(served));

    TestFiles::writeBytes(line.file("Class.dat"), TestFiles::cp932(classes));
    server().ReConnect(line.folder.path());
    ASSERT_TRUE(server().Connected());
    EXPECT_TRUE(joinStation(VEZUVU_MAINDATA).messages().contains(served));
}

// A list whose encoding is in doubt is served in the reading the operator
// chooses, before any station is: the list as it stood is kept beside it.
// Declined, it is refused as one sure of its encoding is, and nothing is
// written.
TEST_F(ServerLine, AListInDoubtIsServedInTheReadingTheOperatorChooses)
{
    // These bytes can be read both ways, which is what puts the list in doubt. In UTF-8 ș is C8
    // 99; in code page 932 the C8 is a half-width katakana by itself, and the 99 joins the 69 of
    // the i to form one double-byte character.
    const QByteArray bytes("ID,Name,Club\r\n1,Orientare și Turism,X\r\n");
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "declined");
        TestFiles::writeBytes(line.file("Startlist.dat"), bytes);
        line.errors.clear();
        QList<EventFolder::ListQuestion> asked;
        server().setReadingChoice([&](const EventFolder::ListQuestion& question) -> std::optional<qsizetype> {
            asked << question;
            if (!choose)
                return std::nullopt;
            return question.readings.indexOf(ListEncoding::Reading{ListEncoding::Reading::Kind::Utf8});
        });
        // The declined round comes first and starts the server; the chosen one opens the folder
        // again on the running server. ReConnect is given the folder alone, yet stations go on
        // joining with "new", so the password outlasts it.
        if (choose)
            server().ReConnect(line.folder.path());
        else
            start("new");
        ASSERT_TRUE(server().Connected());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().path, line.file("Startlist.dat"));
        EXPECT_EQ(asked.first().keptAs, line.file("Startlist.dat.orig"));
        const QStringList served = joinStation(VEZUVU_MAINDATA, "Raw", QString(), "new").messages();
        const QString written = QString::fromUtf8("StartList:ID,Name,Club;1,Orientare și Turism,X");
        if (choose) {
            EXPECT_TRUE(served.contains(written)) << served.join(u'\n').toStdString();
            EXPECT_TRUE(line.errors.isEmpty()) << line.errors.join(u'\n').toStdString();
            // The kept copy must equal the old file byte for byte, while the list itself is
            // rewritten as UTF-16 with its mark. The operator can thus go back to the file as it
            // was if the reading turns out to be wrong.
            EXPECT_EQ(TestFiles::readBytes(line.file("Startlist.dat.orig")), bytes);
            EXPECT_EQ(TestFiles::readBytes(line.file("Startlist.dat")),
                      TestFiles::utf16WithMark(QString::fromUtf8(bytes)));
        } else {
            EXPECT_FALSE(served.contains(written));
            EXPECT_TRUE(line.errors.join(u'\n').contains(QString::fromUtf8("Startlist.dat はシフトJIS（コードページ 932）と UTF-8 のどちらで")))
                << line.errors.join(u'\n').toStdString();
            EXPECT_EQ(TestFiles::readBytes(line.file("Startlist.dat")), bytes);
            EXPECT_FALSE(QFile::exists(line.file("Startlist.dat.orig")));
        }
    }
}

// A station that knocks while a question about a list waits, at the start
// or at 再接続, is not turned away: it waits, unanswered, and joins the
// event once the question is answered - with the list in the reading
// chosen, or, declined, without the list, which is refused as the server
// refuses a list it cannot read.
TEST_F(ServerLine, AStationKnockingWhileAQuestionWaitsJoinsOnceItIsAnswered)
{
    const QByteArray bytes("ID,Name,Club\r\n1,Orientare și Turism,X\r\n");
    const QString written = QString::fromUtf8("StartList:ID,Name,Club;1,Orientare și Turism,X");
    struct Row {
        const char* name;
        bool restart;
        bool choose;
    } const rows[] = {{"at the start, chosen", false, true}, {"at 再接続, declined", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::writeBytes(line.file("Startlist.dat"), bytes);
        // Set inside the question and used after it. The station it points to is held by the
        // fixture, so it outlives the call; the pointer stays null if no question was asked.
        RawLineClient* knocking = nullptr;
        server().setReadingChoice([&](const EventFolder::ListQuestion& question) -> std::optional<qsizetype> {
            knocking = &connectStation();
            knocking->send("Connect:knocker");
            knocking->send("RequestInitDataSize:");
            // The question is asked from within the opening of the folder, so the server handles
            // nothing until events are run here. Without this the silence checked next would prove
            // nothing.
            QCoreApplication::processEvents();
            EXPECT_FALSE(knocking->closed());
            EXPECT_TRUE(knocking->messages().isEmpty()) << knocking->messages().join(u'\n').toStdString();
            if (!row.choose)
                return std::nullopt;
            return question.readings.indexOf(ListEncoding::Reading{ListEncoding::Reading::Kind::Utf8});
        });
        if (row.restart)
            server().ReConnect(line.folder.path());
        else
            start();
        ASSERT_TRUE(server().Connected());
        ASSERT_NE(knocking, nullptr);
        ASSERT_TRUE(knocking->waitForMessage("InitDataSize:"));
        knocking->sendClientType(VEZUVU_MAINDATA, QStringLiteral("Raw"));
        ASSERT_TRUE(knocking->waitForMessage("InitDataFinish:")) << knocking->messages().join(u'\n').toStdString();
        EXPECT_EQ(knocking->messages().contains(written), row.choose) << knocking->messages().join(u'\n').toStdString();
        EXPECT_EQ(line.errors.join(u'\n').contains(QStringLiteral("Startlist.dat")), !row.choose)
            << line.errors.join(u'\n').toStdString();
        // Clears the refusal of this row, since a report left over would be taken for the next
        // row's.
        line.errors.clear();
    }
}

TEST_F(ServerLine, ARestartServesNoOneUntilItsQuestionsAreAnswered)
{
    start("old");
    RawLineClient& member = joinStation(VEZUVU_MAINDATA, "Raw", QString(), "old");
    const QByteArray journal = TestFiles::readBytes(line.file("Change.dat"));
    // The list is now there just as a csv file, which makes the server ask the operator before it
    // uses it. That question is the moment at which the test acts.
    ASSERT_TRUE(QFile::remove(line.file("Startlist.dat")));
    TestFiles::writeBytes(line.file("Startlist.csv"), TestFiles::cp932("ID,Name\r\n1,A\r\n"));

    RawLineClient* joiner = nullptr;
    bool memberCut = false;
    server().setQuestion([&](const QString&, const QString&) {
        // A station knocks and a member sends a change while the operator
        // is being asked.
        joiner = &connectStation();
        joiner->send("Connect:late");
        joiner->send("RequestInitDataSize:");
        member.send(QString::fromUtf8("ChangeData:1;欠席,7"));
        // Waiting here runs the event loop while the server is still inside Connect. The result is
        // kept in a variable and checked afterwards, when the restart is over.
        memberCut = member.waitForClose();
        return true;
    });
    server().Connect(line.folder.path() + ",new");
    ASSERT_TRUE(server().Connected());

    // The change was neither journaled nor shown to its sender as saved:
    // its line was closed as a stopped server's would be.
    EXPECT_TRUE(memberCut);
    EXPECT_FALSE(member.messages().contains(QString::fromUtf8("ChangeData:1;欠席,7")));
    EXPECT_EQ(TestFiles::readBytes(line.file("Change.dat")), journal);
    EXPECT_EQ(line.events.count("ChangeDataArrival:1:"), 0);
    EXPECT_TRUE(line.errors.isEmpty()) << line.errors.join('\n').toStdString();

    // The station that knocked meanwhile is answered from the new event.
    ASSERT_NE(joiner, nullptr);
    ASSERT_TRUE(joiner->waitForMessage("InitDataSize:"));
    // The first message is looked at, not just any, so an answer from before the question was
    // settled would show.
    EXPECT_EQ(joiner->messages().first(), QStringLiteral("InitDataSize:%1").arg(Journal.size() * 2));
    joiner->send("ClientType:4096,Raw,,,new");
    ASSERT_TRUE(joiner->waitForMessage("InitDataFinish:"));
    EXPECT_TRUE(joiner->messages().contains("StartList:ID,Name;1,A"));
}

TEST_F(ServerLine, TheServerAnswersRequests)
{
    start();
    // Lock commands and the refresh type are answered at once, in-process.
    EXPECT_EQ(server().RequestData(-1, "GetLockHandle"), "1");
    EXPECT_EQ(server().RequestData(-1, "LockID;1,100"), "1");
    EXPECT_EQ(server().RequestData(-1, "LockStatusID;100"), "-1");

    // Any other request goes to the handlers of this process.
    QObject::connect(&line.events.receiver(), &clsNetworkEventReceiver::RequestArrival, &line.events,
                     [&](qint32 index, const QString& body) {
                         // A request reaches the handler as its key, a semicolon and the text
                         // asked. The answer must carry the same key, or it would not be matched
                         // to the request that waits.
                         const QString key = body.section(';', 0, 0);
                         if (body.endsWith(";Twice")) {
                             server().SendData(index, "RequestAnswer:" + key + ";first");
                             server().SendData(index, "RequestAnswer:" + key + ";second");
                         } else if (body.endsWith(";Empty")) {
                             server().SendData(index, "RequestAnswer:" + key + ";");
                         }
                     });
    // The first answer counts and the second changes nothing. An empty answer and no answer at all
    // both give an empty text here, and a request that no handler in this process takes up returns
    // without waiting for a minute to pass.
    EXPECT_EQ(server().RequestData(-1, "Twice"), "first");
    EXPECT_EQ(server().RequestData(-1, "Empty"), "");
    EXPECT_EQ(server().RequestData(-1, "Nobody"), "");

    // A request to a station waits for its answer.
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    QObject::connect(&station, &RawLineClient::messageArrived, &station, [&](const QString& message) {
        if (message.startsWith("RequestData:") && message.endsWith(";Ready?"))
            station.send("RequestAnswer:" + message.mid(12).section(';', 0, 0) + ";yes");
    });
    EXPECT_EQ(server().RequestData(1, "Ready?"), "yes");

    // One it does not answer gives up after a minute; the station stays.
    QObject::connect(&server(), &frmNetworkServer::requestWaiting, &server(),
                     [](frmGetData*) { QTimer::singleShot(0, [] { LineTest::clock().advance(60001); }); });
    EXPECT_EQ(server().RequestData(1, "Silent"), "");
    EXPECT_EQ(server().ClientCount(), 1);
}

TEST_F(ServerLine, AFolderThatIsNotThereIsNamedInTheRefusal)
{
    // Folders the operator may give: missing at some depth under one that
    // exists or under a file, relative to the working folder, with blanks
    // and Japanese in their names, or none. Which are missing is asked of
    // the standard library, not of the server's own checks.
    namespace fs = std::filesystem;
    const fs::path base = fs::path(line.folder.path().toStdString());
    fs::create_directories(base / "大会 2026");
    { std::ofstream(base / "大会 2026" / "Class.dat") << "x"; }
    // The seed is fixed, so each run tries the same thirty paths and a failure can be repeated.
    QRandomGenerator random(133);
    const std::string parts[] = {"missing", "大会 2026", "Class.dat", "day 2", "終", "..", "."};
    QStringList given = {QString(), QString::fromStdString((base / "大会 2026" / "Class.dat" / "day 2").string()),
                         QStringLiteral("relative-missing")};
    for (int round = 0; round < 30; ++round) {
        fs::path path = base;
        // One to three parts are added, as the upper bound is left out. The parts mix existing and
        // missing names with ".." and ".", so some paths lead back to a folder that exists; those
        // are passed over below.
        for (int depth = random.bounded(1, 4); depth > 0; --depth)
            path /= parts[random.bounded(int(std::size(parts)))];
        given << QString::fromStdString(path.string());
    }
    const fs::path working = fs::current_path();
    for (const QString& folder : given) {
        SCOPED_TRACE(folder.toStdString());
        const fs::path asked = fs::path(folder.toStdString());
        if (!folder.isEmpty() && fs::exists(asked))
            continue;
        line.errors.clear();
        server().Connect(folder + ",pw");
        EXPECT_FALSE(server().Connected());
        QString expected = QStringLiteral("データが見つかりません\n   ");
        if (folder.isEmpty()) {
            expected += QStringLiteral("大会フォルダが指定されていません。");
        } else {
            // A relative folder is named from the working folder on. The path is otherwise
            // expected as it was given, with "." and ".." still in it, so the operator recognises
            // what was typed.
            const QString whole = QString::fromStdString((asked.is_absolute() ? asked : working / asked).string());
            expected += QStringLiteral("大会フォルダ %1 がありません。").arg(whole);
        }
        EXPECT_EQ(line.errors.join(u'|').toStdString(), expected.toStdString());
    }
}

// Goes through the server's life on one object: refused for a missing folder, started, stopped and
// started again. The refused start must leave nothing behind that hinders the next.
TEST_F(ServerLine, TheServerRefusesToStartWithoutItsFolderOrPort)
{
    server().Connect(line.folder.path() + "/missing,pw");
    EXPECT_FALSE(server().Connected());
    EXPECT_EQ(line.errors, QStringList{QString::fromUtf8("データが見つかりません\n   大会フォルダ %1/missing がありません。")
                                           .arg(line.folder.path())});
    EXPECT_EQ(line.events.count("NetworkDisconnect"), 1);

    start();
    LoopbackServer second;
    // The second server is given the port the first one is listening on, so its folder is in order
    // and the port alone can stop it.
    second.system.setPort(line.port());
    EXPECT_FALSE(second.start());
    ASSERT_EQ(second.errors.size(), 1);
    EXPECT_TRUE(second.errors.first().startsWith(QString::fromUtf8("TCP/IP ポート%1 を使用できません。").arg(line.port())));

    joinStation(VEZUVU_MAINDATA);
    joinStation(VEZUVU_MAINDATA).close();
    server().DisConnect();
    EXPECT_FALSE(server().Connected());
    EXPECT_TRUE(stations[0]->waitForClose());
    EXPECT_EQ(server().WinSockCount(), 0);
    // Started again, stations join from slot 1.
    start();
    // Stopping empties the slot table, so the first station after the new start is number 1 again
    // although two had joined before.
    EXPECT_EQ(joinStation(VEZUVU_MAINDATA).machineNum(), 1);
    EXPECT_TRUE(networkLog().contains(QStringLiteral("StopServer,0,%1\r\n").arg(QSysInfo::machineHostName())));
    EXPECT_TRUE(networkLog().contains(QStringLiteral("StartServer,0,%1,ServerCore\r\n").arg(QSysInfo::machineHostName())));
}

} // namespace

// The server names the event it serves by a stamp its folder keeps, as a
// station asks for it: the same each time the folder is served again, on
// any day, and another for a folder made afresh (the launcher empties it)
// or for another folder. Each is a station's event of its own.
TEST_F(ServerLine, TheEventIsNamedByAStampItsFolderKeeps)
{
    start();
    const QString first = server().RequestData(-1, MainLine::EventIdentityRequest);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, MainLine::NoEventIdentity);
    // The stamp is compared without the white space around it, since the file may close its line.
    EXPECT_EQ(QString::fromLatin1(TestFiles::readBytes(line.file("EventIdentity.dat"))).trimmed(), first);
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    station.send(QStringLiteral("RequestData:41;") + MainLine::EventIdentityRequest);
    EXPECT_TRUE(station.waitForMessage(QStringLiteral("RequestAnswer:41;") + first));

    server().ReConnect(line.folder.path());
    ASSERT_TRUE(server().Connected());
    EXPECT_EQ(server().RequestData(-1, MainLine::EventIdentityRequest), first) << "served again";

    // Removing the stamp's file alone stands for a folder made afresh. The server must then make a
    // new stamp and not go on with the one it served a moment ago.
    ASSERT_TRUE(QFile::remove(line.file("EventIdentity.dat")));
    server().ReConnect(line.folder.path());
    ASSERT_TRUE(server().Connected());
    const QString afresh = server().RequestData(-1, MainLine::EventIdentityRequest);
    EXPECT_NE(afresh, first) << "made afresh";
    EXPECT_NE(afresh, MainLine::NoEventIdentity);

    // The backup agent's copy of the folder keeps the stamp as UTF-16LE: a
    // server started on the copy serves the same event.
    TestFiles::writeBytes(line.file("EventIdentity.dat"), TestFiles::utf16WithMark(first + QStringLiteral("\r\n")));
    server().ReConnect(line.folder.path());
    ASSERT_TRUE(server().Connected());
    // The stamp expected is the first one, not the one made in between: what the file holds
    // decides, even right after the same server has served under another.
    EXPECT_EQ(server().RequestData(-1, MainLine::EventIdentityRequest), first) << "served from a copy";
}
