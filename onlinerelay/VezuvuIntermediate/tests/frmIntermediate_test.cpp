/*
 * Runs the operator's window for intermediate times from start to close and checks that reads from
 * the relay line, polls of the web service and typed entries end as records on the main line and
 * as lines of the history. A typical test starts the window, joins the line, picks a point and
 * feeds in replies. These come from the fake service over the loopback, or from the poller's Done
 * signal emitted by hand, with the real answers held back. The clock is a variable of the fixture
 * that the tests move, so poll intervals pass at once. Calling echo() brings sent records back as
 * the server would.
 */
#include "IntermediateWindowWorld.h"

#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

namespace {

using When = FakeRelayWebService::When;

// A loopback reply under a loaded machine and the sanitizers.
constexpr int NetworkWaitMs = 20000;

// Requests whose answer never comes, so only the test ends them.
void holdEveryAnswer(FakeRelayWebService& service)
{
    // Each request uses up one scripted answer. Twenty is more than a test here asks for, so no
    // real reply can mix with the Done signals emitted by hand.
    for (int i = 0; i < 20; ++i)
        service.script({QString(), 200, When::Never});
}

QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

TEST_F(IntermediateWindowTest, StartsAsIntermediateAndShowsThePanelWhileConnected)
{
    ASSERT_TRUE(start({QStringLiteral("pc-1"), QStringLiteral("x")}));
    // The two start arguments arrive together as one connect call. The line is not up yet, so the
    // panel stays hidden until join().
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("pc-1 x")});
    EXPECT_EQ(m_program->Client()->NetworkSystem()->ProgramName(), QStringLiteral("Intermediate"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("中間情報入力"));
    EXPECT_EQ(window().statusText(), QStringLiteral("ネットワークに接続していません"));
    EXPECT_FALSE(window().panelShown());
    EXPECT_TRUE(window().findChild<QAction*>(QStringLiteral("mnuConnect"))->isEnabled());

    join();
    EXPECT_TRUE(window().panelShown());
    EXPECT_EQ(window().statusText(), QStringLiteral("Server に接続しました"));
    EXPECT_FALSE(window().findChild<QAction*>(QStringLiteral("mnuConnect"))->isEnabled());
    EXPECT_TRUE(window().findChild<QAction*>(QStringLiteral("mnuDisconnect"))->isEnabled());
    // The three point boxes serve manual entry, relay reads and polls. They are filled from one
    // list and start at its first point, but are chosen separately afterwards.
    for (const char* name : {"cboPointList", "cboOnlinePoint", "cboPointList2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(items(child<QComboBox>(name)), (QStringList{"P1", "P2"}));
        EXPECT_EQ(child<QComboBox>(name)->currentText(), QStringLiteral("P1"));
    }
    EXPECT_EQ(child<QLineEdit>("txtInterval")->text(), QStringLiteral("00:00:10"));
    EXPECT_TRUE(child<QRadioButton>("optInternet0")->isChecked());
    EXPECT_FALSE(button("cmdOnline2End")->isEnabled());
}

TEST_F(IntermediateWindowTest, ARelayReadIsSentOnceAndItsReplaySendsNothing)
{
    ASSERT_TRUE(start());
    // The journal already holds runner 12 at P1 for 10:30:00, which is what makes the same read
    // further down send nothing.
    join({QStringLiteral("中間情報,12,P1,10:30:00")});
    child<QComboBox>("cboOnlinePoint")->setCurrentText(QStringLiteral("P2"));

    // A relay read is a time and a card number. Card 500 belongs to runner 11 and 501 to runner
    // 12, while 999 belongs to nobody.
    window().ProcessRelayRead(QStringLiteral("10:20:00,500"));
    EXPECT_EQ(sent(), QStringList{"中間情報,11,P2,10:20:00"});
    EXPECT_EQ(window().History(), QStringList{"P2 11 10:20:00"});
    echo();

    // The whole list again after a reconnect: what is recorded (sent
    // earlier, or in the journal) goes nowhere.
    window().ProcessRelayRead(QStringLiteral("10:20:00,500"));
    child<QComboBox>("cboOnlinePoint")->setCurrentText(QStringLiteral("P1"));
    window().ProcessRelayRead(QStringLiteral("10:30:00,501"));
    // Still one: the read of card 500 matched what was sent before, and the read of card 501
    // matched the journal.
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(window().History().size(), 1);

    // Another time of the same runner at the point is sent.
    window().ProcessRelayRead(QStringLiteral("10:31:00,501"));
    EXPECT_EQ(sent().last(), QStringLiteral("中間情報,12,P1,10:31:00"));

    // Reads that find nobody, or cannot be read, send nothing.
    window().ProcessRelayRead(QStringLiteral("10:32:00,999"));
    window().ProcessRelayRead(QString());
    window().ProcessRelayRead(QStringLiteral("ab:cd,500"));
    EXPECT_EQ(sent().size(), 2);
    // Reads that cannot be used still leave a line for the operator. An empty read shows card 0
    // and time 0:00:00. The last one keeps card 500, but counts as unregistered because its time
    // cannot be read.
    EXPECT_EQ(window().History(), (QStringList{"P2 11 10:20:00", "P1 12 10:31:00", "未登録Ｅカード 999 10:32:00",
                                               "未登録Ｅカード 0 0:00:00", "未登録Ｅカード 500 0:00:00"}));
    // The newest line is the selected one: five lines, so row 4.
    EXPECT_EQ(child<QListWidget>("lstHistory")->currentRow(), 4);
}

TEST_F(IntermediateWindowTest, AnEventWithoutPointsDropsRelayReads)
{
    ASSERT_TRUE(start());
    clsVezuvuNetworkSystem* line = m_program->Client()->NetworkSystem();
    // Raising this status and finishing the handshake by hand, in place of join(), brings the line
    // up for an event that has no intermediate points.
    line->RaiseStatusChange(QStringLiteral("リセット"), QString());
    m_line->finishHandshake();
    window().ProcessRelayRead(QStringLiteral("10:20:00,500"));
    // Without a point not even a history line is written, unlike the read of an unknown card.
    EXPECT_TRUE(window().History().isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(IntermediateWindowTest, TheTerminalListAndAPollThroughTheService)
{
    ASSERT_TRUE(start());
    join();
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    // Blanks around the names and empty entries have to disappear: five pieces between the commas
    // leave two terminals.
    service.scriptBody(QStringLiteral(" RELAY1-260517,,RELAY2 , "));
    button("cmdTerminalList")->click();
    // Button and busy state change within the click itself, before the event loop runs, so a
    // second click cannot slip in.
    EXPECT_FALSE(button("cmdTerminalList")->isEnabled());
    EXPECT_TRUE(window().Busy());
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(items(child<QComboBox>("cboTerminalList")), (QStringList{"RELAY1-260517", "RELAY2"}));
    EXPECT_EQ(child<QComboBox>("cboTerminalList")->currentText(), QStringLiteral("RELAY1-260517"));
    EXPECT_TRUE(button("cmdTerminalList")->isEnabled());
    EXPECT_EQ(service.target(0), QByteArray("/ondrel/client.jsp?POINT=&COUNT=&PASS=vintok"));

    // A poll reply is a count, the battery text, a command and then the items. 000001000500102000
    // splits into number 000001, card 000500 and time 102000, so runner 11 at 10:20:00.
    service.scriptBody(QStringLiteral("0,85(2.5h),Add,000001000500102000,000002000501102100"));
    button("cmdOnline2Start")->click();
    EXPECT_FALSE(button("cmdOnline2Start")->isEnabled());
    EXPECT_TRUE(button("cmdOnline2End")->isEnabled());
    EXPECT_TRUE(window().pollTimerActive());
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(service.target(1), QByteArray("/ondrel/client.jsp?POINT=RELAY1-260517&COUNT=0&PASS=vintok"));
    EXPECT_EQ(sent(), (QStringList{"中間情報,11,P2,10:20:00", "中間情報,12,P2,10:21:00"}));
    // The next count is the count in the reply plus the items taken, here 0 + 2, and the following
    // poll asks with it.
    EXPECT_EQ(window().ReceivedCount(), 2);

    service.scriptBody(QStringLiteral("2,85(2.5h),Link"));
    // Eleven seconds is just past the interval of ten shown in the box, so this tick polls.
    tickAfter(11);
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(service.target(2), QByteArray("/ondrel/client.jsp?POINT=RELAY1-260517&COUNT=2&PASS=vintok"));
}

TEST_F(IntermediateWindowTest, PollRepliesBecomeTimesAndTheNextCount)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    startPolling();

    struct Row {
        const char* name;
        int status;
        QString reply;
        QStringList sent;    // records sent by this reply
        QStringList history; // lines added by this reply
        // The count the window holds after the reply: the leading number plus the items taken.
        // Item 000003 after a count of 2 gives 3, and the unknown card after 3 gives 4, as it is
        // taken though nothing is sent for it.
        qint32 count;
        QString info;
    };
    const Row rows[] = {
        {"two reads", 1, "0,85(2.5h),Add,000001000500102000,000002000501102100",
         {"中間情報,11,P2,10:20:00", "中間情報,12,P2,10:21:00"},
         {"P2 11 10:20:00", "P2 12 10:21:00"}, 2, "無人端末情報: 85(2.5h) 2枚 Add"},
        {"the same read again sends nothing", 1, "1,85(2.5h),Add,000002000501102100", {}, {}, 2,
         "無人端末情報: 85(2.5h) 2枚 Add"},
        {"an ill-formed item is not taken, nor what follows it", 1,
         "2,80,Add,000003000500102200,12345,000004000999102300", {"中間情報,11,P2,10:22:00"}, {"P2 11 10:22:00"},
         3, "無人端末情報: 80 3枚 Add"},
        {"a card of nobody", 1, "3,80,Add,000004000999102300", {}, {"未登録Ｅカード 999 10:23:00"}, 4,
         "無人端末情報: 80 4枚 Add"},
        {"a count lower than sent starts again from it", 1, "0,80,Link", {}, {}, 0, "無人端末情報: 80 0枚 Link"},
        {"a failed poll changes nothing", 0, QString(), {}, {}, 0, "無人端末情報: 80 0枚 Link"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Records and history grow over the rows, so each row compares just what was added since
        // here.
        const qsizetype sentBefore = sent().size();
        const qsizetype historyBefore = window().History().size();
        const QDateTime contactBefore = window().LastContact();
        // Moves the clock between replies, so that a changed contact time can be told from a kept
        // one.
        now = now.addSecs(20);
        emit window().uploader().Done(row.status, QStringLiteral("T1"), row.reply);
        echo();
        EXPECT_FALSE(window().Busy());
        EXPECT_EQ(sent().mid(sentBefore), row.sent);
        EXPECT_EQ(window().History().mid(historyBefore), row.history);
        EXPECT_EQ(window().ReceivedCount(), row.count);
        EXPECT_EQ(label("lblOnline2Info1"), row.info);
        // A good status moves the contact time even when an item in the reply was refused; a
        // failed poll leaves it.
        EXPECT_EQ(window().LastContact(), row.status == 1 ? now : contactBefore);
    }
    // The clock starts at 10:20:00 and moves 20 seconds a row. The fifth row is the last good one,
    // so 100 seconds later is 10:21:40, and the failed sixth row does not count.
    EXPECT_EQ(label("lblOnline2Info0"), QStringLiteral("最終通信時刻: 10:21:40"));
}

// Runner 11 reads at 10:20 and again at 10:25 with runner 12 between them,
// as a reading point lists them; every way the list comes again must leave
// 10:25 as the runner's last record and never send a time older than one
// already sent for the point.
const QStringList ReadsABA{"10:20:00,500", "10:21:00,501", "10:25:00,500"};
// The same three reads in the form of a poll reply, so that both ways into the window can be held
// against one list of records.
const QString PollListABA = QStringLiteral("0,80,Add,000001000500102000,000002000501102100,000003000500102500");
const QStringList SentABA{"中間情報,11,P2,10:20:00", "中間情報,12,P2,10:21:00", "中間情報,11,P2,10:25:00"};

// Each runner's records at a point in the order sent, which must only move on.
void expectNoSetBack(const QStringList& records)
{
    // Last time sent, keyed by runner and point. Two runners, or one runner at two points, do not
    // disturb each other.
    QHash<QString, QString> last;
    for (const QString& record : records) {
        const QStringList fields = record.split(u',');
        const QString key = fields.value(1) + u',' + fields.value(2);
        // Times are written as two-digit groups, so comparing them as text gives their order. The
        // first record of a key is compared with an empty string, which is less than any time. An
        // equal time fails too, so duplicates are caught.
        EXPECT_LT(last.value(key), fields.value(3)) << record.toStdString();
        last.insert(key, fields.value(3));
    }
}

// Comparing a read with the runner's last record alone is not enough: 10:20:00 differs from
// 10:25:00, would go out again and would become the newest record.
TEST_F(IntermediateWindowTest, AReplayedPollListNeverSetsARunnerBack)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    startPolling();
    emit window().uploader().Done(1, QStringLiteral("T1"), PollListABA);
    EXPECT_EQ(sent(), SentABA);

    // 終了 and 開始 before the server has relayed anything back: the whole
    // list comes again.
    button("cmdOnline2End")->click();
    button("cmdOnline2Start")->click();
    emit window().uploader().Done(1, QStringLiteral("T1"), PollListABA);
    // Nothing has come back from the server yet, so the window must remember by itself what it
    // sent before the restart.
    EXPECT_EQ(sent(), SentABA);

    // Relayed back, then the same again: the recorded times alone hold it.
    echo();
    button("cmdOnline2End")->click();
    button("cmdOnline2Start")->click();
    emit window().uploader().Done(1, QStringLiteral("T1"), PollListABA);
    EXPECT_EQ(sent(), SentABA);
    expectNoSetBack(sent());
}

TEST_F(IntermediateWindowTest, ARestartedUploaderReplaysThePollListWithoutSetBacks)
{
    ASSERT_TRUE(start());
    // The journal of a program started again holds what the last run sent.
    join(SentABA);
    holdEveryAnswer(service);
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    startPolling();
    emit window().uploader().Done(1, QStringLiteral("T1"), PollListABA);
    // A read that is recorded already leaves no history line either, so a replay does not flood
    // the operator's list.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(window().History().isEmpty());
}

TEST_F(IntermediateWindowTest, AReplayedRelayListNeverSetsARunnerBack)
{
    ASSERT_TRUE(start());
    join();
    // Relay reads take their point from this box; polls take theirs from cboPointList2.
    child<QComboBox>("cboOnlinePoint")->setCurrentText(QStringLiteral("P2"));
    for (const QString& record : ReadsABA)
        window().ProcessRelayRead(record);
    EXPECT_EQ(sent(), SentABA);
    // The relay server's InitData after a reconnect, before and after the
    // records came back.
    for (const QString& record : ReadsABA)
        window().ProcessRelayRead(record);
    // From here on the reads are known from the returned records as well, so the third pass covers
    // the state after the echo.
    echo();
    for (const QString& record : ReadsABA)
        window().ProcessRelayRead(record);
    EXPECT_EQ(sent(), SentABA);
    expectNoSetBack(sent());

    // A later read still goes.
    window().ProcessRelayRead(QStringLiteral("10:40:00,500"));
    // Shows that the guard stops old times and not the runner: 10:40:00 is later than 10:25:00 and
    // is sent.
    EXPECT_EQ(sent().last(), QStringLiteral("中間情報,11,P2,10:40:00"));
}

// Qt's warnings of the window, as the program's log shows them.
class WarningLog {
public:
    // Qt takes a plain function as handler, so the lines are kept in a static member. Each new log
    // empties it, and two logs alive at once would share it.
    WarningLog() { s_lines.clear(); m_previous = qInstallMessageHandler(&WarningLog::handle); }
    // Puts the earlier handler back even when an ASSERT leaves the test early.
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Other message types are dropped and nothing is passed on to the earlier handler while
        // this one is installed.
        if (type == QtWarningMsg)
            s_lines << text;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(IntermediateWindowTest, APollReplyThatIsNoAnswerKeepsTheCountAndSaysSo)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    startPolling();
    emit window().uploader().Done(1, QStringLiteral("T1"),
                                  QStringLiteral("0,85,Add,000001000500102000,000002000501102100"));
    // A count other than zero is needed first; a reply that wrongly reset the count could not be
    // told from one that kept it.
    ASSERT_EQ(window().ReceivedCount(), 2);
    const QStringList sentBefore = sent();

    const QString huge = QStringLiteral("<html>") + QString(20 * 1024 * 1024, u'x');
    struct Row {
        const char* name;
        QString reply;
    };
    // Each reply fails in the count itself. In the first, reading just the leading digits would
    // jump to 99999. In the last, the count is the largest qint32 and its one item would carry it
    // over the limit.
    const Row rows[] = {
        {"a count with text after it", QStringLiteral("99999 Service Unavailable\r\n,80,Add,000003000500102200")},
        {"plain text", QStringLiteral("Service temporarily unavailable")},
        {"no count at all", QStringLiteral(",80,Add,000003000500102200")},
        {"an HTML page", QStringLiteral("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>")},
        {"20 MB", huge},
        {"a count that its items would carry past 2^31", QStringLiteral("2147483647,80,Add,000003000500102200")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WarningLog log;
        const QDateTime contactBefore = window().LastContact();
        now = now.addSecs(20);
        emit window().uploader().Done(1, QStringLiteral("T1"), row.reply);
        EXPECT_FALSE(window().Busy());
        EXPECT_EQ(window().ReceivedCount(), 2);
        EXPECT_EQ(sent(), sentBefore);
        // Contrast this with a reply whose count is good but whose items are not: there the
        // contact time moves, here it stays.
        EXPECT_EQ(window().LastContact(), contactBefore);
        const QString shown = label("lblOnline2Info0");
        EXPECT_TRUE(shown.startsWith(QStringLiteral("受信データが不正なため読み込みません: "))) << shown.toStdString();
        // The limit holds for the 20 MB reply as well, so the text is cut before it reaches the
        // label or the log.
        EXPECT_LE(shown.size(), 240);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_LE(log.lines().first().size(), 240);
        // The first reply has a line break within its text; the log entry must still be a single
        // line.
        EXPECT_FALSE(log.lines().first().contains(u'\n'));
    }

    // The next good reply carries on from the kept count.
    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("2,85,Add,000003000500102200"));
    // The kept count of 2 plus one item makes 3.
    EXPECT_EQ(window().ReceivedCount(), 3);
    EXPECT_EQ(sent().last(), QStringLiteral("中間情報,11,P2,10:22:00"));
}

// The service answers its count and then items that are no reads: the
// reads before them are taken and counted, the rest is asked for again from
// the first one that failed, and the refusal is logged with that item. The
// notice stays until a poll is taken whole, and however long it is the
// window keeps its width.
TEST_F(IntermediateWindowTest, ItemsThatCannotBeReadAreAskedForAgainAndSaidSo)
{
    ASSERT_TRUE(start());
    join();
    // Shown here because the width check below needs a window that has been laid out.
    window().show();
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    QApplication::processEvents();
    const int width = window().width();

    const QString junk = QStringLiteral("<html>") + QString(400, u'x');
    // Count 35 and one good item make 36. The junk stops the reading there, so the well-formed
    // item 000038 behind it is not taken either; taking it would put the count past the junk.
    const QString bad = QStringLiteral("35,85(2.5h),Add,000036000500102000,") + junk +
                        QStringLiteral(",000038000501102100,0000390005,ABC");
    WarningLog log;
    service.scriptBody(bad);
    startPolling(QStringLiteral("RELAY1"));
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(sent(), QStringList{"中間情報,11,P2,10:20:00"});
    EXPECT_EQ(window().ReceivedCount(), 36);
    // The count could be read, so this was a contact with the service, although an item was
    // refused.
    EXPECT_EQ(window().LastContact(), now);
    // The item is cut to its first 200 characters and closed with an ellipsis; the junk has 406.
    const QString notice = QStringLiteral("読み取りデータが不正なため受け取りません: ") + junk.left(200) + QChar(0x2026);
    EXPECT_EQ(label("lblOnline2Info0"), notice);
    EXPECT_EQ(child<QLabel>("lblOnline2Info0")->toolTip(), notice);
    EXPECT_EQ(label("lblOnline2Info1"), QStringLiteral("無人端末情報: 85(2.5h) 36枚 Add"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(notice)) << log.lines().first().toStdString();
    // Lets the layout react to the long notice first; measured earlier, the width would prove
    // nothing.
    QApplication::processEvents();
    EXPECT_EQ(window().width(), width);

    // The next poll asks from the item that failed; a failed download
    // meanwhile leaves the notice.
    service.script({QString(), 500});
    tickAfter(11);
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(service.target(1), QByteArray("/ondrel/client.jsp?POINT=RELAY1&COUNT=36&PASS=vintok"));
    EXPECT_EQ(label("lblOnline2Info0"), notice);
    service.scriptBody(QStringLiteral("36,85(2.5h),Add,") + junk);
    // Three seconds are enough because the failed download did not move the contact time: 11 + 3
    // is 14 seconds since the last contact, more than the interval of ten.
    tickAfter(3);
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(service.target(2), QByteArray("/ondrel/client.jsp?POINT=RELAY1&COUNT=36&PASS=vintok"));
    // Refused for the second time in the polls that were answered, so the item is still asked for
    // and not passed over.
    EXPECT_EQ(window().ReceivedCount(), 36);
    EXPECT_EQ(label("lblOnline2Info0"), notice);

    // Taken whole: the notice goes.
    service.scriptBody(QStringLiteral("36,85(2.5h),Add,000037000501102100"));
    tickAfter(11);
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_EQ(service.target(3), QByteArray("/ondrel/client.jsp?POINT=RELAY1&COUNT=36&PASS=vintok"));
    EXPECT_EQ(window().ReceivedCount(), 37);
    EXPECT_EQ(sent().last(), QStringLiteral("中間情報,12,P2,10:21:00"));
    // Three ticks of 11, 3 and 11 seconds after 10:20:00. The contact time takes the place of the
    // notice.
    EXPECT_EQ(label("lblOnline2Info0"), QStringLiteral("最終通信時刻: 10:20:25"));
}

// A damaged row the service keeps sending: asked for again it is refused
// again. Refused in three polls in a row it is passed over, logged and shown
// as skipped, and the point's later reads are taken.
TEST_F(IntermediateWindowTest, AnItemRefusedInThreePollsInARowIsPassedOver)
{
    ASSERT_TRUE(start());
    join();
    child<QComboBox>("cboPointList2")->setCurrentText(QStringLiteral("P2"));
    // Starts with digits like a proper item but is far too long, and it stays on the service, so
    // asking again does not help.
    const QString damaged = QStringLiteral("0000020005011021") + QString(400, u'#');
    service.keepItems(QStringLiteral("RELAY1"), {QStringLiteral("000001000500102000"), damaged,
                                                 QStringLiteral("000003000501102100"),
                                                 QStringLiteral("000004000999102200")});
    const QString refused = QStringLiteral("読み取りデータが不正なため受け取りません: ") + damaged.left(200) + QChar(0x2026);
    const QString skipped = QStringLiteral("読み取りデータが不正なため読み飛ばしました: ") + damaged.left(200) + QChar(0x2026);

    struct Poll {
        const char* name;
        // The count the request of this poll must carry, while nextCount is what the window holds
        // after the reply.
        QByteArray count;
        QStringList sent;
        qint32 nextCount;
        QString notice;
    };
    // The third poll asks from 1, skips the damaged row and takes the two behind it, which makes 1
    // + 1 + 2 = 4. One of these is card 999, which counts and enters the history but sends no
    // record.
    const Poll polls[] = {
        {"the first poll takes the read before the damaged row", "0", {"中間情報,11,P2,10:20:00"}, 1, refused},
        {"asked again from it: refused a second time", "1", {}, 1, refused},
        {"refused a third time: passed over, the later reads taken", "1", {"中間情報,12,P2,10:21:00"}, 4, skipped},
        {"the next poll asks after them", "4", {}, 4, QStringLiteral("最終通信時刻: 10:20:33")},
    };
    int request = 0;
    for (const Poll& poll : polls) {
        SCOPED_TRACE(poll.name);
        WarningLog log;
        const QStringList sentBefore = sent();
        const QStringList historyBefore = window().History();
        // The first poll comes from the start button, the others from ticks past the interval.
        if (request == 0)
            startPolling(QStringLiteral("RELAY1"));
        else
            tickAfter(11);
        ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
        EXPECT_EQ(service.target(request), "/ondrel/client.jsp?POINT=RELAY1&COUNT=" + poll.count + "&PASS=vintok");
        ++request;
        EXPECT_EQ(sent().mid(sentBefore.size()), poll.sent);
        EXPECT_EQ(window().ReceivedCount(), poll.nextCount);
        EXPECT_EQ(label("lblOnline2Info0"), poll.notice);
        // The window's own lines; the offscreen platform adds notes of its own.
        const QStringList lines = log.lines().filter(frmIntermediate::Caption());
        // The last poll takes nothing and refuses nothing, so the notice gives way to the contact
        // time, 3 × 11 seconds after 10:20:00, and the window logs no warning.
        if (poll.notice != refused && poll.notice != skipped) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(poll.notice)) << lines.first().toStdString();
        EXPECT_LE(lines.first().size(), 240);
    }
    EXPECT_EQ(window().History().last(), QStringLiteral("未登録Ｅカード 999 10:22:00"));
}

TEST_F(IntermediateWindowTest, AFailedTerminalListKeepsTheListAndEnablesFetchingAgain)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    // An entry from an earlier fetch, to show that a failure does not empty the box.
    child<QComboBox>("cboTerminalList")->addItem(QStringLiteral("OLD"));
    button("cmdTerminalList")->click();
    button("cmdTerminalList")->click();
    EXPECT_EQ(requests(), 1) << "fetching again while busy is ignored";
    // The point is empty because the list is asked for without one.
    emit window().uploader().Done(0, QString(), QString());
    EXPECT_EQ(items(child<QComboBox>("cboTerminalList")), QStringList{"OLD"});
    EXPECT_TRUE(button("cmdTerminalList")->isEnabled());
    EXPECT_FALSE(window().Busy());
}

TEST_F(IntermediateWindowTest, StartNeedsATerminalAndAPoint)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    // join() has filled the point boxes, so the terminal is what is missing here. The refusal
    // leaves the start button usable and sends nothing.
    button("cmdOnline2Start")->click();
    EXPECT_TRUE(button("cmdOnline2Start")->isEnabled());
    EXPECT_FALSE(window().pollTimerActive());
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(label("lblOnline2Info0"), QStringLiteral("測定端末ＩＤがありません。「取得」で一覧を読み込んでください"));
}

