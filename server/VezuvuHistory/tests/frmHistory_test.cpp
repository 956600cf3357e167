/*
 * Runs the whole history agent, from its start arguments to its window and log files, first on a
 * fake line and then against a real server process. The fixture builds the start options, starts
 * the program and collects refusals and error windows, so a test can read them instead of facing a
 * dialog. What happens on the line is then checked in three places: the window's lists and labels,
 * the history log and the command log. The last test measures whether the window's texts fit at
 * each screen density.
 */
#include "basHistoryMain.h"
#include "frmHistory.h"

#include <common/Cp932.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/client/frmWait.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QDateTime FixedTime(QDate(2026, 10, 3), QTime(9, 15, 12));

// A file that cannot be opened gives the single line "<missing>" and an empty file gives no lines,
// so a test can tell the two apart.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    // Text that ends in CR LF splits into one empty string too many: "a\r\n" gives "a" and "".
    // Only that last one is dropped, so blank lines inside the log still count.
    QStringList lines = Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Sets VEZUVU_PASSWORD for the life of the object, as the server does for
// the programs it starts.
class HandedPassword {
public:
    // qgetenv gives an empty value both for an unset variable and for an empty one, so m_had keeps
    // the difference for the destructor. Both are read before the new value is set.
    explicit HandedPassword(const QByteArray& password)
        : m_had(qEnvironmentVariableIsSet("VEZUVU_PASSWORD")), m_old(qgetenv("VEZUVU_PASSWORD"))
    {
        qputenv("VEZUVU_PASSWORD", password);
    }
    ~HandedPassword()
    {
        if (m_had)
            qputenv("VEZUVU_PASSWORD", m_old);
        else
            qunsetenv("VEZUVU_PASSWORD");
    }

private:
    bool m_had = false;
    QByteArray m_old;
};

// The history agent's start, with its lock, log folder and errors kept in
// the test.
class HistoryAgentTest : public ::testing::Test {
protected:
    // The program goes first, then the error windows it handed over. Those already deleted
    // elsewhere have turned null in their QPointer, and deleting null does nothing. Objects left
    // to deleteLater would wait for an event loop, so their deletion is carried out here.
    void TearDown() override
    {
        m_program.reset();
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The lambdas hold the fixture's this, so a program made from these options must not outlive
    // the fixture. Two calls in one test share the lock folder, which is what lets a second copy
    // meet the first one's lock.
    basHistoryMain::Options options(bool fakeLine, bool fixedClock = false)
    {
        basHistoryMain::Options made;
        made.lockFolder = m_locks.path();
        made.programFolder = m_programFolder.path();
        // The factory gets the address of m_line, which points to the fake once the program has
        // made its line. Without it the program connects over its real network.
        if (fakeLine)
            made.networkEnd = FakeMainLine::factory(&m_line);
        if (fixedClock)
            made.clock = [] { return FixedTime; };
        made.refuse = [this](const QString& text) { m_refusals << text; };
        return made;
    }

    // Gives false when Main refuses to start; the client and the window are then not to be used.
    bool start(const QStringList& arguments, const basHistoryMain::Options& made)
    {
        m_program = std::make_unique<basHistoryMain>(made);
        if (!m_program->Main(arguments))
            return false;
        // Set only after Main has returned, because the client is reached through the started
        // program. From then on an error window is recorded with its text instead of being
        // presented.
        m_program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_errorWindows << window;
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : QString());
        });
        return true;
    }

    frmHistory* window() const { return m_program->mainForm(); }
    QListWidget* list(const char* name) const { return window()->findChild<QListWidget*>(QString::fromLatin1(name)); }
    // The label has to exist under this object name, since the result of the search is used
    // unchecked; the same goes for menuEnabled.
    QString panel(const char* name) const { return window()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    bool menuEnabled(const char* name) const
    {
        return window()->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
    }

    // The configuration and both folders are declared before m_program, so they are destroyed
    // after it and last as long as the program does.
    ConfigDirScope m_config;
    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_programFolder;
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basHistoryMain> m_program;
    QStringList m_refusals;
    QStringList m_errors;
    // The presenter keeps windows that others may delete as well, hence QPointer rather than plain
    // pointers.
    QList<QPointer<QWidget>> m_errorWindows;
};

