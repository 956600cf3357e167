/*
 * Drives the whole timing control, first by command strings alone and then with its reader on a
 * simulated device behind a pseudo-terminal. A polled line leaves through OutputData as a
 * "Package" command and changes no record; only when the host hands such a command back to
 * InputData is it applied, and RefreshView then redraws the grids. The fixtures record what the
 * control tells its host in one list, so tests can check order as well as content. Timers are
 * fired by hand, and waits end on events instead of fixed delays.
 */
#include "ctlRTR2Clock.h"
#include "ctlRTR2Comm_p.h"
#include "ctlRTR2Control.h"
#include "ctlRod2Azo.h"

#include <common/CbasGeneral.h>
#include <function/tests/MessageBoxAnswers.h>
#include <platform/serial/SerialLineKeeper.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/Rtr2Simulator.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QString num(int value, int width, QChar fill = u'0')
{
    // Pads on the left and does not cut a longer number, so a value must fit its width or the line
    // grows past 22 characters.
    return QString::number(value).rightJustified(width, fill);
}

// Package lines as the reader sends them (22 characters).
QString lineA(int startNo, int minutes, int seconds, int ms = 530)
{
    // For example, lineA(12, 200, 11) gives "A00000012200:11.530100", which is start number 000012
    // at 03:20:11.530.
    return QStringLiteral("A00") + num(startNo, 6) + num(minutes, 3, u' ') + u':' + num(seconds, 2) + u'.'
           + num(ms, 3) + QStringLiteral("100");
}
QString lineB(int startNo)
{
    // The six blanks stand where an A line has its minutes, colon and seconds; a record made from
    // this line has no time and makes its bunch irregular.
    return QStringLiteral("B00") + num(startNo, 6) + QStringLiteral("      .000200");
}
QString lineD(int bunch)
{
    return QStringLiteral("D00") + num(bunch, 4) + u' ' + num(bunch, 4) + QStringLiteral("       500");
}
QString package(int serial, const QString& line)
{
    return QStringLiteral("Package,%1,").arg(serial) + line;
}

// The control with everything it tells its host recorded in order:
// "Out:" save data, "Memo:" asked IDs, "Finish:" active flag, ID, time, ms.
class RTR2ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed time of day keeps texts that carry a time stamp the same on every run.
        control.setTimeSource([] { return QTime(9, 8, 7); });
        QObject::connect(&control, &ctlRTR2Control::OutputData, [this](const QString& data) { events << "Out:" + data; });
        // The control asks for the memo through a reference and needs it filled in before the
        // signal returns, so this must stay a direct connection.
        QObject::connect(&control, &ctlRTR2Control::GetMemo, [this](const QString& id, QString& memo) {
            events << "Memo:" + id;
            memo = "Name" + id;
        });
        QObject::connect(&control, &ctlRTR2Control::RefreshFinishTime,
                         [this](bool active, const QString& id, TimeValue time, qint32 ms) {
                             // The two-argument arg() fills %2 and %3 in one pass, so text inside
                             // the ID is not taken for a place marker.
                             events << QStringLiteral("Finish:%1,%2,%3,%4")
                                           .arg(int(active))
                                           .arg(id, CbasGeneral::FormatTime(time, QStringLiteral("hh:nn:ss")))
                                           .arg(ms);
                         });
        control.show();
    }
    // Redraws after each command, so a test that wants to see the state between InputData and
    // RefreshView has to call InputData itself.
    void input(const QStringList& commands, bool active = true)
    {
        for (const QString& command : commands) {
            control.InputData(active, command);
            control.RefreshView();
        }
    }
    QString cell(const QTableView* grid, int flexRow, int column)
    {
        // Row numbers here count the heading as row 0, which the model does not hold; row 1 is
        // therefore model row 0. Columns need no such shift.
        return grid->model()->index(flexRow - 1, column).data().toString();
    }

    // Members are built in this order, so the configuration scope exists before the control is
    // constructed and outlives it.
    ConfigDirScope config;
    ctlRTR2Control control;
    QStringList events;
};

