/*
 * Tests the serial side in two layers: the link, which sends one command at a time and hands its
 * reply to a callback, and the polling reader above it, which greets the device, polls it and
 * acknowledges new lines. Link tests write the device's bytes by hand, while reader tests let a
 * simulator answer. Poll and reply timers are fired manually, so time-outs happen exactly where a
 * test wants them. Much of the file concerns a lost line: how it is noticed, reported and retried,
 * and how polling starts again.
 */
#include "ctlRTR2Comm_p.h"
#include "ctlRod2Azo.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/Rtr2Simulator.h>
#include <tests/support/SerialCable.h>
#include <platform/serial/SerialLineKeeper.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <tests/support/QtPrinters.h>

namespace {

// Runs the event loop until done() holds; it wakes for events only (the
// pseudo-terminal's bytes), so nothing waits for a period to pass.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop at the deadline when nothing else happens; a coarse
    // timer could wake it a little early and leave it waiting for good.
    QTimer guard;
    guard.setTimerType(Qt::PreciseTimer);
    guard.start(timeoutMs);
    while (!done()) {
        // Checked only after done() has failed, so a condition that comes true on the very last
        // wake-up still counts as success.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets queued work and bytes in flight settle, for checks that something
// did not happen.
void settle()
{
    // Each round handles what is pending and lasts about 5 ms at most, so the whole takes no more
    // than roughly a tenth of a second and does not block on an idle loop.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

constexpr int ComNumber = 3;

// A package line with the package number at character 20.
QByteArray packageLine(int startNo, int packageNumber)
{
    // For example, packageLine(1, 4) gives "A00000001200:11.5304 0": nineteen characters, the
    // number 4 and two more, 22 in all. The package number must be a single digit to keep that
    // length.
    return "A00" + QByteArray::number(startNo).rightJustified(6, '0') + "200:11.530" + QByteArray::number(packageNumber) + " 0";
}

// The link alone on a pseudo-terminal the test writes to by hand.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM%1").arg(ComNumber), pty.slavePath()).ok());
        // No exchange times out on its own; a test that wants a time-out fires this timer.
        link.replyTimer().setManual(true);
        link.setComPort(ComNumber);
        QObject::connect(&link, &ctlRTR2Comm::ErrorRaised, [this](const QString& m) { events << "Error:" + m; });
        QObject::connect(&link, &ctlRTR2Comm::Connected, [this] { events << "Connected"; });
        QObject::connect(&link, &ctlRTR2Comm::DisConnected, [this] { events << "DisConnected"; });
    }

    // Sends a command; the reply lands in the returned slot.
    std::shared_ptr<std::optional<QString>> send(const QString& command)
    {
        // An empty slot means the exchange is still open, while a slot holding an empty string
        // means it ended without a reply. Sharing ownership with the callback keeps the slot valid
        // however late the reply comes.
        auto reply = std::make_shared<std::optional<QString>>();
        link.SendCommand(command, [reply](const QString& r) { *reply = r; });
        return reply;
    }
    bool receivedByDevice(const QByteArray& bytes)
    {
        // Compares everything received since the start, not just the latest bytes, so a later call
        // has to repeat the earlier commands.
        return waitUntil([&] { return pty.received() == bytes; });
    }

    ConfigDirScope config;
    PseudoTerminal pty;
    ctlRTR2Comm link;
    QStringList events;
};

TEST_F(LinkTest, OpensThePortAt1200N81)
{
    link.Connect();
    // The port is open as soon as Connect returns; the link itself does not wait for the device to
    // answer.
    ASSERT_TRUE(link.IsConnected());
    EXPECT_EQ(events, QStringList{"Connected"});
    EXPECT_EQ(link.statusText(), QStringLiteral("○ 接続しました"));
    EXPECT_EQ(link.buttonText(), QStringLiteral("切断"));
    EXPECT_FALSE(link.portListEnabled());
    const PseudoTerminal::LineSettings line = pty.lineSettings();
    EXPECT_EQ(line.baudRate, 1200);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.stopBits, 1);

