#include "EmitEventLog.h"
#include "MtrFinish.h"
#include "ctlEmitCardReader_p.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <tests/support/QtPrinters.h>

namespace {

constexpr int ComNumber = 3;

const QDateTime PcNow(QDate(2026, 5, 3), QTime(12, 0, 0));

TimeValue at(int h, int mi, int s = 0)
{
    return EcardText::fromDateTime(QDateTime(QDate(2026, 5, 3), QTime(0, 0))) + TimeValue::fromHms(h, mi, s);
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A reader on a pseudo-terminal that the test plays by hand.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty->isOpen());
        ASSERT_TRUE(clsVezuvuConfigSystem()
                        .setValue("SERIAL", QStringLiteral("COM%1").arg(ComNumber), pty->slavePath())
                        .ok());
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        reader.setComPort(ComNumber);
        reader.setHardwareType(mehtMtr);
    }
    void TearDown() override { ProgramClock::setSystemTimeSource({}); }

    bool deviceGot(const QByteArray& bytes)
    {
        return waitUntil([&] { return pty->received() == bytes; });
    }

    ConfigDirScope config;
    std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
    ctlEmitCardReader reader;
    EmitEventLog log{&reader};
};

TEST_F(ReaderTest, LineSettingsAndTheFirstCommandFollowTheHardware)
{
    struct Row {
        const char* name;
        VezuvuEmitHardwareType hardware;
        int stopBits;
        QByteArray sent;
    };
    const Row rows[] = {
        {"MTR: 9600,N,8,1 and a status request", mehtMtr, 1, "/ST"},
        {"reading unit: 9600,N,8,2 and nothing", mehtReadingUnit, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pty = std::make_unique<PseudoTerminal>();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty->slavePath()).ok());
        log.names.clear();
        reader.setHardwareType(row.hardware);
        reader.Connect();
        EXPECT_EQ(log.names, (QStringList{"Connecting", "Connected"}));
        EXPECT_EQ(reader.ConnectionStatus(), medsConnect);
        const PseudoTerminal::LineSettings line = pty->lineSettings();
        EXPECT_EQ(line.baudRate, 9600);
        EXPECT_EQ(line.dataBits, 8);
        EXPECT_EQ(line.parity, 'N');
        EXPECT_EQ(line.stopBits, row.stopBits);
        if (!row.sent.isEmpty()) {
            EXPECT_TRUE(deviceGot(row.sent));
        }
        settle();
        EXPECT_EQ(pty->received(), row.sent);

        reader.Connect();
        EXPECT_EQ(log.names.size(), 2) << "connecting again does nothing";
        reader.Disconnect();
        reader.Disconnect();
        EXPECT_EQ(log.names, (QStringList{"Connecting", "Connected", "Disconnected"}));
    }
}

TEST_F(ReaderTest, CommandBytes)
{
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2004, 7, 29), QTime(10, 15, 30)); });
    // Not connected: nothing goes out.
    reader.SyncClock();
    reader.RequestStatus();
    reader.RequestHistoryMessage(5);
    reader.Connect();
    ASSERT_TRUE(deviceGot("/ST"));

    reader.SyncClock();
    ASSERT_TRUE(deviceGot("/ST" + hex("2F53430407 1D0A0F1E")));
    reader.RequestHistoryMessage(70000);
    ASSERT_TRUE(deviceGot("/ST" + hex("2F53430407 1D0A0F1E") + hex("2F474270110100")));
    // Package numbers are unsigned: an MTR4 numbers from near 2^32, and
    // after 2^32 - 1 comes 0.
    reader.RequestHistoryMessage(0xF7DFA7B8u);
    reader.RequestHistoryMessage(0);
    reader.ClearBuffer();
    ASSERT_TRUE(deviceGot("/ST" + hex("2F53430407 1D0A0F1E") + hex("2F474270110100") + hex("2F4742B8A7DFF7")
                          + hex("2F474200000000") + "/CL"));

    // The reading unit chosen: the terminal's commands are not sent.
    reader.setHardwareType(mehtReadingUnit);
    reader.SyncClock();
    reader.RequestStatus();
    reader.ClearBuffer();
    reader.RequestHistoryMessage(5);
    // Without a status message nothing can be searched.
    reader.setHardwareType(mehtMtr);
    reader.SearchSession(0);
    reader.SearchTimestamp(at(0, 0), at(23, 0));
    settle();
    EXPECT_EQ(pty->received(), "/ST" + hex("2F53430407 1D0A0F1E") + hex("2F474270110100") + hex("2F4742B8A7DFF7")
                                   + hex("2F474200000000") + "/CL");
    EXPECT_EQ(log.names, (QStringList{"Connecting", "Connected"}));
}

TEST_F(ReaderTest, APauseHoldsLaterCommandsBehindItsStatusRequest)
{
    reader.Connect();
    ASSERT_TRUE(deviceGot("/ST"));
    reader.ClearBuffer();
    reader.PauseThenRequestStatus(0);
    reader.RequestHistoryMessage(5);
    ASSERT_TRUE(deviceGot("/ST/CL/ST" + hex("2F474205000000")));

    // A long pause: the command after it waits; nothing is sent meanwhile.
    reader.ClearBuffer();
    reader.PauseThenRequestStatus(60000);
    reader.RequestStatus();
    ASSERT_TRUE(deviceGot("/ST/CL/ST" + hex("2F474205000000") + "/CL"));
    settle();
    EXPECT_EQ(pty->received(), "/ST/CL/ST" + hex("2F474205000000") + "/CL");
    // A disconnection drops what was held back.
    reader.Disconnect();
    reader.Connect();
    ASSERT_TRUE(deviceGot("/ST/CL/ST" + hex("2F474205000000") + "/CL/ST"));
}

// The unit's cable pulled while connected: the line shows as lost at once,
// the reader stays connected as the operator sees it, and once the unit is
// back a retry opens the port with the same settings and the next card is
// read once.
TEST_F(ReaderTest, APulledCableIsLostAndTheNextCardIsReadOnceItIsBack)
{
    SerialCable cable;
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", cable.path()).ok());
    reader.setHardwareType(mehtReadingUnit);
    reader.Connect();
    ASSERT_EQ(reader.ConnectionStatus(), medsConnect);
    {
        Emit250Unit unit(cable.device());
        unit.lay(Emit250FrameBuilder().card(4321).slot(1, 0, 0).slot(2, 31, 125));
        ASSERT_TRUE(waitUntil([&] { return log.cards.size() == 1; }));
    }

    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return reader.lineKeeper().isLost(); }));
    EXPECT_EQ(log.names.last(), "LineLost");
    EXPECT_EQ(reader.ConnectionStatus(), medsConnect);
    EXPECT_TRUE(reader.lineKeeper().isRetrying());
    EXPECT_GE(reader.lineKeeper().retryInterval(), 1000);
    // A retry while the unit is still away changes nothing.
    reader.lineKeeper().retryNow();
    EXPECT_TRUE(reader.lineKeeper().isLost());
    EXPECT_EQ(log.only("Line"), QStringList{"LineLost"});

    cable.plugIn();
    Emit250Unit unit(cable.device());
    reader.lineKeeper().retryNow();
    EXPECT_FALSE(reader.lineKeeper().isLost());
    EXPECT_FALSE(reader.lineKeeper().isRetrying());
    EXPECT_EQ(log.names.last(), "LineRegained");
    EXPECT_EQ(cable.device().lineSettings().stopBits, 2);
    unit.lay(Emit250FrameBuilder().card(5678).slot(1, 0, 0).slot(2, 32, 140));
    ASSERT_TRUE(waitUntil([&] { return log.cards.size() == 2; }));
    settle();
    EXPECT_EQ(log.only("GotCardData"), (QStringList{"GotCardData 4321", "GotCardData 5678"}));
    EXPECT_FALSE(log.names.contains("Disconnected"));

    // The operator's Disconnect ends the line and its watch.
    reader.Disconnect();
    EXPECT_EQ(log.names.last(), "Disconnected");
    cable.pull();
    settle();
    EXPECT_FALSE(reader.lineKeeper().isRetrying());
}

TEST_F(ReaderTest, AMissingPortFailsToConnect)
{
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", config.path() + "/no-such-device").ok());
    reader.Connect();
    EXPECT_EQ(log.names, (QStringList{"Connecting", "ConnectFailed"}));
    EXPECT_EQ(reader.ConnectionStatus(), medsDisconnect);
    reader.setComPort(0);
    reader.Connect();
    EXPECT_EQ(log.names, (QStringList{"Connecting", "ConnectFailed", "Connecting", "ConnectFailed"}));
}

TEST_F(ReaderTest, AReadingUnitCardIsTakenOnceFromTwoCopies)
{
    reader.setHardwareType(mehtReadingUnit);
    reader.Connect();
    Emit250Unit unit(*pty);
    unit.lay(Emit250FrameBuilder().card(4321).slot(1, 0, 0).slot(2, 31, 125));
    ASSERT_TRUE(waitUntil([&] { return !log.cards.isEmpty(); }));
    settle();
    EXPECT_EQ(log.names, (QStringList{"Connecting", "Connected", "GettingCardData 4321", "GettingCardData 4321",
                                      "GotCardData 4321"}));
    EXPECT_EQ(log.cards.first()->UnitCode(2), 31);
    EXPECT_EQ(log.cards.first()->ReadDate(), EcardText::fromDateTime(PcNow));
}

// A card lifted and laid again on the unit, unchanged: each lay 4 seconds
// after the one before is a read of its own; a lay 2 seconds after is not.
TEST_F(ReaderTest, AnUnchangedCardLaidAgainIsReadAgainAfterThreeSeconds)
{
    // The steady clock passes with the program clock, which is also set
    // back an hour before the last lays: only the time that passed counts.
    QDateTime clock = PcNow;
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    LineClock steady;
    steady.setManual(true);
    reader.setLineClock(&steady);
    reader.setHardwareType(mehtReadingUnit);
    reader.Connect();
    Emit250Unit unit(*pty);
    const Emit250FrameBuilder card = Emit250FrameBuilder().card(4321).slot(1, 0, 0).slot(2, 31, 125);

    struct Lay {
        int afterSeconds;
        int cardsAfter;
        // The program clock set by this much as well.
        int clockSetSeconds = 0;
    };
    const Lay lays[] = {{0, 1}, {4, 2}, {4, 3}, {2, 3}, {4, 4}, {2, 4, -3600}, {4, 5}};
    for (const Lay& lay : lays) {
        SCOPED_TRACE(lay.afterSeconds);
        clock = clock.addSecs(lay.afterSeconds + lay.clockSetSeconds);
        steady.advance(1000 * lay.afterSeconds);
        unit.lay(card);
        if (log.cards.size() < lay.cardsAfter) {
            ASSERT_TRUE(waitUntil([&] { return log.cards.size() == lay.cardsAfter; }));
        }
        // Every byte of the lay is read before the clock moves on.
        settle();
        settle();
        EXPECT_EQ(log.cards.size(), lay.cardsAfter);
    }
    EXPECT_EQ(log.cards.last()->ReadDate(), EcardText::fromDateTime(clock));
}

