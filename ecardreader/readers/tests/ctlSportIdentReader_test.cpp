#include "clsSportIdentTipData.h"
#include "ctlSportIdentReader.h"

#include <common/CbasGeneral.h>
#include <controls/PropertyBag.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsRunnerData.h>
#include <ecardreader/station/clsEcardDataListener.h>
#include <ecardreader/station/clsEcardIDSelector.h>
#include <ecardreader/tests/StationWorld.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>
#include <tests/support/SportIdentStation.h>
#include <tests/support/SourceTree.h>
#include <tests/support/WindowFit.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace ctlSportIdentReaderTests {

namespace {

constexpr int Hour = 3600;
constexpr int StationPort = 3;

// The control on COM3, which the station's settings point at a
// pseudo-terminal with a simulated read-out station behind it.
class ctlSportIdentReaderLine : public ::testing::Test {
protected:
    ctlSportIdentReaderLine()
    {
        clsVezuvuConfigSystem().setValue(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(StationPort),
                                         device.slavePath());
        reader = std::make_unique<ctlSportIdentReader>();
        reader->link().setDebugLog(SiDebugLog(logFolder.path()));
        reader->link().setMessagePresenter(
            [this](const QString& text, const QString& title) { shown << title + u'|' + text; });
        QObject::connect(reader.get(), &ctlSportIdentReader::ReadTip,
                         [this](const std::shared_ptr<clsSportIdentTipData>& tip) { tips << tip; });
        QObject::connect(reader.get(), &ctlSportIdentReader::StationConnected, [this] { events << "connected"; });
        QObject::connect(reader.get(), &ctlSportIdentReader::StationDisconnected,
                         [this] { events << "disconnected"; });
        reader->setComPort(StationPort);
    }

    void connectStation()
    {
        reader->button()->click();
        ASSERT_TRUE(waitUntil([this] { return reader->Connected(); }));
    }

    QString status() const { return reader->statusLine()->text(); }
    QColor statusColor() const { return reader->statusLine()->palette().color(QPalette::WindowText); }

    ConfigDirScope config;
    QTemporaryDir logFolder;
    PseudoTerminal device;
    SportIdentStation station{device};
    std::unique_ptr<ctlSportIdentReader> reader;
    QStringList shown;
    QStringList events;
    QList<std::shared_ptr<clsSportIdentTipData>> tips;
};

TEST_F(ctlSportIdentReaderLine, StartsDisconnectedWithFifteenPorts)
{
    EXPECT_EQ(reader->portList()->count(), 15);
    EXPECT_TRUE(reader->portList()->itemText(0).startsWith("COM1"));
    EXPECT_EQ(reader->button()->text(), QStringLiteral("接続"));
    EXPECT_EQ(status(), QStringLiteral("× 接続していません"));
    EXPECT_EQ(statusColor(), QColor(Qt::red));
    // The design's 3780 x 435 twips at the least, wider where the port's
    // name and the texts need it; the host cannot resize it.
    const QSize size = reader->size();
    EXPECT_GE(size.width(), 252);
    EXPECT_GE(size.height(), 29);
    reader->resize(400, 100);
    EXPECT_EQ(reader->size(), size);
}

TEST_F(ctlSportIdentReaderLine, ConnectsAtTheStationsSpeedAndTakesItsOwnCode)
{
    station.setStationCode(11);
    reader->button()->click();
    EXPECT_EQ(status(), QStringLiteral("　 接続中です ..."));
    EXPECT_EQ(statusColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(reader->portList()->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return reader->Connected(); }));

    EXPECT_EQ(device.received(), QByteArray::fromHex("0202704D03"));
    const PseudoTerminal::LineSettings line = device.lineSettings();
    EXPECT_EQ(line.baudRate, 4800);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.stopBits, 1);
    EXPECT_EQ(events, QStringList{"connected"});
    EXPECT_EQ(reader->button()->text(), QStringLiteral("切断"));
    EXPECT_EQ(status(), QStringLiteral("○ 接続しました"));
    EXPECT_EQ(statusColor(), QColor(Qt::blue));

    // A second Connect while connected sends nothing.
    reader->Connect();
    settle();
    EXPECT_EQ(station.openingCommands(), 1);

    reader->button()->click();
    EXPECT_FALSE(reader->Connected());
    EXPECT_EQ(events, QStringList({"connected", "disconnected"}));
    EXPECT_EQ(reader->button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(reader->portList()->isEnabled());

    // Disconnect while disconnected only resets the captions.
    reader->Disconnect();
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(status(), QStringLiteral("× 接続していません"));
}