// The host name holds "-a", "-h" and "-m" in its middle. Only the separate first argument may
// count as an option, and the host has to reach the line uncut.
TEST_F(HistoryAgentTest, StartedByTheServerItConnectsMinimisedWithTheWholeHost)
{
    ASSERT_TRUE(start({QStringLiteral("-a"), QStringLiteral("pc-a-h-m")}, options(true)));
    EXPECT_TRUE(window()->isMinimized());
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("pc-a-h-m")});
    // Stays false when no wait window is visible, so the check fails for a missing window as well
    // as for a wrong caption.
    bool captioned = false;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* wait = qobject_cast<frmWait*>(widget); wait && wait->isVisible())
            captioned = wait->findChild<QLabel*>(QStringLiteral("Label1"))->text() == u"履歴記録エージェント起動中";
    EXPECT_TRUE(captioned);
    EXPECT_EQ(m_program->client()->NetworkSystem()->ProgramType(), QStringLiteral("<HISTORY>"));
}

TEST_F(HistoryAgentTest, ReconnectStartsTheListsAfreshAndTheLogGoesOn)
{
    ASSERT_TRUE(start({QStringLiteral("server")}, options(true, true)));
    EXPECT_FALSE(window()->isMinimized());
    EXPECT_EQ(panel("Panel1"), QStringLiteral("未接続"));
    EXPECT_TRUE(menuEnabled("mnuNetworkConnect"));
    EXPECT_FALSE(menuEnabled("mnuNetworkDisconnect"));
    const QString historyLog = window()->historyLogName();
    EXPECT_TRUE(historyLog.endsWith(QStringLiteral("/Log/History_261003_091512.log"))) << historyLog.toStdString();
    // An empty list, not "<missing>": the history log is created at the start, before anything is
    // recorded.
    EXPECT_EQ(fileLines(historyLog), QStringList());

    m_line->finishHandshake();
    EXPECT_EQ(panel("Panel1"), QStringLiteral("クライアント"));
    EXPECT_EQ(panel("Panel2"), QStringLiteral("接続先： Server"));
    EXPECT_FALSE(menuEnabled("mnuNetworkConnect"));
    EXPECT_TRUE(menuEnabled("mnuNetworkDisconnect"));
    // Of "2;1203 1204,【代走】" only the part behind the comma reaches the list; in the history log it
    // gets "ChangeData," in front.
    m_program->client()->NetworkSystem()->RaiseStatusChange(QStringLiteral("OperationLog"),
                                                            QStringLiteral("2;1203 1204,【代走】"));
    // The list shows ", " for every ","; the log keeps the line as it is. A
    // new operation item is announced, shown and logged by its comment.
    EXPECT_EQ(listLines(list("lstNetwork")),
              (QStringList{QStringLiteral("2026/10/03 09:15:12, 【開始】"),
                           QStringLiteral("2026/10/03 09:15:12, 【接続】 [0]  Server () "),
                           QStringLiteral("2026/10/03 09:15:12, 【接続】 [2]  Pc2 () "),
                           QStringLiteral("2026/10/03 09:15:12, 【接続】 [3]  Pc3 () ")}));
    EXPECT_EQ(listLines(list("lstChangeData")), QStringList{QStringLiteral("【代走】")});
    // The newest operation is also the selected row.
    EXPECT_EQ(list("lstChangeData")->currentRow(), 0);

    m_line->dropLine();
    EXPECT_EQ(panel("Panel1"), QStringLiteral("未接続"));
    EXPECT_EQ(panel("Panel2"), QString());
    // The stop is added as the last line and the list is kept; only the next handshake clears it.
    EXPECT_EQ(list("lstNetwork")->item(list("lstNetwork")->count() - 1)->text(),
              QStringLiteral("2026/10/03 09:15:12, 【停止】"));

    m_line->finishHandshake();
    // The start line and three stations. The five lines of the first connection, its stop
    // included, are gone from the list, while the log below holds all ten lines of both
    // connections.
    EXPECT_EQ(list("lstNetwork")->count(), 4);
    EXPECT_EQ(list("lstChangeData")->count(), 0);
    // A reconnect chooses no new name; the file belongs to the run of the program, not to the
    // connection.
    EXPECT_EQ(window()->historyLogName(), historyLog);
    EXPECT_EQ(fileLines(historyLog),
              (QStringList{QStringLiteral("Network,2026/10/03 09:15:12,【開始】"),
                           QStringLiteral("Network,2026/10/03 09:15:12,【接続】 [0]  Server () "),
                           QStringLiteral("Network,2026/10/03 09:15:12,【接続】 [2]  Pc2 () "),
                           QStringLiteral("Network,2026/10/03 09:15:12,【接続】 [3]  Pc3 () "),
                           QStringLiteral("ChangeData,【代走】"),
                           QStringLiteral("Network,2026/10/03 09:15:12,【停止】"),
                           QStringLiteral("Network,2026/10/03 09:15:12,【開始】"),
                           QStringLiteral("Network,2026/10/03 09:15:12,【接続】 [0]  Server () "),
                           QStringLiteral("Network,2026/10/03 09:15:12,【接続】 [2]  Pc2 () "),
                           QStringLiteral("Network,2026/10/03 09:15:12,【接続】 [3]  Pc3 () ")}));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(HistoryAgentTest, SecondCopyIsRefused)
{
    // The first copy stays alive in m_program to the end of the test and so keeps its lock while
    // the second one tries.
    ASSERT_TRUE(start({}, options(true)));
    basHistoryMain second(options(true));
    EXPECT_FALSE(second.Main({QStringLiteral("server")}));
    ASSERT_EQ(m_refusals.size(), 1);
    // The program's own text first, then the lock that stopped it and how
    // a copy starts beside it.
    EXPECT_EQ(m_refusals[0].section(u'\n', 0, 0), QStringLiteral("すでに起動しています"));
    EXPECT_TRUE(m_refusals[0].contains(QDir(m_locks.path()).filePath(QStringLiteral("VezuvuHistory.lock"))))
        << m_refusals[0].toStdString();
    // The hint sets XDG_RUNTIME_DIR to a fresh folder for the new copy and, as checked next,
    // repeats the arguments of the refused one.
    EXPECT_TRUE(m_refusals[0].contains(QStringLiteral("XDG_RUNTIME_DIR=$(mktemp -d) ")));
    EXPECT_TRUE(m_refusals[0].endsWith(QStringLiteral(" server"))) << m_refusals[0].toStdString();
    // A refused start has to leave no window behind.
    EXPECT_EQ(second.mainForm(), nullptr);
}

TEST_F(HistoryAgentTest, StartsWithinOneSecondGetCountedLogNames)
{
    ASSERT_TRUE(start({QStringLiteral("server")}, options(true, true)));
    EXPECT_TRUE(window()->historyLogName().endsWith(QStringLiteral("History_261003_091512.log")));
    EXPECT_TRUE(window()->commandLogName().endsWith(QStringLiteral("Network_261003_091512.log")));
    // Ends the first run so that its lock does not stop the next start; its history log stays in
    // the folder and takes the plain name.
    m_program.reset();

    ASSERT_TRUE(start({QStringLiteral("server")}, options(true, true)));
    EXPECT_TRUE(window()->historyLogName().endsWith(QStringLiteral("History_261003_0915121.log")));
    // The first run sent nothing, so its command log was never made.
    EXPECT_TRUE(window()->commandLogName().endsWith(QStringLiteral("Network_261003_091512.log")));
}

// Uses the real line and the real clock, so slot numbers are asked for and times are matched by
// pattern or left out, where the tests above compare whole lines.
TEST_F(HistoryAgentTest, AgainstTheServerItRecordsAnswersAndLogs)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start(QStringLiteral("secret"))) << server.why().toStdString();
    // The password comes as the server hands it over: never on the command line.
    HandedPassword password("secret");
    ASSERT_TRUE(start({QStringLiteral("-a"), QStringLiteral("127.0.0.1")}, options(false)));
    clsNetwork* line = m_program->client()->NetworkObject();
    // The wait also ends on an error window, so a failed connection shows its text at once instead
    // of using up the waiting time.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return line->Connected() || !m_errors.isEmpty(); }));
    ASSERT_TRUE(line->Connected()) << m_errors.join(u'\n').toStdString();
    const qint32 mySlot = line->MyClientIndex();
    // The start line, the server and this station itself (which the server
    // also announces once it has finished joining).
    EXPECT_GE(list("lstNetwork")->count(), 3);
    EXPECT_TRUE(list("lstNetwork")->item(2)->text().contains(QStringLiteral("【接続】 [%1]  ").arg(mySlot)));

    // A second station, driven message by message, gives the agent something to record.
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(server.port()));
    ASSERT_TRUE(station.join(VEZUVU_MAINDATA, QStringLiteral("Script"), QStringLiteral("secret")));
    const QString slot = QString::number(station.machineNum());
    const QString joined = QStringLiteral("【接続】 [") + slot + QStringLiteral("]  Rawstation (127.0.0.1) Script");
    // Looks at the last line only, which is there because the list already holds the start line.
    // The agent's own late announcement may come first, so the wait goes on until this station's
    // line is the last.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return listLines(list("lstNetwork")).last().endsWith(joined); }))
        << listLines(list("lstNetwork")).join(u'\n').toStdString();

    // The ";" at the end must not count as a second, empty operation: exactly one row is expected.
    station.send(QStringLiteral("OperationLog:") + slot + QStringLiteral(";1001,【欠席】テスト;"));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return list("lstChangeData")->count() == 1; }));
    EXPECT_EQ(list("lstChangeData")->item(0)->text(), QStringLiteral("【欠席】テスト"));

    // Remembered before the request goes out, so that only messages arriving after it are
    // searched.
    const qsizetype before = station.messages().size();
    // The number changes its meaning on the way: in the request mySlot is the station to reach, in
    // the answer that arrives it is the station that sent it. Hence both carry the same number.
    station.send(QStringLiteral("SendData:%1;RequestData:k9;HistoryChangeDataExpression").arg(mySlot));
    const QString answerHead = QStringLiteral("SendData:%1;RequestAnswer:k9;").arg(mySlot);
    ASSERT_TRUE(station.waitForMessage(answerHead, before));
    QString answer;
    for (const QString& message : station.messagesFrom(before))
        if (message.startsWith(answerHead))
            answer = message.mid(answerHead.size());
    // Only the end is compared: the name of the station that recorded the operation and the
    // comment.
    EXPECT_TRUE(answer.endsWith(QStringLiteral(",Rawstation,【欠席】テスト"))) << answer.toStdString();

    station.close();
    // The line for a station that left holds its slot but no name, and it ends in a space.
    const QString left = QStringLiteral("【切断】 [") + slot + QStringLiteral("] ");
    ASSERT_TRUE(ServerProcess::waitFor([&] { return listLines(list("lstNetwork")).last().endsWith(left); }))
        << listLines(list("lstNetwork")).join(u'\n').toStdString();

    const QStringList history = fileLines(window()->historyLogName());
    EXPECT_TRUE(history.first().startsWith(QStringLiteral("Network,")) && history.first().endsWith(QStringLiteral(",【開始】")));
    EXPECT_TRUE(history.contains(QStringLiteral("ChangeData,【欠席】テスト"))) << history.join(u'\n').toStdString();
    EXPECT_TRUE(history.last().startsWith(QStringLiteral("Network,")) && history.last().endsWith(left));

    // Every message in and out, the handshake's included, and never the
    // password.
    const QStringList commands = fileLines(window()->commandLogName());
    const QString all = commands.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("secret")));
    EXPECT_TRUE(all.contains(QStringLiteral("ClientType:45056,History,<ALL>,<HISTORY>,"))) << all.toStdString();
    // The head carries the real time, so it is found by pattern; -1 stands for the server as the
    // sender. Without a match the index is -1, and the assertion keeps the lines below from being
    // compared with the start of the log.
    const qsizetype notice = commands.indexOf(QRegularExpression(QStringLiteral("^■ 受信 \\d\\d:\\d\\d:\\d\\d -1 OperationLog$")));
    ASSERT_GE(notice, 0);
    // The body "slot;1001,【欠席】テスト;" is cut at its first ";" and loses the last one, which leaves
    // exactly these two lines under the head.
    EXPECT_EQ(commands.mid(notice + 1, 2), (QStringList{slot, QStringLiteral("1001,【欠席】テスト")}));
    // A sent message is headed by the slot it goes to, here the station that asked.
    const qsizetype sent = commands.indexOf(QRegularExpression(QStringLiteral("^■ 送信 \\d\\d:\\d\\d:\\d\\d ") + slot + u'$'));
    ASSERT_GE(sent, 0);
    EXPECT_EQ(commands.mid(sent + 1, 2), (QStringList{QStringLiteral("SendData:") + slot, QStringLiteral("RequestAnswer:k9")}));
}

