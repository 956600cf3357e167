/*
 * Checks what a team works out from its legs: the result text, the counted legs and their total,
 * the time and running total of each leg, and the point that orders teams. makeTeam turns a list
 * of leg texts into a team of class M21 and puts the matching runners into the main data.
 * CalcTeamRankPoint then has to run before the calculated values can be read. Further cases cover
 * repeated calculation, the qualification, the form of the team code, leg numbers out of range and
 * a missing data system.
 */
#include "RelayTestSupport.h"

#include <stdexcept>
#include <vector>

namespace {

// A team's legs as written in the cases below: a time such as "0:30:00", a
// result code, "" for a runner without a result yet, "-" for a leg without
// a runner and "unknown" for a runner ID the main data does not hold.
class RelayTeam : public RelayFixture {
protected:
    std::shared_ptr<clsRelayTeamDataPrivate> makeTeam(const QStringList& legs, qint32 firstID)
    {
        auto relayClass = model().GetOrAddRelayClass("M21");
        // Teams of one test share class M21, so each call also changes the leg count for the teams
        // made before. The table cases therefore calculate a team before they make the next one.
        relayClass->setRunnerCount(legs.size());
        auto team = std::make_shared<clsRelayTeamDataPrivate>(model().references());
        team->setRelayTeamCode(QString::number(firstID));
        for (int leg = 1; leg <= legs.size(); ++leg) {
            const QString& legText = legs[leg - 1];
            // The ID follows from the leg: with firstID 1100, leg 1 is runner 1101 and leg 3 is
            // runner 1103.
            const qint32 id = firstID + leg;
            if (legText == u"-")
                continue;
            // The ID is set before the check for "unknown", so the team names a runner whom the
            // main data cannot supply. For "-" the leg keeps ID 0.
            team->setRunnerID(leg, id);
            if (legText == u"unknown")
                continue;
            // The empty text is handled first, as it stands for a runner without a result. What
            // then does not read as a time, such as "DNF" or "?", is entered as a result code.
            if (legText.isEmpty())
                addRunner(id);
            else if (auto time = CbasGeneral::ReadDateTime(legText))
                addRunnerWith(id, *time);
            else
                addRunnerWith(id, legText);
        }
        relayClass->AddTeam(team, model());
        return team;
    }
};

TEST_F(RelayTeam, CountedLegsAreTheUnbrokenRunOfTimesFromLegOne)
{
    // The two vectors hold one entry per leg, leg 1 at index 0, and an empty TimeValue where the
    // leg has no time.
    struct Row {
        const char* name;
        QStringList legs;
        QString result;
        qint32 counted;
        TimeValue total;
        std::vector<TimeValue> runnerTimes;
        std::vector<TimeValue> splitTimes;
    };
    const TimeValue none;
    // A code seen before the team ends decides the result: DNS on leg 1 stays "DNS", and another
    // code there, or a code on a later leg, gives "DISQ", even behind a gap. A leg without a
    // runner, or with an unknown one, ends the reading, so a code or time behind it has no effect.
    // After a mere gap the later runner times remain, but the running totals stop.
    const Row rows[] = {
        {"two of four legs back", {"0:30:00", "0:35:00", "", ""}, "1:05:00", 2, hms(1, 5, 0),
         {hms(0, 30, 0), hms(0, 35, 0), none, none}, {hms(0, 30, 0), hms(1, 5, 0), none, none}},
        {"all legs back", {"0:30:00", "0:35:00", "0:40:00"}, "1:45:00", 3, hms(1, 45, 0),
         {hms(0, 30, 0), hms(0, 35, 0), hms(0, 40, 0)}, {hms(0, 30, 0), hms(1, 5, 0), hms(1, 45, 0)}},
        {"a gap stops the counting", {"0:30:00", "", "0:40:00"}, "0:30:00", 1, hms(0, 30, 0),
         {hms(0, 30, 0), none, hms(0, 40, 0)}, {hms(0, 30, 0), none, none}},
        {"nobody back yet", {"", "", ""}, "", 0, none, {none, none, none}, {none, none, none}},
        {"did not start on the first leg", {"DNS", "0:35:00"}, "DNS", 0, none, {none, hms(0, 35, 0)}, {none, none}},
        {"did not start on a later leg", {"0:30:00", "DNS", "0:40:00"}, "DISQ", 1, hms(0, 30, 0),
         {hms(0, 30, 0), none, hms(0, 40, 0)}, {hms(0, 30, 0), none, none}},
        {"first leg disqualified otherwise", {"DNF", "0:35:00"}, "DISQ", 0, none, {none, hms(0, 35, 0)}, {none, none}},
        {"did not finish after two timed legs", {"0:30:00", "0:35:00", "DNF", "0:40:00"}, "DISQ", 2, hms(1, 5, 0),
         {hms(0, 30, 0), hms(0, 35, 0), none, hms(0, 40, 0)}, {hms(0, 30, 0), hms(1, 5, 0), none, none}},
        {"disqualified after a gap", {"0:30:00", "", "?"}, "DISQ", 1, hms(0, 30, 0),
         {hms(0, 30, 0), none, none}, {hms(0, 30, 0), none, none}},
        {"a leg without runner ends the team", {"0:30:00", "-", "0:40:00", "DNS"}, "0:30:00", 1, hms(0, 30, 0),
         {hms(0, 30, 0), none, none, none}, {hms(0, 30, 0), none, none, none}},
        {"an unknown runner ends the team", {"0:30:00", "unknown", "DNF"}, "0:30:00", 1, hms(0, 30, 0),
         {hms(0, 30, 0), none, none}, {hms(0, 30, 0), none, none}},
        {"a total past a day keeps the time of day", {"8:40:00", "8:40:00", "8:40:00"}, "2:00:00", 3,
         hms(26, 0, 0), {hms(8, 40, 0), hms(8, 40, 0), hms(8, 40, 0)}, {hms(8, 40, 0), hms(17, 20, 0), hms(26, 0, 0)}},
    };
    qint32 firstID = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Steps of 100 keep the runner IDs of the cases apart in the shared main data.
        firstID += 100;
        auto team = makeTeam(row.legs, firstID);
        team->CalcTeamRankPoint();
        EXPECT_EQ(team->TeamResult(), row.result);
        EXPECT_EQ(team->QualifiedCount(), row.counted);
        // The total keeps whole days while the result text drops them: three legs of 8:40:00 make
        // 26:00:00 here and "2:00:00" as text.
        EXPECT_EQ(team->QualifiedTime(), row.total);
        for (int leg = 1; leg <= int(row.legs.size()); ++leg) {
            SCOPED_TRACE(leg);
            EXPECT_EQ(team->RunnerTime(leg), row.runnerTimes[size_t(leg - 1)]);
            EXPECT_EQ(team->SplitTime(leg), row.splitTimes[size_t(leg - 1)]);
        }
        // Calculating a team alone leaves it unranked, since a rank needs the other teams of the
        // class.
        EXPECT_EQ(team->TeamRank(), 0);
    }
}

