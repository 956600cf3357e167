#include "DataTestSupport.h"

#include <data/main/clsGoalEvent_p.h>

namespace {

using GoalEvent = DataFixture;

TEST_F(GoalEvent, CheckAnnouncesTheQueueInOrderAndEmptiesIt)
{
    QStringList& seen = recordStatusChanges();
    clsGoalEvent& queue = dataSystemPrivate().goalEvent();
    queue.Add(2, 10);
    queue.Add(3, 11);
    queue.Add(7, 12);
    queue.Add(0, 10);
    queue.Add(1, 10);
    queue.Check();
    EXPECT_EQ(seen, QStringList({"自動計時変更=10", "手動計時変更=11", "ゴール=10", "確定=10"}));
    EXPECT_EQ(queue.count(), 0);
    seen.clear();
    queue.Check();
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(GoalEvent, RunnersFinishingInOneBatchAreAnnouncedRunnerByRunner)
{
    QStringList& seen = recordStatusChanges();
    dataSystemPrivate().setLineConnected(true);
    clsRunnerDataPrivate& a = addRunner(1);
    clsRunnerDataPrivate& b = addRunner(2);
    mainData.SetPenacheckTime(hms(12, 0, 0));

    // The applier queues timing changes while the batch is applied ...
    a.matrix().SetAutoGoalTime(hms(10, 40, 0));
    dataSystemPrivate().goalEvent().Add(2, 1);
    b.matrix().SetManualGoalTime(hms(10, 50, 0));
    dataSystemPrivate().goalEvent().Add(3, 2);
    // ... then the status pass reaches the runners: a's place is final with
    // everybody else back, b's is not once c is still out.
    classNamed("M21").UpdateKakuteiRecord(hms(12, 0, 0));
    a.RefreshStatus();
    clsRunnerDataPrivate& c = addRunner(3, "M21", hms(11, 0, 0));
    RunnerCollection stillOut;
    stillOut.add(mainData.RunnerData(c.ID()), "3");
    classNamed("M21").SetStartOrder(stillOut);
    classNamed("M21").UpdateKakuteiRecord(hms(11, 30, 0));
    b.RefreshStatus();
    EXPECT_EQ(a.Status(), rdsCheckedRankFixed);
    EXPECT_EQ(b.Status(), rdsChecked);
    dataSystemPrivate().goalEvent().Check();
    EXPECT_EQ(seen, QStringList({"自動計時変更=1", "手動計時変更=2", "ゴール=1", "確定=1", "ゴール=2"}));
}

} // namespace
