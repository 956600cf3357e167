/*
 * Tests the reader program from start to stored result. The first fixture runs it on a fake main
 * line: a test starts the program, completes the handshake, then raises relayed records and
 * compares the messages sent in answer. The second runs it against a real server process with a
 * simulated reader on a pseudo terminal, so that a polled line can be followed into the server's
 * journal and back into the client's data. Both share the program object and the lock folder, and
 * the window and control can be reached only after a successful start.
 */
#include "basRod2Azo.h"
#include "frmRod2Azo.h"

#include <common/Cp932.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <devices/rod2azo/ctlRTR2Comm_p.h>
#include <devices/rod2azo/ctlRTR2Clock.h>
#include <devices/rod2azo/ctlRTR2Control.h>
#include <devices/rod2azo/ctlRod2Azo.h>
#include <function/tests/MessageBoxAnswers.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/Rtr2Simulator.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// First field of the program's own records. The control's output goes out as this key, the unit ID
// and the command, and a relayed record with another key is ignored.
const QString Key = QStringLiteral("ＲＴＲ２リーダー");

// Builds one finish line as the reader delivers it. Minutes are not split into hours: lineA(12,
// 200, 11, 530) gives "A00000012200:11.530100", which the program turns into 03:20:11 and 530 ms.
// Padding does not cut, so a value wider than its field would shift everything after it.
QString lineA(int startNo, int minutes, int seconds, int ms)
{
    return QStringLiteral("A00") + QString::number(startNo).rightJustified(6, u'0')
           + QString::number(minutes).rightJustified(3, u' ') + u':' + QString::number(seconds).rightJustified(2, u'0')
           + u'.' + QString::number(ms).rightJustified(3, u'0') + QStringLiteral("100");
}

// The program's parts on a main line that goes nowhere: what they send is
// read back from the fake end, what the server would relay is raised on it.
class Rod2AzoProgramTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The program goes first, then the objects it left to deleteLater. No event loop runs
        // here, so their DeferredDelete events have to be sent by hand or they would live on into
        // the next test.
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool start(const QStringList& arguments)
    {
        basRod2Azo::Options options;
        // The lock folder belongs to the test, so only copies started within the same test can
        // meet each other's lock.
        options.lockFolder = m_locks.path();
        // The factory is given the address of m_line, through which the tests reach the fake end
        // once the program has made it.
        options.networkEnd = FakeMainLine::factory(&m_line);
        m_program = std::make_unique<basRod2Azo>(options);
        return m_program->Main(arguments);
    }
    // Call only after start() returned true: a program that refused to start has a null form, and
    // control() goes through it.
    frmRod2Azo* window() const { return m_program->mainForm(); }
    ctlRTR2Control* control() const { return window()->dataControl(); }
    // Change records of every message sent since `from`, one text a message.
    QStringList sentRecords(qsizetype from = 0) const
    {
        QStringList records;
        for (qsizetype i = from; i < m_line->sent.size(); ++i) {
            const QString text = m_line->sent.at(i).second;
            const QString head = QStringLiteral("ChangeData:%1;").arg(m_line->myIndex);
            // A message that does not begin with this client's own ChangeData head is kept and
            // marked, not dropped, so an unexpected message makes the comparison fail and shows
            // itself.
            records << (text.startsWith(head) ? text.mid(head.size()) : QStringLiteral("<other> ") + text);
        }
        return records;
    }
    // Raises the arrival on the client's network system as if the server had relayed the record.
    // Nothing is added to m_line->sent by this itself, only by the program's answer.
    void relay(const QString& record) { m_program->client()->NetworkSystem()->RaiseChangeDataArrival(QStringList{record}, 0); }

    // Members are destroyed in reverse order, so the configuration scope and the lock folder
    // outlive the program that uses them. Keep m_program last.
    ConfigDirScope m_config;
    TestFiles::TempFolder m_locks;
    // Set by start(). A program started without the fake end leaves it null, so sentRecords()
    // cannot be used there.
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basRod2Azo> m_program;
};

