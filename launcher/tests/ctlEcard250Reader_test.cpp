/*
 * Drives the reader panel the way its host and the operator do, against a simulated unit on a
 * pseudo-terminal, and checks that status text, button, port list and raised events agree. The
 * fixture writes each signal into events as text and keeps the read tags in tags, so comparing the
 * full list also catches an extra or misplaced event. Bytes reach the panel through the event
 * loop, which is why tests that lay a card wait with waitUntil and then call settle() for anything
 * late. Time comes from the fixture's now, so read times can be compared exactly.
 */
#include <launcher/ctlEcard250Reader.h>

#include <common/ui/basCommonGeneral.h>
#include <controls/PropertyBag.h>
#include <data/ecard/clsEcardTagData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Lays.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>
#include <platform/serial/SerialLineKeeper.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const TimeValue HeaderSeen = TimeValue::fromDays(46341.4375);

// The panel with COM3 on a pseudo-terminal that a simulated unit feeds and
// COM4 on a device that does not exist. Every event the panel raises is
// written down in order.
class ctlEcard250ReaderPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both ports are mapped before the panel is built, because its port list names the device
        // behind a number, as the first test checks for COM3.
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty.slavePath()).ok());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM4", config.path() + "/no-such-device").ok());
        // The clock is a lambda over the fixture, so assigning to now later moves the panel's time
        // without rebuilding it.
        panel = std::make_unique<ctlEcard250Reader>(nullptr, [this] { return now; });
        QObject::connect(panel.get(), &ctlEcard250Reader::ComPortChanged,
                         [this](qint32 n) { events << QStringLiteral("ComPortChanged %1").arg(n); });
        QObject::connect(panel.get(), &ctlEcard250Reader::Connected, [this] { events << "Connected"; });
        QObject::connect(panel.get(), &ctlEcard250Reader::Disconnected, [this] { events << "Disconnected"; });
        QObject::connect(panel.get(), &ctlEcard250Reader::Reading,
                         [this](qint32 card) { events << QStringLiteral("Reading %1").arg(card); });
        QObject::connect(panel.get(), &ctlEcard250Reader::ReadTag, [this](const clsEcardTagData& tag) {
            // The event text holds just the card number; the tag itself is kept as well, for tests
            // that look at its punches and read time.
            events << QStringLiteral("ReadTag %1").arg(tag.EcardNo);
            tags.push_back(tag);
        });
        panel->show();
    }

    QComboBox* list() const { return panel->findChild<QComboBox*>("cboComPort"); }
    QPushButton* button() const { return panel->findChild<QPushButton*>("cmdMode"); }
    QLabel* info() const { return panel->findChild<QLabel*>("lblInfo"); }
    QColor infoColor() const { return info()->palette().color(QPalette::WindowText); }

    // Members are destroyed in reverse order, so the panel goes before the terminal and the
    // configuration folder it works with. The unit is built from pty, which therefore has to stand
    // above it.
    ConfigDirScope config;
    PseudoTerminal pty;
    Emit250Unit unit{pty};
    TimeValue now = HeaderSeen;
    std::unique_ptr<ctlEcard250Reader> panel;
    QStringList events;
    std::vector<clsEcardTagData> tags;
};