TEST_F(IntermediateWindowTest, StartAndFetchSayWhyTheyCannotGo)
{
    ASSERT_TRUE(start());
    // An event without intermediate points.
    clsVezuvuNetworkSystem* line = m_program->Client()->NetworkSystem();
    line->RaiseStatusChange(QStringLiteral("リセット"), QString());
    m_line->finishHandshake();
    holdEveryAnswer(service);
    startPolling();
    EXPECT_FALSE(window().pollTimerActive());
    EXPECT_EQ(label("lblOnline2Info0"),
              QStringLiteral("中間ポイントがありません。Option.dat の #INTERMEDIATE の下に中間ポイント名を"
                             "1行ずつ書いてください"));

    // No relay web service set: neither the list nor a poll is asked for.
    ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                         QStringLiteral("SERVICE_URL"), QString())
                    .ok());
    // The expected text is taken from where the settings are checked, so the window must pass that
    // reason on unchanged.
    const QString why = RelayLine::service("vintok").problem;
    EXPECT_TRUE(why.contains(QStringLiteral("SERVICE_URL")));
    button("cmdTerminalList")->click();
    EXPECT_EQ(label("lblOnline2Info0"), why);
    // No request went out, so no Done will come to enable the button again; the window has to
    // leave it usable itself.
    EXPECT_TRUE(button("cmdTerminalList")->isEnabled());
    EXPECT_FALSE(window().Busy());
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(service.requestLines().isEmpty());
}

