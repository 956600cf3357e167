#include <controls/PropertyBag.h>
#include <devices/zovodirivavu/clsZovodIrivavu.h>
#include <ecardreader/readers/ctlEcard250Reader.h>
#include <platform/serial/SerialLineKeeper.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Lays.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>
#include <tests/support/ServerProcess.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A runner read at the terminal: a card with a start and one control, kept
// in punched in the order the runners came.
void punchRunner(MtrSimulator& terminal, QList<int>& punched, int card)
{
    MtrMessages::DataMessage read;
    read.card = card;
    read.slot(1, 0, 0).slot(2, 31, card % 500);
    punched << card;
    terminal.punch(read);
}

// The card numbers the station got, in the order it got them.
QList<int> cardsGot(const QSignalSpy& got)
{
    QList<int> numbers;
    for (const QList<QVariant>& event : got)
        numbers << event.at(0).value<EmitCardDataPtr>()->CardNumber();
    return numbers;
}

// The control on a pseudo-terminal that a simulated reading unit feeds as
// COM4.
class ctlEcard250ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM4", m_device.slavePath()).ok());
        m_reader = std::make_unique<ctlEcard250Reader>();
    }

    // A new control that reads a terminal behind cable as COM6, on a
    // station of its own: the books a station keeps of its terminals are
    // those of its computer.
    void readTerminalBehind(const SerialCable& cable)
    {
        m_reader.reset();
        m_station.reset();
        m_station.emplace();
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM6", cable.path()).ok());
        m_reader = std::make_unique<ctlEcard250Reader>();
        m_reader->setComPort(6);
        m_reader->setHardwareType(mehtMtr);
    }

    ConfigDirScope m_config;
    std::optional<ConfigDirScope> m_station;
    PseudoTerminal m_device;
    Emit250Unit m_unit{m_device};
    std::unique_ptr<ctlEcard250Reader> m_reader;
};

TEST_F(ctlEcard250ReaderTest, AnEmptyBagGivesPortOneTheReadingUnitAndEnglishCaptions)
{
    PropertyBag bag;
    m_reader->ReadProperties(bag);
    EXPECT_EQ(m_reader->ComPort(), 1);
    EXPECT_EQ(m_reader->HardwareType(), 0);
    EXPECT_TRUE(m_reader->hardwareOption(0)->isChecked());
    EXPECT_EQ(m_reader->button()->text(), "Connect");
    EXPECT_EQ(m_reader->hardwareOption(0)->text(), "Reading Unit");
    EXPECT_EQ(m_reader->hardwareOption(1)->text(), "MTR 2/3");
    EXPECT_EQ(m_reader->statusLine()->text(), "× 接続していません");
    m_reader->WriteProperties(bag);
    EXPECT_TRUE(bag.names().isEmpty()) << "defaults are not written";

    // A port the list does not hold goes to the service and leaves the list.
    QSignalSpy changed(&bag, &PropertyBag::propertyChanged);
    m_reader->setComPort(4);
    m_reader->setComPort(25);
    EXPECT_EQ(m_reader->ComPort(), 25);
    EXPECT_EQ(m_reader->portList()->currentIndex(), 3);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ctlEcard250ReaderTest, AReadArrivesAsItsNumberThenItsRecordAndTheChoicesLockWhileConnected)
{
    m_reader->setConnectString("接続");
    m_reader->setDisconnectString("切断");
    m_reader->setComPort(4);
    QSignalSpy connected(m_reader.get(), &ctlEcard250Reader::Connected);
    QSignalSpy getting(m_reader.get(), &ctlEcard250Reader::GettingCardData);
    QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
    m_reader->button()->click();
    ASSERT_EQ(connected.count(), 1);
    EXPECT_EQ(m_reader->ConnectionStatus(), medsConnect);
    EXPECT_EQ(m_reader->statusLine()->text(), "○ 接続しました");
    EXPECT_EQ(m_reader->button()->text(), "切断");
    EXPECT_FALSE(m_reader->hardwareOption(1)->isEnabled());
    EXPECT_FALSE(m_reader->portList()->isEnabled());
    m_reader->setConnectString("つなぐ");
    EXPECT_EQ(m_reader->button()->text(), "切断") << "connected, the button keeps its disconnect caption";

    m_unit.lay(Emit250FrameBuilder().card(123456).slot(1, 0, 0).slot(2, 31, 60).slot(3, 250, 120));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 1; }));
    // The number comes with each header the unit repeats.
    ASSERT_GE(getting.count(), 1);
    EXPECT_EQ(getting.at(0).at(0).value<qint32>(), 123456);
    EXPECT_EQ(got.at(0).at(0).value<EmitCardDataPtr>()->CardNumber(), 123456);

    m_reader->button()->click();
    EXPECT_EQ(m_reader->ConnectionStatus(), medsDisconnect);
    EXPECT_EQ(m_reader->button()->text(), "つなぐ");
    EXPECT_TRUE(m_reader->hardwareOption(1)->isEnabled());
}

