/*
 * Runs the whole reading service against a pseudo terminal, with a simulated MTR or reading unit
 * at the other end. The fixture maps a COM number to the terminal's path, fixes the program clock
 * and attaches a log that records the service's events in order. Each test picks the hardware type
 * before it connects, then waits for logged events, since the answers arrive through the event
 * loop. Where nothing more may follow, it lets the loop settle and checks again.
 */
#include "EmitEventLog.h"
#include "clsEmitReadingService.h"
#include "clsZovodIrivavu.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/PseudoTerminal.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// One namespace a file: a unity build compiles several test files as one.
namespace clsEmitReadingServiceTests {

namespace {

constexpr int ComNumber = 2;
// A fixed clock makes clock differences and read times exact.
const QDateTime PcNow(QDate(2004, 7, 29), QTime(10, 15, 30));

// How many descriptors of this process have the device open.
int openDescriptors(const QString& device)
{
    // Each entry of /proc/self/fd is a link to what that descriptor has open, so comparing link
    // targets finds the device. This works on Linux only.
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Links to device nodes are listed only with the System filter; without it the terminal would
    // not be counted.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == device ? 1 : 0;
    return count;
}

// The order of the members matters: they are destroyed from last to first. The log goes before the
// entry object that owns its service, and the simulator before the terminal it uses. The service
// pointer owns nothing and dangles once the entry object is released.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, while TearDown still runs.
        ASSERT_TRUE(pty.isOpen());
        ASSERT_TRUE(clsVezuvuConfigSystem()
                        .setValue("SERIAL", QStringLiteral("COM%1").arg(ComNumber), pty.slavePath())
                        .ok());
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        service->setComPort(ComNumber);
    }
    // The time source is static and would outlast the fixture, so it is emptied for the tests that
    // follow.
    void TearDown() override { ProgramClock::setSystemTimeSource({}); }

    ConfigDirScope config;
    PseudoTerminal pty;
    MtrSimulator mtr{pty};
    std::unique_ptr<clsZovodIrivavu> entry = std::make_unique<clsZovodIrivavu>();
    clsEmitReadingService* service = entry->ReadingServiceObject();
    EmitEventLog log{service};
};

TEST(clsZovodIrivavu, ANewServiceIsDisconnectedWithoutAPort)
{
    ConfigDirScope config;
    clsZovodIrivavu entry;
    clsEmitReadingService* service = entry.ReadingServiceObject();
    EmitEventLog log(service);
    EXPECT_EQ(service->ConnectionStatus(), medsDisconnect);
    EXPECT_EQ(service->ComPort(), 0);
    EXPECT_EQ(service->HardwareType(), mehtReadingUnit);
    EXPECT_EQ(service->LatestStatusMessage(), nullptr);
    EXPECT_EQ(service->CurrentSessionStartData(), nullptr);
    // Session 7 is a valid index that has no data yet and gives null, while 0 is outside the range
    // and throws.
    EXPECT_EQ(service->PreviousSessionStartData(7), nullptr);
    EXPECT_THROW(service->PreviousSessionStartData(0), std::out_of_range);
    service->Connect();
    // Checked without waiting: with no port set, Connect fails before it returns.
    EXPECT_EQ(log.names, (QStringList{"Connecting", "ConnectFailed"}));
    EXPECT_EQ(service->ConnectionStatus(), medsDisconnect);
}

TEST_F(ServiceTest, SyncClockSendsTheClockThenAStatusRequestAfterThePause)
{
    // Five minutes ahead of the program clock, hence the first difference of 300 s.
    mtr.setClock({4, 7, 29, 10, 20, 30, 0});
    service->setHardwareType(mehtMtr);
    service->Connect();
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 1; }));
    EXPECT_EQ(service->FirstClockDifference(), TimeValue::fromSeconds(300));
    // Connecting has already sent bytes; only those after this mark are compared.
    const qsizetype mark = pty.received().size();

    service->setStatusDelayMs(0);
    service->SyncClock();
    // Given during the pause, so it goes out after the status request.
    service->RequestHistoryMessage(5);
    // The clock command carries 2004-07-29 10:15:30 as single bytes: 04 07 1D 0A 0F 1E. The
    // history request carries package 5 in four bytes, lowest first. fromHex skips the space.
    const QByteArray expected = QByteArray::fromHex("2F53430407 1D0A0F1E") + "/ST" + QByteArray::fromHex("2F474205000000");
    ASSERT_TRUE(waitUntil([&] { return pty.received().mid(mark) == expected; }));
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 2; }));
    EXPECT_EQ(service->LatestClockDiffernce(), TimeValue());
    // The first difference stays as measured on connecting; only the latest one follows the new
    // clock.
    EXPECT_EQ(service->FirstClockDifference(), TimeValue::fromSeconds(300));
    EXPECT_EQ(service->LatestStatusTime(), EcardText::fromDateTime(PcNow));
    // The wait above ends at the first match, so a command sent twice would only show after this.
    settle();
    EXPECT_EQ(pty.received().mid(mark), expected);
}

