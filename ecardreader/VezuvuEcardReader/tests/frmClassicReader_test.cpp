#include "ClassicReaderJoin.h"
#include "basEcardReader.h"
#include "frmClassicReader.h"

#include <common/ui/StatusLine.h>
#include <ecardreader/readers/ctlEcard250Reader.h>
#include <ecardreader/readers/ctlSportIdentReader.h>
#include <ecardreader/readers/frmVezuvuMtrManager.h>
#include <ecardreader/station/frmSetLog.h>
#include <ecardreader/station/frmTrouble.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <devices/zovodirivavu/clsEmitReadingService.h>
#include <devices/zovodirivavu/MtrBooksFile_p.h>
#include <devices/zovodirivavu/clsZovodIrivavu.h>
#include <system/network/LineClock.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MenuHover.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An MTR terminal on a pseudo-terminal holding the morning's reads 1 to 5,
// and the line clock its reader runs on, moved only by the test.
struct MtrAtTheFinish {
    static constexpr int AnswerMs = 250;

    MtrAtTheFinish()
    {
        terminal.storeRange(1, 5, {26, 5, 3, 8, 0, 0, 0});
        terminal.setClock({26, 5, 3, 12, 0, 0, 0});
        clock.setManual(true);
    }
    // The line clock moved on ms a step of the terminal's answers at a
    // time, the station looking at the line after each.
    void step(int ms)
    {
        for (int passed = 0; passed < ms; passed += AnswerMs) {
            clock.advance(AnswerMs);
            waitUntil([&] { return device.unread() == 0; }, 1000);
            settle();
        }
    }
    // Runner n (ID 1000 + n) read now, with card 500 + n.
    void runner(int n)
    {
        MtrMessages::DataMessage read;
        read.card = 500 + n;
        read.slot(1, 0, 0).slot(2, 31, 300 + n).slot(3, 250, 900 + n);
        terminal.punch(read);
    }

    PseudoTerminal device;
    MtrSimulator terminal{device};
    LineClock clock;
};

const QString Unknown700 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (700), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");

// The station started as the program starts, on a fake main line.
class frmClassicReaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool start(const QStringList& arguments = {QStringLiteral("server")})
    {
        basEcardReader::Options options;
        options.lockFolder = m_locks.path();
        options.networkEnd = FakeMainLine::factory(&m_line);
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basEcardReader>(options);
        if (!m_program->Main(arguments))
            return false;
        m_program->client()->ErrorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        window()->sound().recorder = [this](SoundKind kind) { m_sounds << kind; };
        return true;
    }
    // The server's answer to the join: the event's classes and runners.
    void join() { joinSmallEvent(*m_program, *m_line); }
    // The join of an event of runners 1 to count of M21A (ID 1000 + n,
    // card 500 + n).
    void joinRunners(int count)
    {
        clsVezuvuNetworkSystem& network = *m_program->client()->NetworkSystem();
        network.RaiseClassListArrival(QStringList{"クラス名,コース番号", "M21A,1"});
        QStringList startList{"ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"};
        for (int n = 1; n <= count; ++n)
            startList
                << QStringLiteral("%1,M21A,10:00:00,%2,池田　%3,いけだ,30,ＯＬＣ").arg(1000 + n).arg(500 + n).arg(n);
        network.RaiseStartListArrival(startList);
        m_line->finishHandshake();
    }
    frmClassicReader* window() const { return m_program->mainForm(); }
    QString config(const char* key, const char* item) const
    {
        return clsVezuvuConfigSystem().Value(QString::fromLatin1(key), QString::fromLatin1(item));
    }
    void setConfig(const char* key, const char* item, const QString& value)
    {
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue(QString::fromLatin1(key), QString::fromLatin1(item), value).ok());
    }
    // The station's Emit reader on the terminal as COM6, set up as the
    // operator sets it; connected by its button when connect is set.
    ctlEcard250Reader& readMtr(MtrAtTheFinish& mtr, bool connect = true)
    {
        setConfig("SERIAL", "COM6", mtr.device.slavePath());
        ctlEcard250Reader& reader = *window()->ecdReader();
        reader.ZovodIrivavuObject()->ReadingServiceObject()->setLineClock(&mtr.clock);
        reader.setComPort(6);
        reader.setHardwareType(mehtMtr);
        if (connect) {
            reader.button()->click();
            EXPECT_TRUE(waitUntil([&] { return reader.LatestStatusMessage() != nullptr; }));
            settle();
        }
        return reader;
    }

    // The reader connected, runner 1 registered, runners 2 to last read with
    // the terminal's cable out at its own end, and the cable back as the
    // quiet line's status is asked: the catch-up starts there.
    template <class Runner>
    void owingMidCatchUp(MtrAtTheFinish& mtr, ctlEcard250Reader& reader, const Runner& runner, int last)
    {
        reader.button()->click();
        ASSERT_TRUE(waitUntil([&] { return reader.LatestStatusMessage() != nullptr; }));
        mtr.step(3000);
        runner(1);
        mtr.step(1000);
        mtr.terminal.plugInto(nullptr);
        for (int n = 2; n <= last; ++n)
            runner(n);
        mtr.terminal.clearLog();
        mtr.terminal.plugInto(&mtr.device);
        for (int passed = 0; passed < 10000 && !mtr.terminal.commands().contains("ST");
             passed += MtrAtTheFinish::AnswerMs)
            mtr.step(MtrAtTheFinish::AnswerMs);
        ASSERT_TRUE(mtr.terminal.commands().contains("ST"));
    }
    // The station started and joined, the text of every error window it
    // shows collected in told, reading the terminal at the finish, whose
    // cable then comes out at its own end.
    void readMtrCollectingErrors(MtrAtTheFinish& mtr, QStringList& told)
    {
        ASSERT_TRUE(start());
        join();
        collectErrorTexts(told);
        ASSERT_NO_FATAL_FAILURE(readMtr(mtr));
        mtr.terminal.plugInto(nullptr);
    }
    // A runner's read of card at the finish.
    static MtrMessages::DataMessage runnerRead(int card)
    {
        MtrMessages::DataMessage read;
        read.card = card;
        read.slot(1, 0, 0).slot(2, 31, 300).slot(3, 250, 900);
        return read;
    }
    // The text of every error window shown, in told.
    void collectErrorTexts(QStringList& told)
    {
        m_program->client()->ErrorSystem()->setWindowPresenter([&told](QWidget* window, bool, QWidget*) {
            if (const auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
                told << text->toPlainText();
            delete window;
        });
    }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_locks;
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basEcardReader> m_program;
    QList<SoundKind> m_sounds;
};