// The lays seen missed or misnamed reach the station each as its own card,
// and no header names another.
TEST_F(ctlEcard250ReaderTest, LaysAfterACutCopyOrAStrayByteGiveTheirOwnCards)
{
    m_reader->setComPort(4);
    QSignalSpy getting(m_reader.get(), &ctlEcard250Reader::GettingCardData);
    QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
    m_reader->button()->click();
    ASSERT_EQ(m_reader->ConnectionStatus(), medsConnect);
    Emit250Lays lays(50);
    std::vector<int> laid;
    for (const Emit250Lays::Lay& lay : lays.seenAfterACutOrAStrayByte()) {
        laid.push_back(lay.card);
        m_device.write(lay.wire());
        ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == int(laid.size()); })) << lay.card;
    }
    std::vector<int> taken;
    for (const QList<QVariant>& args : std::as_const(got))
        taken.push_back(args.at(0).value<EmitCardDataPtr>()->CardNumber());
    EXPECT_EQ(taken, laid);
    std::vector<int> named;
    for (const QList<QVariant>& args : std::as_const(getting))
        if (named.empty() || named.back() != args.at(0).value<qint32>())
            named.push_back(args.at(0).value<qint32>());
    EXPECT_EQ(named, laid);
}

// The reader's cable pulled while connected: the status line says the line
// is lost and waits, the button still ends it, and once the reader is back
// the line is opened again and the next card is read once.
TEST_F(ctlEcard250ReaderTest, APulledCableShowsTheLostLineUntilTheReaderIsBack)
{
    SerialCable cable;
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM6", cable.path()).ok());
    m_reader->setDisconnectString("切断");
    m_reader->setComPort(6);
    QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
    QSignalSpy disconnected(m_reader.get(), &ctlEcard250Reader::Disconnected);
    m_reader->button()->click();
    ASSERT_EQ(m_reader->ConnectionStatus(), medsConnect);
    SerialLineKeeper& keeper = m_reader->ZovodIrivavuObject()->ReadingServiceObject()->lineKeeper();

    cable.pull();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return keeper.isLost(); }));
    EXPECT_EQ(m_reader->statusLine()->text(), "× 回線断 再接続待ち");
    EXPECT_EQ(m_reader->statusLine()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(m_reader->ConnectionStatus(), medsConnect);
    EXPECT_EQ(m_reader->button()->text(), "切断");
    EXPECT_TRUE(m_reader->button()->isEnabled());
    EXPECT_EQ(disconnected.count(), 0);

    cable.plugIn();
    Emit250Unit unit(cable.device());
    keeper.retryNow();
    EXPECT_EQ(m_reader->statusLine()->text(), "○ 接続しました");
    unit.lay(Emit250FrameBuilder().card(654321).slot(1, 0, 0).slot(2, 31, 60));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 1; }));
    unit.lay(Emit250FrameBuilder().card(654321).slot(1, 0, 0).slot(2, 31, 60));
    settle();
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(got.at(0).at(0).value<EmitCardDataPtr>()->CardNumber(), 654321);
}

// A spare terminal plugged in where the terminal was, behind the same
// cable: the status line says that another terminal answered, and none of
// the spare's stored reads reaches the station. The terminal that was there
// replugged says nothing of the kind.
TEST_F(ctlEcard250ReaderTest, AnotherTerminalBehindTheCableIsToldAndItsOldReadsStayOut)
{
    for (const bool spare : {false, true}) {
        SCOPED_TRACE(spare ? "a spare" : "the same terminal");
        SerialCable cable;
        ASSERT_NO_FATAL_FAILURE(readTerminalBehind(cable));
        QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
        QSignalSpy statuses(m_reader.get(), &ctlEcard250Reader::GotMtrStatusMessage);
        MtrSimulator terminal(cable.device());
        terminal.storeRange(1, 5, {26, 5, 3, 9, 0, 0, 0});
        MtrSimulator other(cable.device());
        other.plugInto(nullptr);
        other.setTerminalId(91);
        other.storeRange(1, 300, {25, 10, 12, 9, 0, 0, 0});
        m_reader->button()->click();
        ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() == 1; }));
        settle();
        SerialLineKeeper& keeper = m_reader->ZovodIrivavuObject()->ReadingServiceObject()->lineKeeper();

        cable.pull();
        ASSERT_TRUE(ServerProcess::waitFor([&] { return keeper.isLost(); }));
        cable.plugIn();
        (spare ? other : terminal).plugInto(&cable.device());
        keeper.retryNow();
        ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() == 2; }));
        settle();
        EXPECT_EQ(m_reader->statusLine()->text(), spare ? "△ 別のＭＴＲが応答しました" : "○ 接続しました");
        EXPECT_EQ(m_reader->ConnectionStatus(), medsConnect);
        EXPECT_EQ(got.count(), 0);
    }
}

