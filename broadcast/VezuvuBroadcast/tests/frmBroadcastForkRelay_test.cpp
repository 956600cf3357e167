/*
 * Checks the fork relay standings window against a simulated event. Option lines give runners a
 * class, team and leg, results are set separately, and the tests read back the tabs, the ranked
 * teams, the grid cells, the clicks and the pages written. ForkRelayWorld feeds the data, while
 * the fixture hands the window a context whose callbacks record what was asked for instead of
 * opening other windows. A test joins the relay before open(), because classes and teams are read
 * once at opening; results may still change later through world.live. The last fixture repeats a
 * display check at each screen density.
 */
#include "ForkRelayWorld.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastForkRelay.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastForkRelayPages.h>
#include <data/main/clsRunnerData.h>
#include <tests/support/WindowFit.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileDialog>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The standings window over an event of its own, with the runner
// information and the save dialog recorded.
class frmBroadcastForkRelayTest : public ::testing::Test {
protected:
    // The context points into world, so world is declared before it and is destroyed after it.
    // Both callbacks capture the fixture and write to its members, which lets a test read them
    // after each click.
    void SetUp() override
    {
        m_context.mainData = &world.mainData();
        m_context.dataEvent = world.dataEvents.get();
        m_context.errors = &world.errors;
        m_context.showRunnerInformation = [this](qint32 id) { m_shown << id; };
        m_context.chooseFile = [this](QFileDialog& dialog, int mode, const QString& title, const QString& filter) {
            // Only the part after the last slash is kept, so a proposal of "some/folder/AB.htm" is
            // recorded as "AB.htm" and the tests do not depend on the current directory.
            m_proposed << dialog.selectedFiles().value(0).section(u'/', -1);
            EXPECT_EQ(mode, 2) << "written again and again: no question before replacing";
            EXPECT_EQ(title, "HTML出力");
            EXPECT_EQ(filter, "*.htm|*.htm");
            // The test decides the answer beforehand through m_chosen; a cleared value plays the
            // part of a cancelled dialog.
            return m_chosen;
        };
    }
    // Objects marked with deleteLater wait for an event loop, and none runs between tests. Sending
    // their deletion events here destroys them while world still exists.
    void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The caller owns the window, so it closes at the end of the test unless the test releases it.
    std::unique_ptr<frmBroadcastForkRelay> open()
    {
        auto window = std::make_unique<frmBroadcastForkRelay>(m_context);
        window->show();
        return window;
    }
    static QTabBar* tabs(frmBroadcastForkRelay& window) { return window.findChild<QTabBar*>("tabClass"); }
    // Team codes in the order of the standings, so one comparison checks both which teams are in
    // the class and how they are ranked.
    static QList<qint32> codes(const frmBroadcastForkRelay& window)
    {
        QList<qint32> codes;
        for (const auto& entry : window.Standings().teams)
            codes << entry.team->TeamCode;
        return codes;
    }

    ForkRelayWorld world;
    BroadcastViewContext m_context;
    QList<qint32> m_shown;
    QStringList m_proposed;
    QString m_chosen;
};

TEST_F(frmBroadcastForkRelayTest, AnEventWithoutOptionsShowsOneEmptyTabWithTeamZero)
{
    // The lines carry an ID and nothing else, which leaves class, team and leg at their defaults:
    // an empty class name, team 0 and leg 0.
    world.joinRelay({"1", "2"});
    auto window = open();
    ASSERT_EQ(tabs(*window)->count(), 1);
    EXPECT_EQ(tabs(*window)->tabText(0), "");
    EXPECT_TRUE(window->HasSelectedClass());
    ASSERT_EQ(window->Standings().teams.size(), 1);
    const clsForkRelayTeamData& team = *window->Standings().teams.first().team;
    EXPECT_EQ(team.TeamCode, 0);
    EXPECT_EQ(team.TeamName, "");
    EXPECT_EQ(team.SectionCount(), 0) << "leg 0 leaves both runners out";
    const ForkRelayGrid& grid = window->Grid();
    EXPECT_EQ(grid.columnCount(), 2) << "no leg columns";
    // One team takes a spacer and two lines, and the heading adds one row: 1 * (2 + 1) + 1 = 4.
    EXPECT_EQ(grid.rowCount(), 4) << "heading, spacer and two lines";
    EXPECT_EQ(grid.text(2, ForkRelayGrid::Rank), "1");
    EXPECT_EQ(grid.text(2, ForkRelayGrid::Team), "(0) ");
    EXPECT_EQ(grid.text(3, ForkRelayGrid::Team), "") << "no result";
    EXPECT_TRUE(window->GridShown());
    EXPECT_EQ(window->windowTitle(), "フォークリレー");
}

