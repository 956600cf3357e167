#include <onlinerelay/Ondrel/ctlEcardOnline.h>

#include <controls/PropertyBag.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Lays.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>
#include <tests/support/WindowFit.h>
#include <onlinerelay/Ondrel/frmOndrelServer.h>
#include <platform/serial/SerialLineKeeper.h>
#include <system/network/LineClock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The control with COM3 (and COM20) on a pseudo-terminal that a simulated
// unit feeds, and COM4 on a device that does not exist. Every event is
// written down in order.
class ctlEcardOnlineUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty.slavePath()).ok());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM20", pty.slavePath()).ok());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM4", config.path() + "/no-such-device").ok());
        control = std::make_unique<ctlEcardOnline>(folder.path());
        QObject::connect(control.get(), &ctlEcardOnline::ComPortChanged,
                         [this](qint32 n) { events << QStringLiteral("ComPortChanged %1").arg(n); });
        QObject::connect(control.get(), &ctlEcardOnline::Connected, [this] { events << "Connected"; });
        QObject::connect(control.get(), &ctlEcardOnline::DisConnected, [this] { events << "DisConnected"; });
        QObject::connect(control.get(), &ctlEcardOnline::Reading,
                         [this](qint32 card) { events << QStringLiteral("Reading %1").arg(card); });
        control->show();
    }

    void connectOn(int port)
    {
        control->setComPort(port);
        control->Connect();
        ASSERT_TRUE(control->isConnected()) << control->statusText().toStdString();
        events.clear();
    }
    // The unit on a line whose silences the test makes.
    void connectOnLineClock(int port)
    {
        lineClock.setManual(true);
        control->setLineClock(&lineClock);
        connectOn(port);
    }
    // The bytes are read, then nothing comes while the next card is brought.
    void lifted()
    {
        ASSERT_TRUE(waitUntil([&] { return pty.unread() == 0; }));
        settle();
        lineClock.advance(2 * ctlEcardOnline::SilenceMs);
    }
    // The unit sends bytes while the reading loop is held up: they wait on
    // the line, unread.
    void sentWhileHeldUp(const QByteArray& wire)
    {
        const int before = pty.unread();
        pty.write(wire);
        for (int spin = 0; spin < 10000000 && pty.unread() < before + wire.size(); ++spin)
            QThread::yieldCurrentThread();
        ASSERT_EQ(pty.unread(), before + wire.size());
    }
    // Decoded bytes as the unit puts them on the line.
    void sendDecoded(const QByteArray& decoded, bool byteByByte = false)
    {
        const QByteArray wire = Emit250FrameBuilder::lineCoded(decoded);
        if (!byteByByte) {
            pty.write(wire);
            return;
        }
        for (const char c : wire) {
            pty.write(QByteArray(1, c));
            settle();
        }
    }
    QStringList readings(int count)
    {
        waitUntil([&] { return events.size() >= count; }, 3000);
        settle();
        return events;
    }
    QByteArray debugLog() const
    {
        QFile file(folder.path() + "/Debug.log");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    ConfigDirScope config;
    QTemporaryDir folder;
    LineClock lineClock;
    PseudoTerminal pty;
    Emit250Unit unit{pty};
    std::unique_ptr<ctlEcardOnline> control;
    QStringList events;
};

// A header: 0xFF 0xFF, the card (3 bytes), and four bytes, the last making
// bytes 3 to 10 sum to 0 modulo 256.
QByteArray header(int card, int check = 0)
{
    QByteArray h("\xFF\xFF", 2);
    h.append(char(card & 0xFF)).append(char((card >> 8) & 0xFF)).append(char((card >> 16) & 0xFF));
    h.append(QByteArray(4, '\0'));
    const int sum = (card & 0xFF) + ((card >> 8) & 0xFF) + ((card >> 16) & 0xFF);
    h.append(char((256 - sum % 256 + check) % 256));
    return h;
}