    link.Connect();
    EXPECT_EQ(events, QStringList{"Connected"}) << "connecting again does nothing";
    link.DisConnect();
    link.DisConnect();
    EXPECT_EQ(events, (QStringList{"Connected", "DisConnected"})) << "a second disconnect raises nothing";
    EXPECT_EQ(link.buttonText(), QStringLiteral("接続"));
    EXPECT_EQ(link.statusText(), QStringLiteral("× 接続していません"));
}

TEST_F(LinkTest, APortThatCannotOpenStaysDisconnected)
{
    // The path lies in the test's own configuration directory and nothing creates it, so opening
    // fails. The failure shows in the status text alone: no event is raised, and the port list
    // stays usable for another choice.
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM4", config.path() + "/no-such-device").ok());
    link.setComPort(4);
    link.Connect();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(link.statusText(), QStringLiteral("× 接続できません"));
    EXPECT_TRUE(link.portListEnabled());
}

TEST_F(LinkTest, TheOwnerCanCancelTheButton)
{
    // The owner answers through the reference, so the handler has to run before the click handler
    // goes on to open the port.
    QObject::connect(&link, &ctlRTR2Comm::ConnectButtonClicked, [](bool& cancel) { cancel = true; });
    link.findChild<QPushButton*>()->click();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LinkTest, PlusAwaitsNoReplyAndItsAnswerStartsTheNextExchange)
{
    link.Connect();
    auto plus = send("+");
    // The slot is filled inside send(), before any event loop runs, because "+" does not wait for
    // the device.
    ASSERT_TRUE(plus->has_value()) << "completes at once";
    EXPECT_EQ(**plus, QString());
    ASSERT_TRUE(receivedByDevice("+\r"));

    // The reader answers the "+" after all; that answer is what the next
    // exchange reads first.
    pty.write("+\r");
    auto poll = send("?");
    ASSERT_TRUE(waitUntil([&] { return poll->has_value(); }));
    // The late "+" is taken as the reply to the poll, so whoever polls must be prepared for an
    // answer that is no package.
    EXPECT_EQ(**poll, QStringLiteral("+"));
}

TEST_F(LinkTest, ExchangesTakeTurnsAndEndAtTheTimeOut)
{
    link.Connect();
    auto first = send("?");
    auto second = send("!-9999");
    ASSERT_TRUE(receivedByDevice("?\r"));
    // Gives a second command sent too early the chance to arrive, so that the next check can
    // notice it.
    settle();
    EXPECT_EQ(pty.received(), "?\r") << "the second command waits for the first reply";
    EXPECT_TRUE(link.isBusy());

    // The time-out completes the first exchange with an empty reply and frees the line, upon which
    // the queued greeting goes out without further help.
    link.replyTimer().fire();
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(**first, QString());
    EXPECT_EQ(events.last(), "Error:Timeout Error");
    ASSERT_TRUE(receivedByDevice("?\r!-9999\r"));

    pty.write("-\r");
    ASSERT_TRUE(waitUntil([&] { return second->has_value(); }));
    EXPECT_EQ(**second, QStringLiteral("-"));
    EXPECT_FALSE(link.isBusy());
}

TEST_F(LinkTest, ALineWithAWrongCheckIsDroppedAndTheWaitGoesOn)
{
    link.Connect();
    auto poll = send("?");
    // The last character before the carriage return is the check character, and "H" does not match
    // this line. The error is reported, but the reply timer is not fired, so the exchange stays
    // open for the correct line that follows.
    pty.write("A00000001200:11.530100H\r");
    ASSERT_TRUE(waitUntil([&] { return events.contains("Error:Checksum Error"); }));
    EXPECT_FALSE(poll->has_value());
    pty.write(Rtr2Simulator::wireLine("A00000001200:11.530100"));
    ASSERT_TRUE(waitUntil([&] { return poll->has_value(); }));
    EXPECT_EQ(**poll, QStringLiteral("A00000001200:11.530100"));
}