TEST_F(Rod2AzoProgramTest, StartsAsRod2AzoWithTheWholeCommandLineAndOneCopyOnly)
{
    ASSERT_TRUE(start({QStringLiteral("pc-1"), QStringLiteral("-x")}));
    // The arguments reach the connection as one text joined by blanks, the option included.
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("pc-1 -x")});
    EXPECT_EQ(m_program->client()->NetworkSystem()->ProgramName(), QStringLiteral("Rod2Azo"));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Rod2Azo"));
    EXPECT_EQ(window()->statusText(), QStringLiteral("ネットワークに接続していません"));
    EXPECT_FALSE(window()->panelShown());
    EXPECT_EQ(control()->ComPort(), 1) << "no port configured means port 1";
    EXPECT_TRUE(window()->UnitID().toUInt() < 100000000u);

    // The first program is still alive and the second gets the same lock folder; that is what
    // makes its Main() return false.
    basRod2Azo::Options options;
    options.lockFolder = m_locks.path();
    FakeMainLine* second = nullptr;
    options.networkEnd = FakeMainLine::factory(&second);
    basRod2Azo copy(options);
    EXPECT_FALSE(copy.Main({QStringLiteral("pc-1")}));
    EXPECT_EQ(copy.mainForm(), nullptr) << "a second copy ends without a window or a word";

    // The panel appears only once the handshake is complete; until then the window shows its not
    // connected text.
    m_line->finishHandshake();
    EXPECT_TRUE(window()->panelShown());
    EXPECT_EQ(window()->statusText(), QStringLiteral("Server に接続しました"));
    EXPECT_FALSE(window()->findChild<QAction*>(QStringLiteral("mnuConnect"))->isEnabled());
    EXPECT_TRUE(window()->findChild<QAction*>(QStringLiteral("mnuDisconnect"))->isEnabled());
    window()->findChild<QAction*>(QStringLiteral("mnuDisconnect"))->trigger();
    EXPECT_FALSE(window()->panelShown());
    EXPECT_TRUE(window()->findChild<QAction*>(QStringLiteral("mnuConnect"))->isEnabled());
}

// Every text of the window shows whole where it is placed, at the screen's
// resolution: no label narrower
// or lower than its text, no part of the panel under the status bar or
// outside the window. Texts of any length (errors, the last line polled)
// show cut short with the whole in their tooltip instead.
// At 96 dpi and with the larger fonts of 120 dpi.
class Rod2AzoTextsTest : public Rod2AzoProgramTest, public ::testing::WithParamInterface<int> {};