// The station's reading loop held up (a slow disk, a long redraw) while the
// unit sent a card's second copy: once the loop goes on, the look for a
// silence may come before the port's notice of the bytes that waited, as
// nothing orders the two. The line was never silent, and the card is read
// from its two copies. Beside it, a card lifted after its first copy and
// laid again once the line kept a silence: its copy after the silence makes
// no pair with the one before it, and the next one does.
TEST_F(ReaderTest, ALookForASilenceReadsWhatWaitsOnTheLineFirst)
{
    LineClock steady;
    steady.setManual(true);
    reader.setLineClock(&steady);
    reader.setHardwareType(mehtReadingUnit);
    reader.Connect();
    const auto readAll = [&] {
        ASSERT_TRUE(waitUntil([&] { return pty->unread() == 0; }));
        settle();
    };
    struct Row {
        const char* name;
        bool heldUp;
        int card;
    };
    const Row rows[] = {{"held up while the second copy came", true, 4321},
                        {"lifted after the first copy", false, 4322}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.cards.clear();
        const QByteArray copy = Emit250FrameBuilder().card(row.card).slot(1, 0, 0).slot(2, 31, 125).wire();
        pty->write(copy);
        readAll();
        if (row.heldUp) {
            // The copy waits on the line, unread, while the loop is held up.
            pty->write(copy);
            for (int spin = 0; spin < 10000000 && pty->unread() < copy.size(); ++spin)
                QThread::yieldCurrentThread();
            ASSERT_EQ(pty->unread(), copy.size());
            steady.advance(2 * clsEmitReadingBinary::SilenceMs);
        } else {
            steady.advance(2 * clsEmitReadingBinary::SilenceMs);
            pty->write(copy);
        }
        readAll();
        EXPECT_EQ(log.cards.size(), row.heldUp ? 1 : 0);
        pty->write(copy);
        readAll();
        ASSERT_EQ(log.cards.size(), 1);
        EXPECT_EQ(log.cards.first()->CardNumber(), row.card);
        steady.advance(2 * clsEmitReadingBinary::SilenceMs);
    }
}

// A terminal simulated on the pseudo-terminal.
class MtrTest : public ReaderTest {
protected:
    MtrSimulator mtr{*pty};

    // Connects and waits until every request the first status caused has
    // its answer.
    void connectAndSettle(int startupRequests)
    {
        reader.Connect();
        ASSERT_TRUE(waitUntil([&] { return int(log.messages.size()) == startupRequests; }));
    }
};

// A terminal's cable pulled and plugged in again: the line is reopened,
// the terminal is asked for its state again, and a card read on it after
// that is one read; its memory is not read as cards.
TEST_F(ReaderTest, APulledTerminalCableIsReopenedAndTheNextReadIsOneCard)
{
    SerialCable cable;
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", cable.path()).ok());
    const auto terminalOn = [&cable] {
        auto terminal = std::make_unique<MtrSimulator>(cable.device());
        terminal->storeRange(1, 5, {26, 5, 3, 10, 0, 0, 0});
        return terminal;
    };
    auto terminal = terminalOn();
    reader.Connect();
    ASSERT_TRUE(waitUntil([&] { return log.messages.size() == 2; }));

    terminal.reset();
    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return reader.lineKeeper().isLost(); }));
    EXPECT_EQ(reader.ConnectionStatus(), medsConnect);
    // Commands while the line is lost go nowhere and hold nothing up.
    reader.RequestStatus();

    cable.plugIn();
    terminal = terminalOn();
    reader.lineKeeper().retryNow();
    ASSERT_FALSE(reader.lineKeeper().isLost());
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 2; }));
    EXPECT_EQ(cable.device().lineSettings().stopBits, 1);
    EXPECT_EQ(terminal->commands().first(), "ST");

    MtrMessages::DataMessage read;
    read.card = 765432;
    read.slot(1, 0, 0).slot(2, 31, 200);
    terminal->punch(read);
    ASSERT_TRUE(waitUntil([&] { return !log.cards.isEmpty(); }));
    settle();
    EXPECT_EQ(log.only("GotCardData"), QStringList{"GotCardData 765432"});
    EXPECT_EQ(reader.RecentPackageNumber(), 6u);
}

TEST_F(MtrTest, TheFirstStatusAsksForItsPackagesOneAtATime)
{
    // 40 to 160 in memory; sessions from 50 on, the current one from 150.
    mtr.storeRange(40, 160, {26, 5, 3, 10, 0, 0, 0});
    mtr.setSessionStarts({50, 60, 70, 80, 90, 100, 120, 150});
    mtr.setClock({26, 5, 3, 12, 5, 0, 0});
    mtr.setAutoAnswer(false);

    reader.Connect();
    ASSERT_TRUE(waitUntil([&] { return !log.statuses.isEmpty(); }));
    EXPECT_EQ(reader.FirstClockDifference(), TimeValue::fromSeconds(300));
    EXPECT_EQ(reader.LatestClockDiffernce(), TimeValue::fromSeconds(300));
    EXPECT_EQ(reader.LatestStatusTime(), EcardText::fromDateTime(PcNow));
    EXPECT_EQ(reader.RecentPackageNumber(), 160);
    for (int answered = 0; answered < 9; ++answered) {
        ASSERT_TRUE(waitUntil([&] { return mtr.waitingRequests() == 1; })) << answered;
        settle();
        ASSERT_TRUE(mtr.answerNext());
    }
    settle();
    EXPECT_EQ(mtr.requestedPackages(), (QList<quint32>{160, 150, 120, 100, 90, 80, 70, 60, 50}));
    EXPECT_EQ(mtr.mostWaiting(), 1);
    EXPECT_EQ(mtr.commands().count("ST"), 1);
    ASSERT_TRUE(reader.CurrentSessionStartData());
    EXPECT_EQ(reader.CurrentSessionStartData()->PackageNumber(), 150);
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(reader.PreviousSessionStartData(i)) << i;
        EXPECT_EQ(reader.PreviousSessionStartData(i)->PackageNumber(), mtr.status().previous[size_t(i - 1)]);
    }
    EXPECT_THROW(reader.PreviousSessionStartData(8), std::out_of_range);

    // A later status with the same sessions asks for nothing again.
    mtr.setClock({26, 5, 3, 12, 0, 10, 0});
    reader.RequestStatus();
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 2; }));
    settle();
    EXPECT_EQ(mtr.requestedPackages().size(), 9);
    EXPECT_EQ(reader.FirstClockDifference(), TimeValue::fromSeconds(300));
    EXPECT_EQ(reader.LatestClockDiffernce(), TimeValue::fromSeconds(10));
}

TEST_F(MtrTest, ARealTimeReadIsAlsoACardAHistoryMessageIsNot)
{
    mtr.storeRange(1, 5, {26, 5, 3, 10, 0, 0, 0});
    connectAndSettle(2);
    log.names.clear();

    MtrMessages::DataMessage read;
    read.card = 765432;
    read.slot(1, 0, 0).slot(2, 31, 200).slot(3, 250, 800);
    mtr.punch(read);
    ASSERT_TRUE(waitUntil([&] { return !log.cards.isEmpty(); }));
    reader.RequestHistoryMessage(3);
    ASSERT_TRUE(waitUntil([&] { return log.names.size() == 3; }));
    settle();
    EXPECT_EQ(log.names, (QStringList{"GotMtrDataMessage 6", "GotCardData 765432", "GotMtrDataMessage 3"}));
    EXPECT_EQ(reader.RecentPackageNumber(), 6);
    const clsEmitCardData& card = *log.cards.first();
    EXPECT_EQ(card.UnitCode(3), 250);
    EXPECT_EQ(card.UnitTime(2), TimeValue::fromSeconds(200));
    EXPECT_EQ(card.ReadDate(), log.messages.at(2)->TimeStampTime());

    // A kept message read as a card gives the same card record.
    reader.ReadAsReadCardData(log.messages.at(2));
    ASSERT_EQ(log.cards.size(), 2);
    EXPECT_EQ(log.cards.at(1)->RegnlyFormat(), card.RegnlyFormat());
}

// One memory layout and one search per row. Package n of a layout is
// stamped 10:00 plus (n - first) minutes.
struct SearchRow {
    const char* name;
    quint32 first;
    quint32 last;
    std::vector<quint32> sessions;
    // Session n, or a time search from start to end when session < 0.
    int session;
    TimeValue start;
    TimeValue end;
    // Start the search when the first answer after the first status
    // arrives, while the status's other requests still wait their turn.
    bool duringStartup;
    QList<quint32> expected;
    // Packages that must have been asked for on the way.
    QList<quint32> asked;
};

QList<quint32> range(quint32 from, quint32 to)
{
    QList<quint32> list;
    for (quint32 n = from;; ++n) {
        list << n;
        if (n == to)
            break;
    }
    return list;
}

QList<quint32> shifted(QList<quint32> list, quint32 base)
{
    for (quint32& n : list)
        n += base;
    return list;
}

