/*
 * Checks the lanes of the start list: how they are named and how their runner IDs are sorted.
 * Sorting needs the main data to look up start times, and it works on a lane marked as changed,
 * then clears the mark.
 */
#include "DataTestSupport.h"

namespace {

using LaneData = DataFixture;

QList<qint32> idsOf(const clsLaneData& lane)
{
    QList<qint32> ids;
    for (qint32 id : lane.StartOrder())
        ids << id;
    return ids;
}

// Lanes are matched like classes, without regard to letter case. M21 is therefore the m21 lane
// again, and an empty name makes no lane, which leaves 2.
TEST_F(LaneData, ALaneNamedAfterAClassTakesItsShortName)
{
    classNamed("M21").SetHankaku("men21");
    mainData.AddLane("m21");
    mainData.AddLane("Ｈｅａｔ Ａ");
    EXPECT_EQ(mainData.StartLaneData("M21")->Hankaku(), "men21");
    EXPECT_EQ(mainData.StartLaneData("M21")->LaneName(), "m21");
    EXPECT_EQ(mainData.StartLaneData("Ｈｅａｔ Ａ")->Hankaku(), "heat a");
    mainData.AddLane("M21");
    mainData.AddLane("");
    EXPECT_EQ(mainData.StartLaneCount(), 2);
}

TEST_F(LaneData, SortStartOrderOrdersByStartSecondsWithoutStartLast)
{
    addRunner(1, "M21", hms(10, 2, 0));
    addRunner(2, "M21", TimeValue());
    addRunner(3, "M21", hms(10, 1, 0));
    // The 300 ms must not count: compared in milliseconds, 4 would come after 3.
    addRunner(4, "M21", hms(10, 1, 0) + TimeValue::fromMilliseconds(300));
    addRunner(5, "M21", hms(10, 0, 0));
    for (qint32 id : {1, 2, 3, 4, 5})
        mainData.SetRunnerLane(id, "M21");
    // Runner 6 does not exist and is not filed.
    mainData.SetRunnerLane(6, "M21");
    clsLaneDataPrivate& lane = *mainData.lane("M21");
    // ID 99 stands for a runner that is gone, so it is put straight into the order.
    lane.startOrder().add(99, "99");

    lane.SetStartOrderChanged(false);
    lane.SortStartOrder(mainData);
    EXPECT_EQ(idsOf(lane), QList<qint32>({1, 2, 3, 4, 5, 99})) << "an unmarked lane is left as it is";

    lane.SetStartOrderChanged(true);
    lane.SortStartOrder(mainData);
    // Equal seconds stand in the reverse of their old order; the gone runner is dropped.
    EXPECT_EQ(idsOf(lane), QList<qint32>({5, 4, 3, 1, 2}));
    EXPECT_FALSE(lane.StartOrderChanged());
    // Positions count from 1.
    EXPECT_EQ(lane.StartOrder().positionOf("1"), 4);
}

} // namespace