// Each resolution in WindowFit::Dpis becomes a test of its own, so a failure names the dpi it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Dpi, Rod2AzoTextsTest, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(Rod2AzoTextsTest, EveryTextFitsItsPlace)
{
    // Set before start(), so that the window is built and laid out at the tested resolution from
    // the beginning.
    WindowFit::ScreenDpi screen(GetParam());
    ASSERT_TRUE(start({QStringLiteral("pc-1")}));
    m_line->finishHandshake();
    window()->show();
    // Layouts settle while events are processed; geometry read before that would not be the final
    // one.
    QApplication::processEvents();
    // Eleven finishes polled into the first bunch: both grids show them,
    // row by row.
    for (int n = 2; n <= 12; ++n)
        control()->InputData(true, QStringLiteral("Package,%1,").arg(n) + lineA(1000 + n, 600 + n, 30 + n, 250));
    control()->RefreshView();
    control()->reader()->link().DisConnect();
    QApplication::processEvents();
    // n runs from 2 to 12, which makes 11 records, from runner 1002 at 602:32.250 to runner 1012
    // at 612:42.250, all in bunch 1.
    ASSERT_EQ(control()->RecordCount(1), 11);
    for (const QTableView* grid : {control()->latestGrid(), control()->editGrid()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // The model may have more rows than records, so only the lower bound is checked; the first
        // cell then proves that there is text to judge.
        ASSERT_GE(grid->model()->rowCount(), 11);
        ASSERT_FALSE(grid->model()->index(0, 0).data().toString().isEmpty());
    }
    // The last bunch is the one shown: its 次(N) is dimmed, and judged so.
    const auto* next = window()->findChild<QPushButton*>(QStringLiteral("cmdNextBunch"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled());

    QWidget* central = window()->centralWidget();
    const QRect panel(central->mapTo(window(), QPoint(0, 0)), central->size());
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. A panel at top 30
    // with height 400 ends at 429, and a status bar starting at 430 just passes.
    EXPECT_LE(panel.bottom(), window()->statusBar()->geometry().top() - 1);
    const QList<QLabel*> labels = window()->findChildren<QLabel*>();
    // Guards the loop below, which would pass without checking anything if no labels were found.
    ASSERT_GE(labels.size(), 6);
    for (const QLabel* label : labels) {
        // Wrapped labels are left out because the measurements below assume a single line of text.
        if (!label->isVisibleTo(window()) || label->text().isEmpty() || label->wordWrap())
            continue;
        SCOPED_TRACE(label->objectName().toStdString() + " " + label->text().toStdString());
        // The contents rectangle is the label without its frame and margins, which is the room the
        // text really has.
        const QRect inside = label->contentsRect();
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.height(), inside.height());
        // An Ignored horizontal policy marks the labels whose text may be cut short. For them only
        // the height has to fit.
        if (label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), inside.width());
        }
        // Whole inside its parent and inside the window.
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
        // Checked in window coordinates as well, because a label can lie whole inside a parent
        // that itself sticks out of the window.
        const QRect onWindow(label->mapTo(window(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(window()->rect().contains(onWindow));
    }
    const QWidget* clock = control()->clock();
    const QRect clockOnPanel(clock->mapTo(central, QPoint(0, 0)), clock->size());
    EXPECT_TRUE(central->rect().contains(clockOnPanel));
    // geometry() is relative to the clock's parent widget, so this compares within the control,
    // while the check before it used the coordinates of the central widget.
    EXPECT_TRUE(control()->rect().contains(clock->geometry()));
    // Every other text too: lists, buttons, options.
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "");
}

TEST_F(Rod2AzoProgramTest, ThePortComesFromTheSettingAndGoesBackWhenChosen)
{
    clsVezuvuConfigSystem config;
    // Must be stored before start(): the control is expected to have the port as soon as the
    // program is up.
    ASSERT_TRUE(config.setValue(QStringLiteral("EMIT"), QStringLiteral("RTR2_COMPORT"), QStringLiteral("5")).ok());
    ASSERT_TRUE(start({}));
    EXPECT_EQ(control()->ComPort(), 5);
    auto* ports = control()->reader()->link().findChild<QComboBox*>();
    ASSERT_TRUE(ports);
    // The list counts from 0 and the ports from 1, so index 7 is port 8. Choosing it must write
    // the setting at once, without a restart or a connection.
    ports->setCurrentIndex(7);
    EXPECT_EQ(config.Value(QStringLiteral("EMIT"), QStringLiteral("RTR2_COMPORT")), QStringLiteral("8"));
}

TEST_F(Rod2AzoProgramTest, RecordsGoOutAndComeBackExactly)
{
    ASSERT_TRUE(start({QStringLiteral("pc-1")}));
    const QString unit = window()->UnitID();
    m_line->finishHandshake();

    // A save-data command of the control: one record, one message.
    emit control()->OutputData(QStringLiteral("Package,1,") + lineA(12, 200, 11, 530));
    // The program puts its key and unit ID before the command and leaves the rest untouched. The
    // first row below relays this same record back.
    EXPECT_EQ(sentRecords(), QStringList{Key + u',' + unit + QStringLiteral(",Package,1,") + lineA(12, 200, 11, 530)});

    struct Row {
        const char* name;
        QString record;
        QStringList sent;
        // Total in bunch 1 after the row, not the number the row adds.
        int records;
    };
    // The rows build on one another and must keep their order: the edit in the fourth needs the
    // time that the first gave to runner 12. It renames that entry, so the count stays at 3, and
    // it sends two messages, one to clear 000012 and one to set 000099. Minutes become hours on
    // the way, as 202:03 becomes 03:22:03, and milliseconds lose their padding, as 007 becomes 7.
    const Row rows[] = {
        {"our own package settles a finish time: both records in one message",
         Key + u',' + unit + QStringLiteral(",Package,1,") + lineA(12, 200, 11, 530),
         {QStringLiteral("手動計時データ,000012,,,03:20:11;参加者オプションデータ,000012,ミリ秒,530;")}, 1},
        {"another station's package is applied and sends nothing",
         Key + QStringLiteral(",77,Package,2,") + lineA(13, 201, 2, 40), {}, 2},
        {"our own ID with blanks around it is still ours",
         Key + QStringLiteral(", ") + unit + QStringLiteral(" ,Package,3,") + lineA(14, 202, 3, 7),
         {QStringLiteral("手動計時データ,000014,,,03:22:03;参加者オプションデータ,000014,ミリ秒,7;")}, 3},
        {"an edited ID clears the old one's time as 00:00:00 and 0",
         Key + u',' + unit + QStringLiteral(",EditID,1,1,000099"),
         {QStringLiteral("手動計時データ,000012,,,00:00:00;参加者オプションデータ,000012,ミリ秒,0;"),
          QStringLiteral("手動計時データ,000099,,,03:20:11;参加者オプションデータ,000099,ミリ秒,530;")},
         3},
        {"another kind of record is not ours", QStringLiteral("Ｅカードリーダー,x,Package,4,") + lineA(15, 1, 1, 1), {}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before each relay, so that only the messages this row caused are compared.
        const qsizetype before = m_line->sent.size();
        relay(row.record);
        EXPECT_EQ(sentRecords(before), row.sent);
        EXPECT_EQ(control()->RecordCount(1), row.records);
    }
    // No runner 99 in an empty event: the memo says so.
    const QAbstractItemModel* edit = control()->editGrid()->model();
    EXPECT_EQ(edit->index(0, 0).data().toString(), QStringLiteral("000099"));
    EXPECT_EQ(edit->index(0, 2).data().toString(), QStringLiteral("--------"));
}

// The station loses the main line while its reader is connected: the reader
// is let go, so no finish is polled (and acknowledged) that could not reach
// the server; the reader keeps it until it is connected again.
TEST_F(Rod2AzoProgramTest, ALostMainLineLetsTheReaderGoBeforeAnyFinishIsAcknowledged)
{
    // Declared before the simulator, which works on this device and so has to be destroyed first.
    PseudoTerminal device;
    Rtr2Simulator reader(device);
    // SERIAL maps the name COM6 to the pseudo terminal, and RTR2_COMPORT selects port 6. Both have
    // to be stored before the program starts.
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue(QStringLiteral("SERIAL"), QStringLiteral("COM6"), device.slavePath()).ok());
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue(QStringLiteral("EMIT"), QStringLiteral("RTR2_COMPORT"), QStringLiteral("6")).ok());
    ASSERT_TRUE(start({QStringLiteral("pc-1")}));
    m_line->finishHandshake();
    // With the timer on manual, a poll can happen only when the test fires it, so the number of
    // "?" requests is exact.
    control()->reader()->pollTimer().setManual(true);
    control()->reader()->Connect();
    // Connecting goes on in the event loop after Connect() returns; the line may be dropped only
    // once the reader is really being polled.
    ASSERT_TRUE(waitUntil([&] { return control()->reader()->state() == ctlRod2Azo::State::Polling; }));

    m_line->dropLine();
    EXPECT_FALSE(window()->panelShown());
    EXPECT_FALSE(control()->reader()->IsConnected());
    reader.addLine(lineA(1001, 645, 30, 250).toLatin1());
    // Fired although the reader has been let go: the finish waiting on it would be fetched now if
    // the station still polled. settle() gives such a request time to show.
    control()->reader()->pollTimer().fire();
    settle();
    EXPECT_EQ(reader.count("?"), 0);
    // Still pending means that the line was not acknowledged, so the reader can deliver it after
    // the next connection.
    EXPECT_EQ(reader.pendingLines(), 1);
}