TEST_F(ctlEcardOnlineUnit, StartsDisconnectedOnComOneAtItsFixedSize)
{
    const QComboBox* list = control->findChild<QComboBox*>("cboComPort");
    ASSERT_EQ(list->count(), 20);
    EXPECT_TRUE(list->itemText(0).startsWith("COM1"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("COM3 (%1)").arg(pty.slavePath()));
    EXPECT_EQ(control->ComPort(), 1);
    EXPECT_EQ(control->statusText(), QStringLiteral("× 接続していません"));
    EXPECT_EQ(control->findChild<QPushButton*>("cmdMode")->text(), QStringLiteral("接続"));
    EXPECT_EQ(control->findChild<QCheckBox*>("chkDebug")->text(), QStringLiteral("デバッグ"));

    control->setComPort(21);
    control->setComPort(0);
    EXPECT_EQ(control->ComPort(), 1);
    control->setComPort(3);
    EXPECT_EQ(control->ComPort(), 3);
    EXPECT_TRUE(events.isEmpty()) << "setting the port raises nothing";
    control->DisConnect();
    EXPECT_TRUE(events.isEmpty()) << "disconnecting a closed port raises nothing";
}

TEST_F(ctlEcardOnlineUnit, StoredPropertiesGoThroughTheBag)
{
    PropertyBag defaults;
    control->WriteProperties(defaults);
    EXPECT_TRUE(defaults.names().isEmpty()) << "\"ComPort\" 1 and \"BackColor\" &HE0E0E0 are the defaults";

    PropertyBag stored;
    stored.WriteProperty(QStringLiteral("ComPort"), 17, 1);
    stored.WriteProperty(QStringLiteral("BackColor"), 0x00FF80, 0xE0E0E0);
    control->ReadProperties(stored);
    EXPECT_EQ(control->ComPort(), 17);
    EXPECT_EQ(control->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x00));
    EXPECT_TRUE(events.isEmpty()) << "loading raises no ComPortChanged";

    QStringList changed;
    QObject::connect(&stored, &PropertyBag::propertyChanged, [&changed](const QString& name) { changed << name; });
    control->setComPort(2);
    EXPECT_EQ(changed, QStringList{"ComPort"});
}

TEST_F(ctlEcardOnlineUnit, ConnectsAtNineSixHundredEightNTwo)
{
    control->findChild<QComboBox*>("cboComPort")->setCurrentIndex(19);
    EXPECT_EQ(events, QStringList{"ComPortChanged 20"});
    events.clear();
    control->findChild<QPushButton*>("cmdMode")->click();
    ASSERT_TRUE(control->isConnected());
    EXPECT_EQ(control->device(), pty.slavePath());
    EXPECT_EQ(events, QStringList{"Connected"});
    EXPECT_EQ(control->statusText(), QStringLiteral("○ 接続しました"));
    EXPECT_FALSE(control->findChild<QComboBox*>("cboComPort")->isEnabled());
    const PseudoTerminal::LineSettings line = pty.lineSettings();
    EXPECT_EQ(line.baudRate, 9600);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.stopBits, 2);
    control->Connect();
    EXPECT_EQ(events, QStringList{"Connected"}) << "a second Connect does nothing";

    control->Output(QStringLiteral("ATZ"));
    ASSERT_TRUE(waitUntil([this] { return pty.received() == "ATZ\r\n"; }));

    control->findChild<QPushButton*>("cmdMode")->click();
    EXPECT_EQ(events, (QStringList{"Connected", "DisConnected"}));

    events.clear();
    control->setComPort(4);
    control->Connect();
    EXPECT_FALSE(control->isConnected());
    EXPECT_EQ(control->statusText(), QStringLiteral("× 接続できません"));
    EXPECT_TRUE(events.isEmpty());
}