TEST_F(ReaderTest, SearchesOfTheMemory)
{
    const SearchRow rows[] = {
        {"session 1 from 120 to 149, among the first status's requests", 40, 160,
         {50, 60, 70, 80, 90, 100, 120, 150}, 1, {}, {}, true, range(120, 149), {}},
        {"session 0 up to the newest package", 40, 160, {100, 150}, 0, {}, {}, false, range(150, 160), {}},
        {"session 7, partly forgotten", 40, 160, {30, 60, 70, 80, 90, 100, 120, 150}, 7, {}, {}, false,
         range(40, 59), {}},
        {"a current session without reads yet", 40, 160, {100, 161}, 0, {}, {}, true, {}, {}},
        {"a session not recorded", 40, 160, {100, 150}, 5, {}, {}, false, {}, {}},
        {"time from before every package: steps of 32 down to the oldest", 10, 100, {90}, -1, at(9, 0),
         at(10, 20), false, range(10, 30), {90, 58, 26, 10, 10}},
        {"time from before every package, among the first status's requests", 10, 100, {40, 50, 90}, -1,
         at(9, 0), at(10, 20), true, range(10, 30), {}},
        {"time ending before its start", 10, 100, {90}, -1, at(10, 40), at(10, 30), false, {}, {}},
        {"time starting between anchors", 10, 100, {10, 50, 90}, -1, at(11, 5), at(11, 10), false,
         range(75, 80), {90, 70, 89, 80, 75, 73, 74}},
        {"time starting after the newest package", 10, 100, {10, 50, 90}, -1, at(12, 0), at(13, 0), false,
         {}, {}},
    };
    // The same layouts numbered as an MTR4 numbers its packages, from near
    // 2^32, where a number has its top bit set.
    for (const quint32 base : {0u, 0xF7DFA7B8u - 10u})
    for (const SearchRow& row : rows) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(base);
        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        pty = std::make_unique<PseudoTerminal>();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty->slavePath()).ok());
        MtrSimulator terminal(*pty);
        terminal.storeRange(base + row.first, base + row.last, {26, 5, 3, 10, 0, 0, 0});
        std::vector<quint32> sessions = row.sessions;
        for (quint32& start : sessions)
            start += base;
        terminal.setSessionStarts(sessions);
        if (row.sessions.front() < row.first)
            terminal.forgetBelow(base + row.first);
        ctlEmitCardReader fresh;
        fresh.setComPort(ComNumber);
        fresh.setHardwareType(mehtMtr);
        EmitEventLog events(&fresh);

        const auto search = [&] {
            if (row.session >= 0)
                fresh.SearchSession(row.session);
            else
                fresh.SearchTimestamp(row.start, row.end);
        };
        if (row.duringStartup) {
            QObject::connect(&fresh, &ctlEmitCardReader::GotMtrDataMessage, &fresh, search,
                             Qt::SingleShotConnection);
            fresh.Connect();
        } else {
            fresh.Connect();
            int startup = 1;
            for (quint32 start : row.sessions)
                startup += start >= row.first ? 1 : 0;
            ASSERT_TRUE(waitUntil([&] { return int(events.messages.size()) == startup; }));
            terminal.clearLog();
            search();
        }
        ASSERT_TRUE(waitUntil(
            [&] { return events.sessionResults.size() + events.timeResults.size() == 1; }));
        settle();
        const QList<EmitMtrDataList>& results = row.session >= 0 ? events.sessionResults : events.timeResults;
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(packagesOf(results.first()), shifted(row.expected, base));
        EXPECT_EQ(events.sessionResults.size() + events.timeResults.size(), 1);
        if (!row.asked.isEmpty()) {
            EXPECT_EQ(terminal.requestedPackages().mid(0, row.asked.size()), shifted(row.asked, base));
        }
    }
}

// An MTR4 numbers its packages from near 2^32 and answers "/GB" with the
// card's head sum as it was read. Connecting asks for the newest package and
// the session starts: those answers are history, not cards read now. A card
// read on the terminal afterwards is one read; the stored cards become reads
// only when the operator reads them.
TEST_F(MtrTest, AnMtr4HoldingYesterdaysReadsRegistersOnlyNewReadsAndWhatTheOperatorReads)
{
    constexpr quint32 First = 0xF7DFA7B8u;
    mtr.setHistoryKeepsHeadSum(true);
    mtr.storeRange(First, First + 9, {26, 5, 2, 10, 0, 0, 0});
    mtr.setSessionStarts({First, First + 5});
    connectAndSettle(3);
    settle();
    EXPECT_EQ(packagesOf(log.messages), (QList<quint32>{First + 9, First + 5, First}));
    EXPECT_TRUE(log.cards.isEmpty());
    ASSERT_TRUE(reader.CurrentSessionStartData());
    EXPECT_EQ(reader.CurrentSessionStartData()->PackageNumber(), First + 5);
    ASSERT_TRUE(reader.PreviousSessionStartData(1));
    EXPECT_EQ(reader.PreviousSessionStartData(1)->PackageNumber(), First);

    MtrMessages::DataMessage read;
    read.card = 765432;
    read.slot(1, 0, 0).slot(2, 31, 200).slot(3, 250, 800);
    mtr.punch(read);
    ASSERT_TRUE(waitUntil([&] { return !log.cards.isEmpty(); }));
    settle();
    ASSERT_EQ(log.cards.size(), 1);
    EXPECT_EQ(log.cards.first()->CardNumber(), 765432);
    EXPECT_EQ(reader.RecentPackageNumber(), First + 10);

    // The operator searches the previous session and reads what it holds.
    reader.SearchSession(1);
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 1; }));
    settle();
    EXPECT_EQ(packagesOf(log.sessionResults.first()), range(First, First + 4));
    EXPECT_EQ(log.cards.size(), 1);
    for (const EmitMtrDataPtr& stored : log.sessionResults.first())
        reader.ReadAsReadCardData(stored);
    ASSERT_EQ(log.cards.size(), 6);
    EXPECT_EQ(log.cards.at(1)->CardNumber(), int(100000 + First % 100000));
}

// Numbers that wrap from 2^32 - 1 to 0 and on: both searches step over the
// wrap onto package 0, and the card stored under 0 is read like any other.
TEST_F(MtrTest, SearchesRunAcrossAWrapOfThePackageNumbers)
{
    constexpr quint32 First = 0xFFFFFFF0u;
    mtr.storeRange(First, 0xFFFFFFFFu, {26, 5, 3, 10, 0, 0, 0});
    mtr.storeRange(0, 20, {26, 5, 3, 10, 16, 0, 0});
    mtr.setSessionStarts({First, 0xFFFFFFF8u});
    connectAndSettle(3);
    EXPECT_EQ(reader.RecentPackageNumber(), 20u);

    mtr.clearLog();
    reader.SearchSession(0);
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 1; }));
    EXPECT_EQ(packagesOf(log.sessionResults.first()), range(0xFFFFFFF8u, 0xFFFFFFFFu) + range(0, 20));
    EXPECT_EQ(mtr.requestedPackages(), range(0xFFFFFFF8u, 0xFFFFFFFFu) + range(0, 20));
    reader.SearchSession(1);
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 2; }));
    EXPECT_EQ(packagesOf(log.sessionResults.at(1)), range(First, 0xFFFFFFF7u));

    // 10:12 is package First + 12, 10:20 is package 4.
    mtr.clearLog();
    reader.SearchTimestamp(at(10, 12), at(10, 20));
    ASSERT_TRUE(waitUntil([&] { return log.timeResults.size() == 1; }));
    EXPECT_EQ(packagesOf(log.timeResults.first()), range(First + 12, 0xFFFFFFFFu) + range(0, 4));
    EXPECT_EQ(mtr.requestedPackages().mid(mtr.requestedPackages().lastIndexOf(0xFFFFFFFFu), 3),
              (QList<quint32>{0xFFFFFFFFu, 0, 1}));
    // The sessions the terminal has not recorded are 0 in its status: no
    // session starts at the package 0 that memory holds.
    EXPECT_EQ(reader.PreviousSessionStartData(2), nullptr);
    ASSERT_NE(reader.PreviousSessionStartData(1), nullptr);
    EXPECT_EQ(reader.PreviousSessionStartData(1)->PackageNumber(), First);

    // The card stored under 0 becomes a read when the operator reads it.
    const EmitMtrDataPtr stored = log.timeResults.first().at(4);
    ASSERT_EQ(stored->PackageNumber(), 0u);
    reader.ReadAsReadCardData(stored);
    ASSERT_EQ(log.cards.size(), 1);
    EXPECT_EQ(log.cards.first()->CardNumber(), 100000);
}

// A terminal numbering from 1 writes 0 for the sessions it has not
// recorded: that 0 is no package, and nothing is asked for it.
TEST_F(MtrTest, ASessionStartOfZeroOutsideMemoryIsNoPackage)
{
    constexpr quint32 First = 0xF7DFA7B8u;
    mtr.storeRange(First, First + 9, {26, 5, 3, 10, 0, 0, 0});
    mtr.setSessionStarts({First, First + 5});
    connectAndSettle(3);
    settle();
    EXPECT_FALSE(mtr.requestedPackages().contains(0u));
    mtr.clearLog();
    reader.SearchSession(2);
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 1; }));
    EXPECT_TRUE(log.sessionResults.first().isEmpty());
    EXPECT_TRUE(mtr.requestedPackages().isEmpty());
}

TEST_F(MtrTest, AStatusRequestDuringATimeSearchAddsNothingToIt)
{
    mtr.storeRange(10, 100, {26, 5, 3, 10, 0, 0, 0});
    mtr.setSessionStarts({90});
    connectAndSettle(2);
    mtr.setAutoAnswer(false);
    mtr.clearLog();
    reader.SearchTimestamp(at(9, 0), at(10, 20));
    ASSERT_TRUE(waitUntil([&] { return mtr.waitingRequests() == 1; }));
    // A new session meanwhile: the status asks for its first packages, whose
    // answers arrive in the middle of the search.
    mtr.setSessionStarts({90, 95});
    reader.RequestStatus();
    ASSERT_TRUE(waitUntil([&] { return mtr.waitingRequests() == 2; }));
    while (log.timeResults.isEmpty()
           && waitUntil([&] { return mtr.waitingRequests() > 0 || !log.timeResults.isEmpty(); }))
        mtr.answerNext();
    ASSERT_EQ(log.timeResults.size(), 1);
    EXPECT_EQ(packagesOf(log.timeResults.first()), range(10, 30));
    EXPECT_EQ(mtr.requestedPackages().mid(0, 6), (QList<quint32>{90, 95, 90, 58, 26, 10}));
}

TEST_F(MtrTest, ASessionSearchTakesEachPackageOnce)
{
    mtr.storeRange(40, 160, {26, 5, 3, 10, 0, 0, 0});
    mtr.setSessionStarts({100, 120, 150});
    connectAndSettle(4);
    mtr.setAutoAnswer(false);
    // The new session's first package is asked for by the status and by
    // the search, both before either answer arrives.
    mtr.setSessionStarts({100, 120, 150, 155});
    reader.RequestStatus();
    ASSERT_TRUE(waitUntil([&] { return mtr.waitingRequests() == 1; }));
    reader.SearchSession(0);
    ASSERT_TRUE(waitUntil([&] { return mtr.waitingRequests() == 2; }));
    while (log.sessionResults.isEmpty()
           && waitUntil([&] { return mtr.waitingRequests() > 0 || !log.sessionResults.isEmpty(); }))
        mtr.answerNext();
    ASSERT_EQ(log.sessionResults.size(), 1);
    EXPECT_EQ(packagesOf(log.sessionResults.first()), range(155, 160));
}