// The history agent's window at both screen densities.
class HistoryAgentFit : public WindowFit::AtParamDpi, public HistoryAgentTest, public ::testing::WithParamInterface<int> {};

// Runs the test below once for each density. AtParamDpi is the first base of the class, so it is
// set up before the members of the agent's fixture.
INSTANTIATE_TEST_SUITE_P(Dpi, HistoryAgentFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

// The window as it opens, and connected with stations of long names on the
// line and operations recorded: every line whole in its list.
TEST_P(HistoryAgentFit, EveryTextOfTheWindowShowsWhole)
{
    ASSERT_TRUE(start({QStringLiteral("pc-1")}, options(true)));
    // The texts are measured in the shown window, not in one that is minimised or still hidden.
    window()->showNormal();
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "not connected";
    // Its lists are laid out by position, the window round them.
    EXPECT_EQ(WindowFit::FloorFaults(*window()).join(u'\n').toStdString(), "") << "not connected";
    // The three lists share their index. The empty entry at index 1 is a free slot, so three
    // stations and the start line make the four rows expected below.
    m_line->names = {QStringLiteral("RESULTS-SERVER"), QString(), QStringLiteral("FINISH-READER-1"),
                     QStringLiteral("RESULT-BOARD-PC")};
    m_line->addresses = {QStringLiteral("192.168.100.10"), QString(), QStringLiteral("192.168.100.121"),
                         QStringLiteral("192.168.100.122")};
    m_line->programs = {QStringLiteral("ServerCore"), QString(), QStringLiteral("EcardReader"),
                        QStringLiteral("ResultBoard")};
    m_line->finishHandshake();
    m_program->client()->NetworkSystem()->RaiseStatusChange(
        QStringLiteral("OperationLog"),
        QStringLiteral("2;1203,【Ｅカード読取】 【読込済】 1203 山田 太郎 東京大学ＯＬＫ 正常;1204,【代走】"));
    // Makes sure that the long lines are really there; with empty lists the measurements would
    // pass without having tested them.
    ASSERT_EQ(list("lstNetwork")->count(), 4);
    ASSERT_EQ(list("lstChangeData")->count(), 2);
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "connected";
    // The rows are measured for each list on its own, in addition to the check of the whole
    // window.
    for (const char* name : {"lstNetwork", "lstChangeData"})
        EXPECT_EQ(WindowFit::LineFaults(*list(name)).join(u'\n').toStdString(), "") << name;
}

} // namespace