TEST_F(IntermediateWindowTest, TicksWaitForTheReplyAndTheInterval)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    startPolling();
    ASSERT_TRUE(window().Busy()) << "the start polls at once";
    EXPECT_EQ(requests(), 1);

    tickAfter(3);
    EXPECT_EQ(requests(), 1) << "a tick while a request is in flight is ignored";

    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("0,a,b"));
    // The interval counts from the reply, not from the request. These steps add up to exactly ten
    // seconds, which does not poll yet; the two seconds after them make twelve, which does.
    for (int seconds : {3, 3, 3, 1}) {
        tickAfter(seconds);
        EXPECT_FALSE(window().Busy()) << "within the interval of 00:00:10";
    }
    tickAfter(2);
    EXPECT_TRUE(window().Busy()) << "past the interval";
    EXPECT_EQ(requests(), 2);

    // An interval that is no time polls at every tick.
    child<QLineEdit>("txtInterval")->setText(QStringLiteral("abc"));
    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("0,a,b"));
    // Three seconds lie well within the usual ten, so this poll shows that the unreadable interval
    // no longer holds anything back.
    tickAfter(3);
    EXPECT_TRUE(window().Busy());
    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("0,a,b"));
    tickAfter(3);
    EXPECT_TRUE(window().Busy());

    // A request that never ends is given up by the poller's limit; the
    // window is free again and, with no contact, the next tick polls.
    child<QLineEdit>("txtInterval")->setText(QStringLiteral("00:00:10"));
    const QDateTime contact = window().LastContact();
    // Done signals emitted by hand do not end the requests in the poller, so the earlier ones are
    // still pending. The oldest ends first, so this leaves just the latest for the check below.
    while (window().uploader().pendingCount() > 1)
        window().uploader().FireTimeOut();
    ASSERT_TRUE(window().uploader().FireTimeOut());
    EXPECT_FALSE(window().Busy());
    EXPECT_EQ(window().LastContact(), contact);
    // The last contact was one tick of 3 seconds before, so this makes 6 seconds and does not
    // poll; the 9 seconds after it make 15 and do.
    tickAfter(3);
    EXPECT_FALSE(window().Busy()) << "the last contact still counts";
    tickAfter(9);
    EXPECT_TRUE(window().Busy());
}