TEST_F(MtrTest, ADamagedStatusAsksOnlyForWhatMemoryHolds)
{
    mtr.storeRange(100, 160, {26, 5, 3, 10, 0, 0, 0});
    // A session start far beyond the newest package.
    mtr.setSessionStarts({100, 0x7FFFFFF0});
    reader.Connect();
    ASSERT_TRUE(waitUntil([&] { return mtr.requestedPackages().size() == 2; }));
    settle();
    mtr.clearLog();
    reader.SearchSession(1);
    // Packages 100 to 160: the start beyond the newest package was never
    // asked for, so no unanswered request held back the start of session 1.
    ASSERT_TRUE(waitUntil([&] { return mtr.requestedPackages().size() == 61; }));
    settle();
    EXPECT_EQ(mtr.requestedPackages().size(), 61);
    EXPECT_EQ(mtr.requestedPackages().first(), 100u);
    EXPECT_EQ(mtr.requestedPackages().last(), 160u);
}

TEST_F(MtrTest, OnlySessionsZeroToSevenAreSearched)
{
    mtr.storeRange(40, 160, {26, 5, 3, 10, 0, 0, 0});
    mtr.setSessionStarts({100, 150});
    connectAndSettle(3);
    mtr.clearLog();
    reader.SearchSession(8);
    reader.SearchSession(-1);
    settle();
    EXPECT_TRUE(mtr.requestedPackages().isEmpty());
    EXPECT_TRUE(log.sessionResults.isEmpty());
}

// A read cut off by a pulled cable, and one made while the cable is out:
// once the line is back both are fetched from the terminal's memory, each
// once, and read as cards; what was taken whole before is asked again only
// to tell that the memory was not cleared meanwhile, and not read again.
// An MTR4 answers with the card's head sum, an MTR2/3 without: the same.
TEST_F(ReaderTest, ReadsTheLineMissedAreFetchedOnceItIsBack)
{
    for (const bool keepsHeadSum : {false, true}) {
        SCOPED_TRACE(keepsHeadSum ? "head sum kept" : "head sum 0");
        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        SerialCable cable;
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", cable.path()).ok());
        MtrSimulator terminal(cable.device());
        terminal.setHistoryKeepsHeadSum(keepsHeadSum);
        terminal.storeRange(1, 5, {26, 5, 3, 10, 0, 0, 0});
        ctlEmitCardReader fresh;
        fresh.setComPort(ComNumber);
        fresh.setHardwareType(mehtMtr);
        EmitEventLog events(&fresh);
        fresh.Connect();
        ASSERT_TRUE(waitUntil([&] { return events.messages.size() == 2; }));

        MtrMessages::DataMessage read;
        read.slot(1, 0, 0).slot(2, 31, 200);
        read.card = 765431;
        terminal.punch(read);
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 1; }));
        // Cut mid-frame: the punch slots arrived, the texts never will.
        read.card = 765432;
        terminal.punchCutOff(read, 120);
        settle();
        cable.pull();
        ASSERT_TRUE(waitUntil([&] { return fresh.lineKeeper().isLost(); }));
        read.card = 765433;
        terminal.punch(read);
        EXPECT_EQ(events.cards.size(), 1);

        cable.plugIn();
        terminal.plugInto(&cable.device());
        terminal.clearLog();
        fresh.lineKeeper().retryNow();
        ASSERT_FALSE(fresh.lineKeeper().isLost());
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 3; }));
        settle();
        EXPECT_EQ(events.only("GotCardData"),
                  (QStringList{"GotCardData 765431", "GotCardData 765432", "GotCardData 765433"}));
        EXPECT_EQ(terminal.requestedPackages(), (QList<quint32>{6, 7, 8}));
        EXPECT_EQ(fresh.RecentPackageNumber(), 8u);

        // A later status asks for nothing again and reads nothing again.
        fresh.RequestStatus();
        ASSERT_TRUE(waitUntil([&] { return events.statuses.size() == 3; }));
        settle();
        EXPECT_EQ(terminal.requestedPackages(), (QList<quint32>{6, 7, 8}));
        EXPECT_EQ(events.cards.size(), 3);
    }
}

// A session in which nothing was read starts at the same package as the
// session after it. Such sessions are recorded sessions: the start of every
// session is fetched once and registered for each session that starts there;
// the current session may be the one that shares its start.
TEST_F(ReaderTest, SessionsWithoutReadsShareTheirStartWithTheNextSession)
{
    struct Row {
        const char* name;
        std::vector<quint32> sessions;
        // The starts fetched, after the newest package (160).
        QList<quint32> fetched;
        // A session in which nothing was read.
        int empty;
    };
    const Row rows[] = {
        {"an empty session between two recorded ones", {50, 80, 80, 120}, {120, 80, 50}, 2},
        {"two empty sessions in a row", {50, 80, 80, 80, 120}, {120, 80, 50}, 3},
        {"an empty session before the current one", {50, 80, 120, 120}, {120, 80, 50}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        pty = std::make_unique<PseudoTerminal>();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty->slavePath()).ok());
        MtrSimulator terminal(*pty);
        terminal.storeRange(40, 160, {26, 5, 3, 10, 0, 0, 0});
        terminal.setSessionStarts(row.sessions);
        ctlEmitCardReader fresh;
        fresh.setComPort(ComNumber);
        fresh.setHardwareType(mehtMtr);
        EmitEventLog events(&fresh);
        fresh.Connect();
        ASSERT_TRUE(waitUntil([&] { return events.messages.size() == 1 + row.fetched.size(); }));
        settle();
        EXPECT_EQ(terminal.requestedPackages(), QList<quint32>{160} + row.fetched);

        const MtrMessages::StatusMessage status = terminal.status();
        ASSERT_TRUE(fresh.CurrentSessionStartData());
        EXPECT_EQ(fresh.CurrentSessionStartData()->PackageNumber(), status.currentSession);
        for (int i = 1; i <= 7; ++i) {
            SCOPED_TRACE(i);
            const quint32 start = status.previous[size_t(i - 1)];
            const EmitMtrDataPtr data = fresh.PreviousSessionStartData(i);
            if (start == 0) {
                EXPECT_EQ(data, nullptr) << "a session the terminal did not record";
                continue;
            }
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->PackageNumber(), start);
        }

        // A later status with the same sessions asks for nothing again.
        terminal.clearLog();
        fresh.RequestStatus();
        ASSERT_TRUE(waitUntil([&] { return events.statuses.size() == 2; }));
        settle();
        EXPECT_TRUE(terminal.requestedPackages().isEmpty());

        // The empty session holds nothing; the oldest one its own packages.
        fresh.SearchSession(row.empty);
        ASSERT_TRUE(waitUntil([&] { return events.sessionResults.size() == 1; }));
        EXPECT_TRUE(events.sessionResults.first().isEmpty());
        fresh.SearchSession(int(row.sessions.size()) - 1);
        ASSERT_TRUE(waitUntil([&] { return events.sessionResults.size() == 2; }));
        EXPECT_EQ(packagesOf(events.sessionResults.at(1)), range(50, 79));
    }
}

} // namespace

namespace {

// How the terminal on the line changes in one round of the test below.
enum class Change {
    // Its cable pulled and plugged in again.
    SameReplugged,
    // A spare from an earlier event plugged in while the cable was out.
    SpareAfterLostLine,
    // A spare put in behind a cable whose port never failed.
    SpareBehindOpenLine,
};

const char* nameOf(Change change)
{
    switch (change) {
    case Change::SameReplugged:
        return "the same terminal replugged";
    case Change::SpareAfterLostLine:
        return "a spare after a lost line";
    case Change::SpareBehindOpenLine:
        return "a spare behind an open line";
    }
    return "";
}

// A read of one card punched on a terminal now.
MtrMessages::DataMessage punchOf(int card)
{
    MtrMessages::DataMessage read;
    read.card = card;
    read.slot(1, 0, 0).slot(2, 31, 100 + card % 500).slot(3, 250, 900);
    return read;
}

// The card numbers of the reads registered, in the order they came.
QList<int> registeredCards(const EmitEventLog& events)
{
    QList<int> cards;
    for (const EmitCardDataPtr& card : events.cards)
        cards << card->CardNumber();
    return cards;
}

// Asks for a status and waits for it: it comes back after every request the
// reader had to make before it.
void quiet(ctlEmitCardReader& reader, const EmitEventLog& events)
{
    const qsizetype statuses = events.statuses.size();
    reader.RequestStatus();
    EXPECT_TRUE(waitUntil([&] { return events.statuses.size() > statuses; }));
    settle();
}

} // namespace

