/*
 * Checks how a relay class orders and ranks its teams, and how the model hands out its classes and
 * is emptied. The ranking cases load class M21 and its teams as option sections, put runner
 * results into the main data, call RefreshRelayResults and then read the rank order, team ranks
 * and leg ranks. The results have to be in the main data before that call, because the ranks read
 * afterwards are those of the last pass. The other cases reach classes by name or position and
 * hold on to a class across a reset.
 */
#include "RelayTestSupport.h"

#include <common/Collection.h>

namespace {

// A relay model with one class whose teams are given by RELAY_TEAM rows;
// each runner's result is set in the main data before the ranking pass.
class RelayRanking : public RelayFixture {
protected:
    // Team rows of class M21 with three legs: code, qualification, three runner IDs.
    void loadTeams(const QStringList& rows)
    {
        model().LoadRelayClassSection(section({"クラス,走者数", "M21,3"}));
        QStringList lines{"コード,資格,1走,2走,3走,クラス"};
        // The class is the last column, so a case gives just the code, the qualification and the
        // runners: "1,,101,102,103" is loaded as "1,,101,102,103,M21", with an empty
        // qualification.
        for (const QString& row : rows)
            lines << row + ",M21";
        model().LoadRelayTeamSection(section(lines));
    }
    std::shared_ptr<clsRelayTeamData> team(const QString& code) { return relay().RelayTeams().item(code); }
    std::shared_ptr<clsRelayClassData> m21() { return relay().RelayClass("M21"); }
    QStringList rankOrderCodes()
    {
        QStringList codes;
        // RankOrder is null until the first refresh. The list is then empty, just as for a class
        // whose order holds no team, so a case that must tell the two apart asks RankOrder itself.
        if (auto order = m21()->RankOrder())
            for (const auto& t : *order)
                codes << t->RelayTeamCode();
        return codes;
    }
};

TEST_F(RelayRanking, TeamsWithAPointComeFirstThenDisqualifiedOnesAndNeverNonStarters)
{
    loadTeams({
        "1,,101,102,103", // two legs in 1:10:00
        "2,,201,202,203", // three legs in 1:45:00
        "3,,301,302,303", // DNF on leg 3 after 1:05:00
        "4,,401,402,403", // DNF on leg 2 after 0:20:00
        "5,,501,502,503", // DNS on leg 1
        "6,,601,602,603", // no result yet
        "7,,701,702,703", // two legs in 1:00:00
    });
    addRunnerWith(101, hms(0, 30, 0));
    addRunnerWith(102, hms(0, 40, 0));
    addRunnerWith(201, hms(0, 35, 0));
    addRunnerWith(202, hms(0, 35, 0));
    addRunnerWith(203, hms(0, 35, 0));
    addRunnerWith(301, hms(0, 30, 0));
    addRunnerWith(302, hms(0, 35, 0));
    addRunnerWith(303, "DNF");
    addRunnerWith(401, hms(0, 20, 0));
    addRunnerWith(402, "DNF");
    addRunnerWith(501, "DNS");
    // Runner 601 exists in the main data but has no result, which gives team 6 the point -1 and
    // keeps it out of the order.
    addRunner(601);
    addRunnerWith(701, hms(0, 25, 0));
    addRunnerWith(702, hms(0, 35, 0));

    model().RefreshRelayResults();

    // More legs beat a shorter total; disqualified teams follow, the one
    // with more counted legs first.
    EXPECT_EQ(rankOrderCodes(), (QStringList{"2", "7", "1", "3", "4"}));
    // The order follows the team point, counted legs less the total in days: team 2 has 3 -
    // 105/1440, about 2.93, team 7 has 2 - 60/1440, about 1.96, and team 1 has 2 - 70/1440, about
    // 1.95.
    EXPECT_EQ(team("2")->TeamRank(), 1);
    EXPECT_EQ(team("7")->TeamRank(), 2);
    EXPECT_EQ(team("1")->TeamRank(), 3);
    // Rank 0 means not ranked, not absent from the order: teams 3 and 4 stand in the order with
    // rank 0, while 5 and 6 are missing from it.
    for (const char* code : {"3", "4", "5", "6"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(team(code)->TeamRank(), 0);
    }
    EXPECT_EQ(team("5")->TeamResult(), "DNS");
    EXPECT_EQ(team("6")->TeamPoint(), -1);
}

TEST_F(RelayRanking, EqualTeamsShareARankAndTheLaterRowStandsFirst)
{
    loadTeams({"1,,101,102,103", "2,,201,202,203", "3,,301,302,303", "4,,401,402,403"});
    // Teams 1 and 2 come to 1:00:00 over two legs, team 3 to 1:01:00 and team 4 has just its first
    // leg.
    for (qint32 id : {101, 102, 201, 202, 301, 401})
        addRunnerWith(id, hms(0, 30, 0));
    addRunnerWith(302, hms(0, 31, 0));

    model().RefreshRelayResults();

    EXPECT_EQ(rankOrderCodes(), (QStringList{"2", "1", "3", "4"}));
    EXPECT_EQ(team("1")->TeamRank(), 1);
    EXPECT_EQ(team("2")->TeamRank(), 1);
    // A shared rank uses up the places behind it: after two teams on rank 1 the next one is 3, not
    // 2. The leg ranks below follow the same rule.
    EXPECT_EQ(team("3")->TeamRank(), 3);
    EXPECT_EQ(team("4")->TeamRank(), 4);
    for (const char* code : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(team(code)->RunnerRank(1), 1);
        EXPECT_EQ(team(code)->SplitRank(1), 1);
    }
    EXPECT_EQ(team("1")->RunnerRank(2), 1);
    EXPECT_EQ(team("2")->RunnerRank(2), 1);
    EXPECT_EQ(team("3")->RunnerRank(2), 3);
    EXPECT_EQ(team("3")->SplitRank(2), 3);
    // Team 4 has no time on leg 2, and a leg without a total has split rank 0.
    EXPECT_EQ(team("4")->SplitRank(2), 0);
}

TEST_F(RelayRanking, AnOpenTeamIsOrderedButNotRanked)
{
    loadTeams({"1,,101,102,103", "2,オープン,201,202,203", "3,正規,301,302,303"});
    addRunnerWith(101, hms(0, 40, 0));
    addRunnerWith(201, hms(0, 30, 0));
    addRunnerWith(301, hms(0, 45, 0));

    model().RefreshRelayResults();

    // The open team keeps the place its time earns but uses up no rank, so team 1, second in the
    // order, still gets rank 1.
    EXPECT_EQ(rankOrderCodes(), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(team("2")->TeamRank(), 0);
    EXPECT_EQ(team("1")->TeamRank(), 1);
    EXPECT_EQ(team("3")->TeamRank(), 2);
    // Leg ranks cover every team with a time, qualified or not.
    EXPECT_EQ(team("2")->RunnerRank(1), 1);
    EXPECT_EQ(team("1")->SplitRank(1), 2);
}

TEST_F(RelayRanking, LegRanksIncludeDisqualifiedTeams)
{
    loadTeams({"1,,101,102,103", "2,,201,202,203"});
    addRunnerWith(101, hms(0, 30, 0));
    addRunnerWith(102, "DNF");
    addRunnerWith(103, hms(0, 20, 0));
    addRunnerWith(201, hms(0, 35, 0));
    addRunnerWith(202, hms(0, 30, 0));
    addRunnerWith(203, hms(0, 25, 0));

    model().RefreshRelayResults();

    EXPECT_EQ(team("1")->TeamResult(), "DISQ");
    EXPECT_EQ(team("1")->SplitRank(1), 1);
    // Leg 3 is ranked by the runner's own time, 0:20:00 against 0:25:00, although team 1 broke off
    // on leg 2. The running total does stop there, so team 2 is alone in the split ranking of leg
    // 3.
    EXPECT_EQ(team("1")->RunnerRank(3), 1);
    EXPECT_EQ(team("1")->SplitRank(3), 0);
    EXPECT_EQ(team("2")->RunnerRank(3), 2);
    EXPECT_EQ(team("2")->SplitRank(3), 1);
}

TEST_F(RelayRanking, AClassWithoutResultsHasAnEmptyOrderAndNoRanks)
{
    loadTeams({"1,,101,102,103", "2,,201,202,203"});
    addRunner(101);
    EXPECT_EQ(m21()->RankOrder(), nullptr);

    model().RefreshRelayResults();

    // After a pass the order exists even when no team belongs in it, so null means not refreshed
    // yet and a count of 0 means nobody to list.
    ASSERT_NE(m21()->RankOrder(), nullptr);
    EXPECT_EQ(m21()->RankOrder()->count(), 0);
    for (const char* code : {"1", "2"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(team(code)->TeamPoint(), -1);
        EXPECT_EQ(team(code)->TeamRank(), 0);
        EXPECT_EQ(team(code)->SplitRank(1), 0);
    }
}

TEST_F(RelayRanking, AnOrderTakenEarlierKeepsItsTeams)
{
    loadTeams({"1,,101,102,103", "2,,201,202,203"});
    addRunnerWith(101, hms(0, 30, 0));
    addRunnerWith(201, hms(0, 35, 0));
    model().RefreshRelayResults();
    // Holds the order of the first pass, team 1 with 0:30:00 before team 2 with 0:35:00. The
    // second pass turns the two round, so it has to put a new collection in place instead of
    // sorting this one again.
    const auto before = m21()->RankOrder();

    mainData.runner(201)->matrix().SetKsenRecordTime(hms(0, 25, 0));
    model().RefreshRelayResults();

    EXPECT_EQ(rankOrderCodes(), (QStringList{"2", "1"}));
    ASSERT_EQ(before->count(), 2);
    EXPECT_EQ(before->item(1)->RelayTeamCode(), "1");
}

using RelayModel = RelayFixture;

TEST_F(RelayModel, ClassesAreReachedByNameOrPosition)
{
    model().GetOrAddRelayClass("M21");
    model().GetOrAddRelayClass("W21");
    // Asking again for a known name returns the class already there, so the count stays at 2.
    EXPECT_EQ(model().GetOrAddRelayClass("M21"), relay().RelayClass(1));
    EXPECT_EQ(relay().RelayClassCount(), 2);
    EXPECT_EQ(relay().RelayClass("W21")->RelayClassName(), "W21");
    EXPECT_EQ(relay().RelayClass(2)->RelayClassName(), "W21");
    EXPECT_TRUE(relay().IsRelayClassExists("M21"));
    EXPECT_TRUE(relay().IsRelayClassExists(2));
    EXPECT_FALSE(relay().IsRelayClassExists("M35"));
    // Positions start at 1, so 0 and 3 lie just outside the two classes. The existence query
    // answers false for them, while fetching a class that is not there throws.
    EXPECT_FALSE(relay().IsRelayClassExists(0));
    EXPECT_FALSE(relay().IsRelayClassExists(3));
    EXPECT_THROW(relay().RelayClass("M35"), CollectionError);
    EXPECT_THROW(relay().RelayClass(3), CollectionError);
}

TEST_F(RelayModel, AResetEmptiesEveryListButLeavesHeldObjectsIntact)
{
    model().LoadRelayClassSection(section({"クラス,走者数,色", "M21,3,赤"}));
    model().LoadRelayTeamSection(section({"コード,クラス,1走,ゼッケン", "7,M21,101,A"}));
    model().LoadClubMemberSection(section({"クラブ,氏名", "ABC,山田"}));
    const auto heldClass = relay().RelayClass("M21");
    model().ApplyRelayRecord("その他");
    ASSERT_TRUE(model().configChanged());

    model().ResetRelayData();

    EXPECT_EQ(relay().RelayClassCount(), 0);
    EXPECT_EQ(relay().RelayTeams().count(), 0);
    EXPECT_EQ(relay().SearchTeamFromID(101), nullptr);
    EXPECT_EQ(relay().TeamOptionList().count(), 0);
    EXPECT_EQ(relay().ClassOptionList().count(), 0);
    EXPECT_EQ(relay().ClubMemberOptions().count(), 0);
    // The reset leaves the pending configuration change standing, so the refresh it calls for is
    // not lost with the data.
    EXPECT_TRUE(model().configChanged());
    // The held class keeps its team, and the team still finds its class, so a caller that took the
    // object before the reset can go on reading it.
    EXPECT_EQ(heldClass->TeamCount(), 1);
    EXPECT_EQ(heldClass->TeamData(1)->RelayClassData(), heldClass);
}

} // namespace
