#include "basEcardReader.h"
#include "frmClassicReader.h"

#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <devices/zovodirivavu/clsZovodIrivavu.h>
#include <ecardreader/readers/ctlEcard250Reader.h>
#include <platform/clock/ProgramClock.h>
#include <system/network/LineClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>
#include <cstdio>

namespace {

QStringList journal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

qsizetype countStarting(const QStringList& lines, const QString& head)
{
    return std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(head); });
}

// The station program on the real server with the sample event, its Emit
// reader on a pseudo-terminal (COM5) fed by a simulated reading unit, and a
// second client that watches the event's model.
class EcardReaderEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        // The watcher is a bare line with a data model of its own: the
        // client system objects exist once per process, and the station's
        // are those.
        m_watcherLine = std::make_unique<LoopbackClient>(m_server.port(), VEZUVU_MAINDATA, QStringLiteral("Watcher"));
        m_watcherData.setNetworkSystem(&m_watcherLine->system);
        ASSERT_TRUE(m_watcherLine->join());
        ASSERT_TRUE(ServerProcess::waitFor([&] { return !m_watcherData.MainDataObject().Runners().isEmpty(); }));
    }
    void TearDown() override
    {
        m_program.reset();
        m_watcherData.setNetworkSystem(nullptr);
        m_watcherLine.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::setSystemTimeSource({});
        ProgramClock::resetOffset();
    }

    // The station program started on the server, its window up and its
    // Emit reader, on the line clock, connected by its button.
    void openStation(LineClock& clock)
    {
        basEcardReader::Options options;
        options.lockFolder = m_locks.path();
        m_program = std::make_unique<basEcardReader>(options);
        ASSERT_TRUE(m_program->Main({QStringLiteral("127.0.0.1")}));
        m_program->client()->ErrorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        frmClassicReader& station = *m_program->mainForm();
        station.sound().recorder = [](SoundKind) {};
        ASSERT_TRUE(ServerProcess::waitFor([&] { return station.mainPanel()->isVisible(); }));
        station.ecdReader()->ZovodIrivavuObject()->ReadingServiceObject()->setLineClock(&clock);
        station.ecdReader()->button()->click();
        ASSERT_EQ(station.ecdReader()->ConnectionStatus(), medsConnect);
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    TestFiles::TempFolder m_locks;
    PseudoTerminal m_device;
    Emit250Unit m_unit{m_device};
    clsVezuvuDataSystem m_watcherData;
    std::unique_ptr<LoopbackClient> m_watcherLine;
    std::unique_ptr<basEcardReader> m_program;
};

TEST_F(EcardReaderEndToEnd, ALaidCardBecomesTheRunnersResultLapsAndLogAndASecondLayIsReadAlready)
{
    const clsMainData& watched = m_watcherData.MainDataObject();
    // A W21A runner still out (course 2: 14 controls, finish unit 249).
    qint32 id = 0;
    for (const auto& runner : watched.Runners())
        if (runner->ClassName() == u"W21A" && runner->Result().isEmpty() && runner->EcardNum() != 0
            && runner->StartTime() >= TimeValue::fromHms(9, 0, 0) && runner->StartTime() <= TimeValue::fromHms(12, 0, 0)) {
            id = runner->ID();
            break;
        }
    ASSERT_NE(id, 0);
    const auto runner = watched.RunnerData(id);
    const QDateTime readAt(QDate(2026, 11, 15),
                           QTime(0, 0).addMSecs(int(runner->StartTime().milliseconds())).addSecs(5400));
    QDateTime clock = readAt;
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    const int units[] = {48, 92, 54, 172, 139, 46, 242, 175, 62, 88, 192, 191, 180, 178};
    Emit250FrameBuilder card;
    card.card(runner->EcardNum()).week(7).year(11).slot(1, 0, 0);
    for (int q = 1; q <= 14; ++q)
        card.slot(q + 1, units[q - 1], 180 * q);
    card.slot(16, 249, 2640).slot(17, 250, 5400);

    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM5", m_device.slavePath()).ok());
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("EMIT", "250_COMPORT", "5").ok());
    // The reader times the unit's repeats on a steady clock, which moves
    // here with the program clock.
    LineClock steady;
    steady.setManual(true);
    ASSERT_NO_FATAL_FAILURE(openStation(steady));
    frmClassicReader& station = *m_program->mainForm();

    const QString change = m_server.file(QStringLiteral("Change.dat"));
    const QString readerLog = QStringLiteral("Ｅカードリーダー,ログ,");
    const qsizetype readerLogsBefore = countStarting(journal(change), readerLog);
    m_unit.lay(card);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !runner->Result().isEmpty(); }))
        << station.infoLabel()->text().toStdString() << "\n" << journal(change).mid(journal(change).size() - 5).join(u'\n').toStdString();
    EXPECT_EQ(runner->Result(), QStringLiteral("00:44:00"));
    EXPECT_EQ(runner->LapData()->LapTime(1), TimeValue::fromSeconds(180));
    EXPECT_EQ(runner->LapData()->LapTime(15), TimeValue::fromSeconds(120));
    EXPECT_TRUE(runner->EcardLog().contains(QStringLiteral("Card No. (%1)").arg(runner->EcardNum())))
        << runner->EcardLog().toStdString();
    EXPECT_TRUE(station.infoLabel()->text().startsWith(QString::number(id) + u' '));
    EXPECT_EQ(countStarting(journal(change), readerLog), readerLogsBefore + 1);

    // Laid again: read already, registered again, no second reader log.
    const QString cardLog = QStringLiteral("Ｅカードログ,") + QString::number(id) + u',';
    const qsizetype cardLogs = countStarting(journal(change), cardLog);
    // A minute later: the reader takes the same card again only after a
    // pause, as a card left lying on the unit is one read.
    // The unit counts its reads in its display text: a new frame, with the
    // same punches.
    clock = readAt.addSecs(60);
    steady.advance(60000);
    m_unit.countReads(true);
    m_unit.lay(card);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return countStarting(journal(change), cardLog) == cardLogs + 1; }))
        << station.latestTagLabel()->text().toStdString() << "\n" << station.infoLabel()->text().toStdString();
    EXPECT_TRUE(station.infoLabel()->text().startsWith(QStringLiteral("【読込済】 ")))
        << station.infoLabel()->text().toStdString();
    EXPECT_EQ(countStarting(journal(change), readerLog), readerLogsBefore + 1);
}

