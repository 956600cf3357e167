/*
 * Checks the live relay standings on one class whose ten teams stand at different stages of the
 * race. The fixture loads the class and the teams, gives runners results and point passes, and
 * refreshes the model once at the end; the tests then only read lists from it and compare them as
 * text. The last test loads classes of its own and reads just their point names.
 */
#include "RelayLiveFixture.h"

namespace {

// Class R3: three legs, start 10:00:00, points 給水所, 展望台 and 林道;
// team k runs runners k1, k2, k3 (team 10: 101, 102, 103).
class RaceOrderFixture : public RelayLiveFixture {
protected:
    RaceOrderFixture()
    {
        model().LoadRelayClassSection(section({"クラス,走者数,スタート時刻,中間:1,中間:2,中間:3",
                                               "R3,3,10:00:00,給水所,展望台,林道"}));
        QStringList teams{"チームコード,クラス,チーム名,資格,1走,2走,3走"};
        for (int team = 1; team <= 10; ++team) {
            // Runner 999 is not added below, so team 9's second leg names a runner that the data
            // lack.
            const QString second = team == 9 ? QStringLiteral("999") : QString::number(team * 10 + 2);
            // Team 6 is open and team 7 has an empty qualification; the expected lines rank team 7
            // and not team 6, so an empty field does not cost a team its rank.
            teams << QStringLiteral("%1,R3,チーム%1,%2,%3,%4,%5")
                         .arg(team)
                         .arg(team == 6 ? QStringLiteral("オープン") : (team == 7 ? QString() : QStringLiteral("正規Ａ")))
                         .arg(team * 10 + 1)
                         .arg(second)
                         .arg(team * 10 + 3);
        }
        model().LoadRelayTeamSection(section(teams));
        // 1: all legs. 2: two legs, no point on leg 3. 3: points 1 and 3
        // of leg 2 without 2. 4 DISQ, 5 DNS. 6 unqualified, 7 and 8 tied,
        // 9 with a leg-2 runner missing from the data, 10 nothing yet.
        finished(11, hms(0, 30, 0));
        finished(12, hms(0, 30, 0));
        finished(13, hms(0, 30, 0));
        finished(21, hms(0, 31, 0));
        finished(22, hms(0, 31, 0));
        finished(31, hms(0, 40, 0));
        finished(41, "DISQ");
        finished(51, "DNS");
        finished(61, hms(0, 35, 0));
        finished(71, hms(0, 33, 0));
        finished(81, hms(0, 33, 0));
        finished(91, hms(0, 50, 0));
        for (qint32 id : {23, 32, 33, 42, 43, 52, 53, 62, 63, 72, 73, 82, 83, 93, 101, 102, 103})
            addRunner(id);
        passes(32, "給水所", hms(0, 10, 0));
        passes(32, "林道", hms(0, 25, 0));
        passes(62, "給水所", hms(0, 5, 0));
        passes(72, "給水所", hms(0, 4, 0));
        passes(82, "給水所", hms(0, 4, 0));
        // A pass on leg 2 of a team that has not finished leg 1.
        passes(102, "給水所", hms(0, 3, 0));
        model().RefreshRelayResults();
    }
};

TEST_F(RaceOrderFixture, ResultOrderRanksFinishedLegsThenPointsThenTime)
{
    struct Row {
        const char* name;
        QString line;
    };
    // A line reads team code, finished legs/point count, time and rank, with #0 for no rank. Team
    // 3 has 0:40:00 for leg 1 and passed point 3 of leg 2 after 0:25:00, which makes 1:05:00.
    // Teams 8 and 7 share rank 4, so team 9 gets 6; team 6 between them uses up no rank.
    const Row rows[] = {
        {"all legs finished: the team result, count 0", "1 3/0 1:30:00 #1"},
        {"leg 2 of 3 finished and no point: the leg-2 split", "2 2/0 1:02:00 #2"},
        {"points 1 and 3 passed without 2: count 3, the point-3 time", "3 1/3 1:05:00 #3"},
        {"two equal keys: the later team first", "8 1/1 0:37:00 #4"},
        {"two equal keys: one rank", "7 1/1 0:37:00 #4"},
        {"an unqualified team is ordered, unranked", "6 1/1 0:40:00 #0"},
        {"the missing current runner: last split, point 0, no result; no gap in the ranks", "9 1/0  #6"},
        {"nothing finished, no point: no time, no rank", "10 0/0  #0"},
        {"DISQ after all running teams", "4 0/0 DISQ #0"},
        {"DNS last", "5 0/0 DNS #0"},
    };
    const QStringList got = lines(live.ResultOrder("R3"));
    // Stops on a wrong size, as the loop below indexes rows by the positions of got.
    ASSERT_EQ(got.size(), int(std::size(rows))) << got.join(" | ").toStdString();
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(got[i], rows[i].line);
    }
}

// Each time is the leg-1 split plus the pass: team 8 has 0:33:00 + 0:04:00 = 0:37:00. The tied
// pair takes rank 1 and the open team 6 follows as 3: unlike in the result order, it is ranked
// here.
TEST_F(RaceOrderFixture, StandingsAtAPointOfLegTwoAddTheLegOneSplitAndNeedIt)
{
    // Team 10's leg-2 runner passed, but leg 1 has no time: not listed.
    EXPECT_EQ(lines(live.IntermediateItemList("R3", 2, 1)),
              (QStringList{"8 0/0 0:37:00 #1", "7 0/0 0:37:00 #1", "6 0/0 0:40:00 #3", "3 0/0 0:50:00 #4"}));
    EXPECT_EQ(lines(live.IntermediateItemList("R3", 2, 3)), QStringList{"3 0/0 1:05:00 #1"});
    EXPECT_TRUE(lines(live.IntermediateItemList("R3", 2, 2)).isEmpty());
    // Leg 1 needs no split: team 10 has no leg-1 pass either.
    EXPECT_TRUE(lines(live.IntermediateItemList("R3", 1, 1)).isEmpty());
}

TEST_F(RaceOrderFixture, UnknownClassesAndPointsGiveEmptyLists)
{
    EXPECT_EQ(live.ResultOrder("XX").Count(), 0);
    EXPECT_TRUE(live.IntermediatePointList("XX").isEmpty());
    EXPECT_EQ(live.IntermediateItemList("XX", 1, 1).Count(), 0);
    // The class has three points and three legs, so point 4 and leg 4 lie just past the end.
    EXPECT_EQ(live.IntermediateItemList("R3", 2, 4).Count(), 0);
    EXPECT_EQ(live.IntermediateItemList("R3", 4, 1).Count(), 0);
}

TEST_F(RelayLiveFixture, PointListReadsFullWidthOptionsUpToTheFirstEmptyOne)
{
    QString heading = "クラス,走者数";
    QString values = "P,2";
    // Value 13 is empty and 14 is filled again, so the list must stop at 12 instead of skipping
    // the gap. The blanks around each name must be gone from the result.
    for (int n = 1; n <= 14; ++n) {
        heading += QStringLiteral(",中間:%1").arg(n);
        values += n == 13 ? QStringLiteral(",") : QStringLiteral(", 点%1 ").arg(n);
    }
    model().LoadRelayClassSection(section({heading, values, "Q,2"}));
    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("点%1").arg(n);
    EXPECT_EQ(live.IntermediatePointList("P"), expected);
    EXPECT_TRUE(relay().RelayClass("P")->OptionData().contains(QStringLiteral("中間：１２")));
    EXPECT_TRUE(live.IntermediatePointList("Q").isEmpty());
}

} // namespace
