/*
 * Tests two small windows that depend on the time of day: one that turns a typed ID into a line
 * with the runner's time since the start and the place it would be worth, and a clock inside the
 * broadcast window. The fixture's now replaces real time, and clock ticks are called by hand. The
 * place calculation is first checked alone against result orders, then through the lines the
 * window writes. The clock is checked for its text, its fixed size under tiling, and at several
 * screen densities for digits that are drawn whole, by comparing the ink in pictures.
 */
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
#include <tests/support/WindowFit.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// M21A: in at 0:30, 0:31 and 0:33, one DNF, one running since 10:10 and one
// with no start time. W21A: one in at 0:50, one out.
class frmBroadcastTimeWatcherTest : public BroadcastRunningTimeTest {
protected:
    void SetUp() override
    {
        BroadcastRunningTimeTest::SetUp();
        // The club of 105 is written with a space inside, which the lines of the time window leave
        // out.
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
        // The window is made on the first call and kept for later ones, so the returned lines pile
        // up over a test, newest first.
        if (!m_view)
            m_view = std::make_unique<frmBroadcastTimeWatcher>(context);
        auto* id = m_view->findChild<QLineEdit*>("txtID");
        id->setFocus();
        QTest::keyClicks(id, typed);
        QTest::keyClick(id, Qt::Key_Return);
        EXPECT_EQ(id->text(), "") << "emptied in every case";
        return m_view->Lines();
    }

