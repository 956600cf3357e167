#include "ChangeTestSupport.h"

namespace {

// A runner moved to another class keeps its own entry: the old class's time
// shift and a substitute's name must not become part of it.
TEST(EntryRecords, AClassChangeCarriesTheEntryOverUnchanged)
{
    ChangeWorld world;
    world.addRunner(1001, "M21", hms(10, 0, 0), 501);
    world.classNamed("M21").SetShiftTime(hms(0, 5, 0));
    world.apply({"代走,1001,True,代理 走者,代理クラブ"});
    ASSERT_EQ(world.runner(1001).StartTime(), hms(10, 5, 0));

    world.apply({"クラス・Ｅカード変更,1001,W21,777"});

    const clsRunnerDataPrivate& r = world.runner(1001);
    EXPECT_EQ(r.ClassName(), "W21");
    EXPECT_EQ(r.StartListStartTime(), hms(10, 0, 0)) << "the M21 shift is not folded into the start";
    EXPECT_EQ(r.StartTime(), hms(10, 0, 0));
    EXPECT_EQ(r.EntryNamae(), "名前1001");
    EXPECT_EQ(r.EntryFurigana(), "なまえ");
    EXPECT_EQ(r.EntryAge(), 30);
    EXPECT_EQ(r.EntryShozoku(), "クラブ");
    EXPECT_TRUE(r.PinchRunner());
    EXPECT_EQ(r.Namae(), "代理 走者") << "the substitute still ran";

    world.apply({"代走,1001,False,,"});
    EXPECT_EQ(world.runner(1001).Namae(), "名前1001");
    EXPECT_EQ(world.runner(1001).Age(), 30);
    EXPECT_TRUE(world.takeErrors().isEmpty());
}

// Laps and relay links are filed by runner ID: an ID change must take them
// along, or the runner loses its splits and the previous leg hands its goal
// time to nobody.
TEST(EntryRecords, AnIdChangeTakesTheLapsAndTheRelayLinkAlong)
{
    ChangeWorld world;
    world.addRunner(1001, "M21", hms(10, 0, 0), 501);
    world.addRunner(2001, "W21", hms(10, 0, 0), 601);
    world.apply({"ラップ,1001,0:05:12,0:04:00", "次走者ＩＤ,2001,1001", "自動計時データ,2001,,0:40:00,10:40:00"});
    ASSERT_EQ(world.runner(1001).StartTime(), hms(10, 40, 0));

    world.apply({"ID変更,1001,1501"});

    EXPECT_FALSE(world.mainData.IsLapDataExist(1001));
    ASSERT_TRUE(world.mainData.IsLapDataExist(1501));
    EXPECT_EQ(world.mainData.LapData(1501)->ID(), 1501);
    EXPECT_EQ(world.mainData.LapData(1501)->LapTime(1), hms(0, 5, 12));
    EXPECT_EQ(world.runner(1501).LapData()->LapTime(2), hms(0, 4, 0));
    EXPECT_EQ(world.runner(2001).NextRunnerID(), 1501);
    EXPECT_EQ(world.runner(1501).StartTime(), hms(10, 40, 0)) << "the relay start stays";

    world.apply({"自動計時データ,2001,,0:50:00,10:50:00"});
    EXPECT_EQ(world.runner(1501).StartTime(), hms(10, 50, 0)) << "a new goal time reaches the runner under its new ID";
    EXPECT_TRUE(world.takeErrors().isEmpty());
}

TEST(EntryRecords, AnIdTakenOverFromADeletedRunnerShowsOnlyTheNewRunnersLaps)
{
    ChangeWorld world;
    world.addRunner(1001);
    world.addRunner(1002);
    world.apply({"ラップ,1001,0:05:00", "ラップ,1002,0:09:00", "ID削除,1002", "ID変更,1001,1002"});

    ASSERT_TRUE(world.mainData.IsLapDataExist(1002));
    EXPECT_EQ(world.runner(1002).LapData()->LapTime(1), hms(0, 5, 0));
    EXPECT_EQ(world.mainData.LapDataSet().count(), 1);

    // Later records find the runner and its laps under the new ID only.
    world.apply({"ラップ,1002,0:06:00", "ラップ,1001,0:07:00"});
    EXPECT_EQ(world.mainData.LapDataSet().count(), 1);
    EXPECT_EQ(world.runner(1002).LapData()->LapTime(1), hms(0, 6, 0));
    world.apply({"自動計時データ,1001,,0:40:00,10:40:00"});
    EXPECT_EQ(world.runner(1002).Result(), "") << "the old ID is nobody's";
    world.apply({"自動計時データ,1002,,0:41:00,10:41:00"});
    EXPECT_EQ(world.runner(1002).Result(), "00:41:00");
    EXPECT_TRUE(world.takeErrors().isEmpty());
}

} // namespace