TEST_F(IntermediateWindowTest, EndStopsPollingButTheReplyInFlightStillCounts)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    startPolling();
    button("cmdOnline2End")->click();
    EXPECT_FALSE(window().pollTimerActive());
    EXPECT_TRUE(button("cmdOnline2Start")->isEnabled());
    EXPECT_FALSE(button("cmdOnline2End")->isEnabled());
    // The buttons are already back in their idle state, yet the reads of this reply are sent:
    // ending stops further polls and does not throw away what was asked for.
    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("1,a,b,000001000500102000"));
    EXPECT_EQ(sent(), QStringList{"中間情報,11,P1,10:20:00"});
}

TEST_F(IntermediateWindowTest, AMainLineDisconnectStopsPolling)
{
    ASSERT_TRUE(start());
    join();
    holdEveryAnswer(service);
    startPolling();
    // Fills both labels first, so that their being empty after the disconnect means something.
    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("0,a,b"));
    ASSERT_FALSE(label("lblOnline2Info0").isEmpty());
    ASSERT_FALSE(label("lblOnline2Info1").isEmpty());

    m_line->dropLine();
    EXPECT_FALSE(window().pollTimerActive());
    EXPECT_TRUE(label("lblOnline2Info0").isEmpty());
    EXPECT_TRUE(label("lblOnline2Info1").isEmpty());
    EXPECT_TRUE(button("cmdOnline2Start")->isEnabled());
    EXPECT_FALSE(button("cmdOnline2End")->isEnabled());
    EXPECT_FALSE(window().panelShown());
    EXPECT_EQ(window().statusText(), QStringLiteral("ネットワークに接続していません"));
}

