/*
 * Runs the whole result board against a fake main line and checks which sheets, texts and window
 * states come out. A test builds a ResultBoardWorld, calls start(), which creates the program and
 * the line, then mostly join(), which delivers the event's files, before it sends records with
 * live(). The rules for goals, relay refreshes and intermediate passages are tables of Row, and
 * runRows plays each row in a world of its own and compares the sheets in order. The remaining
 * tests look at the window, the preview, printing by keyboard, a failing printer and the fit on
 * small screens.
 */
#include "ResultBoardWorld.h"

#include <common/ui/StatusLine.h>
#include <displays/VezuvuResultBoard/frmResultBoard.h>

#include <common/print/frmPrintPreview.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/relay/clsRelayData.h>
#include <relay/relaystart/basCommonRelay.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/MenuHover.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/KeyTyping.h>
#include <tests/support/SavedPdfNotice.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/WindowFit.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace ResultBoardEvent;

// A table row: what the operator set, what arrived, which sheets came out.
struct Row {
    const char* name;
    // Runs after the join, because the class lists have their items only then. It may be nullptr:
    // the controls then stay as the join left them, with relay printing on, individual printing
    // off and the intermediate box unticked.
    std::function<void(frmResultBoard&)> set;
    // Called without a test for null, so every row has to give one; an empty std::function would
    // throw.
    std::function<void(ResultBoardWorld&)> arrive;
    // The expected Sheet::line() of each sheet, in the order the sheets come out. An empty list
    // demands that nothing was printed.
    QStringList sheets;
};

// Here row is a position in the given list, not a number of the class: row 0 is M21 in lstClass(0)
// but MR in lstClass(1). QListWidget::item gives null for a row that does not exist, so call this
// only on a list that a join has filled.
void tick(QListWidget* list, int row, bool on)
{
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// A failed start() leaves this function and with it the rows still to come, while a wrong list of
// sheets is reported and the next row runs.
void runRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built inside the loop so that results, ranks, queued goals and settings of one row
        // cannot change what the next row prints.
        ResultBoardWorld world;
        ASSERT_TRUE(world.start());
        world.join();
        if (row.set)
            row.set(world.window());
        row.arrive(world);
        EXPECT_EQ(world.lines(), row.sheets);
    }
}