// The program's parts on the real server with the sample event, the
// control's reader on a simulated RTR2.
class Rod2AzoEndToEnd : public Rod2AzoProgramTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may rely on a running
    // server and a configured port.
    void SetUp() override
    {
        // The event's files have to be in place before the server starts.
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        clsVezuvuConfigSystem config;
        ASSERT_TRUE(config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM6"), m_device.slavePath()).ok());
        ASSERT_TRUE(config.setValue(QStringLiteral("EMIT"), QStringLiteral("RTR2_COMPORT"), QStringLiteral("6")).ok());
    }
    bool startOnServer()
    {
        basRod2Azo::Options options;
        options.lockFolder = m_locks.path();
        // No network end is given, so the program makes its real connection, and m_line stays null
        // in this fixture.
        m_program = std::make_unique<basRod2Azo>(options);
        if (!m_program->Main({QStringLiteral("127.0.0.1")}))
            return false;
        // Error windows are deleted instead of shown, so none can stay open and hold up a test
        // that nobody is watching.
        m_program->client()->ErrorSystem()->setWindowPresenter([](QWidget* w, bool, QWidget*) { delete w; });
        control()->reader()->pollTimer().setManual(true);
        // A shown panel is the sign that the handshake with the server is done; Main() returns
        // before that.
        return ServerProcess::waitFor([&] { return window()->panelShown(); });
    }
    QByteArray journal() const
    {
        QFile file(m_server.file(QStringLiteral("Change.dat")));
        // Read afresh at each call, so it can be polled in a wait. A file that cannot be opened
        // counts as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The journal as text, whichever of its two encodings it is in.
    QString journalText() const
    {
        const QByteArray bytes = journal();
        // FF FE is the byte order mark of little-endian UTF-16. It is skipped and the rest counted
        // in two-byte units: 10 bytes give 4 units. Without the mark the text is taken as CP932.
        if (bytes.startsWith("\xFF\xFE"))
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        return Cp932::decode(bytes);
    }

    ServerProcess m_server;
    PseudoTerminal m_device;
    // Built on m_device and therefore declared after it. These members are destroyed before those
    // of the base fixture, but TearDown() has already ended the program by then.
    Rtr2Simulator m_reader{m_device};
};

TEST_F(Rod2AzoEndToEnd, APolledLineBecomesTheRunnersManualGoalTime)
{
    ASSERT_TRUE(startOnServer());

    // Another station of the event, speaking the main line in raw bytes.
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(VEZUVU_MAINDATA, QStringLiteral("Watcher")));
    // Counted after the join, so that the search below sees only what arrives from here on.
    const qsizetype seen = station.messages().size();
    const clsMainData& data = *m_program->client()->MainDataObject();
    ASSERT_TRUE(data.IsIDExist(1001));
    // Fetched before the finish; the same object is expected to show the new time once the record
    // has been applied.
    const auto runner = data.RunnerData(1001);

    control()->reader()->Connect();
    ASSERT_TRUE(waitUntil([&] { return control()->reader()->state() == ctlRod2Azo::State::Polling; }));
    // 645 minutes and 30 seconds are 10:45:30, the time expected below in the message and in the
    // runner's data.
    m_reader.addLine(lineA(1001, 645, 30, 250).toLatin1());
    control()->reader()->pollTimer().fire();

    // The other station gets both records in one message; the data model
    // of a client applies them.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        for (const QString& message : station.messagesFrom(seen))
            if (message.contains(QStringLiteral("手動計時データ,001001,,,10:45:30;参加者オプションデータ,001001,ミリ秒,250")))
                return true;
        return false;
    })) << station.messagesFrom(seen).join(u'\n').toStdString();
    // The client's data changes when the record arrives, not when the poll ends, so this is waited
    // for separately from the other station's copy.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return runner->ResultMatrix().ManualGoalTime() == TimeValue::fromHms(10, 45, 30); }));
    const QString* ms = runner->OptionDataValue().find(QStringLiteral("ミリ秒"));
    ASSERT_TRUE(ms);
    EXPECT_EQ(*ms, QStringLiteral("250"));
    EXPECT_EQ(control()->RecordCount(1), 1);
    EXPECT_EQ(control()->editGrid()->model()->index(0, 2).data().toString(), runner->Namae());
    station.close();

    // A restart rebuilds the bunch from the journal and journals nothing.
    const QByteArray before = journal();
    control()->reader()->DisConnect();
    // The old program has to be gone before the next start, or its lock would turn the new one
    // away.
    m_program.reset();
    ASSERT_TRUE(startOnServer());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return control()->RecordCount(1) == 1; }));
    // Gives a late write time to reach the file; without it the comparison could pass too early.
    settle();
    EXPECT_EQ(journal(), before);
    EXPECT_EQ(control()->latestGrid()->model()->index(0, 0).data().toString(), QStringLiteral("001001"));
}

