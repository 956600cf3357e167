#include "EcardWindowWorld.h"

#include <data/ecard/EcardText.h>
#include <function/timing/Ecard250Registration.h>
#include <function/timing/EcardSubstitutionRead.h>
#include <function/timing/clsEcardControl.h>
#include <function/timing/frmEcard250.h>
#include <platform/clock/ProgramClock.h>
#include <tests/support/Emit250Lays.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>
#include <platform/serial/SerialLineKeeper.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QDateTime ReadAt(QDate(2026, 11, 15), QTime(10, 30, 0));
const QString Head = QStringLiteral("ChangeData:2;");

// A card of the world's course 1 (31 32 33): the controls at 5, 10 and 15
// minutes, the reading unit at 32 minutes, read at 10:30:00.
Emit250FrameBuilder course1Card(int number, bool skip32 = false)
{
    Emit250FrameBuilder card;
    card.card(number).week(7).year(11).slot(1, 0, 0).slot(2, 31, 300);
    int slot = 3;
    if (!skip32)
        card.slot(slot++, 32, 600);
    card.slot(slot, 33, 900);
    card.slot(slot + 1, 250, 1920);
    return card;
}

QString regnly(int number, bool skip32 = false)
{
    return QStringLiteral("26/11/15 10:30:00, Card No. (%1), (2011,Week 7), 0, 00:00:00, 31, 00:05:00, ").arg(number)
        + (skip32 ? QString() : QStringLiteral("32, 00:10:00, ")) + QStringLiteral("33, 00:15:00, 250, 00:32:00");
}

// The built-in reader of the window world on a pseudo-terminal named as COM7,
// an Emit 250 unit on its other end, and the clock at 10:30:00.
class Ecard250ReaderWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([] { return ReadAt; });
        ASSERT_TRUE(device.isOpen());
        fresh();
    }
    void TearDown() override
    {
        world.reset();
        ProgramClock::setSystemTimeSource({});
    }
    // A new program on the same unit.
    void fresh()
    {
        world.reset();
        world = std::make_unique<EcardWindowWorld>();
        world->config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM7"), device.slavePath());
        world->config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QStringLiteral("7"));
        world->facade.references().beep = [this] { ++beeps; };
    }

    frmEcard250* open(bool preRun = false)
    {
        if (preRun)
            world->facade.ShowBuildinEcard250PreRunReader();
        else
            world->facade.ShowBuildinEcard250Reader();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto windows = world->mainForm.findChildren<frmEcard250*>();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }
    // Lays the card on the unit and waits until the reader took it.
    bool take(frmEcard250* window, const Emit250FrameBuilder& card)
    {
        const int before = taken;
        if (watched != window) {
            QObject::connect(window, &frmEcard250::cardTaken, &context, [this] { ++taken; });
            watched = window;
        }
        unit.lay(card);
        return waitUntil([&] { return taken > before; });
    }

    PseudoTerminal device;
    std::unique_ptr<EcardWindowWorld> world;
    Emit250Unit unit{device};
    QObject context;
    QPointer<frmEcard250> watched;
    int beeps = 0;
    int taken = 0;
};

TEST_F(Ecard250ReaderWindow, OpensThePortAs9600EightNoParityTwoStops)
{
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ｅカードリーダー（２５０ユニット）"));
    EXPECT_TRUE(window->ReadMode());
    EXPECT_EQ(window->statusText(), QStringLiteral("２５０ユニットと通信中 [ポート番号 : 7]"));
    const PseudoTerminal::LineSettings line = device.lineSettings();
    EXPECT_EQ(line.baudRate, 9600);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.stopBits, 2);

    ASSERT_TRUE(take(window, course1Card(501)));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(window->listLines().size(), 1);
    EXPECT_TRUE(window->listLines().constFirst().startsWith(QStringLiteral("<501> M21A")));
}