TEST_F(frmBroadcastForkRelayTest, ClassesAndTeamsComeFromTheOptionsOnceAtOpening)
{
    // The fields are ID, name, class, team code, team name and leg. Team 12 of class A gathers
    // runners 2, 6 and 7: "12abc" reads as 12, and class "a" joins "A". Runner 3 names the same
    // team but has leg 0, so neither he nor his team name counts.
    world.joinRelay({"1",
                     "2,佐藤,A,12abc,チーム甲,1",
                     "3,鈴木,A,12,別の名前,0",
                     "4,高橋,A,2.5,チーム乙,21",
                     "5,田中,B,7,チーム丙, 2",
                     "6,伊藤,A,12,チーム甲,2",
                     "7,山本,a,12,チーム甲,1"});
    auto window = open();
    EXPECT_EQ(window->ClassNames(), (QStringList{"", "A", "B"})) << "classes as first met; a and A are one key";
    EXPECT_EQ(tabs(*window)->currentIndex(), 0) << "the first tab is selected";
    EXPECT_EQ(window->SelectedClass(), "");

    tabs(*window)->setCurrentIndex(1);
    EXPECT_EQ(window->SelectedClass(), "A");
    // Neither team has a result yet, and 12 stands before 2, so the order is not that of the
    // codes.
    EXPECT_EQ(codes(*window), (QList<qint32>{12, 2}));
    const clsForkRelayTeamData& first = *window->Standings().teams.at(0).team;
    EXPECT_EQ(first.TeamName, "チーム甲") << "named by its first runner";
    EXPECT_EQ(first.SectionCount(), 2);
    EXPECT_EQ(first.RunnerCount(), 3) << "leg 0 left out";
    const clsForkRelayTeamData& second = *window->Standings().teams.at(1).team;
    EXPECT_EQ(second.TeamCode, 2) << "2.5 rounds to even";
    EXPECT_EQ(second.SectionCount(), 0) << "leg 21 left out, the team stays";
    EXPECT_EQ(window->Standings().sections, 2);

    // Options changed later are not read again; results are.
    world.live("参加者オプションデータ,6,OPTION,フォークリレー区間,区間,5");
    // The change would have put runner 6 on leg 5; the count stays at the two legs read at
    // opening.
    EXPECT_EQ(window->Standings().sections, 2);
    tabs(*window)->setCurrentIndex(2);
    EXPECT_EQ(codes(*window), QList<qint32>{7});
    // The team's only runner is on leg 2, yet it has two sections: the count follows the highest
    // leg, including an empty one before it.
    EXPECT_EQ(window->Standings().teams.first().team->SectionCount(), 2) << "\" 2\" reads as 2";
}