// A reading unit of the relay server whose cable is pulled: the unit shows
// the line lost and the server hears DisConnected; once the unit is back a
// retry opens the line again and the next card goes by.
TEST_F(ctlEcardOnlineUnit, APulledCableIsShownLostAndReadAgainOnceTheUnitIsBack)
{
    SerialCable cable;
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM5", cable.path()).ok());
    connectOn(5);
    cable.pull();
    ASSERT_TRUE(waitUntil([&] { return control->lineKeeper().isLost(); }));
    EXPECT_EQ(events, QStringList{"DisConnected"});
    EXPECT_EQ(control->statusText(), QStringLiteral("× 回線断 再接続待ち"));
    EXPECT_TRUE(control->lineKeeper().isRetrying());

    cable.plugIn();
    Emit250Unit onCable(cable.device());
    control->lineKeeper().retryNow();
    EXPECT_EQ(control->statusText(), QStringLiteral("○ 接続しました"));
    onCable.lay(Emit250FrameBuilder().card(123456), 2);
    EXPECT_EQ(readings(3), (QStringList{"DisConnected", "Connected", "Reading 123456"}));
}

TEST_F(ctlEcardOnlineUnit, RaisesEachCardOnceWhileItLies)
{
    const Emit250FrameBuilder a = Emit250FrameBuilder().card(123456);
    const Emit250FrameBuilder b = Emit250FrameBuilder().card(654321);
    connectOn(3);
    unit.lay(a, 3);
    EXPECT_EQ(readings(1), QStringList{"Reading 123456"}) << "a repeated frame is one read";
    unit.lay(a, 2);
    unit.lay(b, 2);
    unit.lay(a, Emit250Unit::Read{2, {}, false, 7});
    EXPECT_EQ(readings(3), (QStringList{"Reading 123456", "Reading 654321", "Reading 123456"}));
}

// Only a header counts, and only one made of the bytes of a frame the unit
// sends: never bytes left over from the header before, nor a body that
// reads as a header.
TEST_F(ctlEcardOnlineUnit, HeadersAsTheUnitSendsThem)
{
    connectOn(3);
    sendDecoded(QByteArray(3, '\x11') + header(777, 1));
    EXPECT_EQ(readings(0), QStringList{}) << "a header whose bytes do not sum to 0 is none";

    sendDecoded(Emit250FrameBuilder().card(778).build(), true);
    EXPECT_EQ(readings(1), QStringList{"Reading 778"}) << "a frame split across reads";

    // Display bytes that read as the header of card 779.
    const QByteArray fakeHeader("\xFF\xFF\x0B\x03\x00\x00\x00\x00\x00\xF2", 10);
    events.clear();
    sendDecoded(Emit250FrameBuilder().card(900).display(fakeHeader).build().repeated(3));
    EXPECT_EQ(readings(1), QStringList{"Reading 900"});
}

// The cards laid are told, each once, and no other number: the lays seen
// going wrong, then random cards with stray bytes between some of them.
TEST_F(ctlEcardOnlineUnit, EveryCardLaidIsToldOnceAndNoOther)
{
    connectOn(3);
    std::vector<int> laid;
    // One lay at a time, each once its header was told (or given up on),
    // so the line never holds more than the unit would send.
    auto toldLast = [&](int number) {
        waitUntil([&] { return !events.isEmpty() && events.constLast() == QStringLiteral("Reading %1").arg(number); },
                  2000);
    };
    auto cardLaid = [&](const Emit250FrameBuilder& card, int number, int copies) {
        laid.push_back(number);
        unit.lay(card, copies);
        toldLast(number);
    };
    cardLaid(Emit250Lays::seenWithPhantoms(), 100072, 3);
    cardLaid(Emit250Lays::seenMissed(), 335103, 2);
    Emit250Lays lays(44);
    for (int i = 0; i < 120; ++i) {
        const Emit250Lays::Lay lay = lays.next(i % 2 == 1);
        laid.push_back(lay.card);
        pty.write(lay.wire());
        toldLast(lay.card);
    }
    settle();
    std::vector<int> told;
    for (const QString& event : std::as_const(events))
        told.push_back(event.section(u' ', 1).toInt());
    EXPECT_TRUE(Emit250Lays::sameCards(told, laid));
}