// Terminal A (packages 1 to a) gives a read; then its cable is pulled and
// plugged in again, or a spare terminal B that holds packages 1 to b of an
// earlier event takes its place. The cards registered are exactly those
// punched today on the terminal that is there: A's reads cut off or made
// while the line was lost are caught up from A, none of B's stored reads is
// registered however its numbers run, and the reader says once that another
// terminal answered. After that the terminal on the line is the one caught
// up when its own line is lost.
TEST_F(ReaderTest, OnlyTheTerminalThatWasLostIsCaughtUpAndASpareIsMetAfresh)
{
    std::mt19937 random(20261216);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 12; ++round) {
        const Change change = Change(round % 3);
        const int a = pick(1, 30);
        const int b = round < 3 ? 300 : pick(1, 400);
        const bool aKeepsHeadSum = pick(0, 1) == 1;
        const bool bKeepsHeadSum = pick(0, 1) == 1;
        const bool cutOff = change == Change::SameReplugged || pick(0, 1) == 1;
        const int whileLost = pick(0, 3);
        const int afterwards = change == Change::SpareBehindOpenLine ? pick(1, 2) : pick(0, 2);
        const int whileLostAgain = pick(1, 3);
        SCOPED_TRACE(QStringLiteral("round %1, %2, a %3, b %4, cut %5, lost %6, after %7")
                         .arg(round)
                         .arg(nameOf(change))
                         .arg(a)
                         .arg(b)
                         .arg(cutOff)
                         .arg(whileLost)
                         .arg(afterwards)
                         .toStdString());
        int nextCard = 700000 + 100 * round;
        // The oracle: the cards punched today on the terminal that is on
        // the line when they are fetched, in the order they are taken.
        QList<int> expected;

        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        SerialCable cable;
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", cable.path()).ok());
        MtrSimulator terminalA(cable.device());
        terminalA.setHistoryKeepsHeadSum(aKeepsHeadSum);
        terminalA.storeRange(1, quint32(a), {26, 5, 3, 9, 0, 0, 0});
        terminalA.setClock({26, 5, 3, 12, 0, 0, 0});
        MtrSimulator terminalB(cable.device());
        terminalB.plugInto(nullptr);
        terminalB.setTerminalId(78 + round);
        terminalB.setHistoryKeepsHeadSum(bKeepsHeadSum);
        terminalB.storeRange(1, quint32(b), {25, 10, 12, 9, 0, 0, 0});
        std::vector<quint32> starts{1};
        for (int s = pick(0, 3); s > 0; --s)
            starts.push_back(std::max(starts.back(), quint32(pick(1, b))));
        terminalB.setSessionStarts(starts);
        terminalB.setClock({26, 5, 3, 12, 30, 0, 0});

        ctlEmitCardReader fresh;
        fresh.setComPort(ComNumber);
        fresh.setHardwareType(mehtMtr);
        EmitEventLog events(&fresh);
        const auto registered = [&events] { return registeredCards(events); };
        // Every request the reader has to make is answered once a status
        // asked for now has come back.
        const auto quiet = [&] { ::quiet(fresh, events); };
        fresh.Connect();
        ASSERT_TRUE(waitUntil([&] { return fresh.LatestStatusMessage() != nullptr; }));
        expected << nextCard;
        terminalA.punch(punchOf(nextCard++));
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 1; }));
        quiet();

        MtrSimulator* onLine = &terminalA;
        if (change == Change::SpareBehindOpenLine) {
            terminalA.plugInto(nullptr);
            terminalB.plugInto(&cable.device());
            onLine = &terminalB;
        } else {
            if (cutOff) {
                // The texts of this read never arrive.
                if (change == Change::SameReplugged)
                    expected << nextCard;
                terminalA.punchCutOff(punchOf(nextCard++), 120);
                settle();
            }
            cable.pull();
            ASSERT_TRUE(waitUntil([&] { return fresh.lineKeeper().isLost(); }));
            for (int i = 0; i < whileLost; ++i) {
                if (change == Change::SameReplugged)
                    expected << nextCard;
                terminalA.punch(punchOf(nextCard++));
            }
            cable.plugIn();
            if (change == Change::SpareAfterLostLine)
                onLine = &terminalB;
            onLine->plugInto(&cable.device());
            fresh.lineKeeper().retryNow();
            ASSERT_FALSE(fresh.lineKeeper().isLost());
            ASSERT_TRUE(waitUntil([&] { return events.cards.size() == expected.size(); }));
            quiet();
        }
        for (int i = 0; i < afterwards; ++i) {
            expected << nextCard;
            onLine->punch(punchOf(nextCard++));
            ASSERT_TRUE(waitUntil([&] { return events.cards.size() == expected.size(); }));
        }
        quiet();
        EXPECT_EQ(registered(), expected);
        const bool spare = change != Change::SameReplugged;
        EXPECT_EQ(events.only("AnotherTerminalAnswered"),
                  spare ? QStringList{QStringLiteral("AnotherTerminalAnswered %1").arg(78 + round)} : QStringList());
        if (spare) {
            // Met as at a first connect: its newest package and the starts
            // of its sessions, nothing more.
            // Its newest package when it was met: before or after its
            // first read of today.
            QList<quint32> allowed;
            for (int n = 0; n <= afterwards; ++n)
                allowed << quint32(b + n);
            for (quint32 start : starts)
                allowed << start;
            for (quint32 asked : terminalB.requestedPackages())
                EXPECT_TRUE(allowed.contains(asked)) << asked;
            EXPECT_EQ(fresh.RecentPackageNumber(), terminalB.recentPackage());
            ASSERT_NE(fresh.CurrentSessionStartData(), nullptr);
            EXPECT_EQ(fresh.CurrentSessionStartData()->PackageNumber(), starts.back());
            EXPECT_EQ(fresh.CurrentSessionStartData()->MtrId(), 78 + round);
        }

        // The terminal on the line now loses its line in turn: its own
        // reads made meanwhile are caught up.
        cable.pull();
        ASSERT_TRUE(waitUntil([&] { return fresh.lineKeeper().isLost(); }));
        for (int i = 0; i < whileLostAgain; ++i) {
            expected << nextCard;
            onLine->punch(punchOf(nextCard++));
        }
        cable.plugIn();
        onLine->plugInto(&cable.device());
        fresh.lineKeeper().retryNow();
        ASSERT_FALSE(fresh.lineKeeper().isLost());
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == expected.size(); }));
        quiet();
        EXPECT_EQ(registered(), expected);
        EXPECT_EQ(events.only("AnotherTerminalAnswered").size(), spare ? 1 : 0);
    }
}

// Sessions whose starts run across the wrap of the package numbers, with
// sessions in which nothing was read among them, several at package 0 too
// (starts FD, FF, FF, 0, 0, 0, 2 in the last byte). The terminal's own
// list of sessions is the oracle: every session it holds has its start
// fetched, and each session searched gives the packages from its start to
// the next session's, none for an empty one.
TEST_F(ReaderTest, SessionsAcrossTheWrapAreEachFetchedAndSearched)
{
    std::mt19937 random(4242);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 10; ++round) {
        // Memory from oldest (just below the wrap) to newest (just past it).
        const quint32 oldest = 0xFFFFFFFFu - quint32(pick(2, 6));
        const quint32 newest = quint32(pick(2, 8));
        std::vector<quint32> starts;
        if (round == 0) {
            starts = {0xFFFFFFFDu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, 2};
        } else {
            // The oldest session starts at the oldest package; each later
            // one at or after the one before, near the wrap most of all.
            starts.push_back(oldest);
            for (int n = pick(1, 7); n > 0; --n) {
                const qint64 from = qint64(quint32(starts.back() - oldest));
                const qint64 span = qint64(quint32(newest - oldest));
                starts.push_back(oldest + quint32(std::min<qint64>(span, from + pick(0, 2))));
            }
        }
        const quint32 first = std::min(oldest, starts.front());
        QStringList named;
        for (quint32 start : starts)
            named << QString::number(start, 16);
        SCOPED_TRACE(named.join(u' ').toStdString());

        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        pty = std::make_unique<PseudoTerminal>();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty->slavePath()).ok());
        MtrSimulator terminal(*pty);
        terminal.storeRange(first, 0xFFFFFFFFu, {26, 5, 3, 9, 0, 0, 0});
        terminal.storeRange(0, newest, {26, 5, 3, 11, 0, 0, 0});
        terminal.setSessionStarts(starts);
        ctlEmitCardReader fresh;
        fresh.setComPort(ComNumber);
        fresh.setHardwareType(mehtMtr);
        EmitEventLog events(&fresh);
        fresh.Connect();
        ASSERT_TRUE(waitUntil([&] { return fresh.LatestStatusMessage() != nullptr; }));
        // The newest package, then each distinct start once.
        const size_t distinct = std::set<quint32>(starts.begin(), starts.end()).size();
        ASSERT_TRUE(waitUntil([&] { return events.messages.size() == qsizetype(1 + distinct); }))
            << events.messages.size();
        settle();

        // Session i (0 the current one) is starts[size - 1 - i].
        const int sessions = int(starts.size());
        const auto startOf = [&](int i) { return starts[size_t(sessions - 1 - i)]; };
        ASSERT_NE(fresh.CurrentSessionStartData(), nullptr);
        EXPECT_EQ(fresh.CurrentSessionStartData()->PackageNumber(), startOf(0));
        for (int i = 1; i <= 7; ++i) {
            SCOPED_TRACE(i);
            const EmitMtrDataPtr data = fresh.PreviousSessionStartData(i);
            if (i >= sessions) {
                EXPECT_EQ(data, nullptr);
                continue;
            }
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->PackageNumber(), startOf(i));
        }
        for (int i = 0; i < sessions; ++i) {
            SCOPED_TRACE(QStringLiteral("session %1").arg(i).toStdString());
            QList<quint32> held;
            const quint32 end = i == 0 ? newest + 1 : startOf(i - 1);
            for (quint32 n = startOf(i); n != end; ++n)
                held << n;
            const qsizetype before = events.sessionResults.size();
            fresh.SearchSession(i);
            ASSERT_TRUE(waitUntil([&] { return events.sessionResults.size() == before + 1; }));
            EXPECT_EQ(packagesOf(events.sessionResults.last()), held);
        }
    }
}

namespace {

// Two terminals behind one cable, A with reads of today and B a spare, and
// a reader that registers what they send. The oracle is the list of cards
// punched on each terminal, kept here apart from the reader.
class TwoTerminals : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", cable.path()).ok());
        terminalA.storeRange(1, 20, {26, 5, 3, 9, 0, 0, 0});
        terminalA.setClock({26, 5, 3, 12, 0, 0, 0});
        terminalB.plugInto(nullptr);
        terminalB.setTerminalId(90);
        terminalB.storeRange(1, 300, {25, 10, 12, 9, 0, 0, 0});
        terminalB.setClock({26, 5, 3, 12, 30, 0, 0});
        reader.Connect();
        ASSERT_TRUE(waitUntil([&] { return reader.LatestStatusMessage() != nullptr; }));
        settle();
    }

    QList<int> registered() const { return registeredCards(log); }
    // Each card punched registered once: a read made as a terminal comes
    // back may come before the reads it owes from while it was away.
    ::testing::AssertionResult eachPunchedOnce() const
    {
        QList<int> got = registered();
        QList<int> want = expected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        if (got == want)
            return ::testing::AssertionSuccess();
        QStringList missed;
        for (const int card : std::as_const(want))
            if (!got.contains(card))
                missed << QString::number(card);
        return ::testing::AssertionFailure() << got.size() << " registered for " << want.size()
                                             << " punched; missed: " << missed.join(u',').toStdString();
    }
    // A card punched now on a terminal, and owed to the event.
    void punch(MtrSimulator& terminal, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            MtrMessages::DataMessage read;
            read.card = nextCard;
            read.slot(1, 0, 0).slot(2, 31, 100 + nextCard % 500).slot(3, 250, 900);
            expected << nextCard++;
            terminal.punch(read);
        }
    }
    void pullCable()
    {
        cable.pull();
        ASSERT_TRUE(waitUntil([&] { return reader.lineKeeper().isLost(); }));
    }
    // The cable plugged into terminal (the adapter back, terminal attached).
    void plugInto(MtrSimulator& terminal)
    {
        cable.plugIn();
        terminal.plugInto(&cable.device());
        reader.lineKeeper().retryNow();
        ASSERT_FALSE(reader.lineKeeper().isLost());
    }
    // Every request the reader has to make is answered once a status asked
    // for now has come back.
    void quiet() { ::quiet(reader, log); }

    SerialCable cable;
    MtrSimulator terminalA{cable.device()};
    MtrSimulator terminalB{cable.device()};
    int nextCard = 600001;
    QList<int> expected;
};

} // namespace

