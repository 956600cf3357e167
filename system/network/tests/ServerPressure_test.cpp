#include "ServerLineFixture.h"

#include <system/network/PasswordBackoff.h>
#include <tests/support/ReadingStation.h>
#include <tests/support/SlowJournal.h>

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace {

// The server of the other line tests under load from several stations.
class ServerPressure : public ServerLine {};

TEST_F(ServerPressure, AStationThatReadsIsNotDroppedWhileTheServerIsBusy)
{
    start();
    server().setSendQueueLimit(256 * 1024);
    std::vector<std::unique_ptr<ReadingStation>> readers;
    for (int i = 0; i < 3; ++i) {
        readers.push_back(std::make_unique<ReadingStation>(line.port(), ReadingStation::login(VEZUVU_MAINDATA)));
        ASSERT_TRUE(readers.back()->connected());
    }
    ASSERT_TRUE(LineTest::waitUntil([&] {
        return std::all_of(readers.begin(), readers.end(), [](const auto& reader) { return reader->joined(); });
    }));
    // The sender reads only when this process runs its events: it takes
    // no relays of changes, so the test holds nobody up but the readers.
    RawLineClient& sender = joinStation(VEZUVU_MESSAGEDATA);
    std::map<const ReadingStation*, qint64> queued;
    for (const auto& reader : readers)
        queued[reader.get()] = reader->bytes();

    // The window's thread is held busy: after each relay it waits, without
    // its event loop, until every reader has read what the system took for
    // it. Only what the server sends on its own, as the system takes it,
    // reaches a reader now.
    bool stalled = false;
    // Gone with the test's own state, before the server's stop relays the rest.
    const std::unique_ptr<QObject> holder = std::make_unique<QObject>();
    QObject::connect(&line.events.receiver(), &clsNetworkEventReceiver::NetworkCommandSent, holder.get(),
                     [&](qint32, const QString& text) {
                         if (!text.startsWith("ChangeData:"))
                             return;
                         for (const auto& reader : readers) {
                             queued[reader.get()] += text.size() * 2;
                             const qint64 taken = queued[reader.get()] - server().unreadBytes(reader->machineNum());
                             if (!stalled && !reader->waitForBytes(taken))
                                 stalled = true;
                         }
                     });
    // A burst of large records in one write: their relays go out in one
    // run of work, far more than the limit for every reader.
    constexpr int Records = 40;
    QStringList burst;
    for (int i = 0; i < Records; ++i)
        burst << QStringLiteral("ChangeData:%1;r%2,%3").arg(sender.machineNum()).arg(i).arg(QString(30000, u'x'));
    sender.sendBytes(TestFiles::utf16WithMark(burst.join(u'|') + u'|').mid(2));

    const QString relay = QStringLiteral("ChangeData:%1;").arg(sender.machineNum());
    ASSERT_TRUE(LineTest::waitUntil(
        [&] {
            return std::all_of(readers.begin(), readers.end(), [&](const auto& reader) {
                return reader->closed() || reader->messages(relay).size() == Records;
            });
        },
        60000));
    EXPECT_FALSE(stalled);
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader->machineNum());
        EXPECT_FALSE(reader->closed());
        EXPECT_TRUE(reader->messages(relay) == burst) << "every relay, whole and in order";
    }
    EXPECT_EQ(server().ClientCount(), 4);
    EXPECT_FALSE(networkLog().contains("Overflow"));
}

TEST_F(ServerPressure, StationsJoiningTogetherShareOneJournalMessage)
{
    start();
    constexpr int Joining = 5;
    for (int i = 0; i < Joining; ++i) {
        RawLineClient& station = connectStation();
        station.send("Connect:joiner");
        station.send("RequestInitDataSize:");
        station.send("ClientType:4096,Raw,,,");
    }
    ASSERT_TRUE(LineTest::waitUntil([&] {
        return std::all_of(stations.begin(), stations.end(),
                           [](const auto& station) { return has(*station, "InitDataFinish:"); });
    }));
    EXPECT_EQ(server().journalMessagesMade(), 1);
    for (const auto& station : stations)
        EXPECT_TRUE(station->messages().contains(QStringLiteral("ChangeData:0;") + Journal + u';'));

    // A change makes the message anew for the stations that join after it.
    stations.front()->send("ChangeData:1;r1,b");
    ASSERT_TRUE(stations.front()->waitForMessage("ChangeData:1;r1,b"));
    RawLineClient& late = joinStation(VEZUVU_MAINDATA);
    EXPECT_TRUE(late.messages().contains(QStringLiteral("ChangeData:0;") + Journal + QStringLiteral(";r1,b;")));
    EXPECT_EQ(server().journalMessagesMade(), 2);
}