TEST_F(RTR2ControlTest, AFreshControlHoldsOneEmptyBunch)
{
    QAbstractItemModelTester latest(control.latestGrid()->model());
    QAbstractItemModelTester edit(control.editGrid()->model());
    EXPECT_EQ(control.BunchCount(), 1);
    EXPECT_EQ(control.RecordCount(1), 0);
    EXPECT_EQ(control.RecordCount(2), 0);
    EXPECT_EQ(control.RecordCount(0), 0);
    // Row counts include the heading and one further row after the records, so an empty bunch
    // shows 2 rows and a bunch with one record shows 3.
    EXPECT_EQ(control.gridRows(control.latestGrid()), 2);
    EXPECT_EQ(control.gridRows(control.editGrid()), 2);
    EXPECT_EQ(control.latestGrid()->model()->columnCount(), 2);
    EXPECT_EQ(control.editGrid()->model()->columnCount(), 3);
    EXPECT_EQ(control.editGrid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("備考"));
    EXPECT_EQ(control.bunchList()->currentText(), QStringLiteral("Bunch 1"));
    EXPECT_EQ(control.latestBunchText(), QStringLiteral("最新Bunch = 1"));
    EXPECT_EQ(control.programList()->currentText(), QStringLiteral("Program No.2"));
    EXPECT_FALSE(control.needEditButton()->isEnabled());

    // The starting values are chosen to differ from what a missing record gives: the flag must
    // turn false, while the two strings must stay untouched.
    bool regular = true;
    QString id = "kept", time = "kept";
    control.GetRecordData(1, 1, regular, id, time);
    EXPECT_FALSE(regular);
    EXPECT_EQ(id, "kept");
    EXPECT_EQ(time, "kept");
    // 6390 x 5685 twips, or more where the font needs room, whatever the
    // host asks.
    const QSize fixed = control.size();
    // At 15 twips to the pixel, 6390 / 15 = 426 and 5685 / 15 = 379. These are lower limits,
    // because the font may ask for more.
    EXPECT_GE(fixed.width(), 426);
    EXPECT_GE(fixed.height(), 379);
    control.resize(10, 10);
    EXPECT_EQ(control.size(), fixed);
}