// Individual goals print at once, by the individual controls.
TEST(ResultBoardGoal, TheIndividualControlsDecideWhichFinishersGetASheet)
{
    // Joining an event with relay classes switches individual printing off and relay printing on,
    // so both boxes have to be turned round before an individual goal can print.
    auto individual = [](frmResultBoard& w) {
        w.chkPrint(0)->setChecked(true);
        w.chkPrint(1)->setChecked(false);
    };
    // The three fields treat the start list's full-width blank differently: the name field drops
    // it (池田太郎), the info field turns it into a narrow one (池田 太郎, ＯＬＣ レオ).
    const QString ikeda = QStringLiteral("池田太郎|0:45:12|1001 M21 ＯＬＣ レオ 池田 太郎 - ゴール");
    const std::vector<Row> rows{
        {"automatic printing off", [](frmResultBoard& w) { w.chkPrint(0)->setChecked(false); },
         [](ResultBoardWorld& w) { w.live({finish(1001, "0:45:12")}); }, {}},
        {"a finisher of a ticked class", individual, [](ResultBoardWorld& w) { w.live({finish(1001, "0:45:12")}); },
         {ikeda}},
        {"the class filter goes by list position",
         [&](frmResultBoard& w) {
             individual(w);
             // Position 0 is M21, so 1001 gets no sheet. The sheet of 2001 from W21 shows that
             // records still come through and that only the class held the first one back.
             tick(w.lstClass(0), 0, false);
         },
         [](ResultBoardWorld& w) {
             w.live({finish(1001, "0:45:12")});
             w.live({finish(2001, "0:50:00")});
         },
         {QStringLiteral("池田陽菜|0:50:00|2001 W21 ＯＬＣレオ 池田 陽菜 - ゴール")}},
        {"a disqualified finisher", individual, [](ResultBoardWorld& w) { w.live({finish(1001, "DISQ")}); }, {}},
        {"a finisher without a rank passes any limit",
         [&](frmResultBoard& w) {
             individual(w);
             // A limit of 0 shuts out even the first place, so the sheet for 45'10" can come only
             // from a result that has no rank. Relay goals follow the opposite rule: a team
             // without a rank gets no sheet.
             w.txtRank(0)->setText("0");
         },
         [](ResultBoardWorld& w) { w.live({finish(1001, "45'10\"")}); },
         {QStringLiteral("池田太郎|45'10\"|1001 M21 ＯＬＣ レオ 池田 太郎 - ゴール")}},
        {"a limit that is no number counts 0",
         [&](frmResultBoard& w) {
             individual(w);
             // 1001 is the only finisher of M21 and therefore first; rank 1 is above the 0 that
             // the text counts as, so no sheet comes out.
             w.txtRank(0)->setText("abc");
         },
         [](ResultBoardWorld& w) { w.live({finish(1001, "0:45:12")}); }, {}},
        {"limit 3 takes rank 3, not rank 4",
         [&](frmResultBoard& w) {
             individual(w);
             w.txtRank(0)->setText("3");
         },
         [](ResultBoardWorld& w) {
             // These three arrive together and take ranks 1 to 3. 1004 follows in a batch of its
             // own with 0:43:00, which is rank 4, so a limit of 3 yields three sheets for four
             // finishers.
             w.live({finish(1001, "0:40:00"), finish(1002, "0:41:00"), finish(1003, "0:42:00")});
             w.live({finish(1004, "0:43:00")});
         },
         {QStringLiteral("池田太郎|0:40:00|1001 M21 ＯＬＣ レオ 池田 太郎 - ゴール"),
          QStringLiteral("村上次郎|0:41:00|1002 M21 みちの会 村上 次郎 - ゴール"),
          QStringLiteral("小林三郎|0:42:00|1003 M21 みちの会 小林 三郎 - ゴール")}},
        {"goal sheets print whatever the intermediate box says",
         [&](frmResultBoard& w) {
             individual(w);
             w.chkIntermediate()->setChecked(false);
         },
         [](ResultBoardWorld& w) { w.live({finish(1001, "0:45:12")}); }, {ikeda}},
    };
    runRows(rows);
}

TEST(ResultBoardGoal, ARelayFinishWaitsInTheQueueUntilTheRelayRefresh)
{
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    world.join();
    ASSERT_TRUE(world.window().chkPrint(1)->isChecked());
    // What stood when the goal had been told, before the relay model worked
    // the teams out again and raised its refresh.
    QStringList queued;
    // No size can be -1, so the check for 0 below also proves that the handler saw the goal.
    qsizetype sheetsThen = -1;
    // The waiting queue can be seen only from inside this signal: when live() returns, the relay
    // refresh has already printed the sheet and emptied the queue. The window serves as context
    // object, so Qt drops the connection when the window goes.
    QObject::connect(world.program->client()->DataEventReceiver(), &clsMainDataEventReceiver::MainDataStatusChange,
                     &world.window(), [&](const QString& item, const QString&) {
                         // Status changes of other items would overwrite the two values with a
                         // later state.
                         if (item == "ゴール") {
                             queued = world.window().relayGoalQueue();
                             sheetsThen = world.sheets.size();
                         }
                     });
    world.live({finish(1101, "0:45:12")});
    EXPECT_EQ(queued, QStringList{"GOAL,1101"});
    EXPECT_EQ(sheetsThen, 0);
    // The team is 青 組 in the option data; the sheet's first field drops the blank, as it does for
    // a runner's name.
    EXPECT_EQ(world.lines(), QStringList{"青組|0:45:12|1101 MR1走 - ゴール - 青木 一郎"});
    EXPECT_TRUE(world.window().relayGoalQueue().isEmpty());
}