// A lone 0xFF before a copy of a card whose header check byte is 0xFF (a
// stray byte, a copy cut after its first byte, a cut in the FF 00 filler)
// makes ten bytes that pass as a header one byte early; a cut copy may hold
// another card's header in its text. Only the cards laid are told, and a
// brief touch that leaves nothing but a header still is.
TEST_F(ctlEcardOnlineUnit, ALoneByteOrACutCopyInventsNoNumber)
{
    connectOn(3);
    const QByteArray A = Emit250FrameBuilder().card(123456).wire();
    QStringList told;
    auto laid = [&](const QByteArray& wire, std::initializer_list<int> cards) {
        for (const int card : cards)
            told << QStringLiteral("Reading %1").arg(card);
        pty.write(wire);
        EXPECT_EQ(readings(int(told.size())).join(u',').toStdString(), told.join(u',').toStdString());
    };
    for (const int card : {200136, 380419, 540985}) {
        for (const int spare : {0, 5}) {
            SCOPED_TRACE(QStringLiteral("card %1, byte 6 %2").arg(card).arg(spare).toStdString());
            const QByteArray B = Emit250Lays::endsInFF(card, spare).wire();
            ASSERT_EQ(uchar(B[9]), 0xFF ^ 0xDF);
            for (const QByteArray& lone :
                 {QByteArray("\x20"), B.first(1), Emit250FrameBuilder::lineCoded(QByteArray("\xFF\x00\xFF", 3))})
                laid(A + A + lone + B + B, {123456, card});
        }
    }
    const QByteArray fakeHeader = Emit250FrameBuilder().card(122239).week(9).build().first(10);
    const QByteArray L = Emit250FrameBuilder().card(774437).display(fakeHeader + "TEXT").wire();
    for (int cut = 202; cut < 217; cut += 2)
        laid(A + A + L.first(cut) + L + L, {123456, 774437});
    // Touches: a header whose own bytes could begin another one, then
    // bytes of no frame; a header alone.
    const QByteArray touch = Emit250Lays::endsInFF(654321).wire();
    laid(touch.first(30) + Emit250FrameBuilder::lineCoded(QByteArray(200, '\0')), {654321});
    laid(A.first(10), {123456});
}

// Cards lifted mid-copy and bytes changed on the way: every card with a
// whole copy is told, one that only showed its header may be, and no
// number that nobody laid is.
TEST_F(ctlEcardOnlineUnit, CutCopiesAndDamagedBytesTellOnlyTheCardsLaid)
{
    connectOn(3);
    Emit250Lays lays(133);
    std::vector<Emit250Lays::Lay> laid;
    for (int i = 0; i < 100; ++i) {
        laid.push_back(lays.next(Emit250Lays::Mishaps{i % 2 == 1, true, true}));
        const Emit250Lays::Lay& lay = laid.back();
        pty.write(lay.wire());
        if (lay.wholeCopies() > 0)
            waitUntil([&] { return !events.isEmpty() && events.constLast() == QStringLiteral("Reading %1").arg(lay.card); },
                      2000);
        else
            settle();
    }
    settle();
    std::vector<int> told;
    for (const QString& event : std::as_const(events))
        told.push_back(event.section(u' ', 1).toInt());
    EXPECT_TRUE(Emit250Lays::toldInOrder(told, laid));
}