// A, then the spare B, then A again: the reads punched on A while it was
// away are registered when it comes back, whether it left with its line
// lost or swapped behind an open one, and B gives none of its old reads.
TEST_F(TwoTerminals, ATerminalThatComesBackIsCaughtUpFromWhereItStopped)
{
    for (const bool openLine : {false, true}) {
        SCOPED_TRACE(openLine ? "swapped behind an open line" : "swapped while the line was lost");
        punch(terminalA);
        ASSERT_TRUE(waitUntil([&] { return registered().contains(expected.constLast()); }));
        if (openLine) {
            terminalA.plugInto(nullptr);
            terminalB.plugInto(&cable.device());
        } else {
            pullCable();
            plugInto(terminalB);
        }
        punch(terminalA, 3);
        quiet();
        punch(terminalB);
        ASSERT_TRUE(waitUntil([&] { return registered().contains(expected.constLast()); }));
        if (openLine) {
            terminalB.plugInto(nullptr);
            terminalA.plugInto(&cable.device());
        } else {
            pullCable();
            plugInto(terminalA);
        }
        punch(terminalA);
        ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
        quiet();
        EXPECT_TRUE(eachPunchedOnce());
        EXPECT_EQ(reader.RecentPackageNumber(), terminalA.recentPackage());
    }
    for (quint32 asked : terminalB.requestedPackages())
        EXPECT_TRUE(asked == 1 || asked >= 300) << "a spare's old read asked for: " << asked;
}

// A pulled in the middle of catching up 50 reads, B on the line, then A
// back: every one of the 50 is registered once.
TEST_F(TwoTerminals, ATerminalPulledMidCatchUpGivesTheRestWhenItComesBack)
{
    pullCable();
    punch(terminalA, 50);
    terminalA.setAutoAnswer(false);
    plugInto(terminalA);
    // First the last read A had given, which tells its memory is the same.
    ASSERT_TRUE(waitUntil([&] { return terminalA.waitingRequests() > 0; }));
    EXPECT_EQ(terminalA.requestedPackages().constLast(), 20u);
    terminalA.answerNext();
    for (int answered = 0; answered < 3; ++answered) {
        ASSERT_TRUE(waitUntil([&] { return terminalA.waitingRequests() > 0; }));
        terminalA.answerNext();
        ASSERT_TRUE(waitUntil([&] { return registered().size() == answered + 1; }));
    }
    pullCable();
    plugInto(terminalB);
    quiet();
    EXPECT_EQ(log.only("AnotherTerminalAnswered"), QStringList{"AnotherTerminalAnswered 90"});
    pullCable();
    terminalA.setAutoAnswer(true);
    plugInto(terminalA);
    ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
    quiet();
    EXPECT_TRUE(eachPunchedOnce());
}

// The terminal's memory cleared at the terminal while its line was down:
// its numbers start again from 1, and every read it made since is
// registered, as are those made after it was back.
TEST_F(TwoTerminals, ATerminalClearedWhileAwayIsCaughtUpFromItsNewFirstPackage)
{
    punch(terminalA, 2);
    ASSERT_TRUE(waitUntil([&] { return registered() == expected; }));
    pullCable();
    terminalA.clearMemory();
    punch(terminalA, 3);
    plugInto(terminalA);
    ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
    punch(terminalA);
    ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
    quiet();
    EXPECT_TRUE(eachPunchedOnce());
    EXPECT_EQ(reader.RecentPackageNumber(), 4u);
}

// The adapter back before the terminal is attached to it: the status asked
// when the line opened goes nowhere. It is asked again until the terminal
// answers; a session search started meanwhile finishes, and the reads made
// while the line was down are registered.
TEST_F(TwoTerminals, AStatusUnansweredAfterTheLineReturnsIsAskedAgain)
{
    pullCable();
    punch(terminalA, 2);
    cable.plugIn();
    reader.lineKeeper().retryNow();
    ASSERT_FALSE(reader.lineKeeper().isLost());
    settle();
    EXPECT_TRUE(reader.isWaitingForStatus());
    reader.askStatusAgainNow();
    settle();
    EXPECT_TRUE(registered().isEmpty()) << "nobody answers yet";

    terminalA.plugInto(&cable.device());
    reader.askStatusAgainNow();
    ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
    EXPECT_FALSE(reader.isWaitingForStatus());
    EXPECT_TRUE(eachPunchedOnce());

    // Again, with a session search asked for before the terminal answers.
    pullCable();
    punch(terminalA);
    cable.plugIn();
    reader.lineKeeper().retryNow();
    settle();
    terminalA.plugInto(&cable.device());
    reader.SearchSession(0);
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
    quiet();
    EXPECT_TRUE(eachPunchedOnce());
    // The current session as the reader knew it when the search began.
    EXPECT_EQ(packagesOf(log.sessionResults.first()), range(1, 22));
}

// The terminal's memory cleared at the terminal while it was away, and then
// used for more reads than it had given before: its numbers never go back
// below the last one the reader knew, yet every read it made since the
// clearing is owed. Whether it left with its line lost or swapped for the
// spare behind an open line, each is registered once.
TEST_F(TwoTerminals, ATerminalClearedWhileAwayAndUsedForMoreReadsIsCaughtUpFromItsNewFirstPackage)
{
    for (const bool openLine : {false, true}) {
        SCOPED_TRACE(openLine ? "swapped behind an open line" : "away while the line was lost");
        punch(terminalA, 2);
        ASSERT_TRUE(waitUntil([&] { return registered().size() == expected.size(); }));
        const int given = int(terminalA.recentPackage());
        if (openLine) {
            terminalA.plugInto(nullptr);
            terminalB.plugInto(&cable.device());
            quiet();
        } else {
            pullCable();
        }
        terminalA.clearMemory();
        punch(terminalA, given + 3);
        if (openLine) {
            terminalB.plugInto(nullptr);
            terminalA.plugInto(&cable.device());
        } else {
            plugInto(terminalA);
        }
        punch(terminalA);
        ASSERT_TRUE(waitUntil([&] { return registered().size() >= expected.size(); }));
        quiet();
        EXPECT_TRUE(eachPunchedOnce());
        EXPECT_EQ(reader.RecentPackageNumber(), terminalA.recentPackage());
    }
}

// A terminal comes back to the line after the station registered a read of
// it: its cable pulled and plugged in again (with or without reads made
// while it was away), the spare in its place for a while, or its memory
// erased while it was away (and used for fewer or more reads than it had
// given). It holds the morning's reads, made before the station's first
// connect, which no plan may register. Whether the read it gave last is
// still in its memory is told from what the read is, not from how its
// answer is shaped: each plan runs with answers from memory whose head sum
// is 0, whose head sum is kept, and bare ones with production week, year
// and texts blank. The oracle is the list of cards punched since the
// connect, each registered once.
TEST_F(ReaderTest, ATerminalThatComesBackRegistersOnlyTheReadsItOwes)
{
    enum class Plan { Replugged, ReplugNothingRead, SpareAfterLostLine, SpareBehindOpenLine, ClearedFewer, ClearedMore };
    struct Row {
        const char* name;
        Plan plan;
    };
    const Row plans[] = {
        {"replugged after a real-time read, two reads while away", Plan::Replugged},
        {"replugged after a real-time read, nothing read while away", Plan::ReplugNothingRead},
        {"A, the spare after a lost line, A", Plan::SpareAfterLostLine},
        {"A, the spare behind an open line, A", Plan::SpareBehindOpenLine},
        {"erased while away, fewer reads since", Plan::ClearedFewer},
        {"erased while away, more reads since than before", Plan::ClearedMore},
    };
    struct Shape {
        const char* name;
        bool keepsHeadSum;
        bool bare;
    };
    const Shape shapes[] = {
        {"head sum 0", false, false}, {"head sum kept", true, false}, {"bare", false, true}};
    for (const Shape& shape : shapes) {
        for (const Row& row : plans) {
            SCOPED_TRACE(QStringLiteral("%1, answers %2").arg(QLatin1String(row.name), QLatin1String(shape.name)).toStdString());
            // A station of its own: the books a station keeps of its terminals
            // are those of its computer.
            ConfigDirScope station;
            SerialCable cable;
            ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", cable.path()).ok());
            MtrSimulator terminal(cable.device());
            terminal.setHistoryKeepsHeadSum(shape.keepsHeadSum);
            terminal.setHistoryBare(shape.bare);
            for (int n = 1; n <= 5; ++n) {
                MtrMessages::DataMessage morning = punchOf(710000 + n);
                morning.package = quint32(n);
                morning.stamp = {26, 5, 3, 8, 10 * n, 0, 0};
                terminal.store(morning);
            }
            terminal.setClock({26, 5, 3, 12, 0, 0, 0});
            MtrSimulator spare(cable.device());
            spare.plugInto(nullptr);
            spare.setTerminalId(90);
            spare.setHistoryKeepsHeadSum(shape.keepsHeadSum);
            spare.setHistoryBare(shape.bare);
            spare.storeRange(1, 40, {25, 10, 12, 9, 0, 0, 0});

            ctlEmitCardReader fresh;
            fresh.setComPort(ComNumber);
            fresh.setHardwareType(mehtMtr);
            EmitEventLog events(&fresh);
            QList<int> punched;
            // Reads of a terminal off the line, owed until it is back.
            int owed = 0;
            int nextCard = 720001;
            const auto punch = [&](MtrSimulator& on, int count) {
                for (int i = 0; i < count; ++i) {
                    punched << nextCard;
                    on.punch(punchOf(nextCard++));
                }
            };
            // A terminal swapped in behind an open line speaks up only when
            // asked.
            const auto allIn = [&] {
                quiet(fresh, events);
                EXPECT_TRUE(waitUntil([&] { return events.cards.size() >= punched.size() - owed; }));
                quiet(fresh, events);
            };
            const auto pullCable = [&] {
                cable.pull();
                ASSERT_TRUE(waitUntil([&] { return fresh.lineKeeper().isLost(); }));
            };
            const auto plugInto = [&](MtrSimulator& on) {
                cable.plugIn();
                on.plugInto(&cable.device());
                fresh.lineKeeper().retryNow();
                ASSERT_FALSE(fresh.lineKeeper().isLost());
            };

            fresh.Connect();
            ASSERT_TRUE(waitUntil([&] { return fresh.LatestStatusMessage() != nullptr; }));
            allIn();
            punch(terminal, 2);
            allIn();
            switch (row.plan) {
            case Plan::Replugged:
            case Plan::ReplugNothingRead:
                pullCable();
                punch(terminal, row.plan == Plan::Replugged ? 2 : 0);
                plugInto(terminal);
                break;
            case Plan::SpareAfterLostLine:
            case Plan::SpareBehindOpenLine:
                if (row.plan == Plan::SpareAfterLostLine) {
                    pullCable();
                    plugInto(spare);
                } else {
                    terminal.plugInto(nullptr);
                    spare.plugInto(&cable.device());
                }
                allIn();
                punch(terminal, 2);
                owed = 2;
                punch(spare, 1);
                allIn();
                owed = 0;
                if (row.plan == Plan::SpareAfterLostLine) {
                    pullCable();
                    plugInto(terminal);
                } else {
                    spare.plugInto(nullptr);
                    terminal.plugInto(&cable.device());
                }
                break;
            case Plan::ClearedFewer:
            case Plan::ClearedMore:
                pullCable();
                terminal.clearMemory();
                punch(terminal, row.plan == Plan::ClearedFewer ? 3 : 12);
                plugInto(terminal);
                break;
            }
            allIn();
            punch(terminal, 1);
            allIn();
            QList<int> registered = registeredCards(events);
            std::sort(registered.begin(), registered.end());
            std::sort(punched.begin(), punched.end());
            EXPECT_EQ(registered, punched);
            EXPECT_EQ(fresh.RecentPackageNumber(), terminal.recentPackage());
        }
    }
}