TEST_F(frmBroadcastForkRelayTest, StandingsRankDrawAndOpenTheirRunners)
{
    // In class order: a team with a runner who did not start, a
    // disqualified team, two teams level after leg 1, one behind them and
    // one five legs on.
    world.joinRelay({"11,不出走,A,1,欠場組,1",   "21,失格者,A,2,失格組,1",  "31,一番,A,3,同着甲,1",
                     "32,二番,A,3,同着甲,2",     "41,三番,A,4,同着乙,1",    "42,四番,A,4,同着乙,2",
                     "51,五番,A,5,後続組,1",     "61,六番,A,6,先頭組,1",    "62,七番,A,6,先頭組,2",
                     "63,八番,A,6,先頭組,3",     "64,九番,A,6,先頭組,4",    "65,十番,A,6,先頭組,5"});
    world.setResult(11, "DNS");
    world.setResult(21, "DISQ");
    world.setResult(31, "0:40:00");
    world.setResult(41, "0:40:00");
    world.setResult(51, "0:50:00");
    // Runner 61 gets 0:31:00 and runner 65 gets 0:35:00. The standings show 0:35:00 for the team,
    // so the time of the latest leg stands for the whole team and the legs are not added up.
    for (qint32 id = 61; id <= 65; ++id)
        world.setResult(id, QStringLiteral("0:%1:00").arg(id - 30));
    auto window = open();
    // The tester checks the model's consistency and aborts the run on a violation. Declared after
    // the window, it is destroyed before the model it watches.
    QAbstractItemModelTester tester(window->findChild<QTableView*>("grdBroadcast")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The team furthest along leads, then those level on leg 1 by time. Teams 2 and 1 come last
    // because a status ranks below a time, although their runners were listed first.
    EXPECT_EQ(codes(*window), (QList<qint32>{6, 3, 4, 5, 2, 1}));
    const ForkRelayGrid& grid = window->Grid();
    const int lines = window->Standings().lines;
    ASSERT_EQ(lines, 2) << "one runner a leg still takes two lines";
    // Six teams take two lines and a spacer each, plus the heading: 19 rows.
    EXPECT_EQ(grid.rowCount(), 6 * 3 + 1);
    // Each leg takes three columns after rank and team. Leg n has its separator at 3n - 1, its
    // name at 3n and its result at 3n + 1, so leg 5 uses columns 14, 15 and 16.
    EXPECT_EQ(grid.columnCount(), 3 * 5 + 2);
    EXPECT_EQ(grid.text(0, 3), "第１区間");
    EXPECT_EQ(grid.text(0, 15), "第５区間");
    EXPECT_EQ(grid.text(0, ForkRelayGrid::Team), "チーム名");

    struct Row {
        const char* name;
        QString rank;
        QString team;
        QString result;
        QColor colour;
    };
    const Row rows[] = {
        {"six legs on takes the first colour again", "1", "(6) 先頭組", "0:35:00", QColor(0xcc, 0xcc, 0xcc)},
        {"level teams share a rank", "2", "(3) 同着甲", "0:40:00", QColor(0xc9, 0xc9, 0x9b)},
        {"level teams share a rank", "2", "(4) 同着乙", "0:40:00", QColor(0xc9, 0xc9, 0x9b)},
        {"the next rank skips one", "4", "(5) 後続組", "0:50:00", QColor(0xc9, 0xc9, 0x9b)},
        {"disqualified: no rank, before DNS", "", "(2) 失格組", "DISQ", QColor(0xc9, 0xc9, 0x9b)},
        {"DNS: no rank, last", "", "(1) 欠場組", "DNS", QColor(0xc9, 0xc9, 0x9b)},
    };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(rows[k].name);
        // Each team fills three rows. The heading is grid row 0 but has no entry in rowHeights, so
        // the height at base belongs to grid row base + 1. For the second team base is 3: spacer
        // in row 4, lines in rows 5 and 6.
        const int base = k * (lines + 1);
        EXPECT_EQ(grid.rowHeights.at(base), ForkRelayGrid::SpacerHeight);
        EXPECT_EQ(grid.rowHeights.at(base + 1), ForkRelayGrid::LineHeight);
        EXPECT_EQ(grid.text(base + 2, ForkRelayGrid::Rank), rows[k].rank);
        EXPECT_EQ(grid.text(base + 2, ForkRelayGrid::Team), rows[k].team);
        EXPECT_EQ(grid.text(base + 3, ForkRelayGrid::Team), rows[k].result);
        EXPECT_EQ(grid.background(base + 3, ForkRelayGrid::Rank), rows[k].colour);
    }
    // Runner cells by result: a time, none yet, DNS, another status, nobody.
    EXPECT_EQ(grid.text(2, 15), "十番");
    EXPECT_EQ(grid.text(2, 16), "0:35:00");
    EXPECT_EQ(grid.background(2, 16), QColor(0xcc, 0xcc, 0xff));
    // Row 5 is the first line of team 3 and column 6 the name on leg 2, a runner who has no result
    // yet.
    EXPECT_EQ(grid.background(5, 6), QColor(0xff, 0xff, 0xcc));
    EXPECT_EQ(grid.text(17, 4), "DNS");
    // Row 17 is the first line of the sixth team, 5 * 3 + 2, and row 14 below that of the fifth.
    EXPECT_EQ(grid.background(17, 3), QColor(0xee, 0xee, 0xee));
    EXPECT_EQ(grid.text(14, 4), "DISQ");
    EXPECT_EQ(grid.background(14, 4), QColor(0xff, 0xcc, 0xff));
    EXPECT_EQ(grid.background(3, 3), QColor(0xaa, 0xaa, 0xaa)) << "the leg has no second runner";
    EXPECT_EQ(grid.background(17, 6), QColor(0xaa, 0xaa, 0xaa)) << "the team has no second leg";

    // The double click: the name, the result and the separator before the
    // leg give one runner; spacers, headings and team cells nothing.
    struct Click {
        const char* name;
        int row;
        int column;
        // A list, not a QList: comparing two empty QLists hands memcmp a
        // null pointer.
        std::vector<qint32> shown;
    };
    // Rows and columns are those of the grid with its heading, as in the checks above. Row 40 lies
    // outside the 19 rows, so ShowRunnerAt must accept positions beyond the grid.
    const Click clicks[] = {
        {"name of leg 2 of the second team", 5, 6, {32}},
        {"its result", 5, 7, {32}},
        {"the separator before its leg", 5, 5, {32}},
        {"the last leg of the first team", 2, 16, {65}},
        {"a spacer row", 4, 6, {}},
        {"a line without a runner", 6, 6, {}},
        {"the heading", 0, 6, {}},
        {"the team column", 5, 1, {}},
        {"the rank column", 5, 0, {}},
        {"below the last team", 40, 3, {}},
        {"a leg the team does not have", 17, 6, {}},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        m_shown.clear();
        window->ShowRunnerAt(click.row, click.column);
        EXPECT_EQ(std::vector<qint32>(m_shown.begin(), m_shown.end()), click.shown);
    }
    // The last click asked for leg 2 of a team that has one leg; a lookup that created missing
    // entries would show here as a second section.
    EXPECT_EQ(window->Standings().teams.last().team->SectionCount(), 1) << "looking made no leg";

    // A double click on the grid as the commentator makes it.
    m_shown.clear();
    auto* view = window->findChild<QTableView*>("grdBroadcast");
    // visualRect answers in viewport coordinates, so the cell has to be scrolled into view before
    // a click at its centre can reach it.
    view->scrollTo(view->model()->index(7, 3));
    const QRect cell = view->visualRect(view->model()->index(7, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The heading is not a row of the model, so model row 7 is grid row 8. Exactly one ID is
    // recorded, which also shows that the single click before opened nothing.
    EXPECT_EQ(m_shown, QList<qint32>{41}) << "grid row 8 is the third team's first line";
}

TEST_F(frmBroadcastForkRelayTest, ADataRefreshRedrawsWithTheNewResults)
{
    world.joinRelay({"1,甲,A,1,一組,1", "2,乙,A,2,二組,1"});
    auto window = open();
    EXPECT_EQ(codes(*window), (QList<qint32>{1, 2}));
    world.live("自動計時データ,2,,0:45:00,10:45:00");
    // Team 2 is now the only one with a time and moves ahead; no call from the test asks the
    // window to redraw.
    EXPECT_EQ(codes(*window), (QList<qint32>{2, 1}));
    EXPECT_EQ(window->Grid().text(2, 4), "0:45:00");
}

TEST_F(frmBroadcastForkRelayTest, PagesGoWhereChosenAndAFailureIsReported)
{
    // The slash in the class name cannot stand in a file name. Runner 2 has no options and so adds
    // a second tab with an empty class name, used at the end.
    world.joinRelay({"1,甲,A/B,1,一組,1", "2"});
    auto window = open();
    QTemporaryDir folder;
    auto* print = window->findChild<QToolButton*>("cmdFile");
    auto* web = window->findChild<QToolButton*>("Command1");

    m_chosen.clear();
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(m_proposed, QStringList{"AB.htm"}) << "the class name made a valid file name";
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "cancelled: nothing written";

    m_chosen = folder.filePath("a.htm");
    QTest::mouseClick(print, Qt::LeftButton);
    QFile printed(m_chosen);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The file is compared with the page builder's own output for the same standings, so this
    // checks what is saved, not the wording of the page.
    EXPECT_EQ(printed.readAll(), ForkRelayPages::Bytes(ForkRelayPages::PrintLines(window->Standings())));
    // A QFile that is still open cannot be opened again, and the same object reads the file once
    // more after the second button.
    printed.close();
    QTest::mouseClick(web, Qt::LeftButton);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), ForkRelayPages::Bytes(ForkRelayPages::WebLines(window->Standings())))
        << "the same file written again";
    printed.close();

    // The parent folder does not exist, so opening the file for writing fails and the error path
    // runs.
    m_chosen = folder.filePath("no such folder/a.htm");
    QTest::mouseClick(web, Qt::LeftButton);
    ASSERT_FALSE(world.shownErrors.isEmpty());
    EXPECT_EQ(world.shownErrors.first(), "ファイルに書き込めませんでした。");
    EXPECT_TRUE(window->isVisible()) << "the window goes on";

    tabs(*window)->setCurrentIndex(1);
    m_proposed.clear();
    m_chosen.clear();
    QTest::mouseClick(web, Qt::LeftButton);
    EXPECT_EQ(m_proposed, QStringList{".htm"}) << "the class of runners without options";
}