TEST_F(LinkTest, DisconnectingEndsTheWaitingExchange)
{
    link.Connect();
    auto poll = send("?");
    ASSERT_TRUE(receivedByDevice("?\r"));
    link.DisConnect();
    // The callback still runs, with an empty reply, so a caller waiting for its answer is not left
    // hanging.
    ASSERT_TRUE(poll->has_value());
    EXPECT_EQ(**poll, QString());
    EXPECT_EQ(events, (QStringList{"Connected", "DisConnected"})) << "no time-out is reported";
    EXPECT_FALSE(link.isBusy());
}

// The polling reader against a simulated reader.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM%1").arg(ComNumber), pty.slavePath()).ok());
        reader.pollTimer().setManual(true);
        reader.link().replyTimer().setManual(true);
        reader.setComPort(ComNumber);
        QObject::connect(&reader, &ctlRod2Azo::Connected, [this] { events << "Connected"; });
        QObject::connect(&reader, &ctlRod2Azo::DisConnected, [this] { events << "DisConnected"; });
        QObject::connect(&reader, &ctlRod2Azo::ErrorRaised, [this](const QString& m) { events << "Error:" + m; });
        // The serial number is the reader's own running count and is separate from the one-digit
        // package number inside the line.
        QObject::connect(&reader, &ctlRod2Azo::GetNewPackage, [this](const QString& line, int serial) {
            events << QStringLiteral("Package %1:%2").arg(serial).arg(line);
        });
    }

    bool connectReader()
    {
        // Clearing first makes the wait see this connection's "Connected" and not one from an
        // earlier connection in the same test.
        events.clear();
        reader.Connect();
        return waitUntil([&] { return events.contains("Connected"); }) && reader.pollTimer().isActive();
    }
    // One tick of the poll timer, run until its exchange and any
    // acknowledgement are done.
    void poll()
    {
        const int polls = simulator.count("?");
        // A failed ASSERT leaves only this helper, not the calling test, and it requires the
        // function to return void.
        reader.pollTimer().fire();
        ASSERT_TRUE(waitUntil([&] { return simulator.count("?") == polls + 1; }));
        // An acknowledgement awaits no reply, so the link may be idle while "+" is still being
        // written; the check on unwritten bytes covers that.
        ASSERT_TRUE(waitUntil([&] { return !reader.link().isBusy() && reader.link().bytesToWrite() == 0; }));
        settle();
    }

    ConfigDirScope config;
    PseudoTerminal pty;
    Rtr2Simulator simulator{pty};
    ctlRod2Azo reader;
    QStringList events;
};

TEST_F(ReaderTest, AGreetingUnansweredTwiceDisconnects)
{
    // The greeting is tried twice, so two silences are the smallest number that makes it fail.
    simulator.silentGreetings(2);
    reader.Connect();
    EXPECT_TRUE(reader.IsConnected()) << "the port is open while greeting";
    EXPECT_EQ(reader.state(), ctlRod2Azo::State::Greeting);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(waitUntil([&] { return simulator.count("!-9999") == attempt; }));
        reader.link().replyTimer().fire();
    }
    EXPECT_EQ(events, (QStringList{"Error:Timeout Error", "Error:Timeout Error", "DisConnected"}));
    EXPECT_FALSE(reader.IsConnected());
    EXPECT_FALSE(reader.pollTimer().isActive());
    EXPECT_EQ(reader.state(), ctlRod2Azo::State::Disconnected);
    // Every attempt sends "+" ahead of "!-9999", so the second attempt repeats the pair and not
    // just the unanswered command.
    EXPECT_EQ(simulator.commands(), (QStringList{"+", "!-9999", "+", "!-9999"}));
}