// The relay refresh prints the queued goals that count. The live records
// are applied and ranked; the refresh is raised as the relay model raises it.
TEST(ResultBoardRelayRefresh, EveryQueuedGoalThatCountsGetsItsSheetInQueueOrder)
{
    const std::vector<Row> rows{
        {"two goals before one refresh give two sheets", nullptr,
         [](ResultBoardWorld& w) {
             // 赤組 is faster with 0:40:00 against 0:45:12, yet its sheet comes second: the order is
             // that of the queue, not of the ranking.
             w.live({finish(1101, "0:45:12"), finish(1201, "0:40:00")});
             w.relayRefresh();
         },
         {QStringLiteral("青組|0:45:12|1101 MR1走 - ゴール - 青木 一郎"),
          QStringLiteral("赤組|0:40:00|1201 MR1走 - ゴール - 赤井 健太")}},
        {"goals of an unticked relay class are skipped",
         [](frmResultBoard& w) { tick(w.lstClass(1), 0, false); },
         [](ResultBoardWorld& w) {
             // Row 0 of the relay list is MR, so the goal of 1101 is passed over, and the one of
             // 2101 behind it in the queue still prints.
             w.live({finish(1101, "0:45:12"), finish(2101, "0:35:20")});
             w.relayRefresh();
         },
         {QStringLiteral("白組|0:35:20|2101 WR1走 - ゴール - 白石 花子")}},
        {"a team without a rank never prints",
         [](frmResultBoard& w) { w.txtRank(1)->setText("abc"); },
         [](ResultBoardWorld& w) {
             // Neither goal gets through, for two reasons: 1301 runs for the open team 103 and has
             // no rank, and 1101 is first in MR, which is already over a limit that counts as 0.
             w.live({finish(1301, "0:30:00"), finish(1101, "0:45:12")});
             w.relayRefresh();
         },
         {}},
        {"an open team is never ranked", nullptr,
         [](ResultBoardWorld& w) {
             // No other team of MR has a goal yet, so a team that counted would be first here and
             // would print.
             w.live({finish(1301, "0:30:00")});
             w.relayRefresh();
         },
         {}},
        {"the rank limit holds per goal",
         [](frmResultBoard& w) { w.txtRank(1)->setText("1"); },
         [](ResultBoardWorld& w) {
             // The rank is taken when the queue is worked off, not when a goal arrives. 1101 comes
             // first in the batch and would be rank 1 on its own, but by the refresh 赤組 leads with
             // 0:40:00, and 青組 as second is over the limit.
             w.live({finish(1101, "0:45:12"), finish(1201, "0:40:00")});
             w.relayRefresh();
         },
         {QStringLiteral("赤組|0:40:00|1201 MR1走 - ゴール - 赤井 健太")}},
        {"the leg is the one the runner runs",
         nullptr,
         [](ResultBoardWorld& w) {
             w.live({finish(1101, "0:45:12")});
             w.relayRefresh();
             // A runner's record holds the time of his own leg, while the sheet shows the team's
             // total: 0:45:12 + 0:50:03 = 1:35:15.
             w.live({finish(1102, "0:50:03")});
             w.relayRefresh();
         },
         {QStringLiteral("青組|0:45:12|1101 MR1走 - ゴール - 青木 一郎"),
          QStringLiteral("青組|1:35:15|1102 MR2走 - ゴール - 青木 二郎")}},
        {"a refresh prints each goal once", nullptr,
         [](ResultBoardWorld& w) {
             w.live({finish(1101, "0:45:12")});
             w.relayRefresh();
             // The first refresh has emptied the queue, so this one finds nothing left to print.
             w.relayRefresh();
         },
         {QStringLiteral("青組|0:45:12|1101 MR1走 - ゴール - 青木 一郎")}},
    };
    runRows(rows);
}

TEST(ResultBoardRelayRefresh, ALineLostBetweenGoalAndRefreshEmptiesTheQueue)
{
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    world.join();
    QStringList queued;
    QObject::connect(world.program->client()->DataEventReceiver(), &clsMainDataEventReceiver::MainDataStatusChange,
                     &world.window(), [&](const QString& item, const QString&) {
                         if (item != "ゴール")
                             return;
                         queued = world.window().relayGoalQueue();
                         // Dropping the line from inside the goal's signal hits the moment between
                         // queueing and refresh, which a call after live() would miss.
                         world.line->dropLine();
                     });
    world.live({finish(1101, "0:45:12")});
    EXPECT_EQ(queued, QStringList{"GOAL,1101"});
    EXPECT_TRUE(world.window().relayGoalQueue().isEmpty());
    // The board is put back on the line before the refresh, so that the missing sheet is due to
    // the emptied queue and not to a lost connection.
    world.line->finishHandshake();
    world.relayRefresh();
    EXPECT_TRUE(world.sheets.isEmpty());
}