TEST_F(RelayTeam, ThePointIsCountedLegsLessTheTotalInDaysInSinglePrecision)
{
    struct Row {
        const char* name;
        QStringList legs;
        double point;
    };
    // Two legs in 65 minutes give 2 - 65/1440, about 1.9549. While the total stays below a day it
    // costs less than one point, so a further leg outweighs a shorter time. Disqualified teams and
    // those that did not start get 0, and teams without a counted leg -1.
    const Row rows[] = {
        {"two legs in 1:05:00", {"0:30:00", "0:35:00", "", ""}, double(float(2.0 - 65.0 / 1440.0))},
        {"did not start", {"DNS"}, 0},
        {"disqualified", {"0:30:00", "DNF"}, 0},
        {"no counted leg", {"", "0:35:00"}, -1},
    };
    qint32 firstID = 5000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        firstID += 100;
        auto team = makeTeam(row.legs, firstID);
        team->CalcTeamRankPoint();
        // The comparison is exact, so the expected value has to pass through float as well; the
        // plain double would differ in its last digits.
        EXPECT_EQ(team->TeamPoint(), row.point);
    }
}

TEST_F(RelayTeam, EveryCalculationStartsFromClearedValues)
{
    auto team = makeTeam({"0:30:00", "0:35:00"}, 100);
    // Before the first calculation the point is 0 and the result empty, so a point of 0 by itself
    // does not prove a disqualification.
    EXPECT_EQ(team->TeamResult(), "");
    EXPECT_EQ(team->TeamPoint(), 0);
    // Ranks as an earlier pass would have left them; the calculation has to set them back to 0.
    team->setTeamRank(3);
    team->setSplitRank(1, 2);
    team->CalcTeamRankPoint();
    EXPECT_EQ(team->TeamRank(), 0);
    EXPECT_EQ(team->SplitRank(1), 0);
    EXPECT_EQ(team->TeamResult(), "1:05:00");

    // The second runner's result is taken back: the team now counts one leg.
    mainData.runner(102)->matrix().SetKsenRecordTime(TimeValue());
    // Makes sure the result is really gone from the main data, as the checks below would otherwise
    // fail for another reason. The split of leg 2 must then be cleared and not stay at 1:05:00.
    ASSERT_EQ(mainData.runner(102)->Result(), "");
    team->CalcTeamRankPoint();
    EXPECT_EQ(team->TeamResult(), "0:30:00");
    EXPECT_EQ(team->SplitTime(2), TimeValue());
}