TEST_F(ctlSportIdentReaderLine, ReportsAStationThatCannotBeReached)
{
    struct Row {
        const char* name;
        int port;
        bool answering;
    };
    const QList<Row> rows{
        {"no answer within the time-out", StationPort, false},
        {"port that does not open", 7, true},
    };
    clsVezuvuConfigSystem().setValue(QStringLiteral("SERIAL"), QStringLiteral("COM7"),
                                     logFolder.filePath(QStringLiteral("no-such-device")));
    reader->link().setAnswerTimeout(30);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        station.setAnswering(row.answering);
        reader->setComPort(row.port);
        reader->Connect();
        ASSERT_TRUE(waitUntil([this] { return status() == QStringLiteral("× 接続できません"); }));
        EXPECT_EQ(statusColor(), QColor(Qt::red));
        EXPECT_FALSE(reader->Connected());
        EXPECT_FALSE(reader->link().isOpen());
        EXPECT_TRUE(reader->portList()->isEnabled());
        EXPECT_EQ(reader->button()->text(), QStringLiteral("接続"));
        EXPECT_TRUE(events.isEmpty());
    }
    // A late answer after the time-out connects nothing: the port is closed.
    device.write(SportIdentStation::connectAnswer(2));
    settle();
    EXPECT_FALSE(reader->Connected());
}

TEST_F(ctlSportIdentReaderLine, DisconnectWhileWaitingLetsGoOfThePort)
{
    station.setAnswering(false);
    reader->Connect();
    ASSERT_TRUE(waitUntil([this] { return station.openingCommands() == 1; }));
    reader->Disconnect();
    EXPECT_FALSE(reader->link().isOpen());
    EXPECT_EQ(status(), QStringLiteral("× 接続していません"));
    EXPECT_TRUE(reader->portList()->isEnabled());
    // The station answering now connects nothing.
    device.write(SportIdentStation::connectAnswer(2));
    settle();
    EXPECT_FALSE(reader->Connected());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ctlSportIdentReaderLine, ComPortSelectsWithoutReportingAndThePickReports)
{
    QSignalSpy changed(reader.get(), &ctlSportIdentReader::ComPortChanged);
    reader->setComPort(16);
    EXPECT_EQ(reader->ComPort(), StationPort);
    reader->setComPort(3);
    EXPECT_EQ(reader->portList()->currentIndex(), 2);
    EXPECT_TRUE(reader->portList()->currentText().startsWith("COM3"));
    EXPECT_EQ(changed.count(), 0);

    reader->portList()->setCurrentIndex(4);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 5);
    EXPECT_EQ(reader->ComPort(), 5);

    PropertyBag bag;
    reader->setComPort(1);
    reader->WriteProperties(bag);
    EXPECT_TRUE(bag.names().isEmpty());
    reader->ReadProperties(bag);
    QSignalSpy reported(&bag, &PropertyBag::propertyChanged);
    reader->setComPort(3);
    reader->setBackColor(0x00FF0000);
    EXPECT_EQ(reported.count(), 2);
    reader->WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({"ComPort", "BackColor"}));
    EXPECT_EQ(reader->palette().color(QPalette::Window), QColor(Qt::blue));
}