// A terminal whose answers from memory come back bare (production week and
// year 0, texts blank) replugged after a read, once with nothing read while
// it was away and once with a read: the station gets the reads made since
// it connected, each once, and none of the morning's reads the terminal
// still holds.
TEST_F(ctlEcard250ReaderTest, ARepluggedTerminalWithBareAnswersGivesOnlyItsNewReads)
{
    for (const int whileAway : {0, 1}) {
        SCOPED_TRACE(whileAway);
        SerialCable cable;
        ASSERT_NO_FATAL_FAILURE(readTerminalBehind(cable));
        QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
        QSignalSpy statuses(m_reader.get(), &ctlEcard250Reader::GotMtrStatusMessage);
        MtrSimulator terminal(cable.device());
        terminal.setHistoryBare(true);
        for (int n = 1; n <= 5; ++n) {
            MtrMessages::DataMessage morning;
            morning.package = quint32(n);
            morning.card = 710000 + n;
            morning.stamp = {26, 5, 3, 8, 10 * n, 0, 0};
            morning.slot(1, 0, 0).slot(2, 31, 300 + n);
            terminal.store(morning);
        }
        const auto settled = [&] {
            const qsizetype before = statuses.count();
            m_reader->RequestStatus();
            ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() > before; }));
            settle();
        };
        QList<int> punched;
        const auto punch = [&](int card) { punchRunner(terminal, punched, card); };
        m_reader->button()->click();
        ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() == 1; }));
        settled();
        punch(720001);
        ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 1; }));
        SerialLineKeeper& keeper = m_reader->ZovodIrivavuObject()->ReadingServiceObject()->lineKeeper();

        cable.pull();
        ASSERT_TRUE(ServerProcess::waitFor([&] { return keeper.isLost(); }));
        for (int i = 0; i < whileAway; ++i)
            punch(720002 + i);
        cable.plugIn();
        terminal.plugInto(&cable.device());
        keeper.retryNow();
        ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() >= punched.size(); }));
        settled();
        punch(720009);
        ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() >= punched.size(); }));
        settled();
        EXPECT_EQ(cardsGot(got), punched);
    }
}

// The cable out between the terminal and its adapter at a finish: the port
// stays open, the status line still says connected, and the terminal reads
// three runners meanwhile. Once the cable is pushed back, with no runner
// after them, the station gets each of them once and in the order they were
// read, within 15 seconds of the line clock; none of the morning's reads.
TEST_F(ctlEcard250ReaderTest, ReadsMadeWhileTheCableWasOutAtTheTerminalsEndReachTheStationOnce)
{
    SerialCable cable;
    ASSERT_NO_FATAL_FAILURE(readTerminalBehind(cable));
    LineClock clock;
    clock.setManual(true);
    m_reader->ZovodIrivavuObject()->ReadingServiceObject()->setLineClock(&clock);
    QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
    QSignalSpy statuses(m_reader.get(), &ctlEcard250Reader::GotMtrStatusMessage);
    MtrSimulator terminal(cable.device());
    terminal.setHistoryBare(true);
    terminal.storeRange(1, 5, {26, 5, 3, 8, 0, 0, 0});
    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
    QList<int> punched;
    const auto punch = [&](int card) { punchRunner(terminal, punched, card); };
    const auto cards = [&] { return cardsGot(got); };
    m_reader->button()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() == 1; }));
    settle();
    punch(720001);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 1; }));

    terminal.plugInto(nullptr);
    for (int card = 720002; card <= 720004; ++card)
        punch(card);
    clock.advance(8000);
    settle();
    EXPECT_EQ(m_reader->statusLine()->text(), "○ 接続しました");
    terminal.plugInto(&cable.device());
    for (int second = 0; second < 15 && cards() != punched; ++second) {
        const qsizetype asked = terminal.commands().size();
        clock.advance(1000);
        if (waitUntil([&] { return terminal.commands().size() > asked; }, 50))
            waitUntil([&] { return cards() == punched; }, 2000);
    }
    EXPECT_EQ(cards(), punched);
    clock.advance(60000);
    settle();
    EXPECT_EQ(cards(), punched);
}