// A restart of the program continued from the journal ("はい"), then three
// new finishes: the reader numbers its lines from 1 again, and each finish
// still becomes a manual goal time in Change.dat, with nothing left on the
// reader unsent.
TEST_F(Rod2AzoEndToEnd, NewFinishesAfterARestartThatContinuesAllReachTheJournal)
{
    ASSERT_TRUE(startOnServer());
    control()->reader()->Connect();
    ASSERT_TRUE(waitUntil([&] { return control()->reader()->state() == ctlRod2Azo::State::Polling; }));
    m_reader.addLine(lineA(1001, 645, 30, 250).toLatin1());
    control()->reader()->pollTimer().fire();
    // Both waits are needed before the program is ended: the record must be in the journal and the
    // line gone from the reader, so that the restart begins with nothing under way.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return journalText().contains(QStringLiteral("手動計時データ,001001,,,10:45:30")); }));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_reader.pendingLines() == 0; }));
    control()->reader()->DisConnect();
    m_program.reset();

    ASSERT_TRUE(startOnServer());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return control()->RecordCount(1) == 1; }));
    MessageBoxAnswers boxes;
    // Queued before the click, because the question opens while the click is still being handled.
    boxes.answers << QMessageBox::Yes;
    QPushButton* button = control()->reader()->link().findChild<QPushButton*>();
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(waitUntil([&] { return control()->reader()->state() == ctlRod2Azo::State::Polling; }));
    // Exactly one question, written as title, bar and text. A second box or another wording fails
    // here.
    EXPECT_EQ(boxes.shown, QStringList{"接続|前回の処理を継続しますか？ （通常は、はいを選択してください）"});

    const QStringList finishes{lineA(1002, 646, 1, 100), lineA(1003, 647, 2, 200), lineA(1004, 648, 3, 300)};
    for (const QString& line : finishes)
        m_reader.addLine(line.toLatin1());
    for (int i = 0; i < finishes.size(); ++i) {
        // One poll for each finish. The count taken before firing shows when the new "?" has gone
        // out, and the wait for an idle link keeps the next poll from being fired into an exchange
        // still under way.
        const int polls = m_reader.count("?");
        control()->reader()->pollTimer().fire();
        ASSERT_TRUE(waitUntil([&] { return m_reader.count("?") == polls + 1; }));
        ASSERT_TRUE(waitUntil([&] { return !control()->reader()->link().isBusy(); }));
    }
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_reader.pendingLines() == 0; }));
    // 646, 647 and 648 minutes are 10:46, 10:47 and 10:48. Each record is looked for by itself, so
    // a lost one is named in the trace.
    for (const QString& expected : {QStringLiteral("手動計時データ,001002,,,10:46:01"),
                                    QStringLiteral("手動計時データ,001003,,,10:47:02"),
                                    QStringLiteral("手動計時データ,001004,,,10:48:03")}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(ServerProcess::waitFor([&] { return journalText().contains(expected); }));
    }
    // The record rebuilt from the journal and the three new ones: continuing adds to bunch 1 and
    // replaces nothing.
    EXPECT_EQ(control()->RecordCount(1), 4);
}

} // namespace