// Each row applies its commands through InputData and RefreshView, then one
// last command alone, and checks what that last one did.
TEST_F(RTR2ControlTest, CommandsThroughInputData)
{
    // The record count belongs to the bunch with the highest number, and the dirty flag is read
    // after the last command but before the redraw that resets it.
    struct Row {
        const char* name;
        QStringList before;
        QString command;
        QStringList events;
        int bunches;
        int latestRecords;
        bool latestDirty;
        int shownBunch;
    };
    // Package numbers are remembered even when the line fails to parse, so a good line under the
    // same number is skipped later. A skipped package still marks the latest view dirty. In the
    // EditTime row, mending the last irregular record reports every record of the bunch again,
    // including 000011, which was already settled; 199 minutes give 03:19:00.
    const Row rows[] = {
        {"an A line is settled at once", {}, package(1, lineA(12, 200, 11)),
         {"Memo:000012", "Finish:1,000012,03:20:11,530"}, 1, 1, true, 1},
        {"the same package twice adds nothing", {package(1, lineA(12, 200, 11))}, package(1, lineA(12, 200, 11)),
         {}, 1, 1, true, 1},
        {"a known number with another line adds nothing", {package(1, lineA(12, 200, 11))},
         package(1, lineA(13, 201, 0)), {}, 1, 1, true, 1},
        {"D while the regular latest bunch is shown shows the new one", {package(1, lineA(12, 200, 11))},
         package(2, lineD(1)), {}, 2, 0, true, 2},
        {"D while the shown bunch is irregular keeps it", {package(1, lineB(12))}, package(2, lineD(1)), {}, 2, 0,
         true, 1},
        {"Clear with the reader disconnected leaves one empty bunch",
         {package(1, lineA(12, 200, 11)), package(2, lineD(1)), package(3, lineA(13, 201, 0))}, "Clear", {}, 1, 0,
         true, 1},
        {"clear in lower case does nothing", {package(1, lineA(12, 200, 11))}, "clear", {}, 1, 1, false, 1},
        {"an unknown word does nothing", {package(1, lineA(12, 200, 11))}, "Reset,1", {}, 1, 1, false, 1},
        {"a line that does not parse goes into no bunch", {}, package(1, "A00000001ab:cd .530100"), {}, 1, 0, false,
         1},
        {"a package under a number whose line did not parse is skipped", {package(1, "A00000001ab:cd .530100")},
         package(1, lineA(12, 200, 11)), {}, 1, 0, true, 1},
        {"an edit naming a bunch the control lacks", {package(1, lineB(12))}, "EditTime,7,1,10:00:00", {}, 1, 1,
         false, 1},
        {"an edit naming a row the bunch lacks", {package(1, lineB(12))}, "EditTime,1,2,10:00:00", {}, 1, 1, false,
         1},
        {"an edit with no number for the bunch", {package(1, lineB(12))}, "DeleteID,x,1", {}, 1, 1, false, 1},
        {"an edit time settles the irregular bunch",
         {package(1, lineA(11, 199, 0)), package(2, lineB(12))}, "EditTime,1,2,3:21:05",
         {"Finish:1,000011,03:19:00,530", "Finish:1,000012,03:21:05,0"}, 1, 2, true, 1},
        {"EditID asks for the memo first, clears the old ID, then sets the new",
         {package(1, lineA(11, 199, 0))}, "EditID,1,1,000021",
         {"Memo:000021", "Finish:1,000011,00:00:00,0", "Finish:1,000021,03:19:00,530"}, 1, 1, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reader is not connected here, so Clear takes effect and each row starts from one
        // empty bunch with all package numbers free again.
        control.InputData(false, "Clear");
        control.RefreshView();
        input(row.before);
        events.clear();
        control.InputData(true, row.command);
        // These checks come before RefreshView because the redraw clears the dirty flags they look
        // at.
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(control.BunchCount(), row.bunches);
        EXPECT_EQ(control.RecordCount(control.BunchCount()), row.latestRecords);
        EXPECT_EQ(control.latestViewDirty(), row.latestDirty);
        EXPECT_EQ(control.shownBunchNo(), row.shownBunch);
        control.RefreshView();
        EXPECT_FALSE(control.latestViewDirty());
        EXPECT_FALSE(control.editViewDirty());
    }
}

TEST_F(RTR2ControlTest, TheProgramCommandKeepsAnIndexTheListLacks)
{
    input({"Program,4"});
    EXPECT_EQ(control.savedProgram(), 4);
    // Index 4 is remembered as the saved program although the list has no such entry; the list's
    // own choice stays at 0.
    EXPECT_EQ(control.Program(), 0);
    input({"Program,0"});
    EXPECT_EQ(control.savedProgram(), 0);
}

TEST_F(RTR2ControlTest, GridsShowTheRecordsAndRefreshOnlyWhenAsked)
{
    // Passing false for the active flag makes the finish event below start with "Finish:0".
    control.InputData(false, package(1, lineA(12, 200, 11)));
    EXPECT_EQ(control.gridRows(control.latestGrid()), 2) << "InputData does not redraw";
    control.RefreshView();
    EXPECT_EQ(control.gridRows(control.latestGrid()), 3);
    EXPECT_EQ(cell(control.latestGrid(), 1, 0), "000012");
    EXPECT_EQ(cell(control.latestGrid(), 1, 1), "03:20:11");
    EXPECT_EQ(cell(control.editGrid(), 1, 2), "Name000012");
    EXPECT_EQ(events, (QStringList{"Memo:000012", "Finish:0,000012,03:20:11,530"})) << "the IsActive of the command";

    input({package(2, lineB(13))});
    // Model row 1 is the second record, the B line. Only its time cell is greyed; the ID cell
    // returns no colour of its own and so keeps the view's default.
    const QModelIndex time = control.latestGrid()->model()->index(1, 1);
    EXPECT_EQ(time.data().toString(), "--:--:--");
    EXPECT_EQ(time.data(Qt::ForegroundRole).value<QColor>(), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_FALSE(control.latestGrid()->model()->index(1, 0).data(Qt::ForegroundRole).isValid());

    bool regular = true;
    QString id, text;
    control.GetRecordData(1, 2, regular, id, text);
    EXPECT_FALSE(regular);
    EXPECT_EQ(id, "000013");
    control.GetRecordData(1, 1, regular, id, text);
    EXPECT_TRUE(regular);
    EXPECT_EQ(id, "000012");
    // The host gets the time without a leading zero on the hour, unlike the grid, which shows
    // "03:20:11" for the same record.
    EXPECT_EQ(text, "3:20:11");
}

TEST_F(RTR2ControlTest, TheLatestGridKeepsTheNewestFifteenRowsInView)
{
    struct Row {
        const char* name;
        int records;
        int rows;
        int topRow;
    };
    // With 16 records there are 18 rows, numbered 0 to 17. Fifteen rows in view ending at row 17
    // start at row 3. With 13 records everything fits, so the top row stays 1.
    const Row rows[] = {{"13 records", 13, 15, 1}, {"16 records", 16, 18, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        control.InputData(false, "Clear");
        // Numbers start again at 1 for each table row, which works only because the Clear above
        // forgot the earlier ones; otherwise these packages would be skipped as known.
        for (int i = 1; i <= row.records; ++i)
            control.InputData(false, package(i, lineA(i, 100 + i, 0)));
        control.RefreshView();
        const QTableView* grid = control.latestGrid();
        EXPECT_EQ(control.gridRows(grid), row.rows);
        EXPECT_EQ(control.gridTopRow(grid), row.topRow);
        if (row.records > 13) {
            EXPECT_EQ(control.gridCurrentRow(grid), row.rows - 1);
        }
    }
}

TEST_F(RTR2ControlTest, TheNeedEditButtonLeadsToTheFirstIrregularBunch)
{
    // Five bunches; bunches 3 and 5 hold a line without a time.
    int serial = 0;
    // Each bunch gets one timed line, such as 000030 for bunch 3, and bunches 3 and 5 also get an
    // untimed one, 000031 and 000051. A D line opens the next bunch, so it is sent after the first
    // four only.
    for (int bunch = 1; bunch <= 5; ++bunch) {
        control.InputData(false, package(++serial, lineA(bunch * 10, 100 + bunch, 0)));
        if (bunch == 3 || bunch == 5)
            control.InputData(false, package(++serial, lineB(bunch * 10 + 1)));
        if (bunch < 5)
            control.InputData(false, package(++serial, lineD(bunch)));
    }
    control.RefreshView();
    EXPECT_EQ(control.BunchCount(), 5);
    // Bunches 1 and 2 were regular when their D line came, so the view moved on each time. Bunch 3
    // was irregular at that moment, and bunches 4 and 5 then no longer took the view.
    EXPECT_EQ(control.shownBunchNo(), 3) << "the irregular bunch 3 stayed in view";
    ASSERT_TRUE(control.needEditButton()->isEnabled());
    EXPECT_EQ(control.needEditTag(), 3);
    EXPECT_EQ(control.needEditButton()->palette().color(QPalette::Button), QColor(0xFF, 0x80, 0x80));

    // List positions count from 0 and bunches from 1, so position 0 is bunch 1.
    control.bunchList()->setCurrentIndex(0);
    EXPECT_EQ(control.shownBunchNo(), 1);
    EXPECT_TRUE(control.nextBunchButton()->isEnabled());
    control.needEditButton()->click();
    EXPECT_EQ(control.shownBunchNo(), 3);
    EXPECT_EQ(control.gridCurrentRow(control.editGrid()), 1);
    EXPECT_EQ(control.editGrid()->currentIndex().column(), 0);
    EXPECT_EQ(cell(control.editGrid(), 2, 0), "000031");

    // Mending bunch 3 moves the tag on to bunch 5.
    input({"EditTime,3,2,1:00:00"});
    // Row 2 of bunch 3 was its only record without a time. Giving it one makes the bunch regular,
    // and the tag goes to the next irregular bunch.
    EXPECT_EQ(control.needEditTag(), 5);
    input({"EditTime,5,2,1:00:00"});
    EXPECT_FALSE(control.needEditButton()->isEnabled());
    EXPECT_EQ(control.needEditButton()->palette().color(QPalette::Button), QColor(0xE0, 0xE0, 0xE0));

    control.nextBunchButton()->click();
    // The two edits left bunch 3 in view, so one step forward leads to bunch 4.
    EXPECT_EQ(control.shownBunchNo(), 4);
    control.bunchList()->setCurrentIndex(4);
    control.RefreshView();
    EXPECT_FALSE(control.nextBunchButton()->isEnabled());
}

// The control with its reader on a simulated RTR2.
class RTR2ControlReaderTest : public RTR2ControlTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it connects the recording handlers and shows the
        // control before the reader is set up.
        RTR2ControlTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        // Port 4 is mapped to the pseudo-terminal in the configuration, so connecting opens the
        // simulator's line instead of a real port.
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM4", pty.slavePath()).ok());
        // With both timers manual, a poll or a reply time-out happens only where a test fires it.
        control.reader()->pollTimer().setManual(true);
        control.reader()->link().replyTimer().setManual(true);
        control.setComPort(4);
    }
    bool connectReader()
    {
        // Connect only starts the greeting; the exchange needs the event loop, so success shows
        // when the state reaches Polling.
        control.reader()->Connect();
        return waitUntil([&] { return control.reader()->state() == ctlRod2Azo::State::Polling; });
    }
    bool poll()
    {
        // The count is taken before the tick, so the first wait is for this tick's own "?" and not
        // an earlier one. The second wait lets the exchange finish.
        const int polls = simulator.count("?");
        control.reader()->pollTimer().fire();
        return waitUntil([&] { return simulator.count("?") == polls + 1; })
               && waitUntil([&] { return !control.reader()->link().isBusy(); });
    }

    PseudoTerminal pty;
    // The simulator is built on the pseudo-terminal and must be declared after it, so that it is
    // also destroyed first.
    Rtr2Simulator simulator{pty};
};

TEST_F(RTR2ControlReaderTest, APolledLineLeavesAsAPackageCommandOnly)
{
    ASSERT_TRUE(connectReader());
    simulator.addLine(lineA(12, 200, 11).toLatin1());
    ASSERT_TRUE(poll());
    settle();
    EXPECT_EQ(events, QStringList{"Out:" + package(1, lineA(12, 200, 11))});
    EXPECT_EQ(control.commText(), lineA(12, 200, 11));
    // The record appears only once the host sends the "Package" command back through InputData.
    EXPECT_EQ(control.RecordCount(1), 0) << "nothing applied before the record comes back";
}

// After a restart continued from the journal the reader numbers its lines
// from 1 again: a line the list holds is the same finish and goes out no
// more, every other line is a new finish and goes out under a number of its
// own. The reader hears "+" for a line only after the line went out.
TEST_F(RTR2ControlReaderTest, AfterContinuingOnlyTheSameLinesAreHeldBackAndEachNewOneLeavesBeforeItsAcknowledgement)
{
    // These take package numbers 1 and 2, so the first new line has to leave under number 3.
    input({package(1, lineA(12, 200, 11)), package(2, lineA(13, 201, 0))});
    ASSERT_TRUE(connectReader());
    events.clear();
    QList<int> acknowledgedBeforeOutput;
    QObject::connect(&control, &ctlRTR2Control::OutputData, [&] {
        // Whatever was written to the reader so far reaches it now.
        settle();
        // Running the loop inside the handler brings any "+" written so far to the simulator, so
        // the count tells whether the acknowledgement went ahead of the output.
        acknowledgedBeforeOutput << simulator.count("+");
    });
    const int greetingAcks = simulator.count("+");
    // The first line equals record 1 and is the one held back; it still gets its "+", or the
    // reader would keep sending it and the three new lines would never come.
    simulator.addLine(lineA(12, 200, 11).toLatin1());
    for (const QString& line : {lineA(77, 250, 0), lineA(78, 251, 0), lineA(79, 252, 0)})
        simulator.addLine(line.toLatin1());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(poll()) << i;
    settle();
    EXPECT_EQ(events, (QStringList{"Out:" + package(3, lineA(77, 250, 0)), "Out:" + package(4, lineA(78, 251, 0)),
                                   "Out:" + package(5, lineA(79, 252, 0))}));
    EXPECT_EQ(acknowledgedBeforeOutput, (QList<int>{greetingAcks + 1, greetingAcks + 2, greetingAcks + 3}));
    EXPECT_EQ(simulator.pendingLines(), 0);
    EXPECT_FALSE(control.errorText().contains(QStringLiteral("登録済み")));

    // The same finishes polled again after another greeting (their
    // records on the way back) do not leave twice.
    control.reader()->DisConnect();
    ASSERT_TRUE(connectReader());
    events.clear();
    simulator.addLine(lineA(78, 251, 0).toLatin1());
    simulator.addLine(lineA(80, 253, 0).toLatin1());
    ASSERT_TRUE(poll());
    ASSERT_TRUE(poll());
    settle();
    EXPECT_EQ(events, QStringList{"Out:" + package(6, lineA(80, 253, 0))});
    EXPECT_EQ(simulator.pendingLines(), 0);
}

// The reader stops answering behind an adapter that stays, and every retry
// greets it in vain for a while. The operator sees the loss, written once
// with the time it began, for as long as it lasts, and no time-out of a
// greeting in its place; once the reader answers the loss is gone.
TEST_F(RTR2ControlReaderTest, TheLossIsShownOnceForAsLongAsItLasts)
{
    QTime clock(9, 0, 0);
    control.setTimeSource([&clock] { return clock; });
    ASSERT_TRUE(connectReader());
    ctlRTR2Comm& link = control.reader()->link();
    simulator.silentPolls(ctlRTR2Comm::LostAfterTimeouts);
    // Every round sends one poll, waits until the simulator has it, and then ends the wait for a
    // reply by hand. The last round reaches the limit and turns the line lost.
    for (int i = 1; i <= ctlRTR2Comm::LostAfterTimeouts; ++i) {
        control.reader()->pollTimer().fire();
        ASSERT_TRUE(waitUntil([&] { return simulator.count("?") == i; }));
        link.replyTimer().fire();
    }
    ASSERT_EQ(control.reader()->state(), ctlRod2Azo::State::Lost);
    const QString loss = QStringLiteral("[09:00:00] 通信が切れました。再接続を待っています");
    EXPECT_EQ(control.errorText(), loss);

    for (int retry = 1; retry <= 4; ++retry) {
        SCOPED_TRACE(retry);
        // Four retries of three seconds bring the clock to 09:00:12, while the shown text must
        // keep 09:00:00, the time the loss began.
        clock = clock.addSecs(3);
        // One retry greets twice before giving up, so both greetings have to go unanswered.
        simulator.silentGreetings(2);
        const int greetings = simulator.count("!-9999");
        link.lineKeeper().retryNow();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            ASSERT_TRUE(waitUntil([&] { return simulator.count("!-9999") == greetings + attempt; }));
            link.replyTimer().fire();
            EXPECT_EQ(control.errorText(), loss);
        }
        ASSERT_EQ(control.reader()->state(), ctlRod2Azo::State::Lost);
    }

    // No silent greetings are left at this point, so this retry is answered and polling resumes.
    link.lineKeeper().retryNow();
    ASSERT_TRUE(waitUntil([&] { return control.reader()->state() == ctlRod2Azo::State::Polling; }));
    EXPECT_EQ(control.errorText(), QString());
    // An error after the loss is shown as ever.
    simulator.silentPolls(1);
    control.reader()->pollTimer().fire();
    ASSERT_TRUE(waitUntil([&] { return link.isBusy(); }));
    link.replyTimer().fire();
    EXPECT_EQ(control.errorText(), QStringLiteral("[09:00:12] Timeout Error"));
}