TEST_F(ctlEcard250ReaderPanel, StartsNotConnectedOnTheFirstPortAtItsFixedSize)
{
    EXPECT_FALSE(panel->isConnected());
    EXPECT_EQ(panel->statusText(), QStringLiteral("× 接続していません"));
    EXPECT_EQ(infoColor(), QColor(Qt::red));
    EXPECT_EQ(button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(panel->ComPort(), 1);
    // Fifteen numbers, each with the device it opens where it opens one.
    ASSERT_EQ(list()->count(), 15);
    // List entries count from 0 and port numbers from 1, so COM3 is entry 2.
    EXPECT_EQ(list()->itemText(2), QStringLiteral("COM3 (%1)").arg(pty.slavePath()));
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(list()->itemText(i).startsWith(QStringLiteral("COM%1").arg(i + 1))) << i;
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));

    // The size is given in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, which
    // makes 3780 by 435 twips 252 by 29 pixels.
    const QSize fixed(basCommonGeneral::TwipsToPixels(3780), basCommonGeneral::TwipsToPixels(435));
    EXPECT_EQ(panel->size(), fixed);
    panel->resize(fixed * 2);
    EXPECT_EQ(panel->size(), fixed) << "any other size is put back";
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ctlEcard250ReaderPanel, PortNumberFromThePropertyAndFromTheOperator)
{
    // Loading from a bag also ties the panel to it: the setter below makes this same bag raise
    // propertyChanged although it is not passed in again.
    PropertyBag bag;
    panel->ReadProperties(bag);
    QStringList changed;
    QObject::connect(&bag, &PropertyBag::propertyChanged, [&changed](const QString& name) { changed << name; });

    panel->setComPort(3);
    EXPECT_EQ(list()->currentIndex(), 2);
    EXPECT_EQ(panel->ComPort(), 3);
    // The list ends at 15, so 16 is the first number above the range and 0 the first below it.
    // Each is dropped and the port stays 3; the single "ComPort" expected after the loop shows
    // that a dropped value marks nothing for saving either.
    for (const int ignored : {16, 0, -1}) {
        panel->setComPort(ignored);
        EXPECT_EQ(panel->ComPort(), 3) << ignored;
    }
    EXPECT_TRUE(events.isEmpty()) << "writing the property raises nothing";
    EXPECT_EQ(changed, QStringList{"ComPort"}) << "but marks it for saving";

    // The operator steps from the third entry to the fourth.
    list()->setFocus();
    // The key goes through the list itself, entry 2 to entry 3, and so raises ComPortChanged.
    // setComPort moved the same list above without an event; a host relies on that difference to
    // tell the operator's choice from its own.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(panel->ComPort(), 4);
    EXPECT_EQ(events, QStringList{"ComPortChanged 4"});
}

TEST_F(ctlEcard250ReaderPanel, StoredPropertiesGoThroughTheBag)
{
    PropertyBag defaults;
    panel->WriteProperties(defaults);
    EXPECT_TRUE(defaults.names().isEmpty()) << "\"ComPort\" 1 and \"BackColor\" &HE0E0E0 are the defaults";

    PropertyBag stored;
    stored.WriteProperty(QStringLiteral("ComPort"), 7, 1);
    // The colour value holds red in its lowest byte and blue in its highest, the reverse of
    // QColor's argument order. 0x00FF80 is thus blue 00, green FF, red 80, expected below as
    // QColor(0x80, 0xFF, 0x00).
    stored.WriteProperty(QStringLiteral("BackColor"), 0x00FF80, 0xE0E0E0);
    panel->ReadProperties(stored);
    EXPECT_EQ(panel->ComPort(), 7);
    EXPECT_EQ(panel->BackColor(), 0x00FF80);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x00));
    EXPECT_TRUE(events.isEmpty()) << "loading raises no ComPortChanged";

    QStringList changed;
    QObject::connect(&stored, &PropertyBag::propertyChanged, [&changed](const QString& name) { changed << name; });
    panel->setBackColor(0x0000FF);
    EXPECT_EQ(changed, QStringList{"BackColor"});
    // A second, empty bag shows what is written when values differ from their defaults: the port
    // as loaded, the colour as set since.
    PropertyBag saved;
    panel->WriteProperties(saved);
    EXPECT_EQ(saved.ReadProperty(QStringLiteral("ComPort"), 1).toInt(), 7);
    EXPECT_EQ(saved.ReadProperty(QStringLiteral("BackColor"), 0xE0E0E0).toInt(), 0x0000FF);
}

TEST_F(ctlEcard250ReaderPanel, ConnectAndDisconnect)
{
    panel->Disconnect();
    EXPECT_TRUE(events.isEmpty()) << "Disconnect while not connected only resets the panel";
    EXPECT_EQ(panel->statusText(), QStringLiteral("× 接続していません"));

    panel->setComPort(3);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(panel->isConnected());
    EXPECT_EQ(panel->statusText(), QStringLiteral("○ 接続しました"));
    EXPECT_EQ(infoColor(), QColor(Qt::blue));
    EXPECT_EQ(button()->text(), QStringLiteral("切断"));
    EXPECT_FALSE(list()->isEnabled());
    // The settings are asked of the terminal rather than of the panel, so they show what Connect
    // applied to the device: 9600 baud, no parity, 8 data bits, 2 stop bits.
    const PseudoTerminal::LineSettings line = pty.lineSettings();
    EXPECT_EQ(line.baudRate, 9600);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.stopBits, 2);

    panel->Connect();
    EXPECT_EQ(events, QStringList{"Connected"}) << "Connect while connected does nothing";

    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_FALSE(panel->isConnected());
    EXPECT_EQ(events, (QStringList{"Connected", "Disconnected"}));
    EXPECT_EQ(panel->statusText(), QStringLiteral("× 接続していません"));
    EXPECT_EQ(button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(list()->isEnabled());
}

