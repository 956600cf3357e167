/*
 * Checks a runner's derived data: the start time it really runs from, the relay link to the next
 * runner, and the status drawn from result, class and check time. The runner sits between its
 * result matrix, its class and the event model. Start changes go down into the matrix, while goal
 * changes go out to the next runner and raise change flags. RefreshStatus works out the status,
 * and once the line is connected it queues events that a separate Check call delivers.
 */
#include "DataTestSupport.h"

#include <data/main/clsGoalEvent_p.h>

namespace {

using RunnerData = DataFixture;

TEST_F(RunnerData, StartTimeIsTheRelayStartOrTheShiftedStartListTime)
{
    clsRunnerDataPrivate& r = addRunner(1, "M21", hms(10, 0, 0));
    classNamed("M21").SetShiftTime(hms(0, 30, 0));
    // The class shift is added to the start-list time, 10:00:00 + 0:30:00, while
    // StartListStartTime keeps the listed value.
    EXPECT_EQ(r.StartTime(), hms(10, 30, 0));
    EXPECT_EQ(r.StartListStartTime(), hms(10, 0, 0));

    // A relay start replaces the shifted time and takes no shift itself; it must reach the matrix
    // too, which computes the result from it.
    r.SetBeforeRunnerGoalTime(hms(11, 20, 0));
    EXPECT_EQ(r.StartTime(), hms(11, 20, 0));
    EXPECT_EQ(r.matrix().StartTime(), hms(11, 20, 0));

    r.SetBeforeRunnerGoalTime(TimeValue());
    EXPECT_EQ(r.StartTime(), hms(10, 30, 0));
    EXPECT_EQ(r.matrix().StartTime(), hms(10, 30, 0));
}

TEST_F(RunnerData, HandsItsGoalTimeOnAlongTheRelayChain)
{
    clsRunnerDataPrivate& a = addRunner(1, "M21", hms(10, 0, 0));
    clsRunnerDataPrivate& b = addRunner(2, "W21", hms(12, 0, 0));
    clsRunnerDataPrivate& c = addRunner(3, "W21", hms(12, 0, 0));
    clsRunnerDataPrivate& d = addRunner(4, "W21", hms(13, 0, 0));
    // Linked first, so that a start wrongly passed on from b would show up at d.
    b.SetNextRunnerID(4);
    a.matrix().SetKsenGoalTime(hms(11, 20, 0));
    classNamed("W21").SetStartOrderChanged(false);
    mainData.SetStatusChanged(false);

    a.SetNextRunnerID(2);
    EXPECT_EQ(b.BeforeRunnerGoalTime(), hms(11, 20, 0));
    EXPECT_EQ(b.StartTime(), hms(11, 20, 0));
    EXPECT_TRUE(mainData.StatusChanged());
    EXPECT_TRUE(classNamed("W21").StartOrderChanged());
    EXPECT_FALSE(classNamed("W21").RankChanged()) << "the next runner has no result yet";
    EXPECT_EQ(d.StartTime(), hms(13, 0, 0)) << "a relay start travels one leg only";

    // Pointing a at c has to withdraw the start given to b, which falls back to its own 12:00:00.
    a.SetNextRunnerID(3);
    EXPECT_EQ(b.BeforeRunnerGoalTime(), TimeValue());
    EXPECT_EQ(b.StartTime(), hms(12, 0, 0));
    EXPECT_EQ(c.StartTime(), hms(11, 20, 0));

    // A start-list change moves the goal, and the goal moves the next start.
    a.matrix().SetKsenGoalTime(TimeValue());
    a.matrix().SetKsenRecordTime(hms(0, 50, 0));
    // Start 10:10:00 plus record 0:50:00 puts the goal of a at 11:00:00, and that becomes the
    // start of c.
    a.SetStartListStartTime(hms(10, 10, 0));
    EXPECT_EQ(c.StartTime(), hms(11, 0, 0));

    // The next runner has finished: its class's places are redone too.
    c.matrix().SetKsenRecordTime(hms(1, 0, 0));
    classNamed("W21").SetRankChanged(false);
    a.SetNextRunnerStartTime(hms(11, 5, 0));
    EXPECT_TRUE(classNamed("W21").RankChanged());

    // The same start again changes nothing, so nothing is marked.
    classNamed("W21").SetStartOrderChanged(false);
    mainData.SetStatusChanged(false);
    a.SetNextRunnerStartTime(hms(11, 5, 0));
    EXPECT_FALSE(classNamed("W21").StartOrderChanged());
    EXPECT_FALSE(mainData.StatusChanged());

    // Leaving c withdraws its relay start even though 99 does not exist, and the start set next
    // reaches nobody.
    a.SetNextRunnerID(99);
    a.SetNextRunnerStartTime(hms(11, 6, 0));
    EXPECT_EQ(c.StartTime(), hms(12, 0, 0)) << "an unknown next runner takes nothing";
}

TEST_F(RunnerData, ASubstituteReplacesNameAndClubOnly)
{
    clsRunnerDataPrivate& r = addRunner(1);
    r.SetPinchRunner(true);
    r.SetPinchRunnerName("代走者");
    r.SetPinchRunnerShozoku("代走クラブ");
    EXPECT_EQ(r.Namae(), "代走者");
    EXPECT_EQ(r.Shozoku(), "代走クラブ");
    // Reading and age come back empty rather than from the entered runner, who is not the one
    // running.
    EXPECT_EQ(r.Furigana(), "");
    EXPECT_EQ(r.Age(), 0);
    EXPECT_EQ(r.EntryNamae(), "名前1");
    EXPECT_EQ(r.EntryShozoku(), "クラブ");

    r.SetPinchRunner(false);
    EXPECT_EQ(r.Namae(), "名前1");
    EXPECT_EQ(r.Furigana(), "なまえ");
    EXPECT_EQ(r.Age(), 30);
}

TEST_F(RunnerData, ReturnedAndStatusFollowTheResult)
{
    struct Row {
        const char* name;
        QString ksenResult;
        bool returned;
        rdStatusTypeConst status;
    };
    // DNF and ? count as returned and DNS does not, though all three are results without a time.
    const Row rows[] = {
        {"no result", "", false, rdsNoRet},
        {"did not start", "DNS", false, rdsDNS},
        {"unresolvable result", "?", true, rdsDISQ},
        {"did not finish", "DNF", true, rdsDISQ},
        {"a time", "0:45:00", true, rdsReturn},
    };
    // A new runner for each row keeps one row's status out of the next.
    qint32 id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner(++id);
        r.matrix().SetKsenResult(row.ksenResult);
        r.RefreshStatus();
        EXPECT_EQ(r.Returned(), row.returned);
        EXPECT_EQ(r.Status(), row.status);
        EXPECT_EQ(r.Absent(), row.status == rdsDNS);
        EXPECT_EQ(r.Disquarify(), row.status == rdsDISQ);
    }
}