// A card lifted mid-copy is how a lay usually ends; the next runner's card
// may only touch the unit, leaving a header and the start of a frame. The
// touch is told whether the lay before it ended whole or with a cut copy,
// with a silence after each lay and with none.
TEST_F(ctlEcardOnlineUnit, ATouchIsToldHoweverTheLayBeforeItEnded)
{
    connectOnLineClock(3);
    const QByteArray A = Emit250FrameBuilder().card(123456).slot(1, 0, 0).slot(2, 31, 90).wire();
    const QByteArray B = Emit250FrameBuilder().card(224466).slot(1, 0, 0).slot(2, 32, 95).wire();
    const QByteArray C = Emit250FrameBuilder().card(335577).slot(1, 0, 0).slot(2, 33, 99).wire();
    const QStringList told{"Reading 123456", "Reading 224466", "Reading 335577"};
    for (const bool silences : {true, false}) {
        for (const int cut : {0, 10, 11, 37, 120, 209, 216}) {
            for (const int touch : {10, 60, 216}) {
                SCOPED_TRACE(QStringLiteral("silences %1, lay cut after %2, touch of %3 bytes")
                                 .arg(silences)
                                 .arg(cut)
                                 .arg(touch)
                                 .toStdString());
                events.clear();
                pty.write(A + A + A.first(cut));
                if (silences)
                    lifted();
                pty.write(B.first(touch));
                if (silences) {
                    lifted();
                    // Told while the unit waits for the next runner.
                    EXPECT_EQ(readings(2).join(u',').toStdString(), told.first(2).join(u',').toStdString());
                }
                pty.write(C + C);
                lifted();
                EXPECT_EQ(readings(3).join(u',').toStdString(), told.join(u',').toStdString());
            }
        }
    }
}

// A card laid for one copy that the line changed outside its header, after
// stray bytes, and lifted 3 to 9 bytes into its next copy, with the line
// silent before and after it: the runner is told. A card whose single copy
// holds another card's header in its display text, with the next runner's
// card laid at once, names the two cards and no other.
TEST_F(ctlEcardOnlineUnit, ALoneChangedCopyLiftedIntoItsNextIsTold)
{
    connectOnLineClock(3);
    Emit250Lays lays(156);
    for (int i = 0; i < 21; ++i) {
        Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{true, false, false});
        lay.copies = 1;
        lay.damaged[0] = {lays.pick(10, 216), lays.pick(1, 255)};
        lay.cutLast = 3 + i % 7;
        SCOPED_TRACE(QStringLiteral("card %1, byte %2 changed, lifted after %3 bytes")
                         .arg(lay.card)
                         .arg(lay.damaged[0].first + 1)
                         .arg(lay.cutLast)
                         .toStdString());
        events.clear();
        pty.write(lay.wire());
        lifted();
        EXPECT_EQ(readings(1).join(u',').toStdString(), QStringLiteral("Reading %1").arg(lay.card).toStdString());
    }
    for (int i = 0; i < 6; ++i) {
        Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{});
        lay.copies = 1;
        const QByteArray other = Emit250FrameBuilder().card(lays.pick(1, 999999)).week(lays.pick(1, 53)).build();
        lay.frame.display(QByteArray("TEXT ") + other.first(10) + "END");
        const Emit250Lays::Lay next = lays.next(Emit250Lays::Mishaps{});
        SCOPED_TRACE(QStringLiteral("card %1 then %2").arg(lay.card).arg(next.card).toStdString());
        events.clear();
        pty.write(lay.wire() + next.wire());
        lifted();
        EXPECT_EQ(readings(2).join(u',').toStdString(),
                  QStringLiteral("Reading %1,Reading %2").arg(lay.card).arg(next.card).toStdString());
    }
}

// Runners in a pack: two cards touched one after the other, under half a
// second apart, after a lay that ended whole or with a cut copy. Each touch
// is told, whether the line fell silent before the first or not.
TEST_F(ctlEcardOnlineUnit, TwoTouchesUnderHalfASecondApartAreEachTold)
{
    connectOnLineClock(3);
    const QByteArray A = Emit250FrameBuilder().card(123456).slot(1, 0, 0).slot(2, 31, 90).wire();
    const QByteArray B = Emit250FrameBuilder().card(224466).slot(1, 0, 0).slot(2, 32, 95).wire();
    const QByteArray C = Emit250FrameBuilder().card(335577).slot(1, 0, 0).slot(2, 33, 99).wire();
    const QStringList told{"Reading 123456", "Reading 224466", "Reading 335577"};
    for (const bool silence : {true, false}) {
        for (const int cut : {0, 37, 209}) {
            for (const auto& [first, second] : {std::pair{12, 12}, {60, 150}, {200, 30}, {216, 216}}) {
                SCOPED_TRACE(QStringLiteral("silence %1, lay cut after %2, touches of %3 and %4 bytes")
                                 .arg(silence)
                                 .arg(cut)
                                 .arg(first)
                                 .arg(second)
                                 .toStdString());
                events.clear();
                pty.write(A + A + A.first(cut));
                if (silence)
                    lifted();
                pty.write(B.first(first) + C.first(second));
                lifted();
                EXPECT_EQ(readings(3).join(u',').toStdString(), told.join(u',').toStdString());
            }
        }
    }
}