TEST_F(RTR2ControlReaderTest, ClearWhileTheReaderIsConnectedChangesNothing)
{
    input({package(1, lineA(12, 200, 11))});
    ASSERT_TRUE(connectReader());
    input({"Clear"});
    // Clear is ignored as long as the reader is connected; the same command removes the record
    // after DisConnect below.
    EXPECT_EQ(control.RecordCount(1), 1);
    control.reader()->DisConnect();
    input({"Clear"});
    EXPECT_EQ(control.RecordCount(1), 0);
}

TEST_F(RTR2ControlReaderTest, TheConnectButtonAsksWhetherToContinue)
{
    // Answers are queued before each click, because the button handler asks its question and uses
    // the answer before click() returns. The texts asked are collected in "shown".
    MessageBoxAnswers boxes;
    QPushButton* button = control.reader()->link().findChild<QPushButton*>();
    ASSERT_TRUE(button);

    // No packages yet: no question, the program choice stays open.
    button->click();
    ASSERT_TRUE(waitUntil([&] { return control.reader()->state() == ctlRod2Azo::State::Polling; }));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(control.programList()->isEnabled());
    boxes.answers << QMessageBox::Cancel;
    button->click();
    EXPECT_TRUE(control.reader()->IsConnected()) << "cancel keeps the link";
    boxes.answers << QMessageBox::Ok;
    button->click();
    EXPECT_FALSE(control.reader()->IsConnected());
    EXPECT_EQ(boxes.shown, (QStringList{"切断|ＲＴＲ２との通信を終了します", "切断|ＲＴＲ２との通信を終了します"}));

    // Sent while disconnected: the package makes the next click ask its question, and the saved
    // program 0 is what the "No" branch sends out again.
    input({package(1, lineA(12, 200, 11)), "Program,0"});
    events.clear();
    boxes.shown.clear();
    boxes.answers << QMessageBox::Yes;
    button->click();
    EXPECT_EQ(boxes.shown, QStringList{"接続|前回の処理を継続しますか？ （通常は、はいを選択してください）"});
    // Continuing sends nothing to the host and keeps the record; it only locks the program choice
    // for as long as the reader is connected.
    EXPECT_EQ(events, QStringList{});
    EXPECT_EQ(control.RecordCount(1), 1);
    EXPECT_FALSE(control.programList()->isEnabled());
    control.reader()->DisConnect();
    EXPECT_TRUE(control.programList()->isEnabled());

    boxes.answers << QMessageBox::No;
    button->click();
    // Starting anew tells the host to clear first and names the program afterwards. The control's
    // own records are emptied as well.
    EXPECT_EQ(events, (QStringList{"Out:Clear", "Out:Program,0"}));
    EXPECT_EQ(control.RecordCount(1), 0);
    EXPECT_EQ(control.gridRows(control.latestGrid()), 2);
    EXPECT_FALSE(control.programList()->isEnabled());
}

TEST_F(RTR2ControlReaderTest, PropertiesReachTheReader)
{
    QStringList changes;
    QObject::connect(&control, &ctlRTR2Control::propertyChanged, [&](const QString& name) { changes << name; });
    ctlRTR2Control::StoredProperties stored;
    stored.ComPort = 7;
    stored.Interval = 2;
    stored.BackColor = QColor(1, 2, 3);
    control.ReadProperties(stored);
    // Loading stored values is not a change made by the user or host, so no property is reported,
    // although the port, interval and colours have all taken effect.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(control.ComPort(), 7);
    EXPECT_EQ(control.Interval(), 2);
    EXPECT_EQ(control.reader()->BackColor(), QColor(1, 2, 3));
    EXPECT_EQ(control.clock()->BackColor(), QColor(1, 2, 3));
    control.setProgram(3);
    EXPECT_EQ(control.Program(), 0);
    // The list has no index 3, so the choice stays 0, yet the property is still reported.
    EXPECT_EQ(changes, QStringList{"Program"});
}

} // namespace
