/*
 * Checks what a class derives from its settings and its runners: short name, time limits, counts
 * by punch type, the effect of a time shift, and the record that confirms places. Runners come
 * from the fixture's addRunner, which files them in their class. Several values are worked out
 * when asked for, so the tests change a setting and read again through the same reference.
 */
#include "DataTestSupport.h"

namespace {

using ClassData = DataFixture;

// A new class starts with its defaults, read through a const reference that also sees the later
// changes. Setting the limit time moves the current limit with it, and a current limit set
// afterwards replaces that value.
TEST_F(ClassData, ANewClassHasTheDefaults)
{
    const clsClassData& c = classNamed("M21");
    EXPECT_EQ(c.PunchType(), "ＣＣ");
    EXPECT_EQ(c.PrizeCount(), 3);
    EXPECT_FALSE(c.UseEcard());
    EXPECT_EQ(c.CurrentPrizeTime(), hms(12, 59, 59));
    EXPECT_EQ(c.CurrentLimitTime(), hms(23, 59, 59));
    EXPECT_EQ(c.TopStart(), TimeValue());
    EXPECT_EQ(c.LastStart(), TimeValue());
    EXPECT_EQ(c.Hankaku(), "m21");

    classNamed("M21").SetLimitTime(hms(1, 30, 0));
    EXPECT_EQ(c.CurrentLimitTime(), hms(1, 30, 0));
    classNamed("M21").SetCurrentLimitTime(hms(1, 3, 0));
    classNamed("M21").SetCurrentPrizeTime(hms(1, 0, 0));
    EXPECT_EQ(c.CurrentLimitTime(), hms(1, 3, 0));
    EXPECT_EQ(c.CurrentPrizeTime(), hms(1, 0, 0));
}

// The short name is derived from the class name in lower case and half width until one is set. An
// empty punch type falls back to the default.
TEST_F(ClassData, NamesAndPunchTypes)
{
    mainData.AddClass("Men A");
    clsClassDataPrivate& men = classNamed("Men A");
    EXPECT_EQ(men.Hankaku(), "men a");
    men.SetHankaku("");
    EXPECT_EQ(men.Hankaku(), "men a") << "an empty short name changes nothing";
    men.SetHankaku("ＭＥＮ－Ａ");
    // The rename comes after the short name was set, so men-a must not be derived again from
    // Herren A.
    men.SetClassName("Herren A");
    EXPECT_EQ(men.Hankaku(), "men-a") << "a short name of its own stays";
    EXPECT_EQ(men.ClassName(), "Herren A");

    men.SetPunchType("ＥＭＩＴ");
    EXPECT_TRUE(men.UseEcard());
    men.SetPunchType("");
    EXPECT_EQ(men.PunchType(), "ＣＣ");
}

// Stored counts and derived counts share one setter, but a stored value for a derived count has no
// effect.
TEST_F(ClassData, RunnerCountsDependOnThePunchType)
{
    addRunner(1, "M21");
    addRunner(2, "M21");
    clsClassDataPrivate& c = classNamed("M21");
    c.SetRunnerCount(mdrGenuinAll, 2);
    c.SetRunnerCount(mdrNoRet, 1);
    // The three values of 50 must not show up below: the total comes from the two filed runners,
    // the genuine card counts from mdrGenuinAll, and 99 is no known count.
    c.SetRunnerCount(mdrAll, 50);
    c.SetRunnerCount(mdrGenuinCC, 50);
    c.SetRunnerCount(99, 50);

    struct Row {
        const char* punchType;
        qint32 all, cc, ecard, genuinCC, genuinEcard, noRet;
    };
    // The punch type decides which column receives the 2 runners. ＳＩ belongs to neither, so both
    // card columns are 0 while the total stays 2.
    const Row rows[] = {
        {"ＣＣ", 2, 2, 0, 2, 0, 1},
        {"ＥＭＩＴ", 2, 0, 2, 0, 2, 1},
        {"ＳＩ", 2, 0, 0, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.punchType);
        c.SetPunchType(row.punchType);
        EXPECT_EQ(c.RunnerCount(mdrAll), row.all);
        EXPECT_EQ(c.RunnerCount(mdrCC), row.cc);
        EXPECT_EQ(c.RunnerCount(mdrEcard), row.ecard);
        EXPECT_EQ(c.RunnerCount(mdrGenuinCC), row.genuinCC);
        EXPECT_EQ(c.RunnerCount(mdrGenuinEcard), row.genuinEcard);
        EXPECT_EQ(c.RunnerCount(mdrNoRet), row.noRet);
        EXPECT_EQ(c.RunnerCount(99), 0);
    }
}

TEST_F(ClassData, RunnersAreFiledOnceAndEveryChangeMarksTheStartOrder)
{
    clsRunnerDataPrivate& r = addRunner(1, "M21");
    clsClassDataPrivate& c = classNamed("M21");
    c.SetStartOrderChanged(false);
    // addRunner has filed this runner already; the second filing adds nothing but still marks the
    // start order.
    c.AddRunner(mainData.RunnerData(1));
    EXPECT_EQ(c.Runners().count(), 1);
    EXPECT_TRUE(c.StartOrderChanged());
    c.SetStartOrderChanged(false);
    c.RemoveRunner(r);
    c.RemoveRunner(r);
    EXPECT_TRUE(c.Runners().isEmpty());
    EXPECT_TRUE(c.StartOrderChanged());
    // Addresses are compared: both accessors must hand out the same collection, not equal copies.
    EXPECT_EQ(&c.RunnerIDs(), &c.Runners());
}

// A shift acts on the start times, and everything computed from them follows, including the start
// of a relay runner in another class.
TEST_F(ClassData, AShiftMovesEveryStartResultAndRelayStart)
{
    clsRunnerDataPrivate& a = addRunner(1, "M21", hms(10, 0, 0));
    clsRunnerDataPrivate& b = addRunner(2, "W21", hms(12, 0, 0));
    a.matrix().SetAutoGoalTime(hms(10, 45, 0));
    a.matrix().SetAutoRecordTime(hms(0, 45, 0));
    a.SetNextRunnerID(2);
    // An automatic record gives the goal from the start.
    EXPECT_EQ(b.StartTime(), hms(10, 45, 0));

    // The difference is a shift of minus five minutes. The start becomes 9:55:00, the record stays
    // 0:45:00, so the goal is 10:40:00 although 10:45:00 was stored, and runner 2 in W21 starts
    // then.
    classNamed("M21").SetShiftTime(TimeValue() - hms(0, 5, 0));
    EXPECT_EQ(a.StartTime(), hms(9, 55, 0));
    EXPECT_EQ(a.Result(), "00:45:00");
    EXPECT_EQ(a.GoalTime(), hms(10, 40, 0));
    EXPECT_EQ(b.StartTime(), hms(10, 40, 0));
}

// The confirming record is the confirmation time less the start of the latest starter still out.
// With 11:30:00 and runners out from 10:00:00 and 10:30:00 it is 1:00:00. Nobody out gives a whole
// day, so no result is too slow to be confirmed; a start after the confirmation time gives a
// negative record.
TEST_F(ClassData, KakuteiRecordIsWhatTheLatestStarterStillOutNeeds)
{
    struct Runner {
        TimeValue start;
        bool back;
    };
    struct Row {
        const char* name;
        std::vector<Runner> startOrder;
        TimeValue kakuteiTime, expected;
    };
    const TimeValue oneDay = TimeValue::fromMilliseconds(TimeValue::MsPerDay);
    const std::vector<Row> rows = {
        {"nobody in the class", {}, hms(11, 30, 0), oneDay},
        {"everybody back", {{hms(10, 0, 0), true}, {hms(11, 0, 0), true}}, hms(11, 30, 0), oneDay},
        {"last starter out", {{hms(10, 0, 0), true}, {hms(11, 0, 0), false}}, hms(11, 30, 0), hms(0, 30, 0)},
        {"an earlier starter out behind a runner back",
         {{hms(10, 0, 0), false}, {hms(10, 30, 0), false}, {hms(11, 0, 0), true}}, hms(11, 30, 0), hms(1, 0, 0)},
        {"a runner out without a start time confirms nothing", {{TimeValue(), false}, {hms(11, 0, 0), true}},
         hms(11, 30, 0), TimeValue()},
        {"confirmation time before the start", {{hms(11, 0, 0), false}}, hms(10, 30, 0),
         TimeValue() - hms(0, 30, 0)},
    };
    // IDs run on over all rows because the world is shared. Runners of earlier rows stay in M21,
    // but SetStartOrder gives the class just this row's order to judge by.
    qint32 id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunnerCollection order;
        for (const Runner& runner : row.startOrder) {
            clsRunnerDataPrivate& r = addRunner(++id, "M21", runner.start);
            // A record time is what makes a runner count as back.
            if (runner.back)
                r.matrix().SetKsenRecordTime(hms(0, 40, 0));
            order.add(mainData.RunnerData(id), QString::number(id));
        }
        clsClassDataPrivate& c = classNamed("M21");
        c.SetStartOrder(order);
        c.UpdateKakuteiRecord(row.kakuteiTime);
        EXPECT_EQ(c.KakuteiRecord(), row.expected);
        if (!row.startOrder.empty()) {
            // First and last are taken by position in the order, so a front runner without a start
            // gives a zero top start.
            EXPECT_EQ(c.TopStart(), row.startOrder.front().start);
            EXPECT_EQ(c.LastStart(), row.startOrder.back().start);
        }
    }
}

} // namespace