TEST_F(ReaderTest, ASecondGreetingMaySucceed)
{
    simulator.silentGreetings(1);
    reader.Connect();
    ASSERT_TRUE(waitUntil([&] { return simulator.count("!-9999") == 1; }));
    reader.link().replyTimer().fire();
    ASSERT_TRUE(waitUntil([&] { return events.contains("Connected"); }));
    // "Connected" is raised only after a greeting is answered; the open port alone does not bring
    // it.
    EXPECT_EQ(events, (QStringList{"Error:Timeout Error", "Connected"}));
    EXPECT_TRUE(reader.pollTimer().isActive());
    EXPECT_EQ(reader.state(), ctlRod2Azo::State::Polling);
}

// Package numbers run 0 to 9 and round; a gap is reported and the line is
// delivered all the same. Each connection starts the check afresh.
TEST_F(ReaderTest, PackageNumbersFollowEachOther)
{
    struct Row {
        const char* name;
        std::vector<int> numbers;
        QStringList events;
    };
    // After 3 the number 4 is due, so 5 raises the error just before its line is delivered.
    // Delivered lines are counted from 1 again in the second row, because a new connection
    // restarts that count too.
    const Row rows[] = {
        {"round through zero", {8, 9, 0, 1},
         {"Package 1:" + packageLine(1, 8), "Package 2:" + packageLine(2, 9), "Package 3:" + packageLine(3, 0),
          "Package 4:" + packageLine(4, 1)}},
        {"a gap", {3, 5},
         {"Package 1:" + packageLine(1, 3), "Error:Package Number Error", "Package 2:" + packageLine(2, 5)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(connectReader());
        events.clear();
        int startNo = 0;
        for (int number : row.numbers)
            simulator.addLine(packageLine(++startNo, number));
        for (size_t i = 0; i < row.numbers.size(); ++i)
            poll();
        EXPECT_EQ(events, row.events);
        // Covers the line after the gap as well: it is acknowledged like the others, so the device
        // does not send it again.
        EXPECT_TRUE(waitUntil([&] { return simulator.pendingLines() == 0; })) << "every line acknowledged";
        reader.DisConnect();
    }
}

TEST_F(ReaderTest, ALineEqualToTheLastIsNeitherAcknowledgedNorDelivered)
{
    ASSERT_TRUE(connectReader());
    // The reader sends a line again until it hears "+"; the greeting's "+"
    // counts as one, so a third copy is what it sends after reconnecting.
    for (int copy = 0; copy < 3; ++copy)
        simulator.addLine(packageLine(1, 1));
    // The first copy is new, so it is delivered and its "+" takes it off the device, leaving two.
    // The second poll reads an equal line and sends nothing.
    poll();
    const int acknowledgements = simulator.count("+");
    poll();
    EXPECT_EQ(simulator.count("+"), acknowledgements);
    EXPECT_EQ(events, (QStringList{"Connected", "Package 1:" + packageLine(1, 1)}));

    // Also the first reply after a new greeting.
    reader.DisConnect();
    // The "+" of this greeting removes one of the two remaining copies. The poll that follows
    // reads the last copy, still equal to the line before the disconnect, and leaves it pending,
    // hence the count of 1 at the end.
    ASSERT_TRUE(connectReader());
    const int afterGreeting = simulator.count("+");
    poll();
    EXPECT_EQ(simulator.count("+"), afterGreeting);
    EXPECT_EQ(events, QStringList{"Connected"});
    EXPECT_EQ(simulator.pendingLines(), 1);
}

TEST_F(ReaderTest, AShortAnswerIsNoPackage)
{
    ASSERT_TRUE(connectReader());
    simulator.addLine(packageLine(1, 4));
    // The next poll is answered with a lone "+" in place of the line. It must be neither delivered
    // nor acknowledged, since a "+" sent now would take the waiting line off the device unread.
    simulator.strayPlusOnNextPoll();
    const int acknowledgements = simulator.count("+");
    poll();
    EXPECT_EQ(simulator.count("+"), acknowledgements) << "nothing to acknowledge";
    EXPECT_EQ(events, QStringList{"Connected"});

    poll();
    poll(); // the reader has no more: "-"
    EXPECT_EQ(events, (QStringList{"Connected", "Package 1:" + packageLine(1, 4)}));
    EXPECT_EQ(simulator.pendingLines(), 0);
}

TEST_F(ReaderTest, ACheckErrorIsRecoveredAtTheNextPoll)
{
    ASSERT_TRUE(connectReader());
    simulator.addLine(packageLine(1, 2));
    simulator.wrongCheckOnNextLine();
    // Fires the timer directly because poll() waits for the exchange to finish, and this one stays
    // open after the check error.
    reader.pollTimer().fire();
    ASSERT_TRUE(waitUntil([&] { return events.contains("Error:Checksum Error"); }));
    reader.pollTimer().fire();
    settle();
    EXPECT_EQ(simulator.count("?"), 1) << "a tick while an exchange waits is skipped";
    reader.link().replyTimer().fire();
    // The damaged line was never acknowledged, so the device still holds it and sends it again
    // here.
    poll();
    EXPECT_EQ(events, (QStringList{"Connected", "Error:Checksum Error", "Error:Timeout Error",
                                   "Package 1:" + packageLine(1, 2)}));
}

// The reader's cable pulled while polling: the line shows as lost within
// the event that reported it, polling stops (no exchange, no "Timeout
// Error" per tick), and once the reader is back a retry opens the port,
// greets the reader and polls again.
TEST_F(ReaderTest, APulledCableStopsPollingAndTheReaderIsGreetedAgainOnceBack)
{
    SerialCable cable;
    // The same port number now leads to the cable instead of the pseudo-terminal. The reader keeps
    // its port setting, so the path is looked up when it connects.
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM%1").arg(ComNumber), cable.path()).ok());
    auto onCable = std::make_unique<Rtr2Simulator>(cable.device());
    ASSERT_TRUE(connectReader());

    // The simulator sits on the cable's device end and is taken away before the cable is pulled.
    onCable.reset();
    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return reader.state() == ctlRod2Azo::State::Lost; }));
    EXPECT_EQ(reader.link().statusText(), QStringLiteral("× 回線断 再接続待ち"));
    EXPECT_TRUE(reader.IsConnected()) << "the operator still ends it with the button";
    EXPECT_FALSE(reader.pollTimer().isActive());
    EXPECT_TRUE(reader.link().lineKeeper().isRetrying());
    EXPECT_EQ(events, (QStringList{"Connected", "Error:通信が切れました。再接続を待っています"}));
    // Neither a poll tick nor a failed retry may add an event while the cable is away; the event
    // count below stays at 2.
    reader.pollTimer().fire();
    reader.link().lineKeeper().retryNow();
    settle();
    EXPECT_EQ(reader.state(), ctlRod2Azo::State::Lost) << "the reader is still away";
    EXPECT_EQ(events.size(), 2);

    cable.plugIn();
    onCable = std::make_unique<Rtr2Simulator>(cable.device());
    reader.link().lineKeeper().retryNow();
    ASSERT_TRUE(waitUntil([&] { return reader.state() == ctlRod2Azo::State::Polling; }));
    EXPECT_EQ(reader.link().statusText(), QStringLiteral("○ 接続しました"));
    // The new simulator has seen one greeting and nothing else: polling resumes without a "?"
    // until the timer is fired.
    EXPECT_EQ(onCable->commands(), (QStringList{"+", "!-9999"}));
    onCable->addLine(packageLine(1, 2));
    // The poll() helper cannot be used here, because it counts commands on the fixture's
    // simulator, which is not on this cable.
    reader.pollTimer().fire();
    ASSERT_TRUE(waitUntil([&] { return onCable->pendingLines() == 0; }));
    EXPECT_EQ(events.last(), "Package 1:" + packageLine(1, 2));
}