// The unit's adapter not plugged in yet when the window starts reading (the
// Emit 250 tool started first): the window says it cannot reach the unit and
// tries the port once every retry period, as after a pulled cable; once the
// adapter is there it reads by itself.
TEST_F(Ecard250ReaderWindow, AUnitPluggedInAfterTheStartIsReadOnceItIsThere)
{
    SerialCable cable;
    cable.pull();
    world->config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM7"), cable.path());
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ReadMode());
    EXPECT_EQ(window->statusText(), QStringLiteral("【エラー】 ２５０ユニットと通信できません"));
    EXPECT_TRUE(window->lineKeeper().isRetrying());
    EXPECT_GE(window->lineKeeper().retryInterval(), 1000);
    window->lineKeeper().retryNow();
    EXPECT_FALSE(window->ReadMode()) << "the adapter is still away";
    EXPECT_TRUE(window->lineKeeper().isRetrying());

    cable.plugIn();
    Emit250Unit onCable(cable.device());
    window->lineKeeper().retryNow();
    EXPECT_TRUE(window->ReadMode());
    EXPECT_FALSE(window->lineKeeper().isRetrying());
    EXPECT_EQ(window->statusText(), QStringLiteral("２５０ユニットと通信中 [ポート番号 : 7]"));
    EXPECT_EQ(cable.device().lineSettings().stopBits, 2);
    QObject::connect(window, &frmEcard250::cardTaken, &context, [this] { ++taken; });
    onCable.lay(course1Card(501));
    ASSERT_TRUE(waitUntil([&] { return taken == 1; }));
    settle();
    EXPECT_EQ(taken, 1);

    // Stopping ends the wait as well.
    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return window->lineKeeper().isLost(); }));
    window->close();
    EXPECT_FALSE(window->lineKeeper().isRetrying());
}