// Packs of two to six runners at a radio control: touches, single copies
// and lays of two to five copies (the last cut or not), 0 to 600 ms apart,
// sent as the unit sends them (32 bytes at 1.15 ms a byte) with the line
// clock moved while the bytes still come, and the reading loop stopped for
// 0.5 to 3 s somewhere in each pack (the relay server syncing its day
// file). Every card is told once, in order, and no other number.
TEST_F(ctlEcardOnlineUnit, EveryCardOfAPackIsToldOnce)
{
    connectOnLineClock(3);
    struct Chunk {
        QByteArray bytes;
        qint64 atMs = 0;
    };
    // How long the unit takes to send bytes, rounded up: the chunks' times
    // and the clock moved while one comes keep to the same rate.
    const auto sendingMs = [](qsizetype bytes) { return qint64((bytes * 115 + 99) / 100); };
    Emit250Lays lays(137);
    QStringList laid;
    qint64 now = 0;
    for (int p = 0; p < 300; ++p) {
        // The line is silent before each pack.
        qint64 at = now + 2 * ctlEcardOnline::SilenceMs;
        std::vector<Chunk> chunks;
        QStringList how;
        for (const Emit250Lays::PackCard& card : lays.pack()) {
            laid << QStringLiteral("Reading %1").arg(card.lay.card);
            how << (card.touched ? QStringLiteral("touch of %1 after %2 ms").arg(card.touched).arg(card.afterMs)
                                 : QStringLiteral("%1 copies cut after %2, after %3 ms")
                                       .arg(card.lay.copies)
                                       .arg(card.lay.cutLast)
                                       .arg(card.afterMs));
            at += card.afterMs;
            const QByteArray wire = card.wire();
            for (qsizetype from = 0; from < wire.size(); from += 32) {
                chunks.push_back({wire.mid(from, 32), at});
                at += sendingMs(chunks.back().bytes.size());
            }
        }
        const qint64 stopAt = lays.pick(int(chunks.front().atMs), int(at));
        const qint64 stopFor = lays.pick(500, 3000);
        SCOPED_TRACE(QStringLiteral("pack %1: %2; the loop stopped %3 ms at %4 ms")
                         .arg(p + 1)
                         .arg(how.join(u", "))
                         .arg(stopFor)
                         .arg(stopAt - chunks.front().atMs)
                         .toStdString());
        bool held = false;
        for (const Chunk& chunk : chunks) {
            const bool inStop = chunk.atMs >= stopAt && chunk.atMs < stopAt + stopFor;
            if (held && !inStop) {
                // The loop runs again: it reads what waited, which is no
                // silence however long the wait.
                lineClock.advance(stopAt + stopFor - now);
                now = stopAt + stopFor;
                held = false;
            }
            if (inStop) {
                if (!held) {
                    // What came before the loop stopped was read.
                    ASSERT_TRUE(waitUntil([&] { return pty.unread() == 0; }));
                    settle();
                    if (stopAt > now) {
                        lineClock.advance(stopAt - now);
                        now = stopAt;
                    }
                }
                held = true;
                sentWhileHeldUp(chunk.bytes);
                continue;
            }
            // Silences the line kept, read as they pass.
            ASSERT_TRUE(waitUntil([&] { return pty.unread() == 0; }));
            settle();
            if (chunk.atMs > now) {
                lineClock.advance(chunk.atMs - now);
                now = chunk.atMs;
            }
            // The clock moves on while the chunk is still on its way.
            pty.write(chunk.bytes);
            const qint64 sending = sendingMs(chunk.bytes.size());
            lineClock.advance(sending);
            now += sending;
        }
        if (held) {
            lineClock.advance(stopAt + stopFor - now);
            now = stopAt + stopFor;
        }
        lifted();
        now += 2 * ctlEcardOnline::SilenceMs;
        ASSERT_EQ(readings(int(laid.size())).join(u',').toStdString(), laid.join(u',').toStdString());
    }
}

