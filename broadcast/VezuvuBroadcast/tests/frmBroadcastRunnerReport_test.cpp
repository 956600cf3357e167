/*
 * Drives the runner report window as a user would, by typing an ID, pressing its buttons and
 * letting results arrive over a fake connection, and checks the labels after each step. The clock
 * stands still until a test sets now; tickAt then calls the timer handler directly, so the
 * expected running times are exact. The event is joined before the window is made. Because the
 * window deletes itself on a disconnection, the fixture holds it through a QPointer.
 */
#include "BroadcastRunningTimeFixture.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastRunnerReport.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// M21A: in at 0:30, 0:31 and 0:33, one DNF, 105 running since 10:10, 106
// starting at 11:30.
class frmBroadcastRunnerReportTest : public BroadcastRunningTimeTest {
protected:
    void SetUp() override
    {
        BroadcastRunningTimeTest::SetUp();
        world.join({"M21A,1"},
                   {"101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ", "102,M21A,10:01:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                    "103,M21A,10:02:00,0,鈴木 三郎,,30,京都ＯＬＣ", "104,M21A,10:03:00,0,田中 四郎,,30,東京ＯＬＣ",
                    "105,M21A,10:10:00,0,高橋 五郎,,30,東京ＯＬＣ", "106,M21A,11:30:00,0,伊藤 六郎,,30,東京ＯＬＣ"},
                   {"自動計時データ,101,,0:30:00,10:30:00", "自動計時データ,102,,0:31:00,10:32:00",
                    "自動計時データ,103,,0:33:00,10:35:00", "計セン記録変更,104,DNF,*"});
        m_view = new frmBroadcastRunnerReport(context);
        m_view->show();
    }
    void TearDown() override
    {
        // After the disconnection test the pointer is already null, and deleting null does
        // nothing. In the other tests the window goes here, before the base fixture is taken down.
        delete m_view.data();
        BroadcastRunningTimeTest::TearDown();
    }
    QLineEdit* id() { return m_view->findChild<QLineEdit*>("txtID"); }
    QString text(const char* name) { return m_view->findChild<QLabel*>(name)->text(); }
    QColor colour(const char* name)
    {
        return m_view->findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
    }
    bool panelShown() { return m_view->findChild<QFrame*>("picInfo")->isVisible(); }
    QPushButton* stop() { return m_view->findChild<QPushButton*>("cmdStop"); }
    void type(const QString& typed)
    {
        // Selecting the old text makes the first key replace it. The keys still arrive one by one,
        // so the window sees each prefix of the ID on the way.
        id()->setFocus();
        id()->selectAll();
        QTest::keyClicks(id(), typed);
    }
    void tickAt(QTime time)
    {
        now = time;
        m_view->timCountDown_Timer();
    }

    QPointer<frmBroadcastRunnerReport> m_view;
};

TEST_F(frmBroadcastRunnerReportTest, AnIdTypedOneCharacterAtATimeShowsTheRunnerOnceItNamesOne)
{
    EXPECT_EQ(m_view->windowTitle(), "個人タイムレポート");
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(m_view->timer().isActive());
    id()->setFocus();
    QTest::keyClick(id(), '1');
    EXPECT_FALSE(panelShown());
    QTest::keyClick(id(), '0');
    EXPECT_FALSE(panelShown());
    now = QTime(10, 41, 0);
    QTest::keyClick(id(), '5');
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(m_view->RunnerID(), 105);
    EXPECT_TRUE(m_view->timer().isActive());
    EXPECT_EQ(m_view->timer().interval(), 1000);
    EXPECT_EQ(text("lblName"), "高橋 五郎       ");
    EXPECT_EQ(text("lblClub"), "東京ＯＬＣ      ");
    EXPECT_EQ(text("lblStart"), "スタート 10:10:00");

    // 10:41:00 less the start at 10:10:00 is 0:31:00. Of 0:30, 0:31 and 0:33 two are not above it,
    // so the place is 3; the 0:50:00 reached at 11:00:00 is behind all three and gives 4.
    tickAt(QTime(10, 41, 0));
    EXPECT_EQ(text("lblTime"), "0:31:00");
    EXPECT_EQ(text("lblRank"), "3位相当") << "the equal finished time ranks ahead";
    EXPECT_EQ(colour("lblTime"), QColor(0, 0, 255));
    EXPECT_EQ(colour("lblRank"), QColor(0, 0, 255));
    tickAt(QTime(11, 0, 0));
    EXPECT_EQ(text("lblRank"), "4位相当") << "the count stops at the DNF";

    QTest::mouseClick(m_view->findChild<QPushButton*>("cmdView"), Qt::LeftButton);
    EXPECT_EQ(shown, QList<qint32>{105});

    // One more digit names nobody: the panel goes, the runner stays chosen.
    QTest::keyClick(id(), '9');
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(text("lblTime"), "");
    EXPECT_EQ(text("lblRank"), "");
    EXPECT_FALSE(m_view->timer().isActive());
    EXPECT_EQ(m_view->RunnerID(), 105);

    // Typed past 32 bits.
    type("4294967401");
    EXPECT_FALSE(panelShown());
    m_view->cmdView_Click();
    EXPECT_EQ(shown, (QList<qint32>{105, 105})) << "the runner last chosen";
}