TEST_F(ServerPressure, ACommandWaitsForTheChangesBeforeItWithoutHoldingTheWindow)
{
    start();
    auto disk = std::make_shared<SlowDisk>();
    server().setJournalFactory([disk](const QString& folder) { return std::make_unique<SlowJournal>(folder, disk); });
    RawLineClient& station = joinStation(VEZUVU_MAINDATA);
    const qsizetype seen = station.messages().size();
    station.send("ChangeData:1;r1,b");
    station.send("RequestData:41;GetLockHandle");
    ASSERT_TRUE(LineTest::waitUntil([&] { return disk->isWriting(); }));
    ASSERT_TRUE(LineTest::waitUntil([&] { return !line.events.received.filter("RequestData").isEmpty(); }));

    // The disk holds the change; the window goes on meanwhile, and the
    // lock is not answered ahead of the change.
    bool ticked = false;
    QTimer::singleShot(0, &line.events, [&] { ticked = true; });
    EXPECT_TRUE(LineTest::waitUntil([&] { return ticked; }));
    EXPECT_TRUE(station.messagesFrom(seen).isEmpty());

    disk->letGo();
    ASSERT_TRUE(station.waitForMessage("RequestAnswer:41;", seen));
    EXPECT_EQ(station.messagesFrom(seen), (QStringList{"ChangeData:1;r1,b", "RequestAnswer:41;1"}));
}

TEST_F(ServerPressure, ARefusedChangeIsChargedToTheStationThatSentIt)
{
    start();
    auto disk = std::make_shared<SlowDisk>();
    server().setJournalFactory([disk](const QString& folder) { return std::make_unique<SlowJournal>(folder, disk); });
    RawLineClient& alpha = connectStation();
    ASSERT_TRUE(alpha.join(VEZUVU_MAINDATA, QStringLiteral("Raw"), QString(), QString(), QStringLiteral("alpha")));
    alpha.send("ChangeData:1;r\r\nforged,1");
    ASSERT_TRUE(LineTest::waitUntil([&] { return disk->isWriting(); }));

    // Alpha leaves while its change is on the disk, and bravo takes its slot.
    alpha.close();
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
    RawLineClient& bravo = connectStation();
    bravo.send("Connect:bravo");
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientName(1) == "Bravo"; }));

    disk->letGo();
    ASSERT_TRUE(LineTest::waitUntil([&] { return line.counted.value("ChangeData refused") == 1; }));
    EXPECT_TRUE(networkLog().contains("Refused,1,Alpha,ChangeData")) << networkLog().toStdString();
    EXPECT_FALSE(networkLog().contains("Refused,1,Bravo"));
    EXPECT_TRUE((line.errors + line.collected).join('\n').contains("Alpha (1)"));
    // Nor is the refusal told to the station that took the slot since.
    bravo.send("RequestInitDataSize:");
    ASSERT_TRUE(bravo.waitForMessage("InitDataSize:"));
    EXPECT_FALSE(has(bravo, "ChangeRefused:"));
}

// Moves the line's clock on in seconds, letting the server answer what came
// due; true once done() holds.
bool stepClockUntil(frmNetworkServer& server, qint64 limitMs, const std::function<bool()>& done, qint64* waited)
{
    *waited = 0;
    while (!LineTest::waitUntil(done, 100)) {
        if (*waited >= limitMs)
            return false;
        LineTest::clock().advance(1000);
        *waited += 1000;
        server.CheckSilence();
    }
    return true;
}

TEST_F(ServerPressure, AHeldLoginIsNotCutOffAtTheHandshakeLimit)
{
    start("secret");
    for (int i = 0; i < PasswordBackoff::FreeTries; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(login("guess").waitForMessage("WrongPassword:"));
    }
    // The host goes on guessing: its guesses are answered one a turn, the
    // last ones past the handshake limit of their links.
    std::vector<RawLineClient*> guesses;
    for (int i = 0; i < 5; ++i)
        guesses.push_back(&login("guess"));
    qint64 waited = 0;
    for (int i = 0; i < 2; ++i) {
        LineTest::clock().advance(10 * 1000);
        waited += 10 * 1000;
        server().CheckSilence();
        guesses.push_back(&login("guess"));
    }
    LineTest::clock().advance(SlotTable::HandshakeLimitMs + 1 - waited);
    server().CheckSilence();
    QCoreApplication::processEvents();
    for (RawLineClient* guess : guesses)
        EXPECT_TRUE(!guess->closed() || has(*guess, "WrongPassword:")) << "cut without an answer";
    EXPECT_FALSE(std::all_of(guesses.begin(), guesses.end(),
                             [](const RawLineClient* guess) { return has(*guess, "WrongPassword:"); }));
    qint64 more = 0;
    ASSERT_TRUE(stepClockUntil(server(), Admission::LoginWaitLimitMs, [&] {
        return std::all_of(guesses.begin(), guesses.end(),
                           [](const RawLineClient* guess) { return has(*guess, "WrongPassword:"); });
    }, &more));

    // A link that is not held still goes at the limit.
    RawLineClient& silent = connectStation();
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 1; }));
    LineTest::clock().advance(SlotTable::HandshakeLimitMs + 1);
    server().CheckSilence();
    EXPECT_TRUE(silent.waitForClose());
}