TEST_F(RelayTeam, QualificationDecidesWhetherTheTeamIsRanked)
{
    auto team = std::make_shared<clsRelayTeamDataPrivate>(model().references());
    EXPECT_TRUE(team->IsQualified());
    team->setQualification("オープン");
    EXPECT_FALSE(team->IsQualified());
    // The text need not be exactly "正規": an addition behind it still qualifies, and so does an
    // empty text.
    team->setQualification("正規（一般）");
    EXPECT_TRUE(team->IsQualified());
    team->setQualification("");
    EXPECT_TRUE(team->IsQualified());
}

TEST_F(RelayTeam, CodesAreStoredTrimmedUpperCaseAndHalfWidth)
{
    auto team = std::make_shared<clsRelayTeamDataPrivate>(model().references());
    team->setRelayTeamCode(" ａ１２ ");
    EXPECT_EQ(team->RelayTeamCode(), "A12");
}

TEST_F(RelayTeam, LegsOutsideTheirRangeAreErrorsToTheCaller)
{
    auto team = makeTeam({"0:30:00"}, 100);
    // Runner IDs may be asked for legs 0 to 20, with 0 for a leg that has none. The limit is fixed
    // and does not follow the class, which has one leg here. Times and ranks begin at leg 1, so
    // leg 0 throws for them.
    EXPECT_EQ(team->RunnerID(0), 0);
    EXPECT_EQ(team->RunnerID(1), 101);
    EXPECT_EQ(team->RunnerID(20), 0);
    EXPECT_THROW(team->RunnerID(21), std::out_of_range);
    EXPECT_THROW(team->RunnerID(-1), std::out_of_range);
    for (int leg : {0, 21}) {
        SCOPED_TRACE(leg);
        EXPECT_THROW(team->SplitTime(leg), std::out_of_range);
        EXPECT_THROW(team->RunnerTime(leg), std::out_of_range);
        EXPECT_THROW(team->SplitRank(leg), std::out_of_range);
        EXPECT_THROW(team->RunnerRank(leg), std::out_of_range);
    }
    EXPECT_THROW(team->setRunnerID(21, 5), std::out_of_range);
}

TEST_F(RelayTeam, ATeamWithoutTheMainDataCountsNoLeg)
{
    auto team = makeTeam({"0:30:00"}, 100);
    // The team was built while the main data was there, and runner 101 has a time in it. The
    // calculation looks the data up anew through the shared references, finds none and treats the
    // team like one without a counted leg.
    relaySystem.setDataSystemObject(nullptr);
    team->CalcTeamRankPoint();
    EXPECT_EQ(team->TeamPoint(), -1);
    EXPECT_EQ(team->TeamResult(), "");
}

} // namespace