    // The broadcast window on the event, shown as the program opens it.
    struct Broadcast {
        // The window is declared last and so destroyed first, while the configuration its host
        // points to still exists.
        ConfigDirScope config;
        clsVezuvuConfigSystem configSystem;
        frmBroadcast window;
    };
    std::unique_ptr<Broadcast> openBroadcast()
    {
        // Lives on the heap because the host keeps the address of configSystem, which must not
        // change when the result is handed to the caller.
        auto broadcast = std::make_unique<Broadcast>();
        BroadcastHost host;
        host.views = context;
        host.network = world.fake;
        host.config = &broadcast->configSystem;
        broadcast->window.setHost(host);
        broadcast->window.resize(1000, 700);
        broadcast->window.show();
        return broadcast;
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
    // The two functions differ only on equal times. At 0:30:00 PlaceWorth counts the equal winner
    // and gives 2, while SeedRankEquivalent counts results strictly below and gives 1. At 0:40:00
    // both count three times and give 4.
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
    // 201 started at 10:00:00, so the line says 0:45:12, not his result of 0:50:00. That result is
    // above 0:45:12, which makes the place 1. The leading zero in the typed ID does no harm.
    now = QTime(10, 45, 12);
    EXPECT_EQ(calculate("0201"), (QStringList{"0:45:12 W21A 1位相当 伊藤花子(京都ＯＬＣ) ",
                                              "0:31:00 M21A 3位相当 高橋五郎(東京ＯＬＣ) "}))
        << "a runner already back still gets his time since the start";
    EXPECT_EQ(m_view->windowTitle(), "タイム計算");

    now = QTime(10, 41, 0);
    EXPECT_EQ(calculate("107").first(), "10:41:00 M21A 4位相当 渡辺七郎(東京ＯＬＣ) ")
        << "no start time counts from midnight";

    // A rejected entry returns the same lines, so each of the following calls is compared with
    // this copy.
    const QStringList before = m_view->Lines();
    now = QTime(10, 4, 59);
    EXPECT_EQ(calculate("202"), before) << "not started yet: no line";
    // 202 starts at 10:05:00, and an elapsed time of exactly zero is not enough for a line.
    now = QTime(10, 5, 0);
    EXPECT_EQ(calculate("202"), before) << "at the start: no line";
    EXPECT_EQ(calculate("999"), before) << "no such runner";
    EXPECT_EQ(calculate("abc"), before);
    // This is 2 to the 32nd plus 105. Cut to 32 bits it would name runner 105 and add a line.
    EXPECT_EQ(calculate("4294967401"), before) << "past 32 bits names no runner";

    // The lines stay as written.
    world.live("自動計時データ,105,,0:26:00,10:36:00");
    EXPECT_EQ(m_view->Lines().size(), before.size());
}

TEST_F(frmBroadcastTimeWatcherTest, TheClockShowsTwoDigitHoursAndKeepsItsSizeWhateverTheTilingAsks)
{
    auto broadcast = openBroadcast();
    frmBroadcast& window = broadcast->window;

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
    // The least size in twips. At 96 DPI, with 15 twips to the pixel, it is 287 by 102 pixels.
    const QSize least(basCommonGeneral::TwipsToPixels(4305), basCommonGeneral::TwipsToPixels(1530));
    const QSize fixed = frame->size();
    EXPECT_TRUE(fixed.width() >= least.width() && fixed.height() >= least.height())
        << fixed.width() << "x" << fixed.height() << ": larger only where the digits need it";
    window.findChild<QAction*>("mnuSeiretu")->trigger();
    EXPECT_EQ(frame->size(), fixed) << "tiling with only the clock open";
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // A direct resize is refused as well, so the size does not depend on the tiling code sparing
    // the clock.
    frame->resize(900, 600);
    EXPECT_EQ(frame->size(), fixed);

    window.mdiArea()->setActiveSubWindow(frame);
    EXPECT_EQ(clock->Tag, "") << "no activation stamp";

    world.fake->dropLine();
    // Pending deletions are carried out before the count; otherwise a clock about to be deleted
    // could still be listed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.Views().size(), 1) << "the clock stays through a disconnection";
}

// The clock's digits on screens of both densities: 48 points in whatever
// face stands in for the designed one, and every time of day seen whole in
// the window.
class ClockAtDpi : public WindowFit::AtParamDpi, public frmBroadcastTimeWatcherTest,
                   public ::testing::WithParamInterface<int> {};

// Runs each parameterized test of the class once for every density in WindowFit::Dpis.
INSTANTIATE_TEST_SUITE_P(Dpi, ClockAtDpi, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

// Where the clock's navy ink lies in a picture with a light background;
// an empty rectangle when there is none.
QRect inkOf(const QImage& picture)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Navy has 128 more blue than red and a grey or white background has no difference, so
            // the test picks out the digits. On such a background a smoothed edge pixel counts
            // once the ink covers more than a quarter of it.
            if (pixel.blue() - pixel.red() > 32)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The ink of the text drawn by itself with room all round: what the text
// looks like whole.
QRect wholeInk(const QString& text, const QFont& font, const QColor& background)
{
    // Large enough that the centred text is not cut off, so its ink can serve as the measure for
    // what the window shows.
    QImage picture(1600, 600, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    painter.end();
    return inkOf(picture);
}

TEST_P(ClockAtDpi, TheDigitsAre48PointsAndEveryTimeIsSeenWhole)
{
    auto broadcast = openBroadcast();
    frmBroadcast& window = broadcast->window;
    window.findChild<QAction*>("mnuClock")->trigger();
    auto* clock = qobject_cast<frmBroadcastClock*>(window.Views().last());
    ASSERT_TRUE(clock);
    auto* label = clock->findChild<QLabel*>("Label1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font().pointSize(), 48);
    // The label may ask for 48 points and still be given another size by the font system, so the
    // font really in use is checked too.
    EXPECT_EQ(QFontInfo(label->font()).pointSize(), 48) << "the face in use, too";

    auto* frame = qobject_cast<QMdiSubWindow*>(clock->parentWidget());
    ASSERT_TRUE(frame);
    const QSize opened = frame->size();
    window.findChild<QAction*>("mnuSeiretu")->trigger();
    EXPECT_EQ(frame->size(), opened) << "tiling keeps the size the digits need";

    // The reference text is drawn on the clock's own background, so smoothed edges blend alike in
    // both pictures.
    const QColor background = clock->palette().color(clock->backgroundRole());
    // Between them the times use all ten digits. 0 to 5 fill almost whole times, and 6 to 9 stand
    // in the last place of each pair, so a wide digit would show up as cut off.
    const QTime times[] = {{0, 0, 0}, {11, 11, 11}, {22, 22, 22}, {23, 33, 33}, {14, 44, 44},
                           {15, 55, 55}, {16, 56, 56}, {17, 57, 57}, {18, 58, 58}, {19, 59, 59}};
    for (const QTime& time : times) {
        now = time;
        clock->Timer1_Timer();
        const QString text = label->text();
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(text, time.toString("HH:mm:ss"));
        // What the window shows of its view, as drawn on the screen.
        const QImage shown = clock->grab().toImage();
        const QRect seen = inkOf(shown);
        const QRect whole = wholeInk(text, label->font(), background);
        // Without this, two pictures with no ink at all would agree at 0 by 0 and pass.
        ASSERT_FALSE(whole.isEmpty());
        // Digits cut off by the window would leave less ink than the whole text. One pixel is
        // allowed for smoothing that falls differently at another position.
        EXPECT_NEAR(seen.width(), whole.width(), 1) << "seen " << seen.width() << " of " << whole.width();
        EXPECT_NEAR(seen.height(), whole.height(), 1) << "seen " << seen.height() << " of " << whole.height();
        // Equal sizes alone could hide ink that just reaches the border, so at least one clear
        // pixel is required on each of the four sides.
        EXPECT_TRUE(seen.left() > 0 && seen.top() > 0 && seen.right() < shown.width() - 1 &&
                    seen.bottom() < shown.height() - 1)
            << "the digits touch the window's edge: ink " << seen.x() << "," << seen.y() << " " << seen.width()
            << "x" << seen.height() << " in " << shown.width() << "x" << shown.height();
    }
}

} // namespace