TEST_F(Ecard250ReaderWindow, APortThatCannotOpenShowsTheError)
{
    world->config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QStringLiteral("8"));
    world->config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM8"), QStringLiteral("/dev/nonexistent-port"));
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ReadMode());
    EXPECT_EQ(window->statusText(), QStringLiteral("【エラー】 ２５０ユニットと通信できません"));

    // "ポート設定" asks with the list of the numbers that open something.
    Prompter prompter;
    prompter.expect({Prompter::typed(QStringLiteral("7"))});
    window->findChild<QPushButton*>(QStringLiteral("cmdComPort"))->click();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked[0].startsWith(
        QStringLiteral("input:Ｅカードリーダー（２５０ユニット）|COMポート番号を入力してください\n")));
    EXPECT_TRUE(prompter.asked[0].contains(QStringLiteral("COM7 (") + device.slavePath() + u')'));
    EXPECT_TRUE(prompter.asked[0].endsWith(QStringLiteral("|1")));
    EXPECT_TRUE(window->ReadMode());
    EXPECT_EQ(world->config.Value(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT")), QStringLiteral("7"));
}

// Each row: the journal the event carries, the card laid on the unit, and
// the messages the reader sends for it.
// A card of course 2 (41 42, punching finish 100) for runner 4 (W21A, start
// 10:03:00): its clock started at 9:58:00.
Emit250FrameBuilder course2Card(int number)
{
    return Emit250FrameBuilder().card(number).week(7).year(11).slot(1, 0, 0).slot(2, 41, 480).slot(3, 42, 720)
        .slot(4, 100, 1200).slot(5, 250, 1920);
}

QString course2Regnly(int number, const QString& readAt = QStringLiteral("10:30:00"))
{
    return QStringLiteral("26/11/15 %1, Card No. (%2), (2011,Week 7), 0, 00:00:00, 41, 00:08:00, 42, 00:12:00, "
                          "100, 00:20:00, 250, 00:32:00")
        .arg(readAt)
        .arg(number);
}

// Each row: the journal the event carries, the card laid on the unit, and
// the messages the reader sends for it.
TEST_F(Ecard250ReaderWindow, RegistrationMessages)
{
    const QString m21a = Head + QStringLiteral("クラス情報,M21A,,3,,,,,,ＥＭＩＴ;");
    const QString w21a = Head + QStringLiteral("クラス情報,W21A,,2,,,,,,ＥＭＩＴ;");
    // Course 1 has no punching finish: the finish data carry no times.
    const QString runner1 = Head + QStringLiteral("ラップ,1,00:03:00,00:05:00,00:05:00,00:00:00;Ｅカードログ,1,REGNLY,")
        + regnly(501) + QStringLiteral(";自動計時データ,1,,00:00:00,00:00:00;");
    const QString runner4 = Head + QStringLiteral("ラップ,4,00:03:00,00:04:00,00:08:00;Ｅカードログ,4,REGNLY,")
        + course2Regnly(504) + QStringLiteral(";自動計時データ,4,,00:15:00,10:18:00;");
    struct Row {
        const char* name;
        QStringList journal;
        bool preRun;
        Emit250FrameBuilder card;
        QStringList sent;
    };
    const QList<Row> rows = {
        {"a runner's read", {}, false, course2Card(504), {w21a, runner4}},
        {"already registered (read time aside): the class message alone",
         {QStringLiteral("Ｅカードログ,4,REGNLY,") + course2Regnly(504, QStringLiteral("10:31:07")),
          QStringLiteral("自動計時データ,4,,0:15:00,10:18:00")},
         false,
         course2Card(504),
         {w21a}},
        {"another result is registered again",
         {QStringLiteral("Ｅカードログ,4,REGNLY,") + course2Regnly(504), QStringLiteral("自動計時データ,4,,0:16:00,10:18:00")},
         false,
         course2Card(504),
         {w21a, runner4}},
        {"an Emit class already: the class message goes out empty, first",
         {QStringLiteral("クラス情報,M21A,,3,,,,,,ＥＭＩＴ")},
         false,
         course1Card(501),
         {Head, runner1}},
        {"a missing control: its leg is -2",
         {},
         false,
         course1Card(501, true),
         {m21a, Head + QStringLiteral("ラップ,1,00:03:00,-2,00:10:00,00:00:00;Ｅカードログ,1,REGNLY,") + regnly(501, true)
              + QStringLiteral(";自動計時データ,1,P1,00:00:00,00:00:00;")}},
        {"a spare card without user: the spare read alone",
         {},
         false,
         course1Card(900001),
         {Head, Head + QStringLiteral("Ｅカード予備データ,") + regnly(900001) + u';'}},
        {"a spare card with user: judged as the user's card, for the user",
         {},
         false,
         course1Card(900003),
         {m21a, Head + QStringLiteral("ラップ,5,0,00:05:00,00:05:00,00:00:00;Ｅカードログ,5,REGNLY,") + regnly(505)
              + QStringLiteral(";自動計時データ,5,,00:00:00,00:00:00;Ｅカード予備データ,") + regnly(900003) + u';'}},
        {"pre-run: the read alone", {}, true, course1Card(501),
         {Head + QStringLiteral("Ｅカード試走データ,") + regnly(501) + u';'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        world->world.journal(row.journal);
        frmEcard250* window = open(row.preRun);
        ASSERT_TRUE(window);
        world->takeSent();
        ASSERT_TRUE(take(window, row.card));
        EXPECT_EQ(world->takeSent(), QStringList(row.sent).replaceInStrings(QStringLiteral("ChangeData"),
                                                                          QStringLiteral("-1>ChangeData")));
    }
}

// Without automatic registration the reads wait: "入力" sends them in one
// message, "破棄" drops those listed when it was pressed; a read taken while
// its question is open stays.
TEST_F(Ecard250ReaderWindow, ManualModeKeepsReadsForInputOrDiscard)
{
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    auto* chkAuto = window->findChild<QCheckBox*>(QStringLiteral("chkAuto"));
    auto* cmdOK = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    auto* cmdCancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    EXPECT_FALSE(cmdOK->isEnabled());
    chkAuto->click();
    EXPECT_TRUE(cmdOK->isEnabled() && cmdCancel->isEnabled());
    world->takeSent();

    ASSERT_TRUE(take(window, course2Card(504)));
    ASSERT_TRUE(take(window, course1Card(501)));
    EXPECT_TRUE(world->takeSent().isEmpty());
    EXPECT_EQ(window->pendingCount(), 2);
    cmdOK->click();
    const QStringList sent = world->takeSent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], QStringLiteral("-1>ChangeData:2;クラス情報,M21A,,3,,,,,,ＥＭＩＴ;クラス情報,W21A,,2,,,,,,ＥＭＩＴ;"));
    EXPECT_EQ(sent[1].count(QStringLiteral("Ｅカードログ")), 2) << "both reads in one registration";
    EXPECT_TRUE(window->listLines().isEmpty());

    ASSERT_TRUE(take(window, course2Card(504)));
    Prompter prompter;
    prompter.expect({Prompter::Answer{std::nullopt, QMessageBox::Ok, [&] { take(window, course1Card(501)); }}});
    cmdCancel->click();
    EXPECT_EQ(prompter.asked, QStringList{QStringLiteral("question:Ｅカードリーダー（２５０ユニット）|破棄しますか？|other")});
    EXPECT_EQ(window->pendingCount(), 1) << "the read taken during the question stays";
    EXPECT_EQ(window->listLines().size(), 1);
    EXPECT_TRUE(window->listLines().constFirst().startsWith(QStringLiteral("<501>")));
    cmdOK->click();
    EXPECT_EQ(world->takeSent().size(), 2);
}

// A reconnection closes and reopens the port and drops the pending reads; a
// drop of the line closes the window, which says so.
TEST_F(Ecard250ReaderWindow, ReconnectionReopensAndDisconnectionUnloads)
{
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    window->findChild<QCheckBox*>(QStringLiteral("chkAuto"))->click();
    ASSERT_TRUE(take(window, course2Card(504)));
    ASSERT_EQ(window->pendingCount(), 1);

    world->world.line.RaiseNetworkConnect();
    EXPECT_TRUE(window->ReadMode());
    EXPECT_EQ(window->pendingCount(), 0);
    ASSERT_TRUE(take(window, course1Card(501))) << "the port reads again";

    world->world.raised.clear();
    world->world.drop();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(world->mainForm.findChildren<frmEcard250*>().isEmpty());
    EXPECT_TRUE(world->world.raised.contains(QStringLiteral("EMIT_250=UNLOAD")));

    // Shown again, the same card is not taken twice: the stream's state
    // lives with the facade.
    world->world.fake->connected = true;
    world->world.line.RaiseNetworkConnect();
    window = open();
    ASSERT_TRUE(window);
    unit.lay(course1Card(501));
    settle();
    EXPECT_TRUE(window->listLines().isEmpty());
}

// The port prompt a reconnection needs comes after the event, not in it.
TEST_F(Ecard250ReaderWindow, ReconnectionAsksForAMissingPortAfterTheEvent)
{
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    Prompter prompter;
    prompter.expect({Prompter::typed(QStringLiteral("7"))});
    window->findChild<QPushButton*>(QStringLiteral("cmdComPort"))->click();
    world->config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QString());
    prompter.expect({Prompter::cancelled()});
    // Cancelled: port 0 is stored and reading stops.
    window->findChild<QPushButton*>(QStringLiteral("cmdComPort"))->click();
    EXPECT_FALSE(window->ReadMode());
    EXPECT_EQ(world->config.Value(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT")), QStringLiteral("0"));

    prompter.expect({Prompter::typed(QStringLiteral("7"))});
    world->world.line.RaiseNetworkConnect();
    EXPECT_EQ(prompter.left(), 1) << "not asked inside the event";
    EXPECT_TRUE(waitUntil([&] { return window->ReadMode(); }));
    EXPECT_EQ(prompter.left(), 0);
}

// Which number a physical card is taken for.
TEST_F(Ecard250ReaderWindow, SubstitutionScores)
{
    struct Row {
        const char* name;
        QStringList table; // physical,logical
        int card;
        int chosen;
    };
    // Runner 4 (W21A, start 10:03:00) reads card 504 on time: its clock
    // started at 10:03:00.
    const QList<Row> rows = {
        {"no table entry: nothing scored", {}, 504, 504},
        {"a tie (98 each, no runner): the later candidate", {QStringLiteral("777,778")}, 777, 778},
        {"the substitute scores 198: the physical number stays", {QStringLiteral("504,501")}, 504, 504},
        {"no runner (98) loses to a clean run on time (0)", {QStringLiteral("777,504")}, 777, 504},
        {"the physical number itself in the table is scored once", {QStringLiteral("504,504")}, 504, 504},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        QStringList records;
        for (const QString& entry : row.table)
            records << QStringLiteral("Ｅカード読替,") + entry;
        world->world.journal(records);
        basStandardFunction& r = world->facade.references();
        const QString text =
            course2Regnly(row.card).replace(QStringLiteral("250, 00:32:00"), QStringLiteral("250, 00:27:00"));
        const QString chosen = Ecard250Registration::ChooseSubstitute(text, *r.mainData, *r.ecardControl,
                                                                      *r.ecardSubstitution);
        EXPECT_EQ(EcardText::regnlyCardNumber(chosen).value_or(-1), row.chosen);
    }
}

// The unit's line as it comes: noise, a copy with a bad sum, writes in
// small chunks, and a unit that counts its reads, so the same card read
// again is a new frame.
TEST_F(Ecard250ReaderWindow, TakesReadsAsTheUnitSendsThem)
{
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    Emit250Unit::Read rough;
    rough.copies = 3;
    rough.noise = QByteArray("\x20\x20\x00\x20", 4);
    rough.badFirstSum = true;
    rough.splitEvery = 7;
    const int before = taken;
    QObject::connect(window, &frmEcard250::cardTaken, &context, [this] { ++taken; });
    watched = window;
    unit.lay(course2Card(504), rough);
    ASSERT_TRUE(waitUntil([&] { return taken == before + 1; }));
    unit.lay(course2Card(504));
    settle();
    EXPECT_EQ(taken, before + 1) << "unchanged contents are not taken again";
    unit.countReads(true);
    unit.lay(course2Card(504));
    ASSERT_TRUE(waitUntil([&] { return taken == before + 2; }));
    EXPECT_EQ(beeps, 2);
}

// Each card laid is taken once with its own number, two copies being
// enough, and no other number: the lays seen missed or misnamed, then
// random cards with stray bytes between some of them.
TEST_F(Ecard250ReaderWindow, EveryCardLaidIsTakenOnceAndNoOther)
{
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    std::vector<int> taken;
    QObject::connect(window, &frmEcard250::cardTaken, &context, [&taken](qint32 card) { taken.push_back(card); });
    std::vector<int> laid;
    // One lay at a time, each once it was taken (or given up on), so the
    // line never holds more than the unit would send.
    auto sent = [&](int number, const QByteArray& wire) {
        laid.push_back(number);
        device.write(wire);
        waitUntil([&] { return !taken.empty() && taken.back() == number; }, 2000);
    };
    sent(335103, Emit250Lays::seenMissed().wire().repeated(2));
    Emit250Lays lays(47);
    for (const Emit250Lays::Lay& lay : lays.seenAfterACutOrAStrayByte())
        sent(lay.card, lay.wire());
    for (int i = 0; i < 60; ++i) {
        const Emit250Lays::Lay lay = lays.next(i % 2 == 1);
        sent(lay.card, lay.wire());
    }
    settle();
    EXPECT_TRUE(Emit250Lays::sameCards(taken, laid));
}

// The unit's cable pulled while the window reads: the line shows as lost
// at once, the port is closed (nothing left to wake the program), the read
// not yet registered stays, and a retry period after the unit is back the
// window reads again by itself.
TEST_F(Ecard250ReaderWindow, APulledCableShowsAsLostAndTheUnitIsReadAgainOnceItIsBack)
{
    SerialCable cable;
    world->config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM7"), cable.path());
    frmEcard250* window = open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->statusText(), QStringLiteral("２５０ユニットと通信中 [ポート番号 : 7]"));
    window->findChild<QCheckBox*>(QStringLiteral("chkAuto"))->click();
    {
        Emit250Unit onCable(cable.device());
        QObject::connect(window, &frmEcard250::cardTaken, &context, [this] { ++taken; });
        onCable.lay(course2Card(504));
        ASSERT_TRUE(waitUntil([&] { return taken == 1; }));
    }
    ASSERT_EQ(window->pendingCount(), 1);

    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return window->lineKeeper().isLost(); }));
    EXPECT_EQ(window->statusText(),
              QStringLiteral("【エラー】 ２５０ユニットとの通信が切れました。再接続を待っています [ポート番号 : 7]"));
    EXPECT_TRUE(window->ReadMode());
    EXPECT_EQ(window->pendingCount(), 1);
    EXPECT_TRUE(window->lineKeeper().isRetrying());
    EXPECT_GE(window->lineKeeper().retryInterval(), 1000);
    // A retry while the unit is still away changes nothing.
    window->lineKeeper().retryNow();
    EXPECT_TRUE(window->lineKeeper().isLost());
    EXPECT_TRUE(window->lineKeeper().isRetrying());

    cable.plugIn();
    Emit250Unit onCable(cable.device());
    window->lineKeeper().retryNow();
    EXPECT_FALSE(window->lineKeeper().isLost());
    EXPECT_FALSE(window->lineKeeper().isRetrying());
    EXPECT_EQ(window->statusText(), QStringLiteral("２５０ユニットと通信中 [ポート番号 : 7]"));
    EXPECT_EQ(cable.device().lineSettings().stopBits, 2);
    onCable.lay(course1Card(501));
    ASSERT_TRUE(waitUntil([&] { return taken == 2; }));
    EXPECT_EQ(window->pendingCount(), 2);
}

} // namespace