// A reader that stops answering behind an adapter that stays: a run of
// unanswered polls makes the line lost instead of a "Timeout Error" at every
// tick for ever; a retry finds it answering again.
TEST_F(ReaderTest, ARunOfUnansweredPollsMakesTheLineLost)
{
    ASSERT_TRUE(connectReader());
    simulator.silentPolls(ctlRTR2Comm::LostAfterTimeouts);
    for (int i = 1; i <= ctlRTR2Comm::LostAfterTimeouts; ++i) {
        SCOPED_TRACE(i);
        // Checked at the start of each round, so the line must not be given up before the last
        // permitted time-out.
        ASSERT_EQ(reader.state(), ctlRod2Azo::State::Polling);
        reader.pollTimer().fire();
        ASSERT_TRUE(waitUntil([&] { return simulator.count("?") == i; }));
        reader.link().replyTimer().fire();
    }
    EXPECT_EQ(reader.state(), ctlRod2Azo::State::Lost);
    // Each unanswered poll is still reported singly; the loss comes as one further error after the
    // last of them.
    EXPECT_EQ(events.count("Error:Timeout Error"), ctlRTR2Comm::LostAfterTimeouts);
    EXPECT_EQ(events.last(), "Error:通信が切れました。再接続を待っています");
    EXPECT_FALSE(reader.pollTimer().isActive());

    reader.link().lineKeeper().retryNow();
    ASSERT_TRUE(waitUntil([&] { return reader.state() == ctlRod2Azo::State::Polling; }));
    simulator.addLine(packageLine(1, 2));
    poll();
    EXPECT_EQ(events.last(), "Package 1:" + packageLine(1, 2));
}

