/*
 * Tests the view that lists the seeded runners of one class, with a running time and a rank
 * equivalent for those still out. A test sets now, opens the view on a class and then changes it
 * by ticks, clicks or live results. These differ in effect: a tick recomputes the running columns,
 * a click records or removes a stop that the next tick shows, and a result refreshes the rows and
 * decides the highlights again. Cells are looked up by runner ID through the view's row map, so
 * the checks don't depend on row positions.
 */
#include "BroadcastRunningTimeFixture.h"
#include "BroadcastViewInput.h"

#include <broadcast/VezuvuBroadcast/BroadcastSeedRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastSeed.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QPointer>
#include <QTableView>
#include <QTest>

// One namespace a file: a unity build compiles several test files as one.
namespace frmBroadcastSeedTests {

namespace {

using Column = BroadcastSeedRows::Column;

// M21A: three seeded runners in at 0:30, 0:31 and 0:33, one disqualified,
// and three seeded runners still out: one running since 10:10, one starting
// at 11:30 and one with a free start. The unseeded 108 is not listed.
class frmBroadcastSeedTest : public BroadcastRunningTimeTest {
protected:
    void SetUp() override
    {
        BroadcastRunningTimeTest::SetUp();
        // 103 has a result but no seed option, so it gets no row, yet its 0:33:00 still counts in
        // the rank equivalents. W21A has no seeded runner at all, which gives the tests an empty
        // list to switch to.
        world.join({"M21A,1", "W21A,2"},
                   {"101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ", "102,M21A,10:01:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                    "103,M21A,10:02:00,0,鈴木 三郎,,30,京都ＯＬＣ", "104,M21A,10:03:00,0,田中 四郎,,30,東京ＯＬＣ",
                    "105,M21A,10:10:00,0,高橋 五郎,,30,東京ＯＬＣ", "106,M21A,11:30:00,0,伊藤 六郎,,30,東京ＯＬＣ",
                    "107,M21A,,0,渡辺 七郎,,30,東京ＯＬＣ", "108,M21A,10:20:00,0,中村 八郎,,30,東京ＯＬＣ",
                    "201,W21A,10:00:00,0,伊藤 花子,,28,京都ＯＬＣ"},
                   {"自動計時データ,101,,0:30:00,10:30:00", "自動計時データ,102,,0:31:00,10:32:00",
                    "自動計時データ,103,,0:33:00,10:35:00", "計セン記録変更,104,DNF,*",
                    "参加者オプションデータ,101,シード,1", "参加者オプションデータ,102,シード,2",
                    "参加者オプションデータ,104,シード,3", "参加者オプションデータ,105,シード,4",
                    "参加者オプションデータ,106,シード,5", "参加者オプションデータ,107,シード,6"});
    }
    // The view open on a class, chosen as the commentator does.
    frmBroadcastSeed* open(const QString& className = "M21A")
    {
        // The fixture keeps ownership; the returned pointer is for the test's convenience and dies
        // with m_view. The generous size keeps the Name cells in sight for clickRow.
        m_view = std::make_unique<frmBroadcastSeed>(context);
        m_view->resize(1200, 400);
        m_view->show();
        pick(m_view.get(), "cboClass", className);
        return m_view.get();
    }
    // Rows are numbered from 1 here, with the header as row 0, while the grid's model starts its
    // runners at 0. That is why model and row vector indexes use rowOf(id) - 1. An ID that is not
    // listed gives 0, the header.
    int rowOf(qint32 id) const { return m_view->Rows().rowMap.key(id); }
    QString cell(qint32 id, Column column) const { return m_view->Rows().cell(rowOf(id), column); }
    void tickAt(QTime time)
    {
        now = time;
        m_view->Timer1_Timer();
    }
    void clickRow(qint32 id)
    {
        auto* grid = m_view->findChild<QTableView*>("grdBroadcast");
        const QRect place = grid->visualRect(grid->model()->index(rowOf(id) - 1, Column::Name));
        // A click outside the viewport would miss the row unnoticed. The assertion returns from
        // this helper alone, so the calling test goes on after a failure.
        ASSERT_TRUE(grid->viewport()->rect().contains(place.center()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    }

    std::unique_ptr<frmBroadcastSeed> m_view;
};

TEST_F(frmBroadcastSeedTest, TheSeededRunnersOfTheClassInStartOrder)
{
    now = QTime(10, 41, 0);
    frmBroadcastSeed* view = open();
    // The tester stays attached to the model for the rest of the test and aborts on the first
    // breach of the item model contract.
    QAbstractItemModelTester tester(view->findChild<QTableView*>("grdBroadcast")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(view->windowTitle(), "M21A - シード情報");
    EXPECT_TRUE(view->GridShown());
    EXPECT_EQ(view->Rows().headers,
              (QStringList{"ＩＤ", "名前", "スタート", "", "", "", "確定", "順位", "記録"}));
    EXPECT_EQ(view->Rows().rowMap.values(), (QList<qint32>{101, 102, 104, 105, 106, 107}))
        << "the free start last, the unseeded left out";
    EXPECT_EQ(cell(101, Column::ID), "0101 ");
    EXPECT_EQ(cell(101, Column::Name), "山田 一郎");
    EXPECT_EQ(cell(101, Column::Start), "10:00:00");
    EXPECT_EQ(cell(101, Column::Rank), "1");
    EXPECT_EQ(cell(101, Column::Record), "0:30:00");
    EXPECT_EQ(cell(104, Column::Record), "   DNF");
    EXPECT_EQ(cell(104, Column::Rank), "");
    EXPECT_EQ(cell(107, Column::Start), "- Free -");

    EXPECT_EQ(cell(105, Column::Stop), "【STOP!】");
    EXPECT_EQ(cell(105, Column::Running), "0:31:00");
    // Only 0:30:00 is strictly below 0:31:00, so the rank is 2. The equal result of 102 does not
    // count.
    EXPECT_EQ(cell(105, Column::RankEquivalent), "2位相当");
    for (qint32 id : {101, 104, 106, 107}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cell(id, Column::Stop), "");
        EXPECT_EQ(cell(id, Column::Running), "") << "in, not started yet, or no start to count from";
        EXPECT_EQ(cell(id, Column::RankEquivalent), "");
    }
    auto* model = view->findChild<QTableView*>("grdBroadcast")->model();
    EXPECT_EQ(model->index(rowOf(105) - 1, Column::Stop).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(192, 0, 0));
}

TEST_F(frmBroadcastSeedTest, TheRankEquivalentCountsTheResultsStrictlyBelow)
{
    open();
    struct Row {
        const char* name;
        QTime now;
        QString running;
        QString rank;
    };
    // 105 started at 10:10:00, so each running time is now less that. At 10:43:00 it is 0:33:00:
    // 0:30 and 0:31 are below, the equal 0:33 is not, and the rank stays 3 as it was at 0:32:00.
    const Row rows[] = {
        {"below every result", QTime(10, 10, 30), "0:00:30", "1位相当"},
        {"equal to 0:31 stands ahead of it", QTime(10, 41, 0), "0:31:00", "2位相当"},
        {"between 0:31 and 0:33", QTime(10, 42, 0), "0:32:00", "3位相当"},
        {"equal to the last time", QTime(10, 43, 0), "0:33:00", "3位相当"},
        {"behind every time, the disqualified skipped", QTime(11, 0, 0), "0:50:00", "4位相当"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tickAt(row.now);
        EXPECT_EQ(cell(105, Column::Running), row.running);
        EXPECT_EQ(cell(105, Column::RankEquivalent), row.rank);
    }
}

TEST_F(frmBroadcastSeedTest, AClickStopsTheClockAndASecondLetsItRunOn)
{
    now = QTime(10, 41, 0);
    open();
    clickRow(105);
    EXPECT_EQ(cell(105, Column::Stop), "【STOP!】") << "shown by the next tick, not by the click";
    tickAt(QTime(10, 45, 0));
    EXPECT_EQ(cell(105, Column::Stop), "");
    EXPECT_EQ(cell(105, Column::Running), "0:31:00") << "frozen at the click";
    EXPECT_EQ(cell(105, Column::RankEquivalent), "2位相当");

    clickRow(105);
    // The second click removes the stop, so the time is again counted from the start: 10:45:01
    // less 10:10:00 is 0:35:01, with the stopped minutes included.
    tickAt(QTime(10, 45, 1));
    EXPECT_EQ(cell(105, Column::Stop), "【STOP!】");
    EXPECT_EQ(cell(105, Column::Running), "0:35:01") << "as if never stopped";

    // A stop before the runner set off shows no time and no rank.
    clickRow(106);
    tickAt(QTime(11, 40, 0));
    EXPECT_EQ(cell(106, Column::Running), "");
    EXPECT_EQ(cell(106, Column::RankEquivalent), "");
    EXPECT_EQ(cell(106, Column::Stop), "");
    EXPECT_TRUE(m_view->StopTimes().contains(106));

    // Another class and back: the stops are kept.
    auto* list = m_view->findChild<QComboBox*>("cboClass");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(m_view->windowTitle(), "W21A - シード情報");
    EXPECT_EQ(m_view->Rows().rowCount(), 1) << "no seeded runner: the header alone";
    // Choosing the class fills the rows at once, without a tick: 11:40:00 less 10:10:00 is
    // 1:30:00.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(cell(105, Column::Running), "1:30:00") << "running still";
    EXPECT_TRUE(m_view->StopTimes().contains(106));

    // A new connection forgets every stop.
    emit world.dataEvents->NetworkConnect();
    EXPECT_TRUE(m_view->StopTimes().isEmpty());
    EXPECT_FALSE(m_view->GridShown());
    EXPECT_EQ(list->currentIndex(), -1);
}

TEST_F(frmBroadcastSeedTest, TheHighlightIsDecidedAtTheRefreshAndTheResultEndsTheClock)
{
    // 102 came in at 10:32:00 and 101 at 10:30:00, which puts them on either side of the
    // highlight's time limit.
    now = QTime(10, 34, 59);
    frmBroadcastSeed* view = open();
    EXPECT_TRUE(view->timer().isActive());
    EXPECT_EQ(view->timer().interval(), 1000);
    const auto highlighted = [&](qint32 id) { return view->Rows().rows[rowOf(id) - 1].background.isValid(); };
    EXPECT_TRUE(highlighted(102)) << "in 2:59 ago";
    EXPECT_EQ(view->Rows().rows[rowOf(102) - 1].background, QColor(255, 221, 255));
    EXPECT_FALSE(highlighted(101)) << "in 4:59 ago";

    tickAt(QTime(10, 36, 0));
    EXPECT_TRUE(highlighted(102)) << "a tick keeps the highlight of the refresh";

    // At 10:36:00 the finish of 102 is four minutes old and loses its highlight in this refresh,
    // while 105 has just come in. His 0:26:00 beats 0:30:00 and takes rank 1.
    world.live("自動計時データ,105,,0:26:00,10:36:00");
    EXPECT_FALSE(highlighted(102)) << "the refresh decides again";
    EXPECT_TRUE(highlighted(105));
    EXPECT_EQ(cell(105, Column::Record), "0:26:00");
    EXPECT_EQ(cell(105, Column::Rank), "1");
    EXPECT_EQ(cell(105, Column::Running), "");
    EXPECT_EQ(cell(105, Column::Stop), "");
    EXPECT_EQ(cell(105, Column::RankEquivalent), "");
}

TEST_F(frmBroadcastSeedTest, ADoubleClickOpensTheRunnerAndTheDisconnectionClosesTheView)
{
    now = QTime(10, 41, 0);
    open();
    auto* grid = m_view->findChild<QTableView*>("grdBroadcast");
    const QRect place = grid->visualRect(grid->model()->index(rowOf(102) - 1, Column::Name));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(shown, QList<qint32>{102});

    // The view deletes itself on the disconnection, so the unique_ptr has to give it up first or
    // it would be deleted twice. The QPointer only watches it go.
    QPointer<frmBroadcastSeed> view(m_view.release());
    world.fake->dropLine();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

} // namespace

} // namespace frmBroadcastSeedTests