namespace {

// Where terminal A is while its cable is out at its own end: the adapter
// stays in the PC and its port open, so the reader sees no loss.
enum class Away {
    // Nothing behind the adapter.
    Alone,
    // A spare that reads nothing plugged in behind the open line for less
    // than a quiet period, so it never says a word.
    SilentSpare,
    // The same spare left there long enough to be asked for its status.
    SpareAsked,
};

const char* nameOf(Away away)
{
    switch (away) {
    case Away::Alone:
        return "nothing behind the adapter";
    case Away::SilentSpare:
        return "a silent spare behind the open line";
    case Away::SpareAsked:
        return "a spare behind the open line, asked";
    }
    return "";
}

// The three shapes of a terminal's answers from memory.
struct AnswerShape {
    const char* name;
    bool keepsHeadSum;
    bool bare;
};
const AnswerShape AnswerShapes[] = {
    {"head sum 0", false, false}, {"head sum kept", true, false}, {"bare", false, true}};

} // namespace

// The cable comes out between terminal A and its USB adapter while runners
// keep finishing: A reads 0, 1 or 3 of them off the line, then the cable is
// pushed back, with or without a runner after them. Whatever was behind the
// open port meanwhile, every read of today is registered exactly once and
// in package order, none of the morning's reads A held before the connect
// nor any of the spare's; with no runner after them, within 15 seconds of
// the line clock from the cable's return. Runs in every shape of answers
// from memory.
TEST_F(ReaderTest, ReadsMadeWhileTheCableWasOutAtTheTerminalsEndAreRegisteredOnceInPackageOrder)
{
    for (const AnswerShape& shape : AnswerShapes) {
        for (const Away away : {Away::Alone, Away::SilentSpare, Away::SpareAsked}) {
            for (const int offLine : {0, 1, 3}) {
                for (const bool runnerAfter : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("%1, answers %2, %3 read off the line, %4")
                                     .arg(QLatin1String(nameOf(away)), QLatin1String(shape.name))
                                     .arg(offLine)
                                     .arg(runnerAfter ? "a runner after" : "no runner after")
                                     .toStdString());
                    // A station of its own: the books a station keeps of its terminals
                    // are those of its computer.
                    ConfigDirScope station;
                    pty = std::make_unique<PseudoTerminal>();
                    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty->slavePath()).ok());
                    MtrSimulator terminal(*pty);
                    terminal.setHistoryKeepsHeadSum(shape.keepsHeadSum);
                    terminal.setHistoryBare(shape.bare);
                    for (int n = 1; n <= 5; ++n) {
                        MtrMessages::DataMessage morning = punchOf(710000 + n);
                        morning.package = quint32(n);
                        morning.stamp = {26, 5, 3, 8, 10 * n, 0, 0};
                        terminal.store(morning);
                    }
                    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
                    MtrSimulator spare(*pty);
                    spare.plugInto(nullptr);
                    spare.setTerminalId(90);
                    spare.setHistoryKeepsHeadSum(shape.keepsHeadSum);
                    spare.setHistoryBare(shape.bare);
                    spare.storeRange(1, 40, {25, 10, 12, 9, 0, 0, 0});

                    LineClock clock;
                    clock.setManual(true);
                    ctlEmitCardReader fresh;
                    fresh.setLineClock(&clock);
                    fresh.setComPort(ComNumber);
                    fresh.setHardwareType(mehtMtr);
                    EmitEventLog events(&fresh);
                    QList<int> punched;
                    int nextCard = 730001;
                    const auto punch = [&](int count) {
                        for (int i = 0; i < count; ++i) {
                            punched << nextCard;
                            terminal.punch(punchOf(nextCard++));
                        }
                    };
                    const auto allIn = [&] { return registeredCards(events) == punched; };
                    // Moves the line clock on a second at a time; a status
                    // asked meanwhile is answered before the clock moves
                    // again.
                    const auto pass = [&](int seconds, const std::function<bool()>& done) {
                        for (int second = 0; second < seconds && !done(); ++second) {
                            const qsizetype asked = terminal.commands().size() + spare.commands().size();
                            clock.advance(1000);
                            const auto answered = [&] {
                                return terminal.commands().size() + spare.commands().size() > asked;
                            };
                            if (waitUntil(answered, 50))
                                waitUntil(done, 2000);
                        }
                        return done();
                    };

                    fresh.Connect();
                    ASSERT_TRUE(waitUntil([&] { return fresh.LatestStatusMessage() != nullptr; }));
                    quiet(fresh, events);
                    punch(2);
                    ASSERT_TRUE(waitUntil(allIn));
                    settle();

                    // The cable out at the terminal's end: the port stays open.
                    terminal.plugInto(nullptr);
                    if (away != Away::Alone)
                        spare.plugInto(pty.get());
                    if (away == Away::SpareAsked) {
                        clock.advance(ctlEmitCardReader::QuietStatusMs);
                        ASSERT_TRUE(waitUntil([&] { return !events.only("AnotherTerminalAnswered").isEmpty(); }));
                        quiet(fresh, events);
                    } else if (away == Away::Alone) {
                        // Statuses asked of nobody.
                        for (int i = 0; i < 2; ++i) {
                            clock.advance(6000);
                            settle();
                        }
                    }
                    EXPECT_FALSE(fresh.lineKeeper().isLost());
                    punch(offLine);
                    spare.plugInto(nullptr);
                    terminal.plugInto(pty.get());

                    if (runnerAfter) {
                        punch(1);
                        EXPECT_TRUE(waitUntil(allIn)) << registeredCards(events).size() << " registered";
                    } else {
                        EXPECT_TRUE(pass(15, allIn)) << "not within 15 s of the cable's return";
                    }
                    // Nothing more comes of a further quiet minute.
                    for (int i = 0; i < 4; ++i) {
                        clock.advance(15000);
                        settle();
                    }
                    EXPECT_EQ(registeredCards(events), punched);
                    EXPECT_EQ(fresh.heldReadCount(), 0);
                    EXPECT_EQ(fresh.RecentPackageNumber(), terminal.recentPackage());
                    for (const quint32 asked : spare.requestedPackages())
                        EXPECT_TRUE(asked == 1 || asked == 40) << "a spare's old read asked for: " << asked;
                }
            }
        }
    }
}

// Terminals A and B swapped between two stations, each carried over with
// the cable out at its own end and reading one runner on the way: each
// station meets the other terminal as at a first connect, so neither
// registers the read made between them, nor any old read; reads made after
// the swap reach the station the terminal now stands at, whether a runner
// comes or the line stays quiet.
TEST_F(ReaderTest, TerminalsSwappedBetweenTwoStationsAreEachMetAfresh)
{
    for (const bool runnerAfter : {true, false}) {
        SCOPED_TRACE(runnerAfter ? "a runner after the swap" : "a quiet line after the swap");
        LineClock clock;
        clock.setManual(true);
        struct Station {
            std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
            ctlEmitCardReader reader;
            EmitEventLog events{&reader};
        };
        // Stations of their own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope stations;
        TestFiles::TempFolder computers;
        Station first;
        Station second;
        first.reader.setBooksPath(computers.file(QStringLiteral("first.txt")));
        second.reader.setBooksPath(computers.file(QStringLiteral("second.txt")));
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", first.pty->slavePath()).ok());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM5", second.pty->slavePath()).ok());
        MtrSimulator terminalA(*first.pty);
        MtrSimulator terminalB(*second.pty);
        terminalB.setTerminalId(78);
        terminalA.storeRange(1, 5, {26, 5, 3, 8, 0, 0, 0});
        terminalB.storeRange(1, 9, {26, 5, 3, 8, 0, 0, 0});
        int com = 3;
        for (Station* station : {&first, &second}) {
            station->reader.setLineClock(&clock);
            station->reader.setComPort(com);
            station->reader.setHardwareType(mehtMtr);
            station->reader.Connect();
            ASSERT_TRUE(waitUntil([&] { return station->reader.LatestStatusMessage() != nullptr; }));
            quiet(station->reader, station->events);
            com = 5;
        }
        terminalA.punch(punchOf(760001));
        terminalB.punch(punchOf(760002));
        ASSERT_TRUE(waitUntil([&] { return first.events.cards.size() == 1 && second.events.cards.size() == 1; }));

        terminalA.plugInto(nullptr);
        terminalB.plugInto(nullptr);
        terminalA.punch(punchOf(760003));
        terminalB.punch(punchOf(760004));
        terminalA.plugInto(second.pty.get());
        terminalB.plugInto(first.pty.get());
        QList<int> atFirst{760001};
        QList<int> atSecond{760002};
        if (runnerAfter) {
            terminalA.punch(punchOf(760005));
            terminalB.punch(punchOf(760006));
            atFirst << 760006;
            atSecond << 760005;
        }
        for (int second = 0; second < 15; ++second) {
            clock.advance(1000);
            settle();
        }
        for (Station* station : {&first, &second})
            quiet(station->reader, station->events);
        EXPECT_EQ(registeredCards(first.events), atFirst);
        EXPECT_EQ(registeredCards(second.events), atSecond);
        EXPECT_EQ(first.events.only("AnotherTerminalAnswered"), QStringList{"AnotherTerminalAnswered 78"});
        EXPECT_EQ(second.events.only("AnotherTerminalAnswered"), QStringList{"AnotherTerminalAnswered 77"});
    }
}

