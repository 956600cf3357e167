#include "RankChartWorld.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastEstimateChart.h>
#include <data/main/clsRunnerData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Runner = RankChartWorld::Runner;

const TimeValue Ten = hms(10, 0, 0);

class RankChartPlacement : public ::testing::Test {
protected:
    // The card of a runner still out, or nullptr. The cards keep their
    // runner to themselves; their chain runs in the start order of the
    // runners placed, which the test lists in m_tagged.
    const clsNotFinishRunnerTag* tagOf(const BroadcastEstimateChart& chart, qint32 id)
    {
        const int position = m_tagged.indexOf(id);
        if (position < 0 || position >= int(chart.StillOutTags().size()))
            return nullptr;
        return &chart.StillOutTags()[std::size_t(position)];
    }
    QList<int> counts(const BroadcastEstimateChart& chart)
    {
        QList<int> result;
        for (const auto& tag : chart.FinishedTags())
            result << tag.AttachmentCount();
        return result;
    }

    RankChartWorld world;
    QList<qint32> m_tagged;
};

TEST_F(RankChartPlacement, RunnersArePlacedOnceCloseEnoughToTheLeader)
{
    struct Row {
        const char* name;
        TimeValue leader;
        // Running times of two runners still out, in start order.
        TimeValue first;
        TimeValue second;
        bool firstPlaced;
        bool secondPlaced;
    };
    // 60 minutes: from 45 (the leader less 15 is below 80 %); 100 minutes:
    // from 80 (80 % is below the leader less 15); under 15 minutes: always.
    const Row rows[] = {
        {"leader 60 minutes", minutes(60), minutes(45), minutes(44, 59), true, false},
        {"leader 100 minutes", minutes(100), minutes(80), minutes(79, 59), true, false},
        {"leader 14 minutes", minutes(14), minutes(0, 2), minutes(0, 1), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RankChartWorld w;
        const TimeValue now = Ten + row.leader + minutes(120);
        w.joinClass({{101, Ten, row.leader}, {102, now - row.first, {}}, {103, now - row.second, {}}});
        BroadcastEstimateChart chart(w.mainData());
        ASSERT_TRUE(chart.Build(QStringLiteral("M21"), now));
        const int placed = int(row.firstPlaced) + int(row.secondPlaced);
        ASSERT_EQ(int(chart.StillOutTags().size()), placed);
        if (placed > 0) {
            EXPECT_EQ(chart.StillOutTags().front().EstimatedTime(), row.firstPlaced ? row.first : row.second);
        }
        // Everyone still out is counted at the leader: placed ones are faster
        // than every result but the leader's, unplaced ones are far behind.
        EXPECT_EQ(chart.FinishedTags().front().AttachmentCount(), 2);
    }
}

TEST_F(RankChartPlacement, CardsStandWhereTheRunnerWouldRankNow)
{
    const TimeValue now = hms(12, 0, 0);
    // Results 50, 55 and 60 minutes.
    world.joinClass({
        {101, Ten, minutes(50)},
        {102, Ten, minutes(55)},
        {103, Ten, minutes(60)},
        {201, now - minutes(70), {}}, // slower than every result
        {202, now - minutes(57), {}}, // between 55 and 60, two of a start
        {203, now - minutes(57), {}},
        {204, now - minutes(55), {}}, // equal to a result: behind it
        {205, now - minutes(48), {}}, // faster than the leader
        {206, now + minutes(5), {}},  // not started yet
        {207, {}, {}},                // no start time
    });
    m_tagged = {201, 202, 203, 204, 205};
    BroadcastEstimateChart chart(world.mainData());
    ASSERT_TRUE(chart.Build(QStringLiteral("M21"), now));
    ASSERT_EQ(chart.StillOutTags().size(), 5u);

    struct Row {
        const char* name;
        qint32 id;
        float posX;
        float posY;
    };
    const Row rows[] = {
        {"slower than every result: below the last card", 201, 0, 810},
        {"first of a start", 202, 0, 540},
        {"second of a start: beside the first", 203, 1560, 540},
        {"equal to a result: on that card's lower edge", 204, 0, 540 - 270},
        {"faster than the leader: on the leader's top edge", 205, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const clsNotFinishRunnerTag* tag = tagOf(chart, row.id);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->PosX(), row.posX);
        EXPECT_EQ(tag->PosY(), row.posY);
    }
    // Leader: 205 and the two not started; 55 minutes: 204; 60 minutes: 202
    // and 203; 201 can beat nobody any more.
    EXPECT_EQ(counts(chart), (QList<int>{3, 1, 2}));
    EXPECT_EQ(tagOf(chart, 201)->LowerTag(), nullptr);
    EXPECT_EQ(tagOf(chart, 205)->LowerTag(), &chart.FinishedTags().front());
}

TEST_F(RankChartPlacement, TheFinishedChainKeepsItsOrderWithoutTheDisqualified)
{
    world.joinClass({{101, Ten, minutes(50)}, {102, Ten, {}, true}, {103, Ten, minutes(55)}});
    BroadcastEstimateChart chart(world.mainData());
    ASSERT_TRUE(chart.Build(QStringLiteral("M21"), hms(12, 0, 0)));
    ASSERT_EQ(chart.FinishedTags().size(), 2u);
    const auto& second = chart.FinishedTags().back();
    EXPECT_EQ(second.Index(), 1);
    EXPECT_EQ(second.Position(), 270);
    EXPECT_EQ(second.PrevTag(), &chart.FinishedTags().front());
    EXPECT_EQ(chart.PictureHeight(), 540 + 720);
}

TEST_F(RankChartPlacement, NothingIsBuiltWithoutAValidResult)
{
    world.joinClass({{101, Ten, {}, true}, {102, Ten, {}}});
    BroadcastEstimateChart chart(world.mainData());
    EXPECT_FALSE(chart.Build(QStringLiteral("M21"), hms(12, 0, 0))) << "only a disqualification";
    EXPECT_FALSE(chart.Build(QStringLiteral("W21"), hms(12, 0, 0))) << "nobody back";
    EXPECT_FALSE(chart.Build(QStringLiteral("H21"), hms(12, 0, 0))) << "no such class";
    EXPECT_TRUE(chart.FinishedTags().empty());
}

// A scripted class: results run 50, 55, 60, 65 and 70 minutes; runners
// still out are given by the card they are counted at.
struct Script {
    int finishers = 0;
    int disqualified = 0;
    // Runners counted at the leader without a card (far behind).
    int atHead = 0;
    // For each, the finished card (from 0) whose result it is just
    // faster than.
    QList<int> placedAt;
    qint32 prize = 0;
    qint32 capacity = 0;
};

// The marks a chart of the scripted class draws.
ChartMarks marksOf(const Script& script)
{
    RankChartWorld world;
    const TimeValue now = hms(12, 0, 0);
    QList<Runner> runners;
    qint32 id = 100;
    for (int i = 0; i < script.finishers; ++i)
        runners << Runner{++id, Ten, minutes(50 + 5 * i)};
    for (int i = 0; i < script.disqualified; ++i)
        runners << Runner{++id, Ten, {}, true};
    for (int i = 0; i < script.atHead; ++i)
        runners << Runner{++id, now - minutes(5), {}};
    // Latest starters last, as the start order has them.
    QList<int> placed = script.placedAt;
    std::sort(placed.begin(), placed.end(), std::greater<int>());
    for (int card : placed)
        runners << Runner{++id, now - minutes(50 + 5 * card - 2), {}};
    world.joinClass(runners, script.prize, script.capacity);
    BroadcastEstimateChart chart(world.mainData());
    if (!chart.Build(QStringLiteral("M21"), now))
        return {};
    RecordedPicture picture;
    picture.setScaleWidth(BroadcastEstimateChart::PictureWidth);
    chart.Draw(picture, 0, 0);
    return chartMarks(picture);
}

TEST(RankChartMarks, ScriptedClasses)
{
    struct Row {
        const char* name;
        Script script;
        QStringList lines;
        QStringList symbols;
    };
    const Row rows[] = {
        {"everyone back: only the last card is final", {3, 0, 0, {}, 2, 3}, {"2:←確定"}, {"0:優勝", "1:入賞", "2:通過"}},
        {"nobody placed yet: the leader's count only", {3, 0, 2, {}, 0, 0}, {"0:↑2人"}, {"0:優勝"}},
        {"a runner can still beat the third: the second is final", {4, 0, 0, {2}, 0, 0}, {"1:←確定"}, {"0:優勝"}},
        {"prize and qualifying counts",
         {5, 0, 1, {3}, 3, 4},
         {"0:↑1人", "2:↑1人", "2:←通確", "3:↑2人"},
         {"0:優勝", "2:入賞", "3:通過"}},
        {"qualification certain below the final places",
         {4, 0, 0, {2}, 0, 3},
         {"1:←確定", "2:←通確", "2:↑1人"},
         {"0:優勝", "2:通過"}},
        // 3 > 3 / 6 × 2 + 2 fails exactly at the second card, which keeps
        // the expected line.
        {"expected line at the edge of its inequality",
         {4, 0, 1, {1}, 0, 3},
         {"0:↑1人", "1:←予想", "2:↑2人"},
         {"0:優勝", "2:通過"}},
        {"a walk past the last card ends the marks", {4, 2, 1, {}, 0, 6}, {"0:↑1人"}, {"0:優勝"}},
        {"no prize places: no prize line", {3, 0, 1, {}, 0, 0}, {"0:↑1人"}, {"0:優勝"}},
        {"one prize place shows only the winner", {3, 0, 1, {}, 1, 0}, {"0:↑1人", "0:↑1人"}, {"0:優勝"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ChartMarks marks = marksOf(row.script);
        EXPECT_EQ(marks.lines, row.lines);
        EXPECT_EQ(marks.symbols, row.symbols);
    }
}

TEST(RankChartHitTest, TheCardUnderTheClickIsSelected)
{
    RankChartWorld world;
    world.joinClass({{101, Ten, minutes(50)}, {102, Ten, minutes(55)}, {103, Ten, minutes(60)}});
    BroadcastEstimateChart chart(world.mainData());
    ASSERT_TRUE(chart.Build(QStringLiteral("M21"), hms(12, 0, 0)));
    struct Row {
        const char* name;
        float x;
        float y;
        qint32 id;
    };
    const Row rows[] = {
        {"the border of two cards: the upper one", 1000, 360 + 270, 101},
        {"inside the second card", 1000, 360 + 400, 102},
        {"the last card's far corner", 3900, 360 + 810, 103},
        {"left of 600", 599, 400, 0},
        {"right of 3900", 3901, 400, 0},
        {"below the last card", 1000, 360 + 811, 0},
        {"no click", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedPicture picture;
        const clsRunnerData* hit = chart.Draw(picture, row.x, row.y);
        EXPECT_EQ(hit ? hit->ID() : 0, row.id);
        int redFrames = 0;
        for (const auto& command : picture.commands())
            redFrames += command.kind == RecordedPicture::Kind::DrawRect && command.color == QColor(255, 0, 0);
        EXPECT_EQ(redFrames, row.id ? 1 : 0);
    }
}

} // namespace