// Random lays, half of them ending with a cut copy, half of them followed
// by a brief touch of another card, with silences between them: every card
// laid or touched is told, in order, and no other number.
TEST_F(ctlEcardOnlineUnit, EveryTouchAfterARandomLayIsTold)
{
    connectOnLineClock(3);
    Emit250Lays lays(136);
    QStringList expected;
    for (int i = 0; i < 80; ++i) {
        Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{});
        lay.cutLast = i % 2 == 0 ? lays.pick(1, 216) : 0;
        expected << QStringLiteral("Reading %1").arg(lay.card);
        QByteArray wire = lay.wire();
        if (lays.pick(0, 1) == 1) {
            const Emit250Lays::Lay touched = lays.next(Emit250Lays::Mishaps{});
            const bool silence = lays.pick(0, 1) == 1;
            if (silence) {
                pty.write(wire);
                lifted();
                wire.clear();
            }
            wire += touched.frame.wire().first(lays.pick(10, 216));
            expected << QStringLiteral("Reading %1").arg(touched.card);
        }
        pty.write(wire);
        lifted();
        // Each card is told before the next one is laid.
        ASSERT_EQ(readings(int(expected.size())).join(u',').toStdString(), expected.join(u',').toStdString())
            << "lay " << i + 1;
    }
}

// A display text holding another card's header: the unit met in the middle
// of a copy (the port opened then, or the line silent before), or a first
// copy whose own header was changed on the way, names the card laid and no
// other. (A copy met exactly where that run begins reads as a lay of the
// other card, whole and repeated: nothing on the line tells the two apart.)
TEST_F(ctlEcardOnlineUnit, ATextThatReadsAsAHeaderNamesNoCardWhenTheLayIsMetMidway)
{
    connectOnLineClock(3);
    const QByteArray fakeHeader = Emit250FrameBuilder().card(122239).week(9).build().first(10);
    const QByteArray L = Emit250FrameBuilder().card(774437).display(fakeHeader + "TEXT").wire();
    const QByteArray A = Emit250FrameBuilder().card(123456).wire();
    const QStringList told{"Reading 774437", "Reading 123456"};
    const auto laid = [&](const QByteArray& wire) {
        events.clear();
        pty.write(wire);
        lifted();
        pty.write(A + A);
        lifted();
        EXPECT_EQ(readings(2).join(u',').toStdString(), told.join(u',').toStdString());
    };
    lifted();
    for (const int metAt : {1, 9, 50, 120, 180, 191}) {
        SCOPED_TRACE(QStringLiteral("met %1 bytes into a copy").arg(metAt).toStdString());
        laid(L.mid(metAt) + L + L);
    }
    for (const int changed : {0, 1, 2, 4, 9}) {
        SCOPED_TRACE(QStringLiteral("first copy's byte %1 changed").arg(changed).toStdString());
        QByteArray damaged = L;
        damaged[changed] = char(uchar(damaged[changed]) ^ 0x40);
        laid(damaged + L + L);
    }
    SCOPED_TRACE("the port opened in the middle of a copy");
    control->DisConnect();
    connectOn(3);
    laid(L.mid(100) + L + L);
}