TEST_F(ServiceTest, ClearBufferIsFollowedByAStatusRequestOnlyForATerminal)
{
    service->setStatusDelayMs(0);
    service->Connect();
    service->ClearBuffer();
    settle();
    EXPECT_TRUE(pty.received().isEmpty());
    // The second half starts from a closed port, so the new hardware type is in force when Connect
    // runs.
    service->Disconnect();

    service->setHardwareType(mehtMtr);
    service->Connect();
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 1; }));
    service->ClearBuffer();
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 2; }));
    // The first ST comes from connecting, the second follows the clear.
    EXPECT_EQ(mtr.commands(), (QStringList{"ST", "CL", "ST"}));
}

TEST_F(ServiceTest, EveryReceiverGetsEveryEvent)
{
    EmitEventLog second(service);
    mtr.storeRange(1, 3, {4, 7, 29, 9, 0, 0, 0});
    service->setHardwareType(mehtMtr);
    service->Connect();
    // Connecting brings in packages 3 and 1. Waiting for both before the punch fixes the order of
    // events; the punch then becomes package 4 and is the only one to raise card data.
    ASSERT_TRUE(waitUntil([&] { return log.messages.size() == 2; }));
    MtrMessages::DataMessage read;
    read.card = 5150;
    read.slot(1, 0, 0).slot(2, 44, 321);
    mtr.punch(read);
    ASSERT_TRUE(waitUntil([&] { return log.cards.size() == 1; }));
    service->Disconnect();
    EXPECT_EQ(log.names, (QStringList{"Connecting", "Connected", "GotMtrStatusMessage", "GotMtrDataMessage 3",
                                      "GotMtrDataMessage 1", "GotMtrDataMessage 4", "GotCardData 5150",
                                      "Disconnected"}));
    EXPECT_EQ(second.names, log.names);
    // Both hold the same record, which stays theirs.
    EXPECT_EQ(second.cards.first(), log.cards.first());
}

TEST_F(ServiceTest, ReleasingTheEntryObjectClosesThePort)
{
    service->setHardwareType(mehtMtr);
    service->Connect();
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 1; }));
    EXPECT_EQ(openDescriptors(pty.slavePath()), 2) << "the service's and the test's own";
    // A copy, because the log goes on listening while the service is destroyed.
    const QStringList before = log.names;
    entry.reset();
    EXPECT_EQ(openDescriptors(pty.slavePath()), 1);
    EXPECT_EQ(log.names, before) << "nothing is raised while the service goes";
}

TEST_F(ServiceTest, AReadingUnitCardFromEndToEnd)
{
    service->Connect();
    Emit250Unit unit(pty);
    // Each of the two copies raises GettingCardData, but the card is taken once. In the text
    // below, 125 s appears as 00:02:05, 400 s as 00:06:40, and the label is padded to 24
    // characters.
    unit.lay(Emit250FrameBuilder()
                 .card(4321)
                 .week(12)
                 .year(3)
                 .slot(1, 0, 0)
                 .slot(2, 31, 125)
                 .slot(3, 250, 400)
                 .display("RUNNER01"),
             2);
    ASSERT_TRUE(waitUntil([&] { return log.cards.size() == 1; }));
    settle();
    EXPECT_EQ(log.names, (QStringList{"Connecting", "Connected", "GettingCardData 4321", "GettingCardData 4321",
                                      "GotCardData 4321"}));
    EXPECT_EQ(log.cards.first()->RegnlyFormat(),
              "04/07/29 10:15:30, [RUNNER01                ] Card No. (4321), (2003,Week 12), 0, 00:00:00, "
              "31, 00:02:05, 250, 00:06:40");
}

TEST_F(ServiceTest, AnMtrSessionFromEndToEnd)
{
    mtr.storeRange(100, 160, {4, 7, 29, 9, 0, 0, 0});
    // Session starts run from oldest to newest. The current session begins at 150, so session 1,
    // the one before it, covers packages 120 to 149.
    mtr.setSessionStarts({100, 120, 150});
    service->setHardwareType(mehtMtr);
    service->Connect();
    ASSERT_TRUE(waitUntil([&] { return log.statuses.size() == 1; }));
    service->SearchSession(1);
    ASSERT_TRUE(waitUntil([&] { return log.sessionResults.size() == 1; }));
    const EmitMtrDataList result = log.sessionResults.first();
    QList<quint32> session1;
    for (quint32 n = 120; n <= 149; ++n)
        session1 << n;
    ASSERT_EQ(packagesOf(result), session1);
    // Index 5 is package 125. Its stamp is 25 minutes after that of package 100, as the simulator
    // spaces the stored packages one minute apart.
    service->ReadAsReadCardData(result.at(5));
    // No wait is needed, since the card event is raised before the call returns.
    ASSERT_EQ(log.cards.size(), 1);
    const clsEmitCardData& card = *log.cards.first();
    EXPECT_EQ(card.CardNumber(), 100125);
    EXPECT_EQ(card.UnitCode(1), 31);
    EXPECT_EQ(card.UnitTime(1), TimeValue::fromSeconds(185));
    EXPECT_EQ(card.UnitCode(2), 100);
    EXPECT_EQ(card.ReadDate(), result.at(5)->TimeStampTime());
    EXPECT_EQ(card.ReadDate(), EcardText::fromDateTime(QDateTime(QDate(2004, 7, 29), QTime(9, 25, 0))));
}

} // namespace

} // namespace clsEmitReadingServiceTests