TEST(ResultBoardRelayRefresh, TheLegOfARunnerIsTheFirstLegTheTeamGivesHim)
{
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    world.join();
    const auto relay = world.program->relay()->RelayDataObject();
    const auto team = relay->RelayTeams().item(QStringLiteral("101"));
    EXPECT_EQ(frmResultBoard::LegOfRunner(*team, 1101), 1);
    EXPECT_EQ(frmResultBoard::LegOfRunner(*team, 1103), 3);
    // Legs count from 1, so 0 is free to mean that the runner is not in the team: 1201 runs for
    // team 102.
    EXPECT_EQ(frmResultBoard::LegOfRunner(*team, 1201), 0);
}

// Intermediate passages arrive as "中間情報" records, which the intermediate
// data stores and announces.
TEST(ResultBoardIntermediate, APassagePrintsByTheRankAtThePoint)
{
    auto individual = [](frmResultBoard& w) {
        w.chkPrint(0)->setChecked(true);
        w.chkPrint(1)->setChecked(false);
        w.chkIntermediate()->setChecked(true);
    };
    const std::vector<Row> rows{
        {"the rank is the runner's own entry in the class at the point",
         [&](frmResultBoard& w) {
             individual(w);
             // Only the leader passes a limit of 1. The records carry clock times, and a ranking
             // by the clock would put 池田 (10:20:00) before 村上 (10:21:00); taking off each runner's
             // start time turns the order round.
             w.txtRank(0)->setText("1");
         },
         [](ResultBoardWorld& w) {
             // 村上 started two minutes later: 0:19:00 puts him first, and
             // 池田's 0:20:00 is second.
             w.live({passage(1002, "給水所", "10:21:00")});
             w.live({passage(1001, "給水所", "10:20:00")});
         },
         {QStringLiteral("村上次郎|0:19:00|1002 M21 みちの会 村上 次郎 - 中間:給水所")}},
        {"without the intermediate box nothing prints",
         [&](frmResultBoard& w) {
             individual(w);
             w.chkIntermediate()->setChecked(false);
         },
         [](ResultBoardWorld& w) { w.live({passage(1001, "給水所", "10:20:00")}); }, {}},
        {"an unticked class prints nothing",
         [&](frmResultBoard& w) {
             individual(w);
             tick(w.lstClass(0), 0, false);
         },
         [](ResultBoardWorld& w) { w.live({passage(1001, "給水所", "10:20:00")}); }, {}},
        {"the relay entry is the runner's team's",
         [](frmResultBoard& w) { w.chkIntermediate()->setChecked(true); },
         [](ResultBoardWorld& w) {
             // Relay printing is on since the join, so the row sets only the intermediate box.
             // Both runners started at 10:00:00, which makes 10:20:00 and 10:25:00 into 0:20:00
             // and 0:25:00. No refresh is raised by hand here: a passage does not wait for one as
             // a goal does.
             w.live({passage(1101, "給水所", "10:20:00")});
             w.live({passage(1201, "給水所", "10:25:00")});
         },
         {QStringLiteral("青組|0:20:00|1101 MR1走 - 中間:給水所 - 青木 一郎"),
          QStringLiteral("赤組|0:25:00|1201 MR1走 - 中間:給水所 - 赤井 健太")}},
        {"a relay passage needs the intermediate box too", nullptr,
         [](ResultBoardWorld& w) { w.live({passage(1101, "給水所", "10:20:00")}); }, {}},
        {"the relay rank limit holds at the point",
         [](frmResultBoard& w) {
             w.chkIntermediate()->setChecked(true);
             w.txtRank(1)->setText("1");
         },
         [](ResultBoardWorld& w) {
             w.live({passage(1101, "給水所", "10:20:00")});
             // 青組 leads at the point with 0:20:00, so 赤組 with 0:25:00 is second there and over the
             // limit.
             w.live({passage(1201, "給水所", "10:25:00")});
         },
         {QStringLiteral("青組|0:20:00|1101 MR1走 - 中間:給水所 - 青木 一郎")}},
    };
    runRows(rows);
}