TEST_F(RunnerData, StatusComparesRecordAndFinishAtMostInWholeSeconds)
{
    struct Row {
        const char* name;
        TimeValue record, modify, kakuteiRecord, penacheck;
        rdStatusTypeConst status;
    };
    const TimeValue rec = hms(0, 50, 0);
    const TimeValue none;
    // The runner starts at 10:00:00, so record 0:50:00 means a finish at 10:50:00. The rank is
    // fixed when the record is at most the confirmed record, and the runner is checked when the
    // finish is at most the check time. With a one-minute addition the record counts as 0:51:00,
    // over 0:50:30, and the finish as 10:51:00, which just meets the check time, so the status is
    // checked but not fixed.
    const Row rows[] = {
        {"within the confirmed record, finish after the check", rec, none, hms(0, 55, 0), hms(10, 45, 0),
         rdsRankFixed},
        {"finish exactly at the check time is checked", rec, none, hms(0, 55, 0), hms(10, 50, 0),
         rdsCheckedRankFixed},
        {"record exactly the confirmed record is fixed", rec, none, hms(0, 50, 0), hms(10, 0, 0), rdsRankFixed},
        {"one second over the confirmed record", rec, none, hms(0, 49, 59), hms(10, 50, 0), rdsChecked},
        {"neither", rec, none, hms(0, 49, 59), hms(10, 49, 59), rdsReturn},
        {"no check done yet", rec, none, hms(0, 49, 59), none, rdsReturn},
        {"the addition counts in both tests", rec, hms(0, 1, 0), hms(0, 50, 30), hms(10, 51, 0), rdsChecked},
        {"a fraction of a second rounds to the second", rec + TimeValue::fromMilliseconds(400), none, hms(0, 50, 0),
         hms(10, 50, 0), rdsCheckedRankFixed},
    };
    qint32 id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner(++id, "M21", hms(10, 0, 0));
        r.matrix().SetKsenRecordTime(row.record);
        r.matrix().SetModifyTime(row.modify);
        // The confirmed record comes from the latest starter still out.
        clsRunnerDataPrivate& out = addRunner(1000 + id, "W21", hms(11, 0, 0));
        RunnerCollection order;
        order.add(mainData.RunnerData(out.ID()), QString::number(out.ID()));
        classNamed("M21").SetStartOrder(order);
        // The start order holds the one runner who left at 11:00:00, so in the first row updating
        // at 11:55:00 gives a confirmed record of 0:55:00.
        classNamed("M21").UpdateKakuteiRecord(hms(11, 0, 0) + row.kakuteiRecord);
        ASSERT_EQ(classNamed("M21").KakuteiRecord(), row.kakuteiRecord);
        mainData.SetPenacheckTime(row.penacheck);

        r.RefreshStatus();
        EXPECT_EQ(r.Status(), row.status);
        EXPECT_EQ(r.RankFixed(), row.status == rdsRankFixed || row.status == rdsCheckedRankFixed);
        EXPECT_EQ(r.Checked(), row.status == rdsChecked || row.status == rdsCheckedRankFixed);
    }
}

