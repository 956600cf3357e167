/*
 * Checks the goal and confirmation reports, which list entries of the event log and highlight the
 * newest ones. Entries arrive either from live data lines or from status signals emitted by the
 * test, and a refresh then makes the open view rebuild its rows. The view's Rows() are read
 * directly for text, runner IDs and colours. Highlighting depends on the sequence of refreshes, so
 * the order of event() and refresh() calls is part of what each test checks.
 */
#include "BroadcastReportWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastGoalReportRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastGoalReport.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastKakuteiReport.h>

#include <QComboBox>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace frmBroadcastGoalReportTests {

namespace {

using BroadcastGoalReportRows::Column;

// Setting the index in code does not emit activated, which Qt reserves for a choice by the user,
// so the signal is emitted by hand. A failed ASSERT leaves only this helper, not the calling test.
void choose(QComboBox* list, const QString& text)
{
    const int entry = list->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    list->setCurrentIndex(entry);
    emit list->activated(entry);
}

// Which rows are highlighted, as "ID*" for a highlighted row and "ID" for
// another.
QStringList marked(const BroadcastRows& rows)
{
    QStringList out;
    // Row 0 is the heading. Rows therefore count from 1 in rowMap but from 0 in the list of row
    // data, hence the row - 1.
    for (int row = 1; row < rows.rowCount(); ++row) {
        const bool lit = rows.rows.at(row - 1).background == BroadcastGoalReportRows::HighlightColour();
        out << QString::number(rows.rowMap.value(row)) + (lit ? "*" : "");
    }
    return out;
}

class BroadcastGoalReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.joinWithPoints({}, {"M21,1", "W21,2"},
                             {
                                 "101,M21,10:00:00,0,山田 一郎,,34,東京ＯＬＣ",
                                 "102,M21,10:00:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                                 "103,M21,10:01:00,0,鈴木 三郎,,40,京都ＯＬＣ",
                                 "201,W21,10:00:00,0,伊藤 花子,,28,大阪ＯＬＣ",
                             });
    }
    // A finish as the data model announces it, then its refresh.
    void event(const char* item, qint32 id)
    {
        // Only the announcement is made: the runner gets no time or status. An open view is
        // brought up to date by a separate refresh().
        emit world.dataEvents->MainDataStatusChange(QString::fromUtf8(item), QString::number(id));
    }
    void refresh() { emit world.dataEvents->MainDataRefresh(); }

    BroadcastReportWorld world;
};

TEST_F(BroadcastGoalReportTest, TheNewestChangeStaysHighlightedUntilTheNextOne)
{
    // Both goals are announced under this clock, so the log stamps them 10:45 even though runner
    // 201 finishes at 10:50:00.
    world.setClock(10, 45, 30);
    world.live("自動計時データ,101,,0:45:07,10:45:07");
    world.live("自動計時データ,201,,0:50:00,10:50:00");
    int goals = 0;
    // Log entries are numbered from 1, so the loop includes Count() itself.
    for (int e = 1; e <= world.eventLog->Count(); ++e)
        goals += world.eventLog->EventType(e) == clsEventLog::Goal;
    ASSERT_EQ(goals, 2) << "the data model announced both goals";

    frmBroadcastGoalReport view(world.context());
    EXPECT_EQ(view.windowTitle(), "全てのクラス - ゴールレポート");
    // The entry for all classes comes on top of M21 and W21.
    EXPECT_EQ(view.findChild<QComboBox*>("cboClass")->count(), 3);
    ASSERT_TRUE(view.GridShown());
    EXPECT_EQ(view.Rows().headers,
              (QStringList{"時刻", "種類", "クラス", "シード", "記録", "名前", "所属", "確定", "順位"}));
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101*", "201*"})) << "opened on a log: every row";
    EXPECT_EQ(view.Rows().cell(1, Column::Time), "10:45");
    EXPECT_EQ(view.Rows().cell(1, Column::Kind), "【ゴール】");
    EXPECT_EQ(view.Rows().cell(1, Column::ClassName), "M21");
    EXPECT_EQ(view.Rows().cell(1, Column::Record), "0:45:07");
    EXPECT_EQ(view.Rows().cell(1, Column::Name), "山田 一郎") << "as stored, not fitted";
    EXPECT_EQ(view.Rows().cell(1, Column::Rank), "1");

    // A change that brings a finish, then one further refresh.
    world.setClock(10, 52, 0);
    event("ゴール", 102);
    refresh();
    // The highlight moves one refresh late: the refresh that brings the third entry still lights
    // the first two, and the following one leaves only the third lit.
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101*", "201*", "102*"}));
    EXPECT_EQ(view.Rows().cell(3, Column::Time), "10:52") << "when the event came, not the goal time";
    refresh();
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101", "201", "102*"}));

    // The filter shows a class; the highlight still counts every class.
    choose(view.findChild<QComboBox*>("cboClass"), "W21");
    EXPECT_EQ(view.windowTitle(), "W21 - ゴールレポート");
    // Runner 201 is the newest and only row of W21 but stays unlit, because he is the second of
    // three entries over all classes.
    EXPECT_EQ(marked(view.Rows()), (QStringList{"201"}));
    choose(view.findChild<QComboBox*>("cboClass"), "M21");
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101", "102*"}));

    // A double click shows the runner of the row.
    view.ShowRunnerAt(2);
    // Row 2 is counted in the filtered list: under M21 it is runner 102, while in the full list it
    // would be 201.
    EXPECT_EQ(world.shownRunners, QList<qint32>{102});

    // A reconnection empties the log; the counters go on, so the first new
    // finish is lit only from the refresh after the one that shows it.
    world.line.RaiseNetworkConnect();
    EXPECT_EQ(view.windowTitle(), "全てのクラス - ゴールレポート");
    // Only the heading is left, and the class choice has gone back to all classes.
    EXPECT_EQ(view.Rows().rowCount(), 1);
    event("ゴール", 103);
    refresh();
    EXPECT_EQ(marked(view.Rows()), (QStringList{"103"}));
    refresh();
    EXPECT_EQ(marked(view.Rows()), (QStringList{"103*"}));
}