TEST(ResultBoardWindow, ConnectingFillsTheListsAndChoosesTheKindOfEvent)
{
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    frmResultBoard& w = world.window();
    // isVisibleTo tells whether the panel would show if the window did, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w.settingsPanel()->isVisibleTo(&w));
    EXPECT_EQ(StatusLine::Text(*w.barStatus()), "ネットワークに接続していません");
    EXPECT_TRUE(w.mnuConnect()->isEnabled());
    EXPECT_FALSE(w.mnuDisconnect()->isEnabled());

    world.join();
    EXPECT_TRUE(w.settingsPanel()->isVisibleTo(&w));
    EXPECT_EQ(StatusLine::Text(*w.barStatus()), "Server に接続しました");
    // The server stays named while the operator looks through the menus.
    HoverMenus(w);
    EXPECT_TRUE(ShownStatusTexts(*w.barStatus()).contains("Server に接続しました"));
    EXPECT_FALSE(w.mnuConnect()->isEnabled());
    EXPECT_TRUE(w.mnuDisconnect()->isEnabled());
    // The first list holds all classes, those of the relay too, the second only the relay classes.
    // The count is asserted because item(3) would be null in a shorter list.
    ASSERT_EQ(w.lstClass(0)->count(), 4);
    EXPECT_EQ(w.lstClass(0)->item(3)->text(), "WR");
    ASSERT_EQ(w.lstClass(1)->count(), 2);
    EXPECT_EQ(w.lstClass(1)->item(0)->text(), "MR");
    for (QListWidget* list : {w.lstClass(0), w.lstClass(1)}) {
        EXPECT_EQ(list->currentRow(), 0);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    }
    // With relay classes in the event, both automatic and manual printing start out on the relay
    // side.
    EXPECT_FALSE(w.chkPrint(0)->isChecked());
    EXPECT_TRUE(w.chkPrint(1)->isChecked());
    EXPECT_TRUE(w.optManual(1)->isChecked());

    // Losing the line has to bring back the state from before the join: settings hidden, status
    // text as at the start.
    world.line->dropLine();
    EXPECT_FALSE(w.settingsPanel()->isVisibleTo(&w));
    EXPECT_EQ(StatusLine::Text(*w.barStatus()), "ネットワークに接続していません");
}

TEST(ResultBoardWindow, AnEventWithoutRelayClassesPrintsIndividualsOnly)
{
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    // Empty option data leaves no relay classes, although the class list still names MR and WR.
    // Individual printing is then on by itself, which is why later tests that join this way set no
    // print box.
    world.join({});
    frmResultBoard& w = world.window();
    EXPECT_EQ(w.lstClass(1)->count(), 0);
    EXPECT_TRUE(w.chkPrint(0)->isChecked());
    EXPECT_FALSE(w.chkPrint(1)->isChecked());
    EXPECT_TRUE(w.optManual(0)->isChecked());
    EXPECT_FALSE(w.optManual(1)->isEnabled());
}

TEST(ResultBoardWindow, ThePrintTypeIsStoredAndAStrangeStoredValueSelectsTheFirst)
{
    // A null string in stored means that nothing is written, which is another case than writing an
    // empty text.
    struct Case {
        const char* name;
        QString stored;
        int index;
    };
    // The stored value is the index counted from 0, so "1" selects the second of the three types.
    // "5", "-1" and "x" name no entry and fall back to index 0.
    for (const Case& c : {Case{"nothing stored", QString(), 0}, Case{"type 2", "1", 1}, Case{"type 3", "2", 2},
                          Case{"out of range", "5", 0}, Case{"negative", "-1", 0}, Case{"no number", "x", 0}}) {
        SCOPED_TRACE(c.name);
        ResultBoardWorld world;
        if (!c.stored.isNull()) {
            // world.program is null until start(), so the value is written through a config system
            // of the test's own. It has to be there before start(), since the index is checked
            // straight afterwards.
            clsVezuvuConfigSystem config;
            ASSERT_TRUE(config.setValue("RESULT_BOARD", "TYPE", c.stored));
        }
        ASSERT_TRUE(world.start());
        EXPECT_EQ(world.window().cboPrintType()->currentIndex(), c.index);
        EXPECT_EQ(world.window().cboPrintType()->count(), 3);
    }

    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    // Changing the selection is enough to store it; nothing has to be closed or confirmed first.
    world.window().cboPrintType()->setCurrentIndex(2);
    EXPECT_EQ(world.program->client()->ConfigSystem()->Value("RESULT_BOARD", "TYPE"), "2");
}