TEST_F(frmBroadcastForkRelayTest, ADisconnectionClosesTheWindow)
{
    world.joinRelay({"1,甲,A,1,一組,1"});
    // The window deletes itself on disconnection, so the unique_ptr gives up ownership to prevent
    // a second deletion. The QPointer turns null once the object is gone.
    QPointer<frmBroadcastForkRelay> window = open().release();
    world.fake->dropLine();
    QApplication::sendPostedEvents();
    // Without a running event loop the general call above leaves deferred deletions queued; they
    // have to be requested by type.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The standings with teams on their legs, at both screen densities: the
// rows as tall as the font in use, the tab strip and the grid below the
// buttons, long team and runner names whole.
class frmBroadcastForkRelayFit : public WindowFit::AtParamDpi, public frmBroadcastForkRelayTest,
                                 public ::testing::WithParamInterface<int> {
protected:
    // The fixture has several bases, so the call names the one meant. AtParamDpi comes first in
    // the list and is therefore constructed before the relay fixture and its world.
    void SetUp() override { frmBroadcastForkRelayTest::SetUp(); }
    void TearDown() override { frmBroadcastForkRelayTest::TearDown(); }
};

INSTANTIATE_TEST_SUITE_P(Dpi, frmBroadcastForkRelayFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmBroadcastForkRelayFit, TheStandingsShowTheirTextsWhole)
{
    // Long names stand beside short ones, and the results cover a time, a status and a runner
    // still without either, so different cell contents are measured in one window.
    world.joinRelay({"1,長谷川　千代子,A,1,東京オリエンテーリングクラブ,1",
                     "2,山田,A,1,東京オリエンテーリングクラブ,2", "3,佐々木　健太郎,A,2,京葉,1",
                     "4,中村　美奈子,A,2,京葉,2"});
    world.setResult(1, "0:41:05");
    world.setResult(3, "DISQ");
    world.setResult(4, "1:02:30");
    auto window = open();
    ASSERT_TRUE(window->GridShown());
    // The faults are joined into one text, so a failure prints them all instead of only a count.
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "");
}

} // namespace