TEST_F(frmClassicReaderTest, ItConnectsWithTheWholeCommandLineAndASecondCopyEndsSilently)
{
    ASSERT_TRUE(start({QStringLiteral("pc"), QStringLiteral("one")}));
    EXPECT_EQ(m_line->connects, QStringList{"pc one"});
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(window()->mainPanel()->isVisible()) << "nothing but the menus before the server answers";
    EXPECT_EQ(StatusLine::Text(*window()->statusBar()), "ネットワークに接続していません");

    basEcardReader::Options options;
    options.lockFolder = m_locks.path();
    options.networkEnd = FakeMainLine::factory(&m_line);
    basEcardReader second(options);
    EXPECT_FALSE(second.Main({QStringLiteral("server")}));
    EXPECT_EQ(second.mainForm(), nullptr);

    join();
    EXPECT_TRUE(window()->mainPanel()->isVisible());
    EXPECT_EQ(StatusLine::Text(*window()->statusBar()), "Server に接続しました");
    // The server stays named while the operator looks through the menus.
    HoverMenus(*window());
    EXPECT_TRUE(ShownStatusTexts(*window()->statusBar()).contains("Server に接続しました"));
    EXPECT_FALSE(window()->connectAction()->isEnabled());
    EXPECT_TRUE(window()->disconnectAction()->isEnabled());
}