TEST_F(BroadcastGoalReportTest, AnEntryOfARemovedRunnerIsLeftOutOfRowsAndOrdinals)
{
    event("ゴール", 101);
    event("ゴール", 102);
    world.live("ID削除,102");
    ASSERT_FALSE(world.mainData().IsIDExist(102));
    // Removing the runner does not shorten the log, so the log and the rows now differ in length.
    ASSERT_EQ(world.eventLog->Count(), 2);

    frmBroadcastGoalReport view(world.context());
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101*"}));
    event("ゴール", 103);
    refresh();
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101*", "103*"}));
    refresh();
    // The log holds three entries but two are counted. Numbering them by their place in the log
    // would make runner 103 the third, out of step with his row.
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101", "103*"}))
        << "the newest entry is the second counted, as it is the second row";
    view.ShowRunnerAt(3);
    EXPECT_TRUE(world.shownRunners.isEmpty()) << "no third row";
}

TEST_F(BroadcastGoalReportTest, TheConfirmationReportListsConfirmationsOnly)
{
    // One goal is mixed in with three confirmations and must not appear in this report.
    event("ゴール", 101);
    event("確定", 101);
    event("確定", 201);
    event("確定", 101);
    frmBroadcastKakuteiReport view(world.context());
    EXPECT_EQ(view.windowTitle(), "全てのクラス - 確定レポート");
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101*", "201*", "101*"})) << "a runner may come twice";
    EXPECT_EQ(view.Rows().cell(1, Column::Kind), "【確定】");

    view.ShowRunnerAt(1);
    // A double click on a row past the list does nothing.
    world.live("ID削除,201");
    // The deletion arrives as live data and the open view drops the row without a refresh() from
    // the test. Row 3 existed until then, and the click on it must now add nothing to the single
    // runner already shown.
    EXPECT_EQ(marked(view.Rows()), (QStringList{"101*", "101*"}));
    view.ShowRunnerAt(3);
    EXPECT_EQ(world.shownRunners, QList<qint32>{101});
}

TEST_F(BroadcastGoalReportTest, TheNewestRowIsInView)
{
    // Four runners with ten goals each give 40 rows, enough to need scrolling.
    for (qint32 id : {101, 102, 103, 201})
        for (int again = 0; again < 10; ++again)
            event("ゴール", id);
    frmBroadcastGoalReport view(world.context());
    view.show();
    // The scroll range is settled only when the window has been laid out, so the scroll bar is
    // read after exposure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* grid = view.findChild<QTableView*>("grdBroadcast");
    ASSERT_EQ(view.Rows().rows.size(), 40);
    const QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0) << "more rows than fit";
    EXPECT_EQ(bar->value(), bar->maximum());
    event("ゴール", 101);
    refresh();
    EXPECT_EQ(bar->value(), bar->maximum());
    // rowAt returns -1 below the last row, so an empty strip at the bottom fails this check just
    // as a list that is not scrolled far enough does.
    EXPECT_GE(grid->rowAt(grid->viewport()->height() - 2), 39) << "the last row shows at the bottom";
}

} // namespace

} // namespace frmBroadcastGoalReportTests