// The unit's cable pulled while connected: the panel shows the line lost
// and tells its host, closes the port, and once the unit is back a retry
// opens it again and the next card is read; the button still ends it all.
TEST_F(ctlEcard250ReaderPanel, APulledCableIsShownLostAndTheUnitIsReadAgainOnceItIsBack)
{
    SerialCable cable;
    // COM5 gets its device after the panel was built, so this works only as long as the panel
    // looks the device up later than its construction.
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM5", cable.path()).ok());
    panel->setComPort(5);
    panel->Connect();
    ASSERT_TRUE(panel->isConnected());

    cable.pull();
    // The loss is noticed while the event loop runs, hence the wait. The button keeps saying 切断
    // because the connection is still wanted and pressing it must stop the retries.
    ASSERT_TRUE(waitUntil([&] { return panel->lineKeeper().isLost(); }));
    EXPECT_EQ(panel->statusText(), QStringLiteral("× 回線断 再接続待ち"));
    EXPECT_EQ(infoColor(), QColor(Qt::red));
    EXPECT_EQ(events, (QStringList{"Connected", "Disconnected"}));
    EXPECT_TRUE(panel->lineKeeper().isRetrying());
    EXPECT_EQ(button()->text(), QStringLiteral("切断"));
    // retryNow makes the attempt at once instead of leaving it to the keeper's own timing. A
    // failed attempt must raise nothing: the event list further down still has a single
    // Disconnected before the second Connected.
    panel->lineKeeper().retryNow();
    EXPECT_TRUE(panel->lineKeeper().isLost()) << "the unit is still away";

    cable.plugIn();
    // The new unit is built on the device the cable has after plugIn, so the order of these two
    // lines matters.
    Emit250Unit onCable(cable.device());
    panel->lineKeeper().retryNow();
    EXPECT_FALSE(panel->lineKeeper().isLost());
    EXPECT_EQ(panel->statusText(), QStringLiteral("○ 接続しました"));
    onCable.lay(Emit250FrameBuilder().card(4321).week(7).year(11).slot(1, 0, 0).slot(2, 31, 125));
    ASSERT_TRUE(waitUntil([&] { return !tags.empty(); }));
    EXPECT_EQ(tags.front().EcardNo, 4321);
    EXPECT_EQ(events, (QStringList{"Connected", "Disconnected", "Connected", "Reading 4321", "ReadTag 4321"}));

    // Pulled again, then the operator gives up: no more retries.
    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return panel->lineKeeper().isLost(); }));
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_FALSE(panel->isConnected());
    EXPECT_FALSE(panel->lineKeeper().isRetrying());
    EXPECT_EQ(panel->statusText(), QStringLiteral("× 接続していません"));
    // One Disconnected for each of the two pulls. Giving up while the line is already lost adds no
    // third, as the host was told at the pull.
    EXPECT_EQ(events.count("Disconnected"), 2);
}