TEST_F(RunnerData, GoalAndConfirmEventsAreQueuedOnlyWhileConnected)
{
    clsRunnerDataPrivate& r = addRunner(7);
    r.matrix().SetKsenRecordTime(hms(0, 50, 0));
    classNamed("M21").UpdateKakuteiRecord(hms(12, 0, 0));
    // With a full day as the confirmed record, the 0:50:00 record lies within it and the rank
    // counts as fixed.
    ASSERT_EQ(classNamed("M21").KakuteiRecord(), TimeValue::fromMilliseconds(TimeValue::MsPerDay));
    mainData.SetPenacheckTime(hms(12, 0, 0));

    r.RefreshStatus();
    EXPECT_EQ(r.Status(), rdsCheckedRankFixed);
    EXPECT_EQ(dataSystemPrivate().goalEvent().count(), 0) << "replaying the journal announces nothing";

    QStringList& seen = recordStatusChanges();
    dataSystemPrivate().setLineConnected(true);
    // Setting the status back lets the next refresh pass through goal and confirmation again, now
    // connected. The refresh after it finds the same status and queues nothing more.
    r.SetStatus(rdsNoRet);
    r.RefreshStatus();
    r.RefreshStatus();
    dataSystemPrivate().goalEvent().Check();
    EXPECT_EQ(seen, QStringList({"ゴール=7", "確定=7"}));

    // A disqualified runner has a goal event but no confirmation, and an absent one has neither.
    clsRunnerDataPrivate& disq = addRunner(8);
    disq.matrix().SetKsenResult("DNF");
    disq.RefreshStatus();
    clsRunnerDataPrivate& absent = addRunner(9);
    absent.matrix().SetKsenResult("DNS");
    absent.RefreshStatus();
    seen.clear();
    dataSystemPrivate().goalEvent().Check();
    EXPECT_EQ(seen, QStringList({"ゴール=8"}));
}

TEST_F(RunnerData, SeedMarksTheClassAndLapDataIsNeverNull)
{
    clsRunnerDataPrivate& r = addRunner(1);
    r.SetSeed("");
    EXPECT_FALSE(classNamed("M21").IsSeedExist());
    r.SetSeed("S");
    EXPECT_TRUE(classNamed("M21").IsSeedExist());
    EXPECT_EQ(r.Seed(), "S");

    EXPECT_FALSE(r.IsLapDataExist());
    const auto first = r.LapData();
    // Without stored lap data the two calls give different objects, so something written to one is
    // not seen through the other; after AddLapData the stored object is returned.
    const auto second = r.LapData();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->ID(), 0);

    mainData.AddLapData(1);
    EXPECT_TRUE(r.IsLapDataExist());
    EXPECT_EQ(r.LapData(), mainData.LapData(1));
}

TEST_F(RunnerData, SetEntryKeepsResultsFlagsAndRelayLinks)
{
    clsRunnerDataPrivate& r = addRunner(1, "M21", hms(10, 0, 0), 501);
    r.matrix().SetAutoGoalTime(hms(10, 45, 0));
    r.SetSeed("S");
    r.SetNextRunnerID(5);
    r.SetRank(2);
    r.SetReferRecord(true);
    // The stored goal 10:45:00 less the new start 10:05:00 gives 0:40:00, so the entry must pass
    // its start on to the matrix.
    r.SetEntry(1, "M21", 1, hms(10, 5, 0), 502, "新", "しん", 40, "新クラブ", mdeOpenEntry);
    EXPECT_EQ(r.Result(), "00:40:00") << "the new start re-resolves the result";
    EXPECT_EQ(r.Seed(), "S");
    EXPECT_EQ(r.NextRunnerID(), 5);
    EXPECT_EQ(r.Rank(), 2);
    EXPECT_TRUE(r.ReferRecord());
    EXPECT_EQ(r.EcardNum(), 502);
    EXPECT_EQ(r.EntryType(), mdeOpenEntry);
    EXPECT_EQ(r.Namae(), "新");
    EXPECT_EQ(qint32(r), 1);
}

} // namespace