TEST_F(IntermediateWindowTest, ManualEntryAsTheOperatorTypesIt)
{
    ASSERT_TRUE(start());
    join();
    window().show();
    // Keyboard focus belongs to the active window; without showing and activating it,
    // focusWidget() would not follow the boxes.
    QApplication::setActiveWindow(&window());
    auto* points = child<QComboBox>("cboPointList");
    auto* id = child<QLineEdit>("txtID");
    auto* time = child<QLineEdit>("txtTime");

    points->setFocus();
    QTest::keyClick(points, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), id);

    QTest::keyClicks(id, QStringLiteral("99"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), id);
    // The rejected text is selected, so the next typing replaces it: the box then holds 11 and not
    // 9911.
    EXPECT_EQ(id->selectedText(), QStringLiteral("99"));
    QTest::keyClicks(id, QStringLiteral("11"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), time);

    // Six digits become a time when the box is left; five stay as typed.
    QTest::keyClicks(time, QStringLiteral("10203"));
    // Moving the focus away is what triggers the conversion, so the box is left once with five
    // digits and once with six.
    id->setFocus();
    EXPECT_EQ(time->text(), QStringLiteral("10203"));
    time->setFocus();
    time->clear();
    QTest::keyClicks(time, QStringLiteral("102030"));
    id->setFocus();
    EXPECT_EQ(time->text(), QStringLiteral("10:20:30"));

    time->setFocus();
    time->setText(QStringLiteral("abc"));
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(time->selectedText(), QStringLiteral("abc"));
    time->setText(QStringLiteral("102030"));
    // Enter converts the digits as well, and moves on to the button only when the text is a time.
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_EQ(time->text(), QStringLiteral("10:20:30"));
    EXPECT_EQ(QApplication::focusWidget(), button("cmdInput"));

    QTest::mouseClick(button("cmdInput"), Qt::LeftButton);
    EXPECT_EQ(sent(), QStringList{"中間情報,11,P1,10:20:30"});
    EXPECT_EQ(window().History(), QStringList{"P1 11 10:20:30"});
    // After a good entry the boxes are emptied and the focus returns to the point list, ready for
    // the next runner.
    EXPECT_TRUE(id->text().isEmpty());
    EXPECT_TRUE(time->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), points);
    echo();

    // A typed time goes out even when it is recorded already; the history
    // shows the texts as typed.
    QTest::keyClicks(id, QStringLiteral("011"));
    // Reads from the relay or a poll would be dropped here as already recorded; a typed time is
    // the operator's decision and goes out again. The ID 011 is taken as runner 11, but the
    // history keeps the leading zero.
    time->setText(QStringLiteral("10:20:30"));
    QTest::mouseClick(button("cmdInput"), Qt::LeftButton);
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(window().History().last(), QStringLiteral("P1 011 10:20:30"));

    // An unknown ID or a time that is none sends nothing.
    id->setText(QStringLiteral("99"));
    time->setText(QStringLiteral("10:20:30"));
    QTest::mouseClick(button("cmdInput"), Qt::LeftButton);
    // The focus goes to the box that is wrong, first the ID and then, with a known ID, the time.
    EXPECT_EQ(QApplication::focusWidget(), id);
    id->setText(QStringLiteral("12"));
    time->setText(QStringLiteral("xyz"));
    QTest::mouseClick(button("cmdInput"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), time);
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(beeps, 2) << "the button checks do not beep";
}