// A station's whole login, sent at once without waiting for the server's
// answers, as stations that come together do.
static void sendLogin(RawLineClient& station, const QString& password)
{
    station.send("Connect:neighbour");
    station.send("RequestInitDataSize:");
    station.send(QStringLiteral("ClientType:4096,Raw,,,") + password);
}

TEST_F(ServerPressure, LinksOfOneAddressThatComeAtOnceAllJoin)
{
    start();
    constexpr int Links = 20;
    for (int i = 0; i < Links; ++i)
        connectStation();
    for (const auto& station : stations)
        sendLogin(*station, QString());
    for (const auto& station : stations)
        EXPECT_TRUE(station->waitForMessage("InitDataFinish:"));
    EXPECT_EQ(server().ClientCount(), Links);
    EXPECT_FALSE(networkLog().contains("Refused"));
}

// A right password from an address whose guesses are being slowed down is
// answered no sooner than they are, so that the time of its answer tells
// nothing; it is answered in its turn, and its link is not cut meanwhile.
TEST_F(ServerPressure, ARightPasswordAmongGuessesIsAnsweredNoSoonerThanThey)
{
    start("secret");
    struct Row {
        const char* address;
        int guessers;
        qint64 guessedBeforeMs; // how long before the right password came
    } const rows[] = {
        {"127.0.0.2", 1, 0},
        {"127.0.0.3", 2, 0},
        // Its address has all its links logging in: its link waits for
        // the guesses' answers, which the back-off spaces out one a turn.
        {"127.0.0.4", SlotTable::LoginLinksPerAddress, PasswordBackoff::MaxDelayMs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        const QString address = QString::fromLatin1(row.address);
        for (int i = 0; i < PasswordBackoff::FreeTries; ++i) {
            RawLineClient& guess = connectStation(address);
            sendLogin(guess, "guess");
            ASSERT_TRUE(guess.waitForMessage("WrongPassword:"));
            ASSERT_TRUE(guess.waitForClose());
        }
        std::vector<RawLineClient*> guesses;
        for (int i = 0; i < row.guessers; ++i) {
            RawLineClient& guess = connectStation(address);
            sendLogin(guess, "guess");
            // Taken when the request behind it is answered.
            guess.send("RequestInitDataSize:");
            ASSERT_TRUE(LineTest::waitUntil([&] { return guess.messages().filter("InitDataSize:").size() >= 2; }));
            guesses.push_back(&guess);
        }
        if (row.guessedBeforeMs > 0) {
            LineTest::clock().advance(row.guessedBeforeMs);
            server().CheckSilence();
        }
        RawLineClient& member = connectStation(address);
        sendLogin(member, "secret");
        qint64 waited = 0;
        EXPECT_TRUE(stepClockUntil(server(), (row.guessers + 2) * PasswordBackoff::MaxDelayMs,
                                   [&] { return has(member, "InitDataFinish:"); }, &waited));
        EXPECT_GE(waited, PasswordBackoff::FirstDelayMs);
        EXPECT_FALSE(member.closed());
        // Never left waiting behind the right password.
        for (const RawLineClient* guess : guesses)
            EXPECT_TRUE(has(*guess, "WrongPassword:")) << "a guess is answered no later than the right password";
    }
}

TEST_F(ServerPressure, GuessesCountAsTheyComeWhileTheJournalWrites)
{
    start("secret");
    auto disk = std::make_shared<SlowDisk>();
    server().setJournalFactory([disk](const QString& folder) { return std::make_unique<SlowJournal>(folder, disk); });
    RawLineClient& writer = joinStation(VEZUVU_MAINDATA, QStringLiteral("Raw"), QString(), QStringLiteral("secret"));
    const QString guesser = QStringLiteral("127.0.0.3");
    for (int i = 0; i < PasswordBackoff::FreeTries; ++i) {
        RawLineClient& guess = connectStation(guesser);
        sendLogin(guess, "guess");
        ASSERT_TRUE(guess.waitForMessage("WrongPassword:"));
    }
    std::vector<RawLineClient*> guesses;
    for (int i = 0; i < 3; ++i) {
        RawLineClient& guess = connectStation(guesser);
        sendLogin(guess, "guess");
        guesses.push_back(&guess);
    }
    ASSERT_TRUE(LineTest::waitUntil(
        [&] { return line.events.received.filter("ClientType").size() == PasswordBackoff::FreeTries + 4; }));

    // The journal writes while the first guess would be due.
    const qsizetype seen = writer.messages().size();
    writer.send(QStringLiteral("ChangeData:%1;r1,b").arg(writer.machineNum()));
    ASSERT_TRUE(LineTest::waitUntil([&] { return disk->isWriting(); }));
    LineTest::clock().advance(PasswordBackoff::FirstDelayMs);
    disk->letGo();
    ASSERT_TRUE(writer.waitForMessage(QStringLiteral("ChangeData:%1;r1,b").arg(writer.machineNum()), seen));
    roundTrip(writer);
    // Every guess was counted when it came: none is answered yet.
    for (RawLineClient* guess : guesses)
        EXPECT_FALSE(has(*guess, "WrongPassword:"));
    qint64 waited = 0;
    EXPECT_TRUE(stepClockUntil(server(), 2 * PasswordBackoff::MaxDelayMs, [&] {
        return std::all_of(guesses.begin(), guesses.end(),
                           [](const RawLineClient* guess) { return has(*guess, "WrongPassword:"); });
    }, &waited));
    // One a turn: each waits the delay of the six wrong ones counted.
    EXPECT_EQ(PasswordBackoff::FirstDelayMs + waited, 3 * 4 * PasswordBackoff::FirstDelayMs);
}

TEST_F(ServerPressure, LinksWaitingToLogInAreCappedPerHost)
{
    start();
    // The fewest waiting links an address may have.
    server().setLinkBudget(4 * SlotTable::WaitingLinksPerAddress);
    for (int i = 0; i < SlotTable::LoginLinksPerAddress; ++i)
        connectStation();
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == SlotTable::LoginLinksPerAddress; }));
    // Further links of the host wait for a slot; other hosts get one.
    RawLineClient& waiting = connectStation();
    RawLineClient& other = connectStation(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == SlotTable::LoginLinksPerAddress + 1; }));
    EXPECT_FALSE(waiting.closed());

    // Once one of the host's links has logged in, the next one is let in.
    ASSERT_TRUE(stations.front()->join(VEZUVU_MAINDATA, QStringLiteral("Raw")));
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == SlotTable::LoginLinksPerAddress + 2; }));
    EXPECT_TRUE(waiting.join(VEZUVU_MAINDATA, QStringLiteral("Raw")));
    EXPECT_FALSE(other.closed());

    // No more links may wait than could ever join: one takes the place the
    // login left, as many as may wait wait, and the last is let go.
    for (int i = 0; i < 1 + SlotTable::WaitingLinksPerAddress + 1; ++i)
        connectStation();
    EXPECT_TRUE(stations.back()->waitForClose());
    EXPECT_TRUE(networkLog().contains(
        QStringLiteral("Refused,0,127.0.0.1,%1 links not logged in\r\n").arg(SlotTable::LoginLinksPerAddress)));
    // Links that wait past the handshake limit are let go, as the links
    // ahead of them are.
    LineTest::clock().advance(SlotTable::HandshakeLimitMs + 1);
    server().CheckSilence();
    LineTest::clock().advance(SlotTable::HandshakeLimitMs + 1);
    server().CheckSilence();
    EXPECT_TRUE(stations[stations.size() - 2]->waitForClose());
    EXPECT_FALSE(waiting.closed());
}

