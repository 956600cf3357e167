#include "BroadcastRunningTimeFixture.h"

#include <broadcast/VezuvuBroadcast/BroadcastRunnerTime.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastClock.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastTimeWatcher.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// M21A: in at 0:30, 0:31 and 0:33, one DNF, one running since 10:10 and one
// with no start time. W21A: one in at 0:50, one out.
class frmBroadcastTimeWatcherTest : public BroadcastRunningTimeTest {
protected:
    void SetUp() override
    {
        BroadcastRunningTimeTest::SetUp();
        world.join({"M21A,1", "W21A,2"},
                   {"101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ", "102,M21A,10:01:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                    "103,M21A,10:02:00,0,鈴木 三郎,,30,京都ＯＬＣ", "104,M21A,10:03:00,0,田中 四郎,,30,東京ＯＬＣ",
                    "105,M21A,10:10:00,0,高橋 五郎,,30,東京 ＯＬＣ", "107,M21A,,0,渡辺 七郎,,30,東京ＯＬＣ",
                    "201,W21A,10:00:00,0,伊藤 花子,,28,京都ＯＬＣ", "202,W21A,10:05:00,0,加藤 京子,,28,京都ＯＬＣ"},
                   {"自動計時データ,101,,0:30:00,10:30:00", "自動計時データ,102,,0:31:00,10:32:00",
                    "自動計時データ,103,,0:33:00,10:35:00", "計セン記録変更,104,DNF,*",
                    "自動計時データ,201,,0:50:00,10:50:00"});
    }
    QStringList calculate(const QString& typed)
    {
        if (!m_view)
            m_view = std::make_unique<frmBroadcastTimeWatcher>(context);
        auto* id = m_view->findChild<QLineEdit*>("txtID");
        id->setFocus();
        QTest::keyClicks(id, typed);
        QTest::keyClick(id, Qt::Key_Return);
        EXPECT_EQ(id->text(), "") << "emptied in every case";
        return m_view->Lines();
    }

    std::unique_ptr<frmBroadcastTimeWatcher> m_view;
};

TEST_F(frmBroadcastTimeWatcherTest, ThePlaceIsOneMoreThanTheLeadingResultsNotAbove)
{
    const RunnerCollection& men = world.mainData().ClassData(1)->ResultOrder();
    const RunnerCollection& women = world.mainData().ClassData(2)->ResultOrder();
    struct Row {
        const char* name;
        const RunnerCollection& order;
        TimeValue elapsed;
        int place;
        int seedRank;
    };
    const Row rows[] = {
        {"faster than everyone", men, hms(0, 29, 59), 1, 1},
        {"equal to the winner: the finished runner ranks ahead", men, hms(0, 30, 0), 2, 1},
        {"between", men, hms(0, 32, 0), 3, 3},
        {"behind every time: the walk stops at the DNF", men, hms(0, 40, 0), 4, 4},
        {"only times, everyone faster: n + 1", women, hms(1, 0, 0), 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BroadcastRunnerTime::PlaceWorth(row.order, row.elapsed), row.place);
        EXPECT_EQ(BroadcastRunnerTime::SeedRankEquivalent(row.order, row.elapsed), row.seedRank);
    }
}

TEST_F(frmBroadcastTimeWatcherTest, EnterComputesALineOnTopOfTheOlderOnes)
{
    now = QTime(10, 41, 0);
    EXPECT_EQ(calculate("105"), QStringList{"0:31:00 M21A 3位相当 高橋五郎(東京ＯＬＣ) "});
    now = QTime(10, 45, 12);
    EXPECT_EQ(calculate("0201"), (QStringList{"0:45:12 W21A 1位相当 伊藤花子(京都ＯＬＣ) ",
                                              "0:31:00 M21A 3位相当 高橋五郎(東京ＯＬＣ) "}))
        << "a runner already back still gets his time since the start";
    EXPECT_EQ(m_view->windowTitle(), "タイム計算");

    now = QTime(10, 41, 0);
    EXPECT_EQ(calculate("107").first(), "10:41:00 M21A 4位相当 渡辺七郎(東京ＯＬＣ) ")
        << "no start time counts from midnight";

    const QStringList before = m_view->Lines();
    now = QTime(10, 4, 59);
    EXPECT_EQ(calculate("202"), before) << "not started yet: no line";
    now = QTime(10, 5, 0);
    EXPECT_EQ(calculate("202"), before) << "at the start: no line";
    EXPECT_EQ(calculate("999"), before) << "no such runner";
    EXPECT_EQ(calculate("abc"), before);
    EXPECT_EQ(calculate("4294967401"), before) << "past 32 bits names no runner";

    // The lines stay as written.
    world.live("自動計時データ,105,,0:26:00,10:36:00");
    EXPECT_EQ(m_view->Lines().size(), before.size());
}

TEST_F(frmBroadcastTimeWatcherTest, TheClockShowsTwoDigitHoursAndKeepsItsSizeWhateverTheTilingAsks)
{
    ConfigDirScope config;
    clsVezuvuConfigSystem configSystem;
    BroadcastHost host;
    host.views = context;
    host.network = world.fake;
    host.config = &configSystem;
    frmBroadcast window;
    window.setHost(host);
    window.resize(1000, 700);
    window.show();

    now = QTime(9, 5, 7);
    window.findChild<QAction*>("mnuClock")->trigger();
    auto* clock = qobject_cast<frmBroadcastClock*>(window.Views().last());
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->windowTitle(), "時計");
    EXPECT_EQ(clock->timer().interval(), 500);
    EXPECT_TRUE(clock->timer().isActive());
    now = QTime(9, 5, 8);
    clock->Timer1_Timer();
    EXPECT_EQ(clock->findChild<QLabel*>("Label1")->text(), "09:05:08");

    auto* frame = qobject_cast<QMdiSubWindow*>(clock->parentWidget());
    const QSize fixed(basCommonGeneral::TwipsToPixels(4305), basCommonGeneral::TwipsToPixels(1530));
    EXPECT_EQ(frame->size(), fixed);
    window.findChild<QAction*>("mnuSeiretu")->trigger();
    EXPECT_EQ(frame->size(), fixed) << "tiling with only the clock open";
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    frame->resize(900, 600);
    EXPECT_EQ(frame->size(), fixed);

    window.mdiArea()->setActiveSubWindow(frame);
    EXPECT_EQ(clock->Tag, "") << "no activation stamp";

    world.fake->dropLine();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.Views().size(), 1) << "the clock stays through a disconnection";
}

} // namespace