// With the preview box ticked the operator sees each sheet in the modal
// preview and prints it from there, or does not.
TEST(ResultBoardWindow, ThePreviewPrintsOnlyWhenTheOperatorSaysSo)
{
    for (const char* button : {"cmdOK", "cmdCancel"}) {
        SCOPED_TRACE(button);
        ResultBoardWorld world;
        // Without the recorder the sheets take the real way through the preview to the test
        // printer, whose drawn texts are read below.
        ASSERT_TRUE(world.start(false));
        world.join({});
        world.window().chkPreview()->setChecked(true);
        int shown = 0;
        QTimer poll;
        // The modal preview holds up live() until it is closed. A timer of interval 0 fires in the
        // preview's own event loop and can press the button from there; a click placed after
        // live() would never be reached.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* preview = qobject_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            // The timer also fires while no modal window is open or a different one is; the cast
            // gives null for both.
            if (!preview)
                return;
            ++shown;
            preview->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        poll.start();
        world.live({finish(1001, "0:45:12")});
        poll.stop();
        EXPECT_EQ(shown, 1);
        QStringList printed;
        for (const PrintTest::DrawnText& text : world.printer.texts)
            printed << text.text;
        if (QString::fromLatin1(button) == "cmdOK") {
            // Only the first two texts are compared, the name and the time.
            EXPECT_EQ(printed.mid(0, 2), (QStringList{"池田太郎", "0:45:12"}));
        } else {
            EXPECT_TRUE(printed.isEmpty());
        }
    }
}

// Manual printing, driven from the keyboard as the operator does.
class ResultBoardManual : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        world.join();
        world.live({finish(1001, "01:02:03"), finish(1101, "0:45:12")});
        // The goals sent during set-up may print by themselves, as relay printing is on after the
        // join. Those sheets are cleared away so that the tests see only what is printed by hand.
        world.relayRefresh();
        world.sheets.clear();
        QApplication::setActiveWindow(&w());
        // Keyboard focus needs an active window; without the wait, the hasFocus checks and the
        // Enter key would depend on the window system's timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
        w().txtID()->setFocus();
    }
    frmResultBoard& w() { return world.window(); }

    ResultBoardWorld world;
};

TEST_F(ResultBoardManual, AnIDFillsTheInfoAndTimeEnterMovesOnAndEnterAgainPrints)
{
    // The join has chosen the relay side for manual printing, so the individual side has to be
    // picked first.
    w().optManual(0)->setChecked(true);
    typeText(w().txtID(), "1001");
    // The result came in as 01:02:03 and is shown without the leading zero.
    EXPECT_EQ(w().lblInfo()->text(), "池田 太郎 1:02:03");
    EXPECT_EQ(w().txtTime()->text(), "1:02:03");

    QTest::keyClick(w().txtID(), Qt::Key_Return);
    EXPECT_TRUE(w().txtTime()->hasFocus());
    EXPECT_TRUE(world.sheets.isEmpty());
    // Enter presses the default button, so cmdPrint becomes the default only once the time field
    // has the focus. After printing that is undone, and Enter in the ID field moves on again
    // instead of printing.
    EXPECT_TRUE(w().cmdPrint()->isDefault());

    QTest::keyClick(w().txtTime(), Qt::Key_Return);
    // Sheets printed by hand lack the ending " - ゴール" of the automatic ones.
    EXPECT_EQ(world.lines(), QStringList{"池田太郎|1:02:03|1001 M21 ＯＬＣ レオ 池田 太郎"});
    EXPECT_TRUE(w().txtID()->hasFocus());
    EXPECT_FALSE(w().cmdPrint()->isDefault());
}

TEST_F(ResultBoardManual, ATypedTimeIsReadAsARaceTime)
{
    w().optManual(0)->setChecked(true);
    typeText(w().txtID(), "1002");
    // 1002 has no result yet: the name and the blank stand, and the time after them is empty.
    EXPECT_EQ(w().lblInfo()->text(), "村上 次郎 ");
    QTest::keyClick(w().txtID(), Qt::Key_Return);
    // Digits without colons are split in pairs from the right: 14530 becomes 1:45:30.
    typeText(w().txtTime(), "14530");
    QTest::keyClick(w().txtTime(), Qt::Key_Return);
    w().txtID()->clear();
    typeText(w().txtID(), "1002");
    QTest::keyClick(w().txtID(), Qt::Key_Return);
    // A text that is no time goes onto the sheet as it stands.
    w().txtTime()->setText("DNF");
    QTest::keyClick(w().txtTime(), Qt::Key_Return);
    EXPECT_EQ(world.lines(), (QStringList{"村上次郎|1:45:30|1002 M21 みちの会 村上 次郎",
                                          "村上次郎|DNF|1002 M21 みちの会 村上 次郎"}));
}