TEST_F(ctlSportIdentReaderLine, TurnOffLeavesTheControlDisconnected)
{
    connectStation();
    station.turnOff();
    ASSERT_TRUE(waitUntil([this] { return events.size() == 2; }));
    EXPECT_EQ(events.last(), QStringLiteral("disconnected"));
    EXPECT_FALSE(reader->Connected());
    EXPECT_FALSE(reader->link().isOpen());
    EXPECT_EQ(reader->button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(reader->portList()->isEnabled());
}

// The station's cable pulled while connected: the line shows as lost and
// stays connected for the host, the port is opened again once the station
// is back, the station is asked to open again and shown connected once it
// answers, and the next card is read once. The host hears each change of
// the line once: connected, and at the end disconnected, nothing between.
TEST_F(ctlSportIdentReaderLine, APulledCableIsLostAndTheNextCardIsReadOnceTheStationIsBack)
{
    SerialCable cable;
    clsVezuvuConfigSystem().setValue(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(StationPort), cable.path());
    SportIdentCard card;
    card.number = 54321;
    card.finishSeconds = 3 * Hour;
    card.punches = {{31, 2 * Hour}, {32, 2 * Hour + 600}};
    auto onCable = std::make_unique<SportIdentStation>(cable.device());
    connectStation();
    onCable->insert(card);
    ASSERT_TRUE(waitUntil([this] { return tips.size() == 1; }));

    onCable.reset();
    cable.pull();
    ASSERT_TRUE(waitUntil([this] { return reader->link().lineKeeper().isLost(); }));
    EXPECT_EQ(status(), QStringLiteral("× 回線断 再接続待ち"));
    EXPECT_EQ(statusColor(), QColor(Qt::red));
    EXPECT_TRUE(reader->Connected());
    EXPECT_EQ(reader->button()->text(), QStringLiteral("切断"));
    EXPECT_TRUE(reader->link().lineKeeper().isRetrying());
    EXPECT_EQ(events, QStringList{"connected"});
    reader->link().lineKeeper().retryNow();
    EXPECT_TRUE(reader->link().lineKeeper().isLost()) << "the station is still away";

    cable.plugIn();
    onCable = std::make_unique<SportIdentStation>(cable.device());
    onCable->setAnswering(false);
    reader->link().lineKeeper().retryNow();
    EXPECT_FALSE(reader->link().lineKeeper().isLost());
    ASSERT_TRUE(waitUntil([&] { return onCable->openingCommands() == 1; }));
    settle();
    EXPECT_EQ(status(), QStringLiteral("× 回線断 再接続待ち")) << "not connected before the station answers";
    onCable = std::make_unique<SportIdentStation>(cable.device());
    reader->link().lineKeeper().markLost();
    reader->link().lineKeeper().retryNow();
    ASSERT_TRUE(waitUntil([this] { return status() == QStringLiteral("○ 接続しました"); }));
    EXPECT_EQ(statusColor(), QColor(Qt::blue));
    EXPECT_EQ(events, QStringList{"connected"}) << "the host never heard the station go";

    card.number = 54322;
    onCable->insert(card);
    ASSERT_TRUE(waitUntil([this] { return tips.size() == 2; }));
    settle();
    EXPECT_EQ(tips.size(), 2);
    EXPECT_EQ(onCable->acknowledgements(), 1);

    reader->button()->click();
    EXPECT_EQ(events, (QStringList{"connected", "disconnected"}));
    EXPECT_FALSE(reader->link().lineKeeper().isRetrying());
}

// A card with a finish and two punches, and the places where its contents
// are cut: after the STX, after the command byte, right after the first
// escaping DLE (the one before the station code), in the middle, before the
// ETX.
SportIdentCard cardToCut(QList<int>* cuts)
{
    SportIdentCard card;
    card.number = 54321;
    card.finishSeconds = 3 * Hour;
    card.punches = {{31, 2 * Hour}, {32, 2 * Hour + 600}};
    const QByteArray whole = SportIdentStation::contents(card, 2);
    const int afterDle = int(whole.indexOf(char(0x10), 2)) + 1;
    *cuts = {1, 2, afterDle, int(whole.size()) / 2, int(whole.size()) - 1};
    return card;
}

// The cable pulled while a card's contents go out: the half that came is
// no frame, so the station's answer after the line is back connects the
// link again, and the next card is read; wherever the contents were cut
// (after the STX, inside the data, right after an escaping DLE, before the
// ETX).
TEST_F(ctlSportIdentReaderLine, ACablePulledMidAnswerConnectsAgainOnTheStationsAnswer)
{
    SerialCable cable;
    clsVezuvuConfigSystem().setValue(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(StationPort), cable.path());
    QList<int> cuts;
    SportIdentCard card = cardToCut(&cuts);
    auto onCable = std::make_unique<SportIdentStation>(cable.device());
    connectStation();
    int read = 0;
    for (const int cut : std::as_const(cuts)) {
        SCOPED_TRACE(cut);
        onCable->cutNextContents(cut);
        card.number = 54321 + read;
        onCable->insert(card);
        ASSERT_TRUE(waitUntil([&] { return onCable->readCommands() == 1; }));
        settle();
        onCable.reset();
        cable.pull();
        ASSERT_TRUE(waitUntil([this] { return reader->link().lineKeeper().isLost(); }));
        EXPECT_EQ(status(), QStringLiteral("× 回線断 再接続待ち"));

        cable.plugIn();
        onCable = std::make_unique<SportIdentStation>(cable.device());
        reader->link().lineKeeper().retryNow();
        ASSERT_TRUE(waitUntil([this] { return status() == QStringLiteral("○ 接続しました"); }));
        EXPECT_EQ(tips.size(), read) << "the cut card is no card";

        card.number = 64321 + read;
        onCable->insert(card);
        ASSERT_TRUE(waitUntil([&] { return tips.size() == read + 1; }));
        EXPECT_EQ(tips.constLast()->SINumber, card.number);
        EXPECT_TRUE(waitUntil([&] { return onCable->acknowledgements() == 1; }));
        ++read;
    }
    EXPECT_EQ(events, QStringList{"connected"});
    EXPECT_TRUE(shown.isEmpty());
}

// What the station's card holds, read back whole: number, start number,
// finish and every punch.
bool holds(const clsSportIdentTipData& tip, const SportIdentCard& card)
{
    if (tip.SINumber != card.number || tip.StartNumber != card.startNumber
        || tip.CheckCount != int(card.punches.size())
        || tip.FinishTime != TimeValue::fromSeconds(card.finishSeconds.value_or(0)))
        return false;
    for (int i = 0; i < card.punches.size(); ++i)
        if (tip.ControlNum(i + 1) != card.punches[i].code
            || tip.ControlTime(i + 1) != TimeValue::fromSeconds(card.punches[i].seconds))
            return false;
    return true;
}

// A card's contents that stop while the port stays open: the station lost
// its power mid-answer and reports the card taken out, or its cable was
// pulled behind an adapter that stayed in the PC, and the next thing that
// comes is the next card. Wherever the contents stopped, nothing is made of
// the half that came (no read but the card as it is, no bad-data message),
// and the next card is read once, as itself.
TEST_F(ctlSportIdentReaderLine, AnAnswerCutWithThePortKeptOpenIsNoCardAndTheNextCardIsReadOnce)
{
    SportIdentCard cut;
    cut.startNumber = 17;
    cut.finishSeconds = 3 * Hour;
    cut.punches = {{31, 2 * Hour}, {32, 2 * Hour + 600}, {133, 2 * Hour + 1300}};
    SportIdentCard next = cut;
    next.startNumber = 18;
    next.punches.append({34, 2 * Hour + 1400});
    const qsizetype length = SportIdentStation::contents(cut, 2).size();
    connectStation();
    for (int bytes = 1; bytes < length; ++bytes) {
        const bool cableOut = (bytes / 2) % 2 == 1;
        SCOPED_TRACE(QStringLiteral("cut after %1 of %2 bytes, %3")
                         .arg(bytes)
                         .arg(length)
                         .arg(cableOut ? "cable out" : "power lost")
                         .toStdString());
        const qsizetype read = tips.size();
        const int reads = station.readCommands();
        station.cutNextContents(bytes);
        cut.number = 212345 + bytes;
        station.insert(cut);
        ASSERT_TRUE(waitUntil([&] { return station.readCommands() == reads + 1; }));
        settle();
        station.setCableIn(!cableOut);
        station.takeOut();
        station.setCableIn(true);

        next.number = 300000 + bytes;
        station.insert(next);
        ASSERT_TRUE(waitUntil([&] { return !tips.isEmpty() && tips.constLast()->SINumber == next.number; }));
        settle();
        ASSERT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        ASSERT_TRUE(holds(*tips.constLast(), next));
        const QList<std::shared_ptr<clsSportIdentTipData>> before = tips.mid(read, tips.size() - read - 1);
        // Contents cut just where the station's next frame makes them whole
        // again hold the card up to there: read, then, as the card it is.
        ASSERT_LE(before.size(), 1);
        for (const auto& tip : before)
            ASSERT_TRUE(holds(*tip, cut)) << "invented from the half that came: " << tip->SINumber;
    }
    EXPECT_TRUE(reader->Connected());
}

// 切断 while a card's contents come in, and 接続 again: the half that came
// is gone with the closed port, so the station's answer connects the link
// at once and the next card is read once; wherever the contents stopped.
TEST_F(ctlSportIdentReaderLine, DisconnectedMidAnswerTheNextConnectSeesTheAnswer)
{
    QList<int> cuts;
    SportIdentCard card = cardToCut(&cuts);
    for (const int cut : std::as_const(cuts)) {
        SCOPED_TRACE(cut);
        connectStation();
        const int reads = station.readCommands();
        station.cutNextContents(cut);
        station.insert(card);
        ASSERT_TRUE(waitUntil([&] { return station.readCommands() > reads && device.unread() == 0; }));
        settle();
        reader->button()->click();
        ASSERT_FALSE(reader->Connected());

        const int openings = station.openingCommands();
        reader->button()->click();
        ASSERT_TRUE(waitUntil([&] { return station.openingCommands() > openings; }));
        ASSERT_TRUE(waitUntil([this] { return status() != QStringLiteral("　 接続中です ..."); }));
        EXPECT_EQ(status(), QStringLiteral("○ 接続しました"));
        ASSERT_TRUE(reader->Connected());

        const qsizetype read = tips.size();
        station.takeOut();
        card.number += 1;
        station.insert(card);
        ASSERT_TRUE(waitUntil([&] { return tips.size() > read; }));
        settle();
        ASSERT_EQ(tips.size(), read + 1);
        EXPECT_EQ(tips.constLast()->SINumber, card.number);
        reader->button()->click();
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ctlSportIdentReaderLine, AcknowledgesACardItCannotUseAndStaysConnected)
{
    connectStation();
    SportIdentCard card;
    card.number = 4711;  // neither finish nor punch
    station.insert(card);
    ASSERT_TRUE(waitUntil([this] { return station.acknowledgements() == 1; }));
    settle();
    EXPECT_EQ(shown, QStringList{"SPORTIdent Reader|不正データです"});
    EXPECT_TRUE(tips.isEmpty());
    EXPECT_TRUE(reader->Connected());
}

QStringList sampleLines(const QString& name)
{
    const auto read = CbasGeneral::ReadTextLines(SourceTree::path(QStringLiteral("examples/sample-event/")) + name, true);
    if (!read || !read.value())
        return {};
    return *read.value();
}

// A card inserted at the read-out station reaches the host as a read that
// finds its runner and passes the course check of the runner's class.
TEST_F(ctlSportIdentReaderLine, InsertedCardPassesTheCourseCheck)
{
    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    world.line.RaiseClassListArrival(sampleLines(QStringLiteral("Class.dat")));
    world.line.RaiseEmitDataArrival(sampleLines(QStringLiteral("Control.dat")));
    world.startList({QStringLiteral("1003,M20A,13:00:00,212345")});

    connectStation();
    // M20A's course, punched on the card's 12-hour clock after a 13:00 start.
    const QList<int> course{180, 132, 43, 87, 42, 173, 65, 105, 138, 67, 169, 61, 177, 109, 174, 239};
    SportIdentCard card;
    card.number = 212345;
    card.startNumber = 1003;
    for (int i = 0; i < course.size(); ++i)
        card.punches << SportIdentCard::Punch{course[i], 1 * Hour + 120 * (i + 1)};
    card.finishSeconds = 1 * Hour + 120 * int(course.size()) + 45;
    station.insert(card);

    ASSERT_TRUE(waitUntil([this] { return tips.size() == 1 && station.acknowledgements() == 1; }));
    EXPECT_EQ(device.received().right(5), QByteArray::fromHex("0202310306"));
    const clsSportIdentTipData& tip = *tips.first();
    EXPECT_EQ(tip.SINumber, 212345);

    clsEcardTagData read = tip.Translate(TimeValue::fromHms(13, 0, 0), 0, TimeValue::fromSeconds(5));
    ASSERT_TRUE(read.IsValid());
    clsEcardIDSelector selector(world.mainData(), listener);
    std::shared_ptr<clsRunnerData> runner;
    selector.SelectByEcardDatabase(read, runner);
    ASSERT_TRUE(runner);
    clsEcardPenaChecker checker(listener);
    checker.TagData = read;
    checker.Execute(runner->ClassIndex());
    checker.ErrorCheck();
    EXPECT_EQ(checker.PenaCheckResult, QStringLiteral("OK"));
    EXPECT_TRUE(world.errorsShown().isEmpty());
}

} // namespace

// The window at both screen densities.
class ctlSportIdentReaderFit : public WindowFit::AtParamDpi, public ctlSportIdentReaderLine, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, ctlSportIdentReaderFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(ctlSportIdentReaderFit, EveryTextOfTheWindowShowsWhole)
{
    reader->show();
    EXPECT_EQ(WindowFit::Faults(*reader).join(u'\n').toStdString(), "");
}

} // namespace ctlSportIdentReaderTests
