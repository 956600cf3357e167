/*
 * Checks the lines a commentator reads for goals and passings, and the window that collects them.
 * The text functions are first called directly with prepared runners, one for each way a result
 * can be ranked or left unranked. The window is then driven by signals and live data, which add
 * lines while the matching box is checked. The last test resizes the window inside an MDI area and
 * checks that its height settles on whole lines of text.
 */
#include "BroadcastReportWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastInformationText.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastInformation.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsRunnerData.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BroadcastInformationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.setClock(10, 46, 30);
        // All runners start at 10:00:00, so the passings at 10:20:00 and 10:21:05 become 0:20:00
        // and 0:21:05. The data lines make 103 a DNF, 104 a pinch runner and 105 a reference
        // record; 106 gets nothing.
        world.joinWithPoints({"A1"}, {"M21,1", "W21,2"},
                             {
                                 "101,M21,10:00:00,0,山田 一郎,やまだ いちろう,34,東京ＯＬＣ",
                                 "102,M21,10:00:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                                 "103,M21,10:00:00,0,鈴木 三郎,すずき,40,京都ＯＬＣ",
                                 "104,M21,10:00:00,0,高橋 四郎,たかはし,40,京都ＯＬＣ",
                                 "105,M21,10:00:00,0,田中 五郎,,40,京都ＯＬＣ",
                                 "106,M21,10:00:00,0,中村 六郎,,40,京都ＯＬＣ",
                                 "201,W21,10:00:00,0,伊藤 花子,,28,大阪ＯＬＣ",
                             },
                             {
                                 "自動計時データ,101,,0:45:07,10:45:07",
                                 "自動計時データ,102,,0:50:00,10:50:00",
                                 "計セン記録変更,103,DNF,*",
                                 "自動計時データ,104,,0:55:00,10:55:00",
                                 "代走,104,True,代理 走者,代理クラブ",
                                 "自動計時データ,105,,0:40:00,10:40:00",
                                 "参考記録,105,True",
                                 "中間情報,101,A1,10:20:00",
                                 "中間情報,102,A1,10:21:05",
                             });
    }
    // The ID has to be one of the runners joined above, since the pointer is dereferenced as it
    // comes.
    const clsRunnerData& runner(qint32 id) { return *world.mainData().RunnerData(id); }

    BroadcastReportWorld world;
};

TEST_F(BroadcastInformationTest, LinesAsTheCommentatorReadsThem)
{
    const QTime now(10, 46, 30);
    struct Row {
        const char* name;
        qint32 id;
        QString line;
    };
    // The result stands as the data model stores it.
    const Row rows[] = {
        {"normal", 101, "10:46 【ゴール】  (101) M21  東京ＯＬＣ  山田 一郎  やまだ いちろう   00:45:07   現在1位"},
        {"no furigana", 102, "10:46 【ゴール】  (102) M21  大阪ＯＬＣ  佐藤 二郎  00:50:00   現在2位"},
        {"disqualified: the result as stored, no rank", 103, "10:46 【ゴール】  (103) M21  京都ＯＬＣ  鈴木 三郎  すずき   DNF"},
        {"pinch runner", 104, "10:46 【ゴール】  (104) M21  代理クラブ  代理 走者  00:55:00   現在代走位"},
        {"reference record", 105, "10:46 【ゴール】  (105) M21  京都ＯＬＣ  田中 五郎  00:40:00   現在参考位"},
        {"no rank", 106, "10:46 【ゴール】  (106) M21  京都ＯＬＣ  中村 六郎     現在位"},
    };
    // Runner 105 has the fastest time, 0:40:00, but as a reference record he takes no place, so
    // 101 is first with 0:45:07. Runner 106 has neither result nor rank, and both gaps stay in the
    // line.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BroadcastInformationText::GoalLine(world.mainData(), runner(row.id), now).toStdString(), row.line.toStdString());
    }
    // The rank is passed in by the caller, here 1. Unlike a goal line, this one puts the name
    // before the club and leaves out the furigana.
    EXPECT_EQ(BroadcastInformationText::IntermediateLine(world.mainData(), runner(101), "A1",
                                                         TimeValue::fromHms(0, 20, 0), 1, now),
              "10:46 【中間】  A1  (101) M21  山田 一郎   東京ＯＬＣ  0:20:00  現在1位");
}