// A reader that stays silent after a lost line, behind an adapter that
// stays: every retry opens the port and greets the reader in vain. The
// status keeps saying the line is lost, never connected in between, and
// the loss is reported once; the reader answering again shows connected.
TEST_F(ReaderTest, ASilentReaderIsShownConnectedOnlyOnceItAnswers)
{
    const QString lost = QStringLiteral("× 回線断 再接続待ち");
    ASSERT_TRUE(connectReader());
    simulator.silentPolls(ctlRTR2Comm::LostAfterTimeouts);
    for (int i = 1; i <= ctlRTR2Comm::LostAfterTimeouts; ++i) {
        reader.pollTimer().fire();
        ASSERT_TRUE(waitUntil([&] { return simulator.count("?") == i; }));
        reader.link().replyTimer().fire();
    }
    ASSERT_EQ(reader.state(), ctlRod2Azo::State::Lost);
    // Marks where the loss was reported, so that later events can be told from the time-outs that
    // led to it.
    const qsizetype eventsAtLoss = events.size();

    for (int retry = 1; retry <= 3; ++retry) {
        SCOPED_TRACE(retry);
        simulator.silentGreetings(2);
        const int greetings = simulator.count("!-9999");
        reader.link().lineKeeper().retryNow();
        // The port opens within retryNow(), so the state changes at once, while the status text
        // must not yet claim a connection.
        EXPECT_EQ(reader.state(), ctlRod2Azo::State::Greeting);
        EXPECT_EQ(reader.link().statusText(), lost);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            ASSERT_TRUE(waitUntil([&] { return simulator.count("!-9999") == greetings + attempt; }));
            EXPECT_EQ(reader.link().statusText(), lost);
            // The second of these time-outs ends the retry; the state falls back to Lost and the
            // line keeper goes on retrying.
            reader.link().replyTimer().fire();
        }
        EXPECT_EQ(reader.state(), ctlRod2Azo::State::Lost);
        EXPECT_EQ(reader.link().statusText(), lost);
        EXPECT_TRUE(reader.link().lineKeeper().isRetrying());
    }
    // The greetings' time-outs are the loss going on: the host hears none.
    EXPECT_EQ(events.mid(eventsAtLoss), QStringList());

    int restored = 0;
    // The end of a loss has its own signal, so the host can tell it from a first connection.
    QObject::connect(&reader, &ctlRod2Azo::LineRestored, [&restored] { ++restored; });
    reader.link().lineKeeper().retryNow();
    ASSERT_TRUE(waitUntil([&] { return reader.state() == ctlRod2Azo::State::Polling; }));
    EXPECT_EQ(reader.link().statusText(), QStringLiteral("○ 接続しました"));
    // The host heard the reader connect once; now it hears the loss end.
    EXPECT_EQ(events.count("Connected"), 1);
    EXPECT_EQ(restored, 1);
}