TEST_F(ServerPressure, ReopeningThroughTheFolderDialogKeepsThePassword)
{
    start("secret");
    RawLineClient& member = joinStation(VEZUVU_MAINDATA, QStringLiteral("Raw"), QString(), QStringLiteral("secret"));
    const QString host = QSysInfo::machineHostName();

    // The folder dialog gives the folder alone.
    server().ReConnect(line.folder.path());
    ASSERT_TRUE(server().Connected());
    EXPECT_TRUE(member.waitForMessage(QStringLiteral("ReConnect:%1,secret").arg(host)));
    RawLineClient& stranger = connectStation();
    EXPECT_FALSE(stranger.join(VEZUVU_MAINDATA, QStringLiteral("Raw")));
    EXPECT_TRUE(has(stranger, "WrongPassword:"));
    EXPECT_TRUE(joinStation(VEZUVU_MAINDATA, QStringLiteral("Raw"), QString(), QStringLiteral("secret")).machineNum() > 0);

    // A password given with the folder replaces it.
    const qsizetype seen = member.messages().size();
    server().ReConnect(line.folder.path() + QStringLiteral(",new"));
    EXPECT_TRUE(member.waitForMessage(QStringLiteral("ReConnect:%1,new").arg(host), seen));
    EXPECT_TRUE(joinStation(VEZUVU_MAINDATA, QStringLiteral("Raw"), QString(), QStringLiteral("new")).machineNum() > 0);
}

} // namespace