TEST_F(frmClassicReaderTest, ConfigurationItemsAreReadAtLoad)
{
    struct Row {
        const char* name;
        QString emitPort, hardware, disq, siPort;
        int readerPort, readerHardware;
        bool disqTicked;
        int stationPort;
    };
    const QList<Row> rows{
        {"all empty", "", "", "", "", 1, 0, false, 1},
        {"all set", "3", "1", "1", "2", 3, 1, true, 2},
        {"zero ports and other texts", "0", "", "0", "0", 1, 0, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setConfig("EMIT", "250_COMPORT", row.emitPort);
        setConfig("EMIT", "EMIT_HARDWARE", row.hardware);
        setConfig("EMIT", "DISQ_EXPRESSION", row.disq);
        setConfig("SI", "STATION_COMPORT", row.siPort);
        ASSERT_TRUE(start());
        EXPECT_EQ(window()->ecdReader()->ComPort(), row.readerPort);
        EXPECT_EQ(window()->ecdReader()->HardwareType(), row.readerHardware);
        EXPECT_EQ(window()->disqBox()->isChecked(), row.disqTicked);
        EXPECT_EQ(window()->siReader()->ComPort(), row.stationPort);
        m_program.reset();
    }
}

TEST_F(frmClassicReaderTest, ConnectingTheReaderStoresItsPortAndHardwareAndShowsTheMtrManagerOnlyForAnMtr)
{
    PseudoTerminal device;
    setConfig("SERIAL", "COM6", device.slavePath());
    ASSERT_TRUE(start());
    join();
    ctlEcard250Reader& reader = *window()->ecdReader();
    EXPECT_FALSE(window()->history()->isVisible());
    for (int hardware : {1, 0}) {
        SCOPED_TRACE(hardware);
        reader.setComPort(6);
        reader.setHardwareType(hardware);
        reader.button()->click();
        ASSERT_EQ(reader.ConnectionStatus(), medsConnect);
        EXPECT_EQ(config("EMIT", "250_COMPORT"), "6");
        EXPECT_EQ(config("EMIT", "EMIT_HARDWARE"), QString::number(hardware));
        EXPECT_EQ(window()->mtrManagerButton()->isVisible(), hardware == 1);
        EXPECT_TRUE(window()->history()->isVisible());
        reader.button()->click();
        EXPECT_FALSE(window()->mtrManagerButton()->isVisible());
        EXPECT_FALSE(window()->history()->isVisible());
    }

    // The DISQ box is stored at each click.
    window()->disqBox()->click();
    EXPECT_EQ(config("EMIT", "DISQ_EXPRESSION"), "1");
    window()->disqBox()->click();
    EXPECT_EQ(config("EMIT", "DISQ_EXPRESSION"), "0");
}

// The runner of card 500 reads at an MTR terminal just back from a cable out
// at its own end: the read waits for the read the terminal made off the
// line, whose answer never comes. The operator closes the station meanwhile:
// the read is registered before the station goes.
TEST_F(frmClassicReaderTest, AReadTheMtrReaderHoldsIsRegisteredWhenTheStationCloses)
{
    MtrAtTheFinish mtr;
    MtrSimulator& terminal = mtr.terminal;
    PseudoTerminal& device = mtr.device;
    ASSERT_TRUE(start());
    join();
    ASSERT_NO_FATAL_FAILURE(readMtr(mtr));
    const auto runner = [&terminal](int card) {
        MtrMessages::DataMessage read;
        read.card = card;
        read.stamp = {26, 5, 3, 12, 0, 0, 0};
        read.slot(1, 0, 0).slot(2, 31, 300).slot(3, 250, 900);
        terminal.punch(read);
    };
    terminal.plugInto(nullptr);
    runner(790002);
    terminal.plugInto(&device);
    terminal.setAutoAnswer(false);
    runner(500);
    ASSERT_TRUE(waitUntil([&] { return terminal.waitingRequests() == 1; }));
    settle();
    ASSERT_EQ(window()->history()->count(), 0) << "the read is held";

    window()->close();
    EXPECT_EQ(window()->history()->count(), 1);
}

// The station keeps its MTR terminal's books for the event its server
// names, and a runner's read stays owed in them until the server has relayed
// the read's reader log back: a station cut before then asks the terminal
// for it again when it starts again.
TEST_F(frmClassicReaderTest, AnMtrReadStaysOwedInTheEventsBooksUntilTheServerRelaysIt)
{
    MtrAtTheFinish mtr;
    ASSERT_TRUE(start());
    m_line->responder = [](qint32, const QString& command) {
        return command == QStringLiteral("EventIdentity") ? QStringLiteral("20261218101500000-0123abcd") : QString();
    };
    join();
    ctlEcard250Reader& reader = readMtr(mtr);
    EXPECT_EQ(reader.ZovodIrivavuObject()->ReadingServiceObject()->eventIdentity(),
              QStringLiteral("20261218101500000-0123abcd"));
    MtrMessages::DataMessage read;
    read.card = 500;
    read.slot(1, 0, 0).slot(2, 31, 300).slot(3, 250, 900);
    mtr.terminal.punch(read);
    ASSERT_TRUE(waitUntil([&] { return window()->history()->count() == 1; }));
    settle();
    const auto books = [] { return QString::fromUtf8(TestFiles::readBytes(MtrBooksFile::path())); };
    EXPECT_TRUE(books().startsWith(QStringLiteral("event=event%3A20261218101500000-0123abcd;"))) << books().toStdString();
    EXPECT_TRUE(books().contains(QStringLiteral(";handed=6;"))) << books().toStdString();

    // The server relays the station's records back, as it does once they
    // are in its journal.
    QStringList records;
    for (const QString& sent : m_line->sentTexts())
        if (sent.contains(QStringLiteral("Ｅカードリーダー,ログ,")))
            records = sent.section(u';', 1).split(u';', Qt::SkipEmptyParts);
    ASSERT_FALSE(records.isEmpty()) << m_line->sentTexts().join(u'\n').toStdString();
    m_program->client()->NetworkSystem()->RaiseChangeDataArrival(records, 1);
    ASSERT_TRUE(waitUntil([&] { return books().contains(QStringLiteral(";handed=;")); })) << books().toStdString();
}

// A server of an earlier revision does not know the request for its event's
// name and leaves it unanswered: the station asks without waiting, keeps its
// line and shows its panel at once. A server that answers names the event
// the books are kept for, its answer coming after the join.
TEST_F(frmClassicReaderTest, TheStationAsksItsServerForTheEventWithoutWaiting)
{
    const struct Row {
        const char* name;
        QString answer;
    } rows[] = {
        {"a server of an earlier revision", QString()},
        {"a server that names its event", QStringLiteral("20261218101500000-0123abcd")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(start());
        m_line->responder = [&row](qint32, const QString& command) {
            return command == QStringLiteral("EventIdentity") ? row.answer : QString();
        };
        join();
        EXPECT_EQ(m_line->waitedFor.filter(QStringLiteral("EventIdentity")), QStringList()) << "nothing waited for";
        EXPECT_EQ(m_line->asked.filter(QStringLiteral("EventIdentity")).size(), 1);
        EXPECT_TRUE(window()->mainPanel()->isVisible());
        settle();
        EXPECT_EQ(m_line->disconnects, 0);
        EXPECT_EQ(window()->ecdReader()->ZovodIrivavuObject()->ReadingServiceObject()->eventIdentity(), row.answer);
        TearDown();
    }
}

// The MTR books a station kept, their head line damaged on the disk, emptied
// or cut inside their head line: the station says so in its error window as
// its MTR reader connects, never drops them in silence.
TEST_F(frmClassicReaderTest, MtrBooksDamagedInTheirHeadLineOrEmptiedAreTold)
{
    const struct Row {
        const char* name;
        QByteArray books;
    } rows[] = {
        {"the head line damaged", "event=day%3A2026-05-03;check=0123456789abcdef\r\n"},
        {"emptied", ""},
        {"cut inside the head line", "event=day%3A20"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MtrAtTheFinish mtr;
        QStringList told;
        ASSERT_TRUE(start());
        join();
        collectErrorTexts(told);
        TestFiles::writeBytes(MtrBooksFile::path(), row.books);
        readMtr(mtr);
        EXPECT_EQ(told.filter(QStringLiteral("ＭＴＲの読み取り記録（1 行）が壊れていた")).size(), 1) << told.join(u'\n').toStdString();
        TearDown();
    }
}

// Reads of its MTR terminal that the station cannot place come to the
// operator in the MTR manager, every row checked and the note naming the
// terminal, how many and from when to when: one "読み取り" registers them.
TEST_F(frmClassicReaderTest, MtrReadsTheStationCannotPlaceAreOfferedInTheMtrManager)
{
    MtrAtTheFinish mtr;
    ASSERT_TRUE(start());
    join();
    ctlEcard250Reader& reader = readMtr(mtr);
    QPointer<QWidget> manager;
    QObject::connect(window(), &frmClassicReader::unplacedReadsOffered, window(),
                     [&](QWidget* offered) { manager = offered; });
    EmitMtrDataList reads;
    for (const int package : {6, 7}) {
        MtrMessages::DataMessage read = runnerRead(500);
        read.package = quint32(package);
        read.stamp = {26, 5, 3, 11, 50, package, 0};
        auto message = std::make_shared<clsEmitMtrData>();
        message->SetMessageData(read.build());
        reads << message;
    }
    emit reader.UnplacedReads(77, reads);
    ASSERT_FALSE(manager.isNull());
    auto* note = manager->findChild<QLabel*>(QStringLiteral("lblResultNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("ＭＴＲ（ID 77）")));
    EXPECT_TRUE(note->text().contains(QStringLiteral("2 件")));
    EXPECT_TRUE(note->text().contains(QStringLiteral("2026/05/03 11:50:06～2026/05/03 11:50:07"))) << note->text().toStdString();
    EXPECT_EQ(window()->history()->count(), 0) << "nothing registered before the operator takes them";
    manager->findChild<QPushButton*>(QStringLiteral("cmdRead"))->click();
    ASSERT_TRUE(waitUntil([&] { return window()->history()->count() == 2; }));
}

// A runner's MTR read the station handed to its server, whose journal never
// took it (the server killed before it wrote it down): the station joined
// again finds it missing from the journal the join loads, and sends it
// again.
TEST_F(frmClassicReaderTest, AnMtrReadTheJournalLacksIsSentAgainAtTheRejoin)
{
    MtrAtTheFinish mtr;
    ASSERT_TRUE(start());
    join();
    readMtr(mtr);
    mtr.terminal.punch(runnerRead(500));
    ASSERT_TRUE(waitUntil([&] { return window()->history()->count() == 1; }));
    settle();
    const auto logsSent = [this] {
        return m_line->sentTexts().filter(QStringLiteral("Ｅカードリーダー,ログ,")).size();
    };
    ASSERT_EQ(logsSent(), 1);

    m_line->dropLine();
    settle();
    join();
    ASSERT_TRUE(waitUntil([&] { return logsSent() == 2; })) << m_line->sentTexts().join(u'\n').toStdString();

    // Held by the journal of the next join, it is not sent again.
    QStringList records;
    for (const QString& sent : m_line->sentTexts())
        if (sent.contains(QStringLiteral("Ｅカードリーダー,ログ,")))
            records = sent.section(u';', 1).split(u';', Qt::SkipEmptyParts);
    m_line->dropLine();
    settle();
    m_program->client()->NetworkSystem()->RaiseChangeDataArrival(records, 0);
    join();
    settle();
    EXPECT_EQ(logsSent(), 2);
}

// A runner's read whose reader log the server holds already (its journal
// replayed it at the join: the station read it before) sends no reader log
// again, so no relay comes back for it: the books owe it no more all the
// same.
TEST_F(frmClassicReaderTest, AnMtrReadTheServerHeldAlreadyIsOwedNoMore)
{
    MtrAtTheFinish mtr;
    ASSERT_TRUE(start());
    MtrMessages::DataMessage read;
    read.card = 500;
    read.slot(1, 0, 0).slot(2, 31, 300).slot(3, 250, 900);
    MtrMessages::DataMessage sent = read;
    sent.package = 6;
    sent.stamp = {26, 5, 3, 12, 0, 0, 0};
    sent.headSum = 1;
    clsEmitMtrData message;
    message.SetMessageData(sent.build());
    clsEmitCardData card;
    card.SetBinaryData(message.CardBinary(), message.TimeStampTime());
    m_program->client()->NetworkSystem()->RaiseChangeDataArrival(
        QStringList{QStringLiteral("Ｅカードリーダー,ログ,") + card.RegnlyFormat()}, 0);
    join();
    readMtr(mtr);
    mtr.terminal.punch(read);
    ASSERT_TRUE(waitUntil([&] { return window()->history()->count() == 1; }));
    EXPECT_TRUE(window()->history()->item(0)->text().startsWith(QStringLiteral("【読込済】"))) << window()->history()->item(0)->text().toStdString();
    const auto books = [] { return QString::fromUtf8(TestFiles::readBytes(MtrBooksFile::path())); };
    EXPECT_TRUE(waitUntil([&] { return books().contains(QStringLiteral(";handed=;")); })) << books().toStdString();
}

// The station's MTR terminal has its cable out at its own end while three
// runners finish, and its memory is erased there, its numbers going on,
// before the cable is back: the station cannot have those reads, and says so
// in its error window, naming the terminal and their numbers.
TEST_F(frmClassicReaderTest, ReadsTheMtrTerminalNoLongerHoldsAreNamedToTheOperator)
{
    MtrAtTheFinish mtr;
    MtrSimulator& terminal = mtr.terminal;
    QStringList told;
    ASSERT_NO_FATAL_FAILURE(readMtrCollectingErrors(mtr, told));
    for (int card = 501; card <= 503; ++card)
        terminal.punch(runnerRead(card));
    terminal.eraseKeepingNumbers();
    terminal.plugInto(&mtr.device);
    // A quiet line asks for the terminal's status within seconds.
    for (int second = 0; second < 10 && told.isEmpty(); ++second) {
        mtr.clock.advance(1000);
        waitUntil([&] { return !told.isEmpty(); }, 300);
    }
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.first().contains(
        QStringLiteral("ＭＴＲ（ID 77）の読み取りを取得できません：パッケージ番号 6～8（ＭＴＲのメモリーにありません）")))
        << told.first().toStdString();
    EXPECT_EQ(window()->history()->count(), 0);
}

// The station's MTR terminal comes back after its cable was out while a
// runner finished, and answers none of the station's requests for that read
// until the station names it as not had; then the answer comes after all: the
// runner is registered, and the error window says that read came.
TEST_F(frmClassicReaderTest, AnMtrReadNamedAsNotHadThatComesAfterAllIsRegisteredAndSaidToHaveCome)
{
    MtrAtTheFinish mtr;
    MtrSimulator& terminal = mtr.terminal;
    QStringList told;
    ASSERT_NO_FATAL_FAILURE(readMtrCollectingErrors(mtr, told));
    terminal.punch(runnerRead(501));
    terminal.setAutoAnswer(false);
    terminal.plugInto(&mtr.device);
    // The read last known is checked first; the runner's read is then asked
    // for again and again.
    bool checked = false;
    for (int second = 0; second < 60 && told.isEmpty(); ++second) {
        mtr.clock.advance(1000);
        settle();
        if (!checked && terminal.waitingRequests() > 0)
            checked = terminal.answerNext();
        waitUntil([&] { return !told.isEmpty(); }, 50);
    }
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().contains(
        QStringLiteral("ＭＴＲ（ID 77）の読み取りを取得できません：パッケージ番号 6（ＭＴＲが応答しません）")))
        << told.last().toStdString();
    EXPECT_EQ(window()->history()->count(), 0);
    ASSERT_TRUE(terminal.answerNext());
    const auto came = [&] {
        return !told.isEmpty()
               && told.last().contains(
                   QStringLiteral("ＭＴＲ（ID 77）の読み取りが後から届きました：パッケージ番号 6（登録しました）"));
    };
    EXPECT_TRUE(waitUntil(came)) << told.join(u'\n').toStdString();
    EXPECT_EQ(window()->history()->count(), 1);
}

// The station at a finish whose MTR terminal answers from memory at a real
// terminal's pace on the line clock: its cable comes out at its own end
// while ten runners finish, goes back, and the station asks for what it
// missed one answer at a time. The operator presses 切断 a second after the
// cable is back and 接続 2 s later: every runner is registered once, in the
// order read, and none stays 未帰還.
TEST_F(frmClassicReaderTest, EveryRunnerAnMtrTerminalOwesIsRegisteredOnceAfterDisconnectAndConnectMidCatchUp)
{
    MtrAtTheFinish mtr;
    MtrSimulator& terminal = mtr.terminal;
    ASSERT_TRUE(start());
    joinRunners(11);
    ctlEcard250Reader& reader = readMtr(mtr, false);
    terminal.setPace(&mtr.clock, MtrAtTheFinish::AnswerMs);
    QList<int> ids;
    const auto runner = [&](int n) {
        ids << 1000 + n;
        mtr.runner(n);
    };
    // The runners registered, by ID, in the order the station took them.
    const auto registered = [&] {
        QList<int> got;
        for (int row = 0; row < window()->history()->count(); ++row)
            for (int n = 1; n <= 11; ++n)
                if (window()->history()->item(row)->text().contains(QString::number(1000 + n) + u' '))
                    got << 1000 + n;
        return got;
    };
    ASSERT_EQ(reader.button()->text(), "接続");
    ASSERT_NO_FATAL_FAILURE(owingMidCatchUp(mtr, reader, runner, 11));
    mtr.step(1000);
    ASSERT_EQ(reader.button()->text(), "切断");
    reader.button()->click();
    ASSERT_EQ(reader.ConnectionStatus(), medsDisconnect);
    terminal.plugInto(nullptr);
    mtr.step(2000);
    terminal.plugInto(&mtr.device);
    reader.button()->click();
    ASSERT_EQ(reader.ConnectionStatus(), medsConnect);
    for (int passed = 0; passed < 30000 && registered().size() < ids.size(); passed += MtrAtTheFinish::AnswerMs)
        mtr.step(MtrAtTheFinish::AnswerMs);
    mtr.step(5000);
    EXPECT_EQ(registered(), ids);
}

// The line to the server closes while the MTR terminal is caught up and a
// runner is held behind its owed reads (the server killed and started again,
// or the operator's ネットワーク → 切断 and 接続): nothing is handed into the closed
// line, and once the line is back the reader takes up the catch-up by itself,
// every runner reaching the server once.
TEST_F(frmClassicReaderTest, RunnersHeldWhenTheLineToTheServerClosesReachItOnceTheLineIsBack)
{
    MtrAtTheFinish mtr;
    MtrSimulator& terminal = mtr.terminal;
    ASSERT_TRUE(start());
    joinRunners(8);
    // The cards whose reads went to the server while its line was open, and
    // the records its journal holds, which a join replays.
    QList<int> atServer;
    QStringList journal;
    m_line->sendWatcher = [&](const QString& text) {
        if (m_line->connected && text.startsWith(QStringLiteral("ChangeData:")))
            journal << text.section(u';', 1).split(u';', Qt::SkipEmptyParts);
        for (int card = 501; card <= 508; ++card)
            if (m_line->connected && text.contains(QStringLiteral("Ｅカードリーダー,ログ,"))
                && text.contains(QStringLiteral("(%1)").arg(card)))
                atServer << card;
    };
    ctlEcard250Reader& reader = readMtr(mtr, false);
    terminal.setPace(&mtr.clock, MtrAtTheFinish::AnswerMs);
    QList<int> cards;
    const auto runner = [&](int n) {
        cards << 500 + n;
        mtr.runner(n);
    };
    ASSERT_NO_FATAL_FAILURE(owingMidCatchUp(mtr, reader, runner, 7));
    // The terminal slow to answer: a runner read now waits behind the owed.
    terminal.setAutoAnswer(false);
    mtr.step(1000);
    runner(8);
    mtr.step(1000);
    ASSERT_EQ(reader.ConnectionStatus(), medsConnect);
    m_line->dropLine();
    EXPECT_EQ(reader.ConnectionStatus(), medsDisconnect);
    terminal.dropWaiting();
    terminal.setAutoAnswer(true);
    mtr.step(2000);
    m_program->client()->NetworkSystem()->RaiseChangeDataArrival(journal, 0);
    m_line->finishHandshake();
    EXPECT_EQ(reader.ConnectionStatus(), medsConnect) << "the catch-up taken up once the line is back";
    for (int passed = 0; passed < 30000 && atServer.size() < cards.size(); passed += MtrAtTheFinish::AnswerMs)
        mtr.step(MtrAtTheFinish::AnswerMs);
    mtr.step(5000);
    std::sort(atServer.begin(), atServer.end());
    EXPECT_EQ(atServer, cards) << m_line->sentTexts().join(u'\n').toStdString();
}

TEST_F(frmClassicReaderTest, ACardOfNoRunnerOpensTheRegistrationPanelWithTheFocusOnItsBox)
{
    ASSERT_TRUE(start());
    join();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    window()->processor()->EmitCardRead(Unknown700);
    EXPECT_TRUE(window()->unknownPanel()->isVisible());
    EXPECT_EQ(window()->unknownLabel()->text(), "700");
    EXPECT_EQ(window()->infoLabel()->text().toStdString(), "未登録Ｅカード 700");
    EXPECT_EQ(window()->history()->item(0)->text(), "未登録Ｅカード 700 (アクティベート10:00:00)");
    EXPECT_EQ(m_sounds, QList<SoundKind>{SoundKind::Error});
    EXPECT_TRUE(window()->unknownIdBox()->hasFocus());
    EXPECT_TRUE(window()->unknownButton()->isDefault());

    // An ID typed and Enter: the card goes to that runner at once.
    m_line->sent.clear();
    QTest::keyClicks(window()->unknownIdBox(), "1001");
    QTest::keyClick(window()->unknownIdBox(), Qt::Key_Return);
    ASSERT_FALSE(m_line->sent.isEmpty());
    EXPECT_TRUE(m_line->sent.first().second.contains("クラス・Ｅカード変更,1001,M21A,700"))
        << m_line->sent.first().second.toStdString();
    EXPECT_EQ(window()->processor()->state(), ProcessCardRead::State::WaitingForRegistration);

    // The play buttons sound the three kinds.
    m_sounds.clear();
    for (int i = 0; i < 3; ++i)
        window()->playButton(i)->click();
    EXPECT_EQ(m_sounds, (QList<SoundKind>{SoundKind::Beep, SoundKind::Error, SoundKind::Exclamation}));
}

// A card of 50 punches gives a text far wider than any screen: the window
// keeps its width, every button and the clock stay in it, and the latest
// card's text shows cut short with the whole of it in its tooltip.
TEST_F(frmClassicReaderTest, ALongCardTextLeavesTheWindowItsSize)
{
    ASSERT_TRUE(start());
    join();
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    window()->processor()->EmitCardRead(Unknown700);
    QApplication::processEvents();
    const QSize before = window()->size();

    QString card = QStringLiteral("26/11/15 10:40:00, Card No. (500), (2019,Week 12), 0, 00:00:00");
    for (int i = 1; i <= 50; ++i)
        card += QStringLiteral(", %1, 00:%2:00").arg(30 + i).arg(i % 60, 2, 10, QLatin1Char('0'));
    card += QStringLiteral(", 250, 00:55:00");
    for (int read = 0; read < 3; ++read) {
        window()->processor()->EmitCardRead(card);
        QApplication::processEvents();
    }
    EXPECT_EQ(window()->size(), before);
    EXPECT_EQ(window()->latestTagLabel()->toolTip(), card);
    EXPECT_EQ(window()->latestTagLabel()->text(), card);
    EXPECT_LE(window()->latestTagLabel()->geometry().right(), window()->latestTagLabel()->parentWidget()->width());
    const QRect inside = window()->rect();
    for (QWidget* kept : std::initializer_list<QWidget*>{window()->searchButton(), window()->setLogButton(),
                                                          window()->troubleButton(), window()->idButton(),
                                                          window()->timeLabel()}) {
        const QRect place(kept->mapTo(window(), QPoint(0, 0)), kept->size());
        EXPECT_TRUE(inside.contains(place)) << kept->objectName().toStdString();
    }
}

TEST_F(frmClassicReaderTest, TheIdEntryLocksAKnownIdAndTheWaitingReadTakesIt)
{
    ASSERT_TRUE(start());
    join();
    window()->inputIdBox()->click();
    EXPECT_TRUE(window()->inputEntryBox()->isEnabled());
    window()->processor()->EmitCardRead(Unknown700);
    EXPECT_EQ(window()->processor()->state(), ProcessCardRead::State::WaitingForId);

    window()->idBox()->setText("4242");
    window()->idButton()->click();
    EXPECT_EQ(m_sounds.last(), SoundKind::Beep) << "an unknown ID only beeps";
    EXPECT_EQ(window()->processor()->state(), ProcessCardRead::State::WaitingForId);

    window()->idBox()->setText("1001");
    window()->idButton()->click();
    EXPECT_EQ(window()->processor()->state(), ProcessCardRead::State::Idle);
    EXPECT_TRUE(window()->idBox()->text().isEmpty());
    EXPECT_FALSE(window()->idBox()->isReadOnly());
    EXPECT_EQ(window()->infoLabel()->text().toStdString(), "1001 池田 太郎 ＯＬＣ SETTING ERROR");

    window()->inputIdBox()->click();
    EXPECT_FALSE(window()->inputEntryBox()->isEnabled());
}

TEST_F(frmClassicReaderTest, TheButtonsOpenTheTroubleNoteTheRecallWindowAndTheMtrManager)
{
    ASSERT_TRUE(start());
    join();
    window()->troubleButton()->click();
    EXPECT_TRUE(window()->history()->item(0)->text().startsWith("トラブル記録ボタンクリック "));
    EXPECT_EQ(window()->findChildren<frmTrouble*>().size(), 1);
    window()->troubleAction()->trigger();
    EXPECT_EQ(window()->findChildren<frmTrouble*>().size(), 2) << "each note is a window of its own";
    window()->setLogButton()->click();
    EXPECT_EQ(window()->findChildren<frmSetLog*>().size(), 1);
    window()->mtrManagerButton()->click();
    EXPECT_EQ(window()->findChildren<frmVezuvuMtrManager*>().size(), 1);
}

} // namespace