TEST_F(BroadcastInformationTest, EventsAddLinesWhileTheirBoxIsChecked)
{
    frmBroadcastInformation view(world.context());
    auto* finish = view.findChild<QCheckBox*>("chkFinish");
    auto* intermediate = view.findChild<QCheckBox*>("chkIntermediate");
    ASSERT_TRUE(finish->isChecked() && intermediate->isChecked());
    // The goals and passings of the fixture came before the window opened, and it does not list
    // them afterwards.
    EXPECT_TRUE(view.Lines().isEmpty());

    // Four signals, one line: a confirmation, an unknown ID and a private event of another kind
    // add nothing.
    emit world.dataEvents->MainDataStatusChange("ゴール", "101");
    emit world.dataEvents->MainDataStatusChange("確定", "102");
    emit world.dataEvents->MainDataStatusChange("ゴール", "999");
    emit world.privateEvents->PrivateEvent("OTHER", "102,A1,10:21:05");
    ASSERT_EQ(view.Lines().size(), 1) << "only the goal of a known runner";
    EXPECT_TRUE(view.Lines()[0].startsWith("10:46 【ゴール】  (101)"));

    // A passing that ties with the runner ahead shares his rank.
    world.setClock(10, 47, 0);
    // Ranks are counted within the class: 0:30:00 is slower than the M21 passings but first in
    // W21.
    world.live("中間情報,201,A1,10:30:00");
    // The time equals that of 102, who is second behind 101, so both are second. The DNF that 103
    // already has does not keep him from being ranked at the point.
    world.live("中間情報,103,A1,10:21:05");
    ASSERT_EQ(view.Lines().size(), 3);
    EXPECT_EQ(view.Lines()[1], "10:47 【中間】  A1  (201) W21  伊藤 花子   大阪ＯＬＣ  0:30:00  現在1位");
    EXPECT_EQ(view.Lines()[2], "10:47 【中間】  A1  (103) M21  鈴木 三郎   京都ＯＬＣ  0:21:05  現在2位");
    auto* list = view.findChild<QListWidget*>("lstBroadcast");
    EXPECT_EQ(list->currentRow(), 2) << "the newest line is selected";

    // Unchecked boxes add nothing, and checking again brings nothing back.
    finish->click();
    intermediate->click();
    emit world.dataEvents->MainDataStatusChange("ゴール", "102");
    world.live("中間情報,104,A1,10:25:00");
    EXPECT_EQ(view.Lines().size(), 3);
    finish->click();
    intermediate->click();
    EXPECT_EQ(view.Lines().size(), 3);
    // The same goal announced while the box was unchecked left no trace; announced again, it adds
    // a line.
    emit world.dataEvents->MainDataStatusChange("ゴール", "102");
    EXPECT_EQ(view.Lines().size(), 4);
}

TEST_F(BroadcastInformationTest, TheWindowSnapsToWholeLines)
{
    QMdiArea area;
    area.resize(1600, 1200);
    area.show();
    // The MDI area takes ownership of the window through addSubWindow, so the test does not delete
    // it.
    auto* view = new frmBroadcastInformation(world.context());
    QMdiSubWindow* frame = area.addSubWindow(view);
    frame->resize(frame->sizeHint());
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* list = view->findChild<QListWidget*>("lstBroadcast");
    const int margin = basCommonGeneral::TwipsToPixels(540);
    const int line = view->LineHeight();
    // The line height serves as a divisor below, and line / 2 must shrink the frame by at least
    // one pixel.
    ASSERT_GT(line, 1);
    // Each step starts from the height the previous one left. With 20-pixel lines and a snapped
    // height h, shrinking by 1 must end at h - 20, and by 23 or 39 at h - 40.
    for (int shrink : {1, line / 2, line + 3, 2 * line - 1}) {
        SCOPED_TRACE(shrink);
        const int before = frame->height();
        frame->resize(frame->width(), before - shrink);
        // The border at top and bottom is not part of the text area and is taken off before
        // dividing.
        EXPECT_EQ((list->height() - 2 * list->frameWidth()) % line, 0) << "whole lines";
        EXPECT_EQ(view->height(), list->height() + margin) << "the window fits the list";
        EXPECT_LE(frame->height(), before - shrink) << "snapped down, never up";
        // Together with the check above this leaves a range of one line height, so the window may
        // not give up more than the part of a line that does not fit.
        EXPECT_GT(frame->height(), before - shrink - line);
    }
}

} // namespace