// The relay server's reading loop held up (its day file synced on a slow
// disk) right after it read the first bytes of a header: the rest of the
// header, and what follows it, waited on the line, which was never silent.
// The card is told, and no other number: a touch, and a lay whose text
// reads as another card's header.
TEST_F(ctlEcardOnlineUnit, AReadingLoopHeldUpInAHeaderTellsTheCard)
{
    connectOnLineClock(3);
    const QByteArray A = Emit250FrameBuilder().card(123456).wire();
    const QByteArray fakeHeader = Emit250FrameBuilder().card(122239).week(9).build().first(10);
    const QByteArray L = Emit250FrameBuilder().card(774437).display(fakeHeader + "TEXT").wire();
    const QByteArray T = Emit250FrameBuilder().card(224466).slot(1, 0, 0).slot(2, 32, 95).wire();
    struct Row {
        const char* name;
        QByteArray wire;
        int card;
    };
    const Row rows[] = {{"a touch", T.first(60), 224466}, {"a lay whose text reads as a header", L + L, 774437}};
    for (const Row& row : rows) {
        for (const int read : {1, 2, 5, 9, 10, 40}) {
            for (const qint64 heldMs : {600, 2000, 3000}) {
                SCOPED_TRACE(QStringLiteral("%1, held up %2 ms after %3 bytes")
                                 .arg(QLatin1String(row.name))
                                 .arg(heldMs)
                                 .arg(read)
                                 .toStdString());
                events.clear();
                pty.write(A + A);
                lifted();
                pty.write(row.wire.first(read));
                ASSERT_TRUE(waitUntil([&] { return pty.unread() == 0; }));
                settle();
                sentWhileHeldUp(row.wire.mid(read));
                lineClock.advance(heldMs);
                lifted();
                EXPECT_EQ(readings(2).join(u',').toStdString(), QStringLiteral("Reading 123456,Reading %1").arg(row.card).toStdString());
            }
        }
    }
}

TEST_F(ctlEcardOnlineUnit, DebugDumpsSixteenBytesALine)
{
    connectOn(3);
    control->findChild<QCheckBox*>("chkDebug")->setChecked(true);
    const QByteArray stamp = debugLog();
    EXPECT_TRUE(stamp.endsWith("\r\n"));
    EXPECT_EQ(stamp.size(), 21) << "the date and time when the box was ticked";

    QByteArray raw("\xFF" "A", 2);
    raw.append(QByteArray(18, '\x7F'));
    pty.write(raw);
    ASSERT_TRUE(waitUntil([&] { return debugLog().size() > stamp.size(); }));
    settle();
    const QByteArray line = debugLog().mid(stamp.size());
    QByteArray expected = "FF 41 ";
    for (int i = 0; i < 14; ++i)
        expected += "7F ";
    expected += "." "A" + QByteArray(14, '.') + " ";
    expected += "20 9E ";
    for (int i = 0; i < 14; ++i)
        expected += "A0 ";
    expected += " " + QByteArray(15, '.') + "\r\n";
    EXPECT_EQ(line, expected) << "four bytes wait for the next line";

    // Raw 0x9F decodes to "@".
    pty.write(QByteArray(12, '\x9F'));
    ASSERT_TRUE(waitUntil([&] { return debugLog().count("\r\n") == 3; }));
    QByteArray second = "7F 7F 7F 7F ";
    for (int i = 0; i < 12; ++i)
        second += "9F ";
    second += QByteArray(16, '.') + " " + "A0 A0 A0 A0 ";
    for (int i = 0; i < 12; ++i)
        second += "40 ";
    second += "....@@@@@@@@@@@@\r\n";
    EXPECT_EQ(debugLog().mid(stamp.size() + line.size()), second);
}

// The reading unit control and the relay server window at both screen densities.
class ctlEcardOnlineFit : public WindowFit::AtParamDpi, public ctlEcardOnlineUnit, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, ctlEcardOnlineFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(ctlEcardOnlineFit, EveryTextShowsWhole)
{
    control->show();
    EXPECT_EQ(WindowFit::Faults(*control).join(u'\n').toStdString(), "");
    frmOndrelServer window(folder.path());
    window.show();
    EXPECT_EQ(WindowFit::Faults(window).join(u'\n').toStdString(), "");
}

} // namespace