TEST_F(frmBroadcastRunnerReportTest, BeforeTheStartTheTimeLeftAndNoPlace)
{
    type("106");
    tickAt(QTime(11, 25, 0));
    EXPECT_EQ(text("lblTime"), "スタート前0:05:00");
    EXPECT_EQ(text("lblRank"), "");
    // At the start itself the elapsed time is zero rather than time left, and zero is ahead of
    // every result, so a place appears.
    tickAt(QTime(11, 30, 0));
    EXPECT_EQ(text("lblTime"), "0:00:00");
    EXPECT_EQ(text("lblRank"), "1位相当");
}

TEST_F(frmBroadcastRunnerReportTest, StopAndResumeThenTheRunnerComesBack)
{
    now = QTime(10, 41, 0);
    type("105");
    EXPECT_EQ(stop()->text(), "停止");
    EXPECT_EQ(m_view->StopButtonColour(), QColor(0xcc, 0xff, 0xcc));
    tickAt(QTime(10, 41, 0));

    QTest::mouseClick(stop(), Qt::LeftButton);
    EXPECT_EQ(stop()->text(), "再開");
    EXPECT_EQ(m_view->StopButtonColour(), QColor(0xff, 0xcc, 0xff));
    EXPECT_FALSE(m_view->timer().isActive());
    EXPECT_EQ(text("lblTime"), "0:31:00") << "paused texts keep their values";

    // The key goes to the ID field, not to the button, so Enter there is enough to resume a
    // stopped clock.
    QTest::keyClick(id(), Qt::Key_Return);
    EXPECT_EQ(stop()->text(), "停止") << "Enter presses the default button";
    EXPECT_EQ(m_view->StopButtonColour(), QColor(0xcc, 0xff, 0xcc));
    EXPECT_TRUE(m_view->timer().isActive());

    now = QTime(10, 37, 0);
    // 0:26:00 beats the leading 0:30:00, so 105 is placed first. The window has to stop its timer
    // and turn the texts from blue to black without a tick.
    world.live("自動計時データ,105,,0:26:00,10:36:00");
    const clsRunnerData& runner = *world.mainData().RunnerData(105);
    EXPECT_FALSE(m_view->timer().isActive()) << "back";
    EXPECT_EQ(text("lblTime"), "0:26:00");
    EXPECT_EQ(text("lblRank"), basCommonData::FormatRunnerField(world.mainData(), runner, 16) + "   1 位");
    EXPECT_EQ(colour("lblTime"), QColor(Qt::black));
    EXPECT_EQ(colour("lblRank"), QColor(Qt::black));

    QTest::mouseClick(stop(), Qt::LeftButton);
    EXPECT_EQ(stop()->text(), "停止") << "nothing to stop for a runner who is back";
    EXPECT_FALSE(m_view->timer().isActive());
}

TEST_F(frmBroadcastRunnerReportTest, ARunnerWhoCameBackWhilePausedShowsHisResultOnResume)
{
    now = QTime(10, 41, 0);
    type("105");
    QTest::mouseClick(stop(), Qt::LeftButton);
    world.live("自動計時データ,105,,0:26:00,10:36:00");
    // Resuming has to look at the runner afresh: he has a time by now, so that time is shown and
    // the timer stays off.
    QTest::mouseClick(stop(), Qt::LeftButton);
    EXPECT_FALSE(m_view->timer().isActive());
    EXPECT_EQ(text("lblTime"), "0:26:00");
}

TEST_F(frmBroadcastRunnerReportTest, TheDisconnectionClosesTheWindow)
{
    world.fake->dropLine();
    // A deferred deletion waits for an event loop, and none runs here, so it is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_view.isNull());
}

} // namespace