TEST_F(ctlEcard250ReaderTest, APortThatCannotOpenShowsTheFailureAndFreesTheChoices)
{
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM5", m_config.path() + "/no-such-device").ok());
    m_reader->setComPort(5);
    QSignalSpy failed(m_reader.get(), &ctlEcard250Reader::ConnectFailed);
    m_reader->Connect();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(m_reader->statusLine()->text(), "× 接続できません");
    EXPECT_TRUE(m_reader->portList()->isEnabled());
    m_reader->hardwareOption(1)->click();
    EXPECT_EQ(m_reader->HardwareType(), mehtMtr);
}

} // namespace

// A runner read as the terminal comes back from reads made off the line is
// held until the catch-up tells what the terminal owes. The station closes
// before that: the control goes, and the held read still reaches the station,
// after the reads the terminal gave before it.
TEST_F(ctlEcard250ReaderTest, AReadHeldWhenTheStationClosesReachesTheStation)
{
    SerialCable cable;
    ASSERT_NO_FATAL_FAILURE(readTerminalBehind(cable));
    LineClock clock;
    clock.setManual(true);
    m_reader->ZovodIrivavuObject()->ReadingServiceObject()->setLineClock(&clock);
    QObject station;
    QList<int> got;
    QObject::connect(m_reader.get(), &ctlEcard250Reader::GotCardData, &station,
                     [&got](const EmitCardDataPtr& card) { got << card->CardNumber(); });
    QSignalSpy statuses(m_reader.get(), &ctlEcard250Reader::GotMtrStatusMessage);
    MtrSimulator terminal(cable.device());
    terminal.storeRange(1, 5, {26, 5, 3, 8, 0, 0, 0});
    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
    QList<int> punched;
    m_reader->button()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() == 1; }));
    settle();
    punchRunner(terminal, punched, 780001);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.size() == 1; }));

    terminal.plugInto(nullptr);
    punchRunner(terminal, punched, 780002);
    terminal.plugInto(&cable.device());
    terminal.setAutoAnswer(false);
    punchRunner(terminal, punched, 780003);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return terminal.waitingRequests() == 1; }));
    settle();
    ASSERT_EQ(got, QList<int>{780001}) << "the last read held";

    m_reader.reset();
    EXPECT_EQ(got, (QList<int>{780001, 780003}));
}

// The operator presses 切断 and, a while later, 接続 again, while runners
// keep finishing at the terminal: the runners read while the station was
// disconnected are finishers all the same, and reach the station once each,
// in the order they were read, between the runners before and after.
TEST_F(ctlEcard250ReaderTest, RunnersReadWhileTheStationWasDisconnectedReachItOnceItConnectsAgain)
{
    SerialCable cable;
    ASSERT_NO_FATAL_FAILURE(readTerminalBehind(cable));
    m_reader->setConnectString("接続");
    m_reader->setDisconnectString("切断");
    QSignalSpy got(m_reader.get(), &ctlEcard250Reader::GotCardData);
    QSignalSpy statuses(m_reader.get(), &ctlEcard250Reader::GotMtrStatusMessage);
    MtrSimulator terminal(cable.device());
    terminal.storeRange(1, 5, {26, 5, 3, 8, 0, 0, 0});
    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
    QList<int> punched;
    ASSERT_EQ(m_reader->button()->text(), "接続");
    m_reader->button()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return statuses.count() == 1; }));
    settle();
    punchRunner(terminal, punched, 750001);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 1; }));

    ASSERT_EQ(m_reader->button()->text(), "切断");
    m_reader->button()->click();
    ASSERT_EQ(m_reader->ConnectionStatus(), medsDisconnect);
    // Nobody listens on the line meanwhile.
    terminal.plugInto(nullptr);
    for (int card = 750002; card <= 750004; ++card)
        punchRunner(terminal, punched, card);
    terminal.plugInto(&cable.device());
    m_reader->button()->click();
    ASSERT_EQ(m_reader->ConnectionStatus(), medsConnect);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 4; }));
    punchRunner(terminal, punched, 750005);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return got.count() == 5; }));
    settle();
    EXPECT_EQ(cardsGot(got), punched);
}