// The station reading an MTR terminal is closed while the terminal owes it
// reads: its cable was out at its own end while six runners finished, and
// the station has fetched only some of them when the operator closes it.
// Two more runners finish while it is closed. Started again, the station
// meets the terminal as after a lost line: every runner's e-card log is in
// the journal once, none twice, none missing.
TEST_F(EcardReaderEndToEnd, AStationClosedWhileItsMtrTerminalOwesReadsRegistersEachOnceWhenStartedAgain)
{
    const clsMainData& watched = m_watcherData.MainDataObject();
    QList<std::shared_ptr<const clsRunnerData>> runners;
    QList<qint32> cards;
    for (const auto& runner : watched.Runners())
        if (runner->EcardNum() > 0 && runner->Result().isEmpty() && !cards.contains(runner->EcardNum())
            && watched.SearchIDfromEcardNum(runner->EcardNum()) == runner->ID()) {
            runners << runner;
            cards << runner->EcardNum();
            if (runners.size() == 9)
                break;
        }
    ASSERT_EQ(runners.size(), 9);
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 11, 15), QTime(12, 0, 0)); });
    constexpr int AnswerMs = 250;
    LineClock steady;
    steady.setManual(true);
    MtrSimulator terminal(m_device);
    terminal.storeRange(1, 5, {26, 11, 15, 8, 0, 0, 0});
    terminal.setClock({26, 11, 15, 12, 0, 0, 0});
    terminal.setPace(&steady, AnswerMs);
    qsizetype finished = 0;
    const auto runnerFinishes = [&] {
        MtrMessages::DataMessage read;
        read.card = int(runners[finished++]->EcardNum());
        read.slot(1, 0, 0).slot(2, 31, 300).slot(3, 250, 2400);
        terminal.punch(read);
    };
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM6", m_device.slavePath()).ok());
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("EMIT", "250_COMPORT", "6").ok());
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("EMIT", "EMIT_HARDWARE", "1").ok());
    const auto step = [&](int ms) {
        for (int passed = 0; passed < ms; passed += AnswerMs) {
            steady.advance(AnswerMs);
            waitUntil([&] { return m_device.unread() == 0; }, 1000);
            settle();
        }
    };
    const QString change = m_server.file(QStringLiteral("Change.dat"));
    const auto logsOf = [&](const std::shared_ptr<const clsRunnerData>& runner) {
        return countStarting(journal(change), QStringLiteral("Ｅカードログ,") + QString::number(runner->ID()) + u',');
    };
    const auto allLogged = [&] {
        for (qsizetype i = 0; i < finished; ++i)
            if (logsOf(runners[i]) == 0)
                return false;
        return true;
    };

    ASSERT_NO_FATAL_FAILURE(openStation(steady));
    ASSERT_EQ(m_program->mainForm()->ecdReader()->HardwareType(), mehtMtr);
    step(3000);
    runnerFinishes();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return allLogged(); }));

    terminal.plugInto(nullptr);
    for (int i = 0; i < 6; ++i)
        runnerFinishes();
    terminal.clearLog();
    terminal.plugInto(&m_device);
    // Back as the quiet line's status is asked: the catch-up starts, and
    // the first of the owed reads comes.
    for (int passed = 0; passed < 10000 && !terminal.requestedPackages().contains(8); passed += AnswerMs)
        step(AnswerMs);
    ASSERT_TRUE(terminal.requestedPackages().contains(8));
    step(AnswerMs);
    m_program.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Nobody listens on the line while the station is closed.
    terminal.plugInto(nullptr);
    runnerFinishes();
    runnerFinishes();
    ASSERT_NO_FATAL_FAILURE(openStation(steady));
    terminal.plugInto(&m_device);
    for (int passed = 0; passed < 60000 && !allLogged(); passed += AnswerMs)
        step(AnswerMs);
    step(5000);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return allLogged(); }));
    for (const auto& runner : runners) {
        SCOPED_TRACE(runner->ID());
        EXPECT_EQ(logsOf(runner), 1) << "each runner's e-card log once";
    }
}

} // namespace