TEST_F(ResultBoardManual, ARelayRunnerPrintsHisTeamUnlessIndividualIsChosen)
{
    w().optManual(1)->setChecked(true);
    typeText(w().txtID(), "1101");
    // The info line keeps the blank in 青 組, while the sheet's first field prints 青組.
    EXPECT_EQ(w().lblInfo()->text(), "青 組1走 0:45:12");
    EXPECT_EQ(w().txtTime()->text(), "0:45:12");
    QTest::mouseClick(w().cmdPrint(), Qt::LeftButton);

    w().optManual(0)->setChecked(true);
    w().txtID()->clear();
    typeText(w().txtID(), "1101");
    EXPECT_EQ(w().lblInfo()->text(), "青木 一郎 0:45:12");
    QTest::mouseClick(w().cmdPrint(), Qt::LeftButton);

    // The relay line ends in one blank.
    EXPECT_EQ(world.lines(), (QStringList{"青組|0:45:12|1101 MR1走 ", "青木一郎|0:45:12|1101 MR ＯＬＣレオ 青木 一郎"}));
}

TEST_F(ResultBoardManual, AnUnknownIDBeepsAndPrintsNothing)
{
    // A known ID fills the info and the time first, so the empty fields below prove that the
    // unknown ID cleared them.
    typeText(w().txtID(), "1001");
    w().txtID()->clear();
    typeText(w().txtID(), "9999");
    EXPECT_EQ(w().lblInfo()->text(), "");
    EXPECT_EQ(w().txtTime()->text(), "");
    QTest::keyClick(w().txtID(), Qt::Key_Return);
    QTest::keyClick(w().txtTime(), Qt::Key_Return);
    // One beep in all, although Enter is pressed twice.
    EXPECT_EQ(world.beeps, 1);
    EXPECT_TRUE(world.sheets.isEmpty());
}

// A printer that cannot take the sheet while sheets print by themselves: the
// operator learns it from the status bar and the notes; no window waits for
// a click while the next finishers come in.
TEST(ResultBoardPrinting, AFailingPrinterDuringAutomaticPrintingLeavesAStatusTextAndANote)
{
    TestFiles::TempFolder folder;
    // The folder "missing" is not created, so the PDF file cannot be opened and printing fails.
    // The printer is declared before the world because the world's program holds a pointer to it
    // and has to be destroyed first.
    PrintTest::TestPrinter broken(folder.file(QStringLiteral("missing/board.pdf")));
    ResultBoardWorld world;
    ASSERT_TRUE(world.start(false, &broken));
    int windows = 0;
    // Stands in for showing error windows: each one is counted and disposed of, so the test can
    // demand that there were none.
    world.program->client()->ErrorSystem()->setWindowPresenter([&](QWidget* window, bool, QWidget*) {
        ++windows;
        window->deleteLater();
    });
    world.join({});
    clsVezuvuErrorSystem& errors = *world.program->client()->ErrorSystem();
    // Counted as a difference, so notes written during start or join do not matter.
    const int notesBefore = errors.NoteCount();

    // Any modal box is counted and closed, so that the test cannot hang on one.
    int boxes = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++boxes;
            modal->close();
        }
    });
    poll.start();
    world.live({finish(1001, "0:45:12")});
    world.live({finish(1002, "0:46:00")});
    poll.stop();

    // Both sheets fail, and the status bar names the later one; the two notes keep a record of
    // both.
    EXPECT_EQ(StatusLine::Text(*world.window().barStatus()), "印刷できませんでした：1002 M21 みちの会 村上 次郎 - ゴール");
    // Still there once the operator has looked through the menus.
    HoverMenus(world.window());
    EXPECT_TRUE(ShownStatusTexts(*world.window().barStatus())
                    .contains("印刷できませんでした：1002 M21 みちの会 村上 次郎 - ゴール"));
    EXPECT_EQ(errors.NoteCount(), notesBefore + 2);
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(boxes, 0);
}