TEST_F(ReaderTest, TheIntervalListSetsThePollPeriod)
{
    QStringList changes;
    QObject::connect(&reader, &ctlRod2Azo::IntervalChanged, [&](int v) { changes << QStringLiteral("Interval %1").arg(v); });
    QObject::connect(&reader, &ctlRod2Azo::propertyChanged, [&](const QString& name) { changes << name; });
    EXPECT_EQ(reader.pollTimer().interval(), 500);

    reader.setInterval(1);
    EXPECT_EQ(reader.intervalText(), QStringLiteral("1000ms"));
    EXPECT_EQ(reader.pollTimer().interval(), 1000);
    // The list has no entry 5, so the choice and the period stay as they were, yet the property is
    // still reported.
    reader.setInterval(5);
    EXPECT_EQ(reader.Interval(), 1);
    reader.setInterval(-1);
    EXPECT_EQ(reader.Interval(), 0) << "no choice falls back to the first";
    EXPECT_EQ(reader.pollTimer().interval(), 500);
    // setInterval(1) gives "Interval 1" and "Interval", the refused 5 gives "Interval" alone, and
    // -1 falls back to 0 and gives "Interval 0" and "Interval".
    EXPECT_EQ(changes, (QStringList{"Interval 1", "Interval", "Interval", "Interval 0", "Interval"}));

    // Stored values are shown without acting: the period stays until the
    // choice changes again.
    changes.clear();
    reader.ReadProperties({QColor(1, 2, 3), ComNumber, 2});
    EXPECT_EQ(reader.intervalText(), QStringLiteral("2000ms"));
    // The list already shows 2000ms while the timer still runs at 500, because loading does not go
    // through the change handler.
    EXPECT_EQ(reader.pollTimer().interval(), 500);
    EXPECT_FALSE(changes.contains("Interval 2"));
    EXPECT_FALSE(changes.contains("BackColor"));
    const ctlRod2Azo::StoredProperties stored = reader.WriteProperties();
    EXPECT_EQ(stored.BackColor, QColor(1, 2, 3));
    EXPECT_EQ(stored.Interval, 2);
    EXPECT_EQ(stored.ComPort, ComNumber);
}

TEST_F(ReaderTest, TheHostsCancelGoesBackToTheLink)
{
    bool cancelNext = true;
    // The flag is captured by reference, so clearing it below lets the second click through
    // without a new connection.
    QObject::connect(&reader, &ctlRod2Azo::ConnectButtonClicked, [&](bool& cancel) { cancel = cancelNext; });
    auto* button = reader.link().findChild<QPushButton*>();
    button->click();
    EXPECT_FALSE(reader.IsConnected());
    cancelNext = false;
    button->click();
    EXPECT_TRUE(reader.IsConnected());
    ASSERT_TRUE(waitUntil([&] { return events.contains("Connected"); }));
}

TEST_F(ReaderTest, APortChoiceReachesTheHost)
{
    QList<int> ports;
    QStringList reports;
    QObject::connect(&reader, &ctlRod2Azo::ComPortChanged, [&](int v) { ports << v; });
    QObject::connect(&reader, &ctlRod2Azo::propertyChanged, [&](const QString& name) { reports << name; });
    reader.setComPort(7);
    EXPECT_EQ(reader.ComPort(), 7);
    reader.setComPort(0);
    EXPECT_EQ(reader.ComPort(), 0);
    reader.setComPort(16);
    EXPECT_EQ(reader.ComPort(), 0) << "no such port in the list";
    // The refused port 16 raises neither signal, unlike a refused interval, which still reports
    // its property.
    EXPECT_EQ(ports, (QList<int>{7, 0}));
    EXPECT_EQ(reports, (QStringList{"ComPort", "ComPort"}));
}

} // namespace