TEST_F(ctlEcard250ReaderPanel, APortThatCannotBeOpenedThenALaterAttempt)
{
    panel->setComPort(4);
    panel->Connect();
    EXPECT_FALSE(panel->isConnected());
    EXPECT_EQ(panel->statusText(), QStringLiteral("× 接続できません"));
    EXPECT_EQ(infoColor(), QColor(Qt::red));
    EXPECT_EQ(button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(list()->isEnabled());

    // The unit's port is busy with another program.
    panel->setComPort(3);
    {
        // QSerialPort opens a port for exclusive use, so the panel's attempt fails while other is
        // open. The end of the block closes it, and the button press below then succeeds.
        QSerialPort other(pty.slavePath());
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        panel->Connect();
        EXPECT_EQ(panel->statusText(), QStringLiteral("× 接続できません"));
    }
    EXPECT_TRUE(events.isEmpty()) << "a failed Connect raises nothing";

    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_TRUE(panel->isConnected());
    EXPECT_EQ(panel->statusText(), QStringLiteral("○ 接続しました"));
    EXPECT_EQ(events, QStringList{"Connected"});
}

// A card as the unit sends it, in chunks of any size, raises Reading at its
// first header and ReadTag once at the end of the second copy, stamped with
// the header's time.
TEST_F(ctlEcard250ReaderPanel, CardsArriveInChunksOfAnySize)
{
    panel->setComPort(3);
    panel->Connect();
    ASSERT_TRUE(panel->isConnected());

    int number = 100000;
    // The number goes up with each pass, 100001 to 100005, so a tag from an earlier pass cannot be
    // taken for the current card.
    for (const int split : {0, 1, 7, 64, 216}) {
        SCOPED_TRACE(split);
        events.clear();
        tags.clear();
        ++number;
        Emit250FrameBuilder card;
        card.card(number).week(7).year(11).slot(1, 0, 0).slot(2, 31, 120).slot(3, 32, 240).slot(4, 250, 300);
        // The clock is set before the card is laid because the stamp is taken when the header
        // arrives. With a split of 64 the tag must carry HeaderSeen plus 64 seconds.
        now = HeaderSeen + TimeValue::fromSeconds(split);
        unit.lay(card, Emit250Unit::Read{2, QByteArray("\x01\x02\x03", 3), false, split});
        ASSERT_TRUE(waitUntil([this] { return !tags.empty(); }));
        // The wait ends at the first tag; settling gives a wrongly repeated ReadTag time to arrive
        // and show up in the list.
        settle();
        EXPECT_EQ(events, (QStringList{QStringLiteral("Reading %1").arg(number), QStringLiteral("ReadTag %1").arg(number)}));
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].ControlNum(2), 31);
        EXPECT_EQ(tags[0].ControlNum(3), 32);
        EXPECT_EQ(tags[0].ReadTime, HeaderSeen + TimeValue::fromSeconds(split));
    }

    // A first copy with a bad sum leaves only the second as the previous
    // frame: nothing is taken.
    events.clear();
    Emit250FrameBuilder other;
    other.card(4242).slot(1, 0, 0).slot(2, 40, 60);
    unit.lay(other, Emit250Unit::Read{2, {}, true, 5});
    // No tag is expected here, so the wait is for the Reading event, and settle() then leaves room
    // for a ReadTag that must not come.
    ASSERT_TRUE(waitUntil([this] { return !events.isEmpty(); }));
    settle();
    EXPECT_EQ(events, QStringList{"Reading 4242"});
}

// Each card laid gives one Reading and one ReadTag with its own number and
// nothing else, two copies being enough: the lays seen missed or misnamed,
// then random cards with stray bytes between some of them.
TEST_F(ctlEcard250ReaderPanel, EveryCardLaidIsTakenOnceAndNoOther)
{
    panel->setComPort(3);
    panel->Connect();
    ASSERT_TRUE(panel->isConnected());
    events.clear();

    std::vector<int> laid;
    // One lay at a time, each once it was taken (or given up on), so the
    // line never holds more than the unit would send.
    auto sent = [&](int number, const QByteArray& wire) {
        laid.push_back(number);
        pty.write(wire);
        waitUntil([&] { return !tags.empty() && tags.back().EcardNo == number; }, 2000);
    };
    sent(335103, Emit250Lays::seenMissed().wire().repeated(2));
    Emit250Lays lays(43);
    for (const Emit250Lays::Lay& lay : lays.seenAfterACutOrAStrayByte())
        sent(lay.card, lay.wire());
    for (int i = 0; i < 120; ++i) {
        // The flag is true on odd passes, so 60 of the 120 random lays ask for it and the two
        // kinds alternate.
        const Emit250Lays::Lay lay = lays.next(i % 2 == 1);
        sent(lay.card, lay.wire());
    }
    settle();
    std::vector<int> readings;
    std::vector<int> taken;
    // "ReadTag" does not start with "Reading", so the test on the prefix parts the two. Another
    // event, say "Disconnected", would land in taken with number 0 and upset the comparison.
    for (const QString& event : std::as_const(events))
        (event.startsWith(u"Reading") ? readings : taken).push_back(event.section(u' ', 1).toInt());
    EXPECT_TRUE(Emit250Lays::sameCards(taken, laid)) << "ReadTag";
    EXPECT_TRUE(Emit250Lays::sameCards(readings, laid)) << "Reading";
    ASSERT_FALSE(tags.empty());
    // tags is not cleared in this test, so its first entry belongs to the first card sent, 335103.
    EXPECT_EQ(tags[0].ControlNum(11), 55);
}

} // namespace