// The window at both screen densities, off the line and on it.
class ResultBoardFit : public ::testing::TestWithParam<int> {
protected:
    // A member, so the density is set before the test body builds its window and lasts until that
    // window is gone.
    WindowFit::ScreenDpi m_screen{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Dpi, ResultBoardFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(ResultBoardFit, EveryTextOfTheWindowShowsWhole)
{
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    world.window().show();
    // The faults are joined and compared with an empty text, so a failure prints the list of them.
    EXPECT_EQ(WindowFit::Faults(world.window()).join(u'\n').toStdString(), "") << "off the line";
    world.join();
    EXPECT_EQ(WindowFit::Faults(world.window()).join(u'\n').toStdString(), "") << "on the line";
    HoverMenus(world.window());
    EXPECT_EQ(WindowFit::Faults(world.window()).join(u'\n').toStdString(), "") << "after the menus were hovered";
}

// The board on the screens operators have, on the line, told of a PDF
// file saved in a folder of every length a path may have.
class ResultBoardNotice : public ::testing::TestWithParam<ScreenSize::Screen> {
protected:
    // The board's size is its layout's: the manager gives what it asks.
    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked; }};
};

INSTANTIATE_TEST_SUITE_P(Screens, ResultBoardNotice, ::testing::ValuesIn(SavedPdfNotice::Screens),
                         ScreenSize::ParamName);

TEST_P(ResultBoardNotice, ANoticeOfAnyLengthLeavesTheWindowAsTheOperatorGaveIt)
{
    // When OnScreen gives false, the test ends here and counts as passed without having checked
    // anything.
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    world.join();
    // The frame comes only while events are being handled, so the test waits for it before it
    // measures the window.
    ASSERT_TRUE(waitUntil([&] { return m_manager.framed(world.window()); }));
    SavedPdfNotice::ExpectEveryNoticeKeepsTheWindow(world.window());
}

} // namespace

namespace {

// A laptop of 1366 × 768 pixels with its desktop at 125 % lays windows out
// on 1093 × 614 pixels; a taskbar of 40 of them at its foot leaves the
// 1093 × 574 below to the windows. A window's frame there takes a title bar
// of 31 and borders of 8 on each side on top of the window itself.
const ScreenSize::Screen LaptopWorkArea{QSize(1093, 574), 125};
// The order is left, top, right, bottom, which adds 16 to the width and 39 to the height. In an
// area of 1093 × 574 the window itself may therefore ask for at most 1077 × 535.
const QMargins WindowFrame(8, 31, 8, 8);

class ResultBoardOnALaptop : public ::testing::Test {
protected:
    // The board's size is its layout's: the manager gives what it asks.
    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked; }};
};

// The board on the line, with its settings shown, fits such a laptop's work
// area whole: at its least size its frame is within the area, and its
// status line, where the notices show, lies on the screen with every text of
// the window whole.
TEST_F(ResultBoardOnALaptop, TheWholeBoardAndItsStatusLineAreOnTheScreen)
{
    if (!ScreenSize::OnScreen(LaptopWorkArea))
        return;
    ResultBoardWorld world;
    ASSERT_TRUE(world.start());
    world.join();
    frmResultBoard& board = world.window();
    ASSERT_TRUE(waitUntil([&] { return m_manager.framed(board); }));
    SavedPdfNotice::Settle(board);

    const QRect area = board.screen()->availableGeometry();
    // The least size is that of the window without its frame, so the frame is added before it is
    // compared with the work area.
    const QSize least = board.minimumSize().grownBy(WindowFrame);
    EXPECT_LE(least.width(), area.width()) << "the least size framed is " << least.width() << " wide";
    EXPECT_LE(least.height(), area.height()) << "the least size framed is " << least.height() << " high";
    EXPECT_TRUE(area.contains(board.frameGeometry())) << "the frame at " << SavedPdfNotice::rectText(board.frameGeometry());
    const QStatusBar* status = board.statusBar();
    // Asserted first, because the place of a hidden status bar would say nothing about what the
    // operator sees.
    ASSERT_TRUE(status->isVisible());
    const QRect line = SavedPdfNotice::onScreen(*status);
    EXPECT_TRUE(area.contains(line)) << "the status line at " << SavedPdfNotice::rectText(line);
    EXPECT_EQ(WindowFit::Faults(board).join(u'\n').toStdString(), "");
}

} // namespace