TEST_F(IntermediateWindowTest, EnterOnAnEmptyPointListBeepsAndStays)
{
    ASSERT_TRUE(start());
    clsVezuvuNetworkSystem* line = m_program->Client()->NetworkSystem();
    line->RaiseStatusChange(QStringLiteral("リセット"), QString());
    m_line->finishHandshake();
    window().show();
    QApplication::setActiveWindow(&window());
    auto* points = child<QComboBox>("cboPointList");
    points->setFocus();
    QTest::keyClick(points, Qt::Key_Return);
    // With no point to choose, Enter must not lead on to the ID box, as it does when the list has
    // entries.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), points);
}

// Dial-up ---------------------------------------------------------------------

TEST_F(IntermediateWindowTest, EachPollDialsWaitsAndHangsUp)
{
    ASSERT_TRUE(start({}, {QStringLiteral("ISP1"), QStringLiteral("ISP2")}));
    join();
    holdEveryAnswer(service);
    window().show();
    EXPECT_EQ(items(child<QComboBox>("cboRas")), (QStringList{"ISP1", "ISP2"}));
    EXPECT_EQ(child<QComboBox>("cboRas")->currentText(), QStringLiteral("ISP1"));
    // Switches from the direct connection, the default, to dial-up; from here on a poll dials
    // before it asks.
    child<QRadioButton>("optInternet1")->setChecked(true);
    child<QLineEdit>("txtUserID")->setText(QStringLiteral("user"));
    child<QLineEdit>("txtPassword")->setText(QStringLiteral("secret"));

    startPolling();
    ASSERT_EQ(ras->dials.size(), 1);
    EXPECT_EQ(ras->dials[0].entry, QStringLiteral("ISP1"));
    EXPECT_EQ(ras->dials[0].userId, QStringLiteral("user"));
    EXPECT_EQ(ras->dials[0].password, QStringLiteral("secret"));
    EXPECT_TRUE(ras->dials[0].domain.isEmpty());
    // Busy spans the dial, the request and the hanging up, so ticks stay out for all of it;
    // Dialing covers just the first part.
    EXPECT_TRUE(window().Busy());
    EXPECT_TRUE(window().Dialing());
    EXPECT_EQ(requests(), 0) << "the request waits for the dial";
    // The status label shows while the line is in use, and the login boxes are hidden until the
    // poll is over.
    EXPECT_TRUE(child<QLabel>("lblStatus")->isVisible());
    EXPECT_FALSE(child<QLineEdit>("txtUserID")->isVisible());
    EXPECT_FALSE(child<QLabel>("lblPassword")->isVisible());

    tickAfter(3);
    EXPECT_EQ(ras->dials.size(), 1) << "ticks wait while dialling";
    ras->notify(VBRas32::ConnectDevice);
    EXPECT_EQ(label("lblStatus"), QStringLiteral("ダイヤル中..."));
    // This error is an exception: the dial goes on after it. Error 629 further down ends the dial.
    ras->notify(0, VBRas32::ConnectionDropped);
    EXPECT_TRUE(window().Dialing()) << "a dropped line is reported, not an end";
    ras->notify(VBRas32::Connected);
    EXPECT_FALSE(window().Dialing());
    // The request does not leave within the notification, so the event loop has to run first.
    ASSERT_TRUE(waitUntil([&] { return requests() == 1; }));

    emit window().uploader().Done(1, QStringLiteral("T1"), QStringLiteral("0,a,b"));
    // The line is hung up on the reply, but the window becomes free a little later, hence the wait
    // that follows.
    EXPECT_EQ(ras->hangUps.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));
    EXPECT_FALSE(child<QLabel>("lblStatus")->isVisible());
    EXPECT_TRUE(child<QLineEdit>("txtUserID")->isVisible());

    // A refused dial and a failed one end the wait; the request goes out
    // all the same.
    ras->setDialResult(VBRas32::NotAvailable);
    tickAfter(11);
    EXPECT_EQ(ras->dials.size(), 2);
    EXPECT_FALSE(window().Dialing());
    EXPECT_EQ(label("lblStatus"), QStringLiteral("エラー 711"));
    ASSERT_TRUE(waitUntil([&] { return requests() == 2; }));
    emit window().uploader().Done(0, QStringLiteral("T1"), QString());
    ASSERT_TRUE(waitUntil([&] { return !window().Busy(); }, NetworkWaitMs));

    ras->setDialResult(0);
    // The poll before failed and did not move the contact time, so 11 + 3 seconds have passed
    // since the last good reply and this tick dials.
    tickAfter(3);
    ASSERT_TRUE(window().Dialing());
    ras->notify(0, 629);
    EXPECT_FALSE(window().Dialing());
    EXPECT_EQ(label("lblStatus"), QStringLiteral("エラー 629"));
    ASSERT_TRUE(waitUntil([&] { return requests() == 3; }));
}

