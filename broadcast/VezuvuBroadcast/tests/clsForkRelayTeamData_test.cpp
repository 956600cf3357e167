/*
 * Checks what a fork relay team works out from its runners: the leg it is on, its time and result,
 * its sort key and the order within each leg. The tests fill legs through RunnerSet with runners
 * taken from a joined event, set results on those runners, call Calc and read the values. Nothing
 * is computed before Calc, and a later change of a result shows only after another Calc, since the
 * team shares its runners with the event.
 */
#include "ForkRelayWorld.h"

#include <broadcast/VezuvuBroadcast/clsForkRelayTeamData.h>
#include <common/Collection.h>
#include <data/main/clsRunnerData.h>

#include <gtest/gtest.h>

namespace {

// Sort keys are whole days plus a time, so the expected ones can be written as days(48) + hms(0,
// 45, 0).
TimeValue days(qint64 n)
{
    return TimeValue::fromMilliseconds(n * TimeValue::MsPerDay);
}

// Runners 1 to 40 of one event; each case gives the runners it uses their
// results.
class ForkRelayTeamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStringList rows;
        // Rows of the ID alone give runners without relay options; the tests put them into legs
        // themselves.
        for (int id = 1; id <= 40; ++id)
            rows << QString::number(id);
        world.joinRelay(rows);
    }

    struct Runner {
        qint32 id;
        QString result;
    };
    // Legs from 1; a leg without runners is never asked for.
    clsForkRelayTeamData team(const QList<QList<Runner>>& legs)
    {
        clsForkRelayTeamData team;
        for (qsizetype leg = 0; leg < legs.size(); ++leg) {
            for (const Runner& runner : legs.at(leg)) {
                // The result goes to the event's runner, which the team then refers to.
                world.setResult(runner.id, runner.result);
                team.RunnerSet(qint32(leg + 1)).append(world.runner(runner.id));
            }
        }
        return team;
    }
    static QList<qint32> order(const clsForkRelayTeamData& team, qint32 leg)
    {
        // The leg must exist, as Runners gives null for one that was never made.
        QList<qint32> ids;
        for (const auto& runner : *team.Runners(leg))
            ids << runner->ID();
        return ids;
    }

    ForkRelayWorld world;
};

TEST_F(ForkRelayTeamTest, CalcFindsProgressResultAndKey)
{
    struct Row {
        const char* name;
        QList<QList<Runner>> legs;
        qint32 currentSection;
        TimeValue teamTime;
        TimeValue sortKey;
        QString teamResult;
        bool isDisq;
        bool isDns;
        qint32 finished;
        // The order of each leg after Calc, where the case is about it.
        QList<QList<qint32>> orders;
    };
    // The current leg is the one after the last complete leg. The key is 50 days less that leg's
    // number, plus the team time, so a team further on sorts first: on leg 3 with 0:50:00 it is 47
    // days and 0:50:00. DISQ gives 99 days and DNS 100, behind the teams still running. A DNS
    // completes a leg but is not counted as finished, while a DISQ is counted.
    const Row rows[] = {
        {"a runner of leg 3 only: the empty legs count as complete",
         {{}, {}, {{1, ""}}}, 3, TimeValue(), days(47), "", false, false, 0, {}},
        {"DNS with DISQ is DNS",
         {{{1, "DNS"}, {2, "DISQ"}}}, 2, TimeValue(), days(100), "DNS", false, true, 1, {}},
        {"DISQ in leg 1 completes it",
         {{{1, "DISQ"}}}, 2, TimeValue(), days(99), "DISQ", true, false, 1, {}},
        {"the key takes the complete leg, the result the latest time",
         {{{1, "0:40:00"}, {2, "0:45:00"}}, {{3, ""}, {4, "1:30:00"}}},
         2, hms(0, 45, 0), days(48) + hms(0, 45, 0), "1:30:00", false, false, 3, {{1, 2}, {4, 3}}},
        {"an incomplete leg before a complete one",
         {{{1, ""}}, {{2, "0:50:00"}}}, 3, hms(0, 50, 0), days(47) + hms(0, 50, 0), "0:50:00", false, false, 1, {}},
        {"times, then waiting runners by ID, then DNS, then statuses by ID",
         {{{5, "0:50:00"}, {20, ""}, {30, "DNS"}, {12, "DISQ"}, {7, ""}}},
         1, TimeValue(), days(100), "DNS", false, true, 2, {{5, 7, 20, 30, 12}}},
        {"a status of ID 1 ties with DNS and keeps its place",
         {{{30, "DNS"}, {1, "MP"}, {31, "DNS"}}}, 2, TimeValue(), days(100), "DNS", false, true, 1, {{30, 1, 31}}},
        {"equal times keep the order they were added in",
         {{{3, "0:45:00"}, {2, "0:45:00"}, {1, "0:44:59"}}},
         2, hms(0, 45, 0), days(48) + hms(0, 45, 0), "0:45:00", false, false, 3, {{1, 3, 2}}},
        {"a team without legs", {}, 1, TimeValue(), days(49), "", false, false, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsForkRelayTeamData relay = team(row.legs);
        // A second Calc must give the same values: counts must not add up, and runners that tie
        // must keep their order.
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass == 1 ? "first Calc" : "Calc again");
            relay.Calc();
            EXPECT_EQ(relay.CurrentSection(), row.currentSection);
            EXPECT_EQ(relay.TeamTime(), row.teamTime);
            EXPECT_EQ(relay.SortKey(), row.sortKey);
            EXPECT_EQ(relay.TeamResult(), row.teamResult);
            EXPECT_EQ(relay.IsDisq(), row.isDisq);
            EXPECT_EQ(relay.IsDns(), row.isDns);
            EXPECT_EQ(relay.FinishedRunnerCount(), row.finished);
            for (qsizetype leg = 0; leg < row.orders.size(); ++leg)
                EXPECT_EQ(order(relay, qint32(leg + 1)), row.orders.at(leg)) << "leg " << leg + 1;
        }
    }
}

