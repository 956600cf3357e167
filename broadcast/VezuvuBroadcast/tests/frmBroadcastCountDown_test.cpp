/*
 * Checks the countdown to the moment when a class's leader can no longer be beaten. The time left
 * is the leader's running time less the time since the last runner still out started. The first
 * tests call Build with a chosen time of day and read the rows, so they need no clock; the last
 * one opens the window and moves the fixture's clock, the event data and the class list under it.
 * Row numbers of the built rows start at 1, those of the grid's model at 0.
 */
#include "BroadcastRunningTimeFixture.h"

#include <broadcast/VezuvuBroadcast/BroadcastCountDownRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastCountDown.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>

// One namespace a file: a unity build compiles several test files as one.
namespace frmBroadcastCountDownTests {

namespace {

using Column = BroadcastCountDownRows::Column;

// A: the leader in at 0:30, the last runner out started 10:10. B: nobody in.
// C: nobody out. D: a pinch runner ahead of the leader. E: only a DNF in.
// F: a runner out without a start time. G: the last runner starts at 12:00.
class frmBroadcastCountDownTest : public BroadcastRunningTimeTest {
protected:
    // The base fixture is set up first, then the event joined. The classes are small, so that each
    // shows one reason for a countdown, a certain win or an open one.
    void SetUp() override
    {
        BroadcastRunningTimeTest::SetUp();
        world.join({"A,1", "B,2", "C,3", "D,4", "E,5", "F,6", "G,7"},
                   {"101,A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ", "102,A,10:10:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                    "201,B,10:00:00,0,伊藤 花子,,28,京都ＯＬＣ", "301,C,10:00:00,0,鈴木 三郎,,30,京都ＯＬＣ",
                    "302,C,10:01:00,0,田中 四郎,,30,東京ＯＬＣ", "303,C,10:02:00,0,高橋 五郎,,30,東京ＯＬＣ",
                    "401,D,10:00:00,0,渡辺 六郎,,30,東京ＯＬＣ", "402,D,10:01:00,0,中村 七郎,,30,東京ＯＬＣ",
                    "403,D,10:02:00,0,小林 八郎,,30,東京ＯＬＣ", "501,E,10:00:00,0,加藤 九郎,,30,東京ＯＬＣ",
                    "502,E,10:01:00,0,吉田 十郎,,30,東京ＯＬＣ", "601,F,10:00:00,0,山本 一子,,30,東京ＯＬＣ",
                    "602,F,,0,松本 二子,,30,東京ＯＬＣ", "603,F,10:05:00,0,井上 三子,,30,東京ＯＬＣ",
                    "701,G,10:00:00,0,木村 四子,,30,東京ＯＬＣ", "702,G,12:00:00,0,林 五子,,30,東京ＯＬＣ"},
                   {"自動計時データ,101,,0:30:00,10:30:00", "自動計時データ,301,,0:40:00,10:40:00",
                    "計セン記録変更,302,DNF,*", "計セン記録変更,303,DNS,*", "自動計時データ,401,,0:20:00,10:20:00",
                    "代走,401,True,代理 太郎,ＯＬＣ", "自動計時データ,402,,0:25:00,10:26:00",
                    "計セン記録変更,501,DNF,*", "自動計時データ,601,,0:30:00,10:30:00",
                    "自動計時データ,701,,0:30:00,10:30:00"});
    }
    BroadcastRows build(QTime time) { return BroadcastCountDownRows::Build(world.mainData(), TimeValue::fromHms(time.hour(), time.minute(), time.second())); }
};

// At 10:30:01 the last runner has been out 20:01, which leaves 9:59. Below ten minutes the text
// has a star and seconds, from there whole minutes, and from an hour on hours and minutes. Before
// that runner starts E is negative: at 9:40:01 it is -29:59, so R is 59:59 and shows as 59
// minutes. At R = 0 a tie is still possible, so the win is certain only a second later.
TEST_F(frmBroadcastCountDownTest, TheRemainingTimeAtItsBoundaries)
{
    struct Row {
        const char* name;
        QTime now;
        QString text;
    };
    // T = 0:30:00, E = now - 10:10:00, R = T - E.
    const Row rows[] = {
        {"R 9:59", QTime(10, 30, 1), "★あと 9分59秒"},
        {"R 10:00", QTime(10, 30, 0), "あと 10分"},
        {"R 9:05", QTime(10, 30, 55), "★あと 9分05秒"},
        {"R 59:59, the last runner not yet started", QTime(9, 40, 1), "あと 59分"},
        {"R 1:00:00", QTime(9, 40, 0), "あと 1時間00分"},
        {"R 1:05:00", QTime(9, 35, 0), "あと 1時間05分"},
        {"E = T", QTime(10, 40, 0), "★あと 0分00秒"},
        {"E = T + 1 s", QTime(10, 40, 1), "○確定済み"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BroadcastRows built = build(row.now);
        EXPECT_EQ(built.cell(1, Column::Remaining), row.text);
        // The name is padded with spaces, so the text is compared with its padding.
        EXPECT_EQ(built.cell(1, Column::Leader), "山田 一郎       ");
        EXPECT_EQ(built.rowMap.value(1), 101);
    }
}

TEST_F(frmBroadcastCountDownTest, EachClassWithItsLeaderOrWhyThereIsNone)
{
    // At 11:00 the last runner out of A has been running 50 minutes against the leader's 30. In G
    // the last start is an hour ahead, which gives 30 minutes plus 60. In D runner 401 has the
    // faster time, 0:20 against 0:25, but a pinch runner ran it, so 402 leads.
    const BroadcastRows rows = build(QTime(11, 0, 0));
    EXPECT_EQ(rows.headers, (QStringList{"クラス", "優勝確定まで", "現在の１位"}));
    struct Row {
        const char* name;
        int row;
        QString className;
        QString remaining;
        qint32 leader;
    };
    const Row expected[] = {
        {"won: the last runner out is slower", 1, "A", "○確定済み", 101},
        {"nobody back", 2, "B", "未定（帰還者無し）", 0},
        {"nobody out: DNF and DNS are not out", 3, "C", "○確定済（全員帰還）", 301},
        {"the pinch runner ahead leads nobody", 4, "D", "○確定済み", 402},
        {"no ranked runner: no leader and waiting", 5, "E", "未定（ゴール待ち）", 0},
        {"a runner out without a start time could still win", 6, "F", "未定（ゴール待ち）", 601},
        {"the last runner starts in an hour", 7, "G", "あと 1時間30分", 701},
    };
    ASSERT_EQ(rows.rows.size(), 7);
    for (const Row& row : expected) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rows.cell(row.row, Column::ClassName), row.className);
        EXPECT_EQ(rows.cell(row.row, Column::Remaining), row.remaining);
        // The default of -1 tells a row missing from the map from one that is there with leader 0.
        EXPECT_EQ(rows.rowMap.value(row.row, -1), row.leader);
        if (row.leader == 0) {
            EXPECT_EQ(rows.cell(row.row, Column::Leader), "");
        } else {
            EXPECT_EQ(rows.cell(row.row, Column::Leader),
                      basCommonData::FormatRunnerField(world.mainData(), *world.mainData().RunnerData(row.leader), 4));
        }
    }
    // A literal text as well, so that the check does not rest on the formatting function alone.
    EXPECT_EQ(rows.cell(4, Column::Leader), "中村 七郎       ");
}

TEST_F(frmBroadcastCountDownTest, TheWindowCountsDownEachSecondAndFollowsTheClasses)
{
    // The clock is set before the window is made, as its first rows are already built for this
    // time.
    now = QTime(10, 35, 0);
    frmBroadcastCountDown view(context);
    view.resize(600, 500);
    view.show();
    auto* grid = view.findChild<QTableView*>("grdBroadcast");
    // The tester watches each model change from here on and aborts on an inconsistent one, such as
    // a row added without notice.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(view.windowTitle(), "優勝カウントダウン");
    EXPECT_EQ(view.timer().interval(), 1000);
    EXPECT_TRUE(view.timer().isActive());
    EXPECT_EQ(grid->model()->rowCount(), 7);
    // At 10:35 the last runner has been out 25 minutes, which leaves 5 of the leader's 30.
    EXPECT_EQ(view.Rows().cell(1, Column::Remaining), "★あと 5分00秒");

    now = QTime(10, 35, 1);
    // Refreshed directly instead of waiting a second for the timer.
    view.RefreshData();
    EXPECT_EQ(view.Rows().cell(1, Column::Remaining), "★あと 4分59秒") << "no data changed";
    EXPECT_EQ(grid->model()->index(0, Column::Remaining).data().toString(), "★あと 4分59秒");

    const auto doubleClick = [&](int row) {
        const QRect place = grid->visualRect(grid->model()->index(row - 1, Column::ClassName));
        // An item view takes a double click only on the cell it last saw pressed, so a single
        // click goes first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    };
    // Row 2 has leader 0, so there is no runner to show.
    doubleClick(2);
    EXPECT_TRUE(shown.isEmpty()) << "nobody back: no runner";
    doubleClick(1);
    EXPECT_EQ(shown, QList<qint32>{101});

    // The last runner out of A comes in: everyone is back.
    world.live("自動計時データ,102,,0:26:00,10:36:00");
    // The window follows the new record without a refresh from the test. 0:26:00 beats 0:30:00, so
    // the lead passes to 102 as well.
    EXPECT_EQ(view.Rows().cell(1, Column::Remaining), "○確定済（全員帰還）");
    EXPECT_EQ(view.Rows().rowMap.value(1), 102);

    // A class added later has its row at the next refresh.
    world.classes({"A,1", "B,2", "C,3", "D,4", "E,5", "F,6", "G,7", "H,8"});
    view.RefreshData();
    EXPECT_EQ(grid->model()->rowCount(), 8);
    // A class without runners reads as nobody back, not as everyone back.
    EXPECT_EQ(view.Rows().cell(8, Column::Remaining), "未定（帰還者無し）");
}

} // namespace

} // namespace frmBroadcastCountDownTests