TEST_F(IntermediateWindowTest, ADialThatNeverEndsIsGivenUp)
{
    IntermediateIntervals intervals = manualIntervals();
    // Just this limit is shortened; the other intervals stay in the hands of the test. No
    // notification is ever sent here, so the limit alone can end the dial.
    intervals.dialWaitLimitMs = 1;
    ASSERT_TRUE(start({}, {QStringLiteral("ISP1")}, intervals));
    join();
    holdEveryAnswer(service);
    child<QRadioButton>("optInternet1")->setChecked(true);
    startPolling();
    // Still true because the event loop has not run since the start, so even a limit of one
    // millisecond cannot have fired.
    ASSERT_TRUE(window().Dialing());
    ASSERT_TRUE(waitUntil([&] { return requests() == 1; }));
    EXPECT_FALSE(window().Dialing());
}

TEST_F(IntermediateWindowTest, ConnectionsOfTheEntriesAreAskedAboutAtLoadAndClose)
{
    // Set before start(), since the window looks for open connections of its entries while it
    // loads.
    activeEntry = QStringLiteral("ISP2");
    activeHandle = 7;
    ASSERT_TRUE(start({}, {QStringLiteral("ISP1"), QStringLiteral("ISP2")}));
    EXPECT_EQ(questions, QStringList{"VBRAS32クラスのサンプル|現在ISP2に接続中です。\n"
                                     "一旦切断してから処理を続行しますか？"});
    // The handle hung up is the one found active, not one the window dialled itself.
    EXPECT_EQ(ras->hangUps, QList<quintptr>{7});

    join();
    holdEveryAnswer(service);
    child<QRadioButton>("optInternet1")->setChecked(true);
    startPolling();
    ras->notify(VBRas32::Connected);
    ASSERT_TRUE(waitUntil([&] { return requests() == 1; }));
    // Closed while the poll is still unanswered and the line is up, so the window asks about ISP1,
    // the entry it dialled, and hangs up a second time.
    window().close();
    EXPECT_EQ(questions.last(), QStringLiteral("VBRAS32クラスのサンプル|ISP1から切断しますか？"));
    EXPECT_EQ(ras->hangUps.size(), 2);
}

} // namespace