TEST_F(ForkRelayTeamTest, LegsAreMadeUpToTheOneAskedForAndOnlyOneToTwenty)
{
    clsForkRelayTeamData relay;
    EXPECT_EQ(relay.SectionCount(), 0);
    // The 0 marks a team not yet computed; after Calc even a team without legs is on leg 1.
    EXPECT_EQ(relay.CurrentSection(), 0) << "nothing computed yet";
    // Asking for leg 3 makes legs 1 and 2 as well, both empty.
    relay.RunnerSet(3).append(world.runner(1));
    EXPECT_EQ(relay.SectionCount(), 3);
    ASSERT_NE(relay.Runners(1), nullptr);
    EXPECT_TRUE(relay.Runners(1)->isEmpty());
    EXPECT_EQ(relay.Runners(4), nullptr) << "looking never makes a leg";
    EXPECT_EQ(relay.SectionCount(), 3);

    // 0 and 21 lie just outside the allowed range. A refused leg must leave the count as it was,
    // with no legs made on the way.
    for (const qint32 leg : {0, -1, 21, 100000}) {
        SCOPED_TRACE(leg);
        EXPECT_THROW(relay.RunnerSet(leg), CollectionError);
        EXPECT_EQ(relay.SectionCount(), 3);
    }
    relay.RunnerSet(20).append(world.runner(2));
    EXPECT_EQ(relay.SectionCount(), 20);

    relay.Calc();
    EXPECT_EQ(relay.RunnerCount(), 2);
    // Two runners in all, but in legs 3 and 20, so the fullest leg holds one.
    EXPECT_EQ(relay.SectionMaxRunnerCount(), 1);
}

TEST_F(ForkRelayTeamTest, CalcReadsTheRunnersPresentResults)
{
    clsForkRelayTeamData relay = team({{{1, ""}, {2, "0:40:00"}}});
    relay.Calc();
    EXPECT_EQ(relay.CurrentSection(), 1);
    // Only the event's runner changes; the team is neither rebuilt nor told.
    world.setResult(1, "0:41:30");
    relay.Calc();
    EXPECT_EQ(relay.CurrentSection(), 2);
    // Leg 1 is complete now, and its time is the later of 0:40:00 and 0:41:30.
    EXPECT_EQ(relay.TeamTime(), hms(0, 41, 30));
    // While waiting, runner 1 stood after the timed runner 2; with the slower time it stays there.
    EXPECT_EQ(order(relay, 1), (QList<qint32>{2, 1}));
}

} // namespace