// An owed read whose answer is lost on the line: it is asked for again once
// its answer is overdue on the line clock, and the read made after it, held
// behind it, follows it in order. A terminal that answers no more at all:
// the held read waits no longer than the hold allows, and nothing holds a
// later read back meanwhile.
TEST_F(ReaderTest, AnOwedReadWhoseAnswerIsLostIsAskedAgainAndAReadHeldBehindItWaitsNoLongerThanTheHold)
{
    for (const bool answersAgain : {true, false}) {
        SCOPED_TRACE(answersAgain ? "the terminal answers when asked again" : "the terminal answers no more");
        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        pty = std::make_unique<PseudoTerminal>();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty->slavePath()).ok());
        MtrSimulator terminal(*pty);
        terminal.storeRange(1, 5, {26, 5, 3, 9, 0, 0, 0});
        terminal.setClock({26, 5, 3, 12, 0, 0, 0});
        LineClock clock;
        clock.setManual(true);
        ctlEmitCardReader fresh;
        fresh.setLineClock(&clock);
        fresh.setComPort(ComNumber);
        fresh.setHardwareType(mehtMtr);
        EmitEventLog events(&fresh);
        fresh.Connect();
        ASSERT_TRUE(waitUntil([&] { return fresh.LatestStatusMessage() != nullptr; }));
        quiet(fresh, events);
        QList<int> punched;
        int nextCard = 740001;
        const auto punch = [&](int count) {
            for (int i = 0; i < count; ++i) {
                punched << nextCard;
                terminal.punch(punchOf(nextCard++));
            }
        };
        punch(1);
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 1; }));

        terminal.plugInto(nullptr);
        punch(2);
        terminal.plugInto(pty.get());
        terminal.setAutoAnswer(false);
        punch(1);
        // The status, then the last read known, then the first owed read: its
        // answer is lost.
        ASSERT_TRUE(waitUntil([&] { return terminal.waitingRequests() == 1; }));
        ASSERT_TRUE(terminal.answerNext());
        ASSERT_TRUE(waitUntil([&] { return terminal.waitingRequests() == 1; }));
        EXPECT_EQ(terminal.requestedPackages().constLast(), 7u);
        terminal.dropWaiting();
        terminal.setAutoAnswer(true);
        if (!answersAgain)
            terminal.loseAnswers(1000);
        settle();
        EXPECT_EQ(registeredCards(events), punched.mid(0, 1));
        EXPECT_EQ(fresh.heldReadCount(), 1);

        clock.advance(ctlEmitCardReader::AnswerWaitMs - 1);
        settle();
        EXPECT_EQ(terminal.requestedPackages().constLast(), 7u);
        EXPECT_EQ(terminal.requestedPackages().count(7u), 1) << "not asked again before its answer is overdue";
        clock.advance(1);
        if (answersAgain) {
            ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 4; }));
            EXPECT_EQ(registeredCards(events), punched) << "in the order read";
            EXPECT_EQ(fresh.heldReadCount(), 0);
            continue;
        }
        EXPECT_TRUE(waitUntil([&] { return terminal.requestedPackages().count(7u) == 2; }));
        clock.advance(ctlEmitCardReader::HeldReadMs - ctlEmitCardReader::AnswerWaitMs - 1);
        settle();
        EXPECT_EQ(fresh.heldReadCount(), 1) << "not before the wait is over";
        clock.advance(1);
        EXPECT_EQ(fresh.heldReadCount(), 0);
        EXPECT_EQ(registeredCards(events), (QList<int>{punched[0], punched[3]}));

        punch(1);
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 3; }));
        settle();
        EXPECT_EQ(fresh.heldReadCount(), 0);
        EXPECT_EQ(registeredCards(events), (QList<int>{punched[0], punched[3], punched[4]}));
        // Answers again: the owed reads come, each once, when next asked
        // (a request asked again waits longer each time).
        terminal.loseAnswers(0);
        for (int second = 0; second < 3 * MtrCatchUp::AskBound && events.cards.size() < 5; ++second) {
            clock.advance(ctlEmitCardReader::AnswerWaitMs);
            waitUntil([&] { return events.cards.size() == 5; }, 300);
        }
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 5; }));
        quiet(fresh, events);
        QList<int> registered = registeredCards(events);
        std::sort(registered.begin(), registered.end());
        EXPECT_EQ(registered, punched);
    }
}

// The adapter's port opened before the terminal is attached to it: the
// status asked as the line opened goes nowhere. It is asked again every
// period of the retry on the line clock until the terminal answers, and no
// more after; meanwhile a search cannot start and says so, and once the
// status is in, a session search finishes.
TEST_F(ReaderTest, AFirstConnectBeforeTheTerminalIsAttachedAsksForTheStatusUntilItComes)
{
    LineClock clock;
    clock.setManual(true);
    reader.setLineClock(&clock);
    reader.Connect();
    ASSERT_TRUE(deviceGot("/ST"));
    EXPECT_TRUE(reader.isWaitingForStatus());
    clock.advance(ctlEmitCardReader::StatusRetryMs - 1);
    settle();
    EXPECT_EQ(pty->received(), "/ST") << "not before the period is over";
    clock.advance(1);
    ASSERT_TRUE(deviceGot("/ST/ST"));
    clock.advance(ctlEmitCardReader::StatusRetryMs);
    ASSERT_TRUE(deviceGot("/ST/ST/ST"));

    EXPECT_FALSE(reader.SearchSession(0));
    EXPECT_FALSE(reader.SearchTimestamp(at(9, 0), at(12, 0)));
    settle();
    EXPECT_TRUE(log.sessionResults.isEmpty());
    EXPECT_TRUE(log.timeResults.isEmpty());

    MtrSimulator terminal{*pty};
    terminal.storeRange(1, 12, {26, 5, 3, 9, 0, 0, 0});
    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
    clock.advance(ctlEmitCardReader::StatusRetryMs);
    ASSERT_TRUE(waitUntil([&] { return reader.LatestStatusMessage() != nullptr; }));
    EXPECT_FALSE(reader.isWaitingForStatus());
    settle();
    const qsizetype statusesAsked = terminal.commands().count("ST");
    clock.advance(ctlEmitCardReader::QuietStatusMs - 1);
    settle();
    EXPECT_EQ(terminal.commands().count("ST"), statusesAsked) << "no retry once the status came";
    // A quiet line asks once a quiet period, and only then.
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return terminal.commands().count("ST") == statusesAsked + 1; }));
    settle();
    clock.advance(ctlEmitCardReader::QuietStatusMs - 1);
    settle();
    EXPECT_EQ(terminal.commands().count("ST"), statusesAsked + 1);

    EXPECT_TRUE(reader.SearchSession(0));
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 1; }));
    EXPECT_EQ(packagesOf(log.sessionResults.first()), range(1, 12));
}

// A runner reads at terminal A as it comes back, before its status: the read
// is held until the catch-up tells what A owes. The answer that would tell
// is lost and A's cable comes out again, so the catch-up never moves on: the
// read is registered once the hold's wait is over, whatever came between,
// and when A is back every read it made is registered once.
TEST_F(ReaderTest, AReadHeldAsItsTerminalComesBackLeavesWithinTheWait)
{
    struct Row {
        const char* name;
        // A spare behind the open line while A's cable is out, asked for its
        // status and then taken out again.
        bool spareBetween;
        // Runners read at A while its cable is out.
        int offLine;
    };
    const Row rows[] = {
        {"alone, a read off the line", false, 1},
        {"a spare asked between", true, 0},
        {"a spare asked between, a read off the line", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A station of its own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope station;
        MtrFinish<ctlEmitCardReader> finish(ComNumber);
        MtrSimulator& terminal = finish.terminal;
        ctlEmitCardReader& fresh = finish.reader;
        EmitEventLog& events = finish.events;
        QList<int> punched;
        int nextCard = 770001;
        const auto punch = [&](int count) {
            for (int i = 0; i < count; ++i) {
                punched << nextCard;
                terminal.punch(punchOf(nextCard++));
            }
        };
        fresh.Connect();
        ASSERT_TRUE(waitUntil([&] { return fresh.LatestStatusMessage() != nullptr; }));
        quiet(fresh, events);
        punch(1);
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() == 1; }));
        settle();

        terminal.plugInto(nullptr);
        if (row.spareBetween) {
            finish.spare.plugInto(&finish.cable.device());
            finish.clock.advance(ctlEmitCardReader::QuietStatusMs);
            ASSERT_TRUE(waitUntil([&] { return !events.only("AnotherTerminalAnswered").isEmpty(); }));
            quiet(fresh, events);
            finish.spare.plugInto(nullptr);
        }
        punch(row.offLine);
        terminal.plugInto(&finish.cable.device());
        terminal.setAutoAnswer(false);
        const int held = nextCard;
        punch(1);
        // The status comes; the read A gave last is asked for, and its
        // answer is lost with the cable.
        ASSERT_TRUE(waitUntil([&] { return terminal.waitingRequests() == 1; }));
        settle();
        terminal.dropWaiting();
        terminal.plugInto(nullptr);
        terminal.setAutoAnswer(true);
        EXPECT_FALSE(registeredCards(events).contains(held)) << "held until the catch-up tells what A owes";

        int elapsed = 0;
        for (const int second : {2, 4, 10, 60, 120}) {
            finish.clock.advance(1000 * second - elapsed);
            elapsed = 1000 * second;
            settle();
            if (1000 * second > ctlEmitCardReader::HeldReadMs) {
                EXPECT_TRUE(registeredCards(events).contains(held)) << "still held at " << second << " s";
                EXPECT_EQ(fresh.heldReadCount(), 0) << second << " s";
            }
        }

        terminal.plugInto(&finish.cable.device());
        finish.clock.advance(ctlEmitCardReader::QuietStatusMs);
        ASSERT_TRUE(waitUntil([&] { return events.cards.size() >= punched.size(); }));
        quiet(fresh, events);
        QList<int> registered = registeredCards(events);
        std::sort(registered.begin(), registered.end());
        EXPECT_EQ(registered, punched);
    }
}
