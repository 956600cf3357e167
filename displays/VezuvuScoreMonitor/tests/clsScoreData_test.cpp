/*
 * Drives the score engine through a ScoreWorld and checks its point table, the scores it works out
 * and the order of its lists. Points come in as SCORE_POINT lines, either straight through
 * RefreshScorePoint or with the option data of the fake line. CalculateScore then reads each
 * runner's card log and record time, writes the score fields into the runner's option data and
 * makes one list per class, which RankOrder hands out. The last test leaves out the direct calls
 * and lets connection, refresh and disconnection events do the work.
 */
#include "ScoreWorld.h"

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

const QString Section = QStringLiteral("#SCORE_POINT");

// The last argument is a text that no test expects, so a field that was never written cannot pass
// for one with a value.
QString option(const clsRunnerData& runner, const QString& key)
{
    return CbasGeneral::GetCollectionItem(key, runner.OptionDataValue(), QStringLiteral("(none)"));
}

} // namespace

// ---- the SCORE_POINT section ------------------------------------------------

TEST(ScorePointSection, ReadsHeadersRowsAndLimitsAsTheTableHolds)
{
    // Class indexes count from 1 in the order the classes were added. A value of 0 is also what a
    // code without points gives, so expecting 0 shows that nothing was stored there.
    struct Point {
        int classIndex;
        int code;
        float value;
    };
    // Each case loads its lines over an optional earlier section, which shows what a second
    // section replaces and what it keeps. With 31,1,2 loaded first, a new section that has only
    // M21 and 31,9 leaves W21 at 0 for code 31, because the row is replaced whole, while code 32
    // keeps its 3 in both classes. A code with a fraction is rounded: 33.5 is stored under 34 and
    // nothing under 33.
    struct Row {
        const char* name;
        QStringList before; // a section loaded first
        QStringList lines;
        std::vector<Point> expected;
    };
    // Classes: 1 M21, 2 W21.
    const std::vector<Row> rows = {
        {"the example: code 31 ten in both, 32 twenty and ten", {},
         {"コード,Ｍ２１,Ｗ２１", "31,10,10", "32,20,10"},
         {{1, 31, 10}, {2, 31, 10}, {1, 32, 20}, {2, 32, 10}, {1, 33, 0}}},
        {"half-width kana code heading and a lower-case class", {}, {"ｺｰﾄﾞ,m21", "31,5"}, {{1, 31, 5}}},
        {"every code heading name is a code column", {},
         {"ユニット番号,w21", "40,2.5"}, {{2, 40, 2.5f}}},
        {"of two code columns the last wins", {}, {"コード,M21,番号", "31,7,32"}, {{1, 32, 7}, {1, 31, 0}}},
        {"an unknown class and an empty heading are ignored", {}, {"コード,X99,,M21", "31,4,8,6"},
         {{1, 31, 6}, {2, 31, 0}}},
        {"a row replaces the code's whole row, other codes keep theirs", {"コード,M21,W21", "31,1,2", "32,3,3"},
         {"コード,M21", "31,9"}, {{1, 31, 9}, {2, 31, 0}, {1, 32, 3}, {2, 32, 3}}},
        {"a later row of the same code replaces the earlier one", {}, {"コード,M21", "31,1", "31,4"}, {{1, 31, 4}}},
        {"missing items count as 0", {"コード,M21,W21", "31,1,2"}, {"コード,M21,W21", "31,5"},
         {{1, 31, 5}, {2, 31, 0}}},
        {"leading numbers and blanks", {}, {" コード , M21 ", " 33.5 , 7pt "}, {{1, 34, 7}, {1, 33, 0}}},
        {"without a code column the code is 0", {}, {"M21", "6"}, {{1, 0, 6}}},
        {"a header alone changes nothing", {"コード,M21", "31,1"}, {"コード,M21"}, {{1, 31, 1}}},
        {"no header changes nothing", {"コード,M21", "31,1"}, {"", ""}, {{1, 31, 1}}},
        {"a code outside 0-255 is not stored", {"コード,M21", "44,1"}, {"コード,M21", "300,5", "-1,5"},
         {{1, 44, 1}, {1, 255, 0}, {1, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each case, so no points are carried over from the case before.
        ScoreWorld world;
        world.addClass(QStringLiteral("M21"));
        world.addClass(QStringLiteral("W21"));
        if (!row.before.isEmpty())
            world.score->RefreshScorePoint(row.before);
        world.score->RefreshScorePoint(row.lines);
        for (const Point& p : row.expected)
            EXPECT_FLOAT_EQ(world.score->ScorePoint(p.classIndex, p.code), p.value)
                << "class " << p.classIndex << " code " << p.code;
    }
}

TEST(ScorePointSection, AClassPastTheTableIsIgnoredAndScoresNothing)
{
    ScoreWorld world;
    // One class more than the point table has room for; the names run from C001 to C101, so a
    // class's number is also its index.
    for (int i = 1; i <= 101; ++i)
        world.addClass(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')));
    // The column of C101 stands first, which shows that skipping it does not shift the next
    // column: C100 still gets 7, not 5.
    world.score->RefreshScorePoint({QStringLiteral("コード,C101,C100"), QStringLiteral("31,5,7")});
    EXPECT_FLOAT_EQ(world.score->ScorePoint(100, 31), 7);
    EXPECT_FLOAT_EQ(world.score->ScorePoint(101, 31), 0);
    world.addRunner(1, QStringLiteral("C101"), {31});
    world.addRunner(2, QStringLiteral("C100"), {31});
    world.score->CalculateScore();
    // A class without room in the table is still listed and ranked; its runner just scores 0.
    EXPECT_EQ(world.listed(101), QStringList{QStringLiteral("1:1:0")});
    EXPECT_EQ(world.listed(100), QStringList{QStringLiteral("2:1:7")});
}

TEST(ScorePointSection, ArrivesWithTheOptionDataAndASemicolonSplitsALine)
{
    ScoreWorld world;
    world.addClass(QStringLiteral("M21"));
    // The rows under the other heading look just like points, so reading past the section's bounds
    // would give code 31 the value 99. The semicolon packs the header and the first row into one
    // text.
    world.optionData({QStringLiteral("#OTHER"), QStringLiteral("コード,M21"), QStringLiteral("31,99"), Section,
                      QStringLiteral("コード,M21;31,10"), QStringLiteral("32,20")});
    EXPECT_FLOAT_EQ(world.score->ScorePoint(1, 31), 10);
    EXPECT_FLOAT_EQ(world.score->ScorePoint(1, 32), 20);
}

// ---- scoring -------------------------------------------------------------------

TEST(CalculateScore, PointsPenaltiesLatenessAndDisqualification)
{
    // The two penalty options are the interval in seconds and the points taken for each interval
    // begun: 61 s over at 60 and 1 takes 2, so 10 becomes 8. With 30.5 and 0.5 the same 61 s cost
    // 1.5, which is three intervals, as with 30 s; intervals of 30.5 s would give two. Reaching
    // the third option makes a runner late, and the deduction is then the whole raw score: at 600
    // s over it is 30, not 10.
    struct Row {
        const char* name;
        int limitMinutes;
        QStringList options;
        QList<qint32> codes;
        qint64 overSeconds; // over the limit (the limit is 60 min unless 0)
        QString disqualifiedAs; // empty: not disqualified
        const char* score;
        const char* raw;
        const char* deduction;
        const char* result;
        bool late;
    };
    // Points: 31 ten, 32 twenty, 33 one, 34 two.
    const QStringList penalty{QStringLiteral("減点率=60"), QStringLiteral("減点値=1")};
    // The third value is the overtime in seconds from which a runner counts as late; 600 itself is
    // late, 599 is not.
    const QStringList penaltyAndLimit{QStringLiteral("減点率=60"), QStringLiteral("減点値=1"),
                                      QStringLiteral("超過限界=600")};
    const std::vector<Row> rows = {
        {"a code punched three times counts once", 60, {}, {31, 31, 32, 31}, 0, {}, "30", "30", "0", "30", false},
        {"codes without points and unknown codes add nothing", 60, {}, {31, 99, 250}, 0, {}, "10", "10", "0", "10",
         false},
        {"within the limit no penalty", 60, penalty, {31}, 0, {}, "10", "10", "0", "10", false},
        {"1 s over takes one interval", 60, penalty, {31}, 1, {}, "9", "10", "1", "9", false},
        {"60 s over takes one interval", 60, penalty, {31}, 60, {}, "9", "10", "1", "9", false},
        {"61 s over takes two intervals", 60, penalty, {31}, 61, {}, "8", "10", "2", "8", false},
        {"200 s over a score of 3 goes below zero", 60, penalty, {33, 34}, 200, {}, "-1", "3", "4", "-1", false},
        {"a fractional value per interval", 60, {QStringLiteral("減点率=30.5"), QStringLiteral("減点値=0.5")}, {31},
         61, {}, "8.5", "10", "1.5", "8.5", false},
        {"late exactly at the limit", 60, penaltyAndLimit, {31, 32}, 600, {}, "0", "30", "30", "LATE", true},
        {"one second short of the limit is penalised", 60, penaltyAndLimit, {31, 32}, 599, {}, "20", "30", "10",
         "20", false},
        {"a limit of 0 means none", 60, {QStringLiteral("減点率=60"), QStringLiteral("減点値=1"),
                                          QStringLiteral("超過限界=0")},
         {31}, 5000, {}, "-74", "10", "84", "-74", false},
        {"no time limit: no penalty whatever the options", 0, penaltyAndLimit, {31}, 100000, {}, "10", "10", "0",
         "10", false},
        {"disqualified: the deduction is taken before the zeroing", 60, penalty, {31, 32}, 120,
         QStringLiteral("DSQ"), "0", "30", "2", "DSQ", false},
        {"a disqualified late runner shows its result", 60, penaltyAndLimit, {31}, 700, QStringLiteral("失格"), "0",
         "10", "10", "失格", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScoreWorld world;
        world.addClass(QStringLiteral("M21"), row.limitMinutes, row.options);
        world.score->RefreshScorePoint(
            {QStringLiteral("コード,M21"), QStringLiteral("31,10"), QStringLiteral("32,20"), QStringLiteral("33,1"),
             QStringLiteral("34,2")});
        // A class without a time limit still needs a record time to work with, so 3600 s stands in
        // as the base: 100000 s over gives a record of 103600 s, and no penalty may follow from
        // it.
        const qint64 limit = row.limitMinutes > 0 ? row.limitMinutes * 60 : 3600;
        auto& runner = world.addRunner(1, QStringLiteral("M21"), row.codes, limit + row.overSeconds);
        // Has to come before the calculation, which reads the status and the result text.
        if (!row.disqualifiedAs.isEmpty())
            ScoreWorld::disqualify(runner, row.disqualifiedAs);
        world.score->CalculateScore();

        const auto list = world.score->RankOrder(1);
        // These are fatal because the entry is taken from the front of the list right after.
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 1u);
        const clsRunnerScoreData& entry = *list->front();
        // The shown result and the stored score are separate: a late runner shows LATE and a
        // disqualified one its own text, while the score field holds 0 for both. When both apply,
        // the disqualification's text is shown and IsLate stays true.
        EXPECT_EQ(entry.Result(), QString::fromUtf8(row.result));
        EXPECT_EQ(entry.IsLate, row.late);
        EXPECT_EQ(option(runner, QStringLiteral("スコア")), QString::fromUtf8(row.score));
        EXPECT_EQ(option(runner, QStringLiteral("素点")), QString::fromUtf8(row.raw));
        EXPECT_EQ(option(runner, QStringLiteral("減点")), QString::fromUtf8(row.deduction));
        // Neither a late nor a disqualified runner gets a rank. Reference records, which show a
        // text of their own there, do not occur in this table.
        if (row.late || !row.disqualifiedAs.isEmpty()) {
            EXPECT_EQ(entry.RankToString(), QString());
        }
    }
}

TEST(CalculateScore, AnUnreadableLogIsNotListedAndKeepsItsFields)
{
    ScoreWorld world;
    world.addClass(QStringLiteral("M21"));
    world.score->RefreshScorePoint({QStringLiteral("コード,M21"), QStringLiteral("31,10")});
    world.addRunner(1, QStringLiteral("M21"), {31});
    auto& broken = world.addRunner(2, QStringLiteral("M21"), {31});
    // The first calculation gives runner 2 fields from a readable card, so there is something to
    // keep when the next log cannot be read.
    world.score->CalculateScore();
    EXPECT_EQ(option(broken, QStringLiteral("スコア")), QStringLiteral("10"));

    // The card of runner 2 is read again and comes out garbled.
    broken.SetEcardLog(ScoreWorld::regnly({31, 31}).replace(QStringLiteral("00:02:00"), QStringLiteral("xx")));
    // The changed value tells old from new: runner 1 moves to 15, while a 10 left on runner 2
    // proves that its fields were not written again.
    world.score->RefreshScorePoint({QStringLiteral("コード,M21"), QStringLiteral("31,15")});
    world.score->CalculateScore();
    EXPECT_EQ(world.listed(1), QStringList{QStringLiteral("1:1:15")});
    EXPECT_EQ(option(broken, QStringLiteral("スコア")), QStringLiteral("10"));
    EXPECT_EQ(option(broken, QStringLiteral("素点")), QStringLiteral("10"));
}

TEST(CalculateScore, AddsTheScoreFieldsToTheOptionListsOnce)
{
    ScoreWorld world;
    world.addClass(QStringLiteral("M21"));
    // One of the three fields is there beforehand in both lists, so the calculation has to add
    // just the missing two.
    Collection<QString> existing;
    existing.add(QStringLiteral("スコア"), QStringLiteral("スコア"));
    world.mainData().SetRunnerOptionList(existing);
    world.mainData().SetRunnerOptionCaptionList(existing);
    world.score->CalculateScore();
    // The second run meets all three fields already in place and must not add them again.
    world.score->CalculateScore();

    QStringList keys;
    // Collection positions count from 1, so the loop includes the count itself.
    for (int i = 1; i <= world.mainData().RunnerOptionList().count(); ++i)
        keys << world.mainData().RunnerOptionList().keyAt(i);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("スコア"), QStringLiteral("素点"), QStringLiteral("減点")}));
    EXPECT_EQ(world.mainData().RunnerOptionCaptionList().count(), 3);
    EXPECT_EQ(world.mainData().RunnerOptionCaptionList().item(QStringLiteral("減点")), QStringLiteral("減点"));
}

// Scores are single precision, and their text is limited to seven significant digits. This hides
// the rounding of the arithmetic: 0.7f - 0.1f falls just short of 0.6 and still gives 0.6, and a
// third ends after seven threes. Negative zero loses its sign.
TEST(RunnerScoreData, ScoreTextIsTheShortestSingleForm)
{
    const std::vector<std::pair<float, const char*>> rows = {
        {12.0f, "12"}, {7.5f, "7.5"}, {-3.0f, "-3"}, {7.1f, "7.1"}, {0.05f, "0.05"}, {-0.0f, "0"}, {0.0f, "0"},
        {0.7f - 0.1f, "0.6"}, {1.0f / 3.0f, "0.3333333"}, {10.0f + 0.05f, "10.05"},
    };
    for (const auto& [value, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(clsRunnerScoreData::ScoreText(value), QString::fromLatin1(text));
    }
}

// ---- order and ranks -----------------------------------------------------------

TEST(CalculateScore, OrdersAndRanksAClass)
{
    // The place of a runner in the vector is its place in the class, which decides ties: among
    // equals the one added later is listed first.
    struct Runner {
        qint32 id;
        QList<qint32> codes; // 31 ten, 32 five, 33 0.05
        qint64 recordSeconds;
        QString disqualifiedAs;
        bool reference = false;
        bool late = false; // over the 600 s overtime limit of the class
    };
    // Runners with a score that counts come first, by score downwards and then by time. In the
    // long case runner 4 leads with 0 points, since all the others are late or disqualified; a
    // reference mark does not lift runners 6 and 7 above it, though it still shows as their rank
    // text. In the last case runner 2 is 420 s over, which is seven intervals, so 5 - 7 gives -2,
    // and with less than 600 s over it is still ranked.
    struct Row {
        const char* name;
        std::vector<Runner> runners; // in the class's runner order
        QStringList expected;        // "id:rank text:result" in display order
    };
    const qint64 limit = 3 * 3600; // the class's time limit, 180 min
    const std::vector<Row> rows = {
        {"equal score and time share a rank, the next is skipped",
         {{1, {31}, 1800, {}}, {2, {31}, 1800, {}}, {3, {32}, 1200, {}}},
         {"2:1:10", "1:1:10", "3:3:5"}},
        {"equal scores go by time", {{1, {31}, 1900, {}}, {2, {31}, 1800, {}}}, {"2:1:10", "1:2:10"}},
        {"a reference record stands first and the next is ranked 1",
         {{1, {31}, 1800, {}}, {2, {31, 32}, 1800, {}, true}, {3, {32}, 1800, {}}},
         {"2:参考:15", "1:1:10", "3:2:5"}},
        {"late, other disqualifications, then DISQ and DSQ, ties in reverse runner order",
         {{1, {31}, 1800, QStringLiteral("DSQ")},
          {2, {31}, 1800, {}, false, true},
          {3, {32}, 1800, QStringLiteral("失格")},
          {4, {}, 1800, {}},
          {5, {31}, 1800, QStringLiteral("DISQ")},
          {6, {32}, 1800, {}, true, true},
          {7, {32}, 1800, QStringLiteral("MP"), true}},
         {"4:1:0", "6:参考:LATE", "2::LATE", "7:参考:MP", "3::失格", "5::DISQ", "1::DSQ"}},
        {"a higher score comes first however much longer the time",
         {{1, {31}, 60, {}}, {2, {31, 33}, 7260, {}}},
         {"2:1:10.05", "1:2:10"}},
        {"a negative score ranks below zero", {{1, {}, 1800, {}}, {2, {32}, limit + 420, {}}},
         {"1:1:0", "2:2:-2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScoreWorld world;
        world.addClass(QStringLiteral("M21"), int(limit / 60),
                       {QStringLiteral("減点率=60"), QStringLiteral("減点値=1"), QStringLiteral("超過限界=600")});
        world.score->RefreshScorePoint(
            {QStringLiteral("コード,M21"), QStringLiteral("31,10"), QStringLiteral("32,5"), QStringLiteral("33,0.05")});
        for (const Runner& r : row.runners) {
            // A late runner's own record time is not used: 900 s over the limit puts it well past
            // the 600 s of the class.
            auto& runner = world.addRunner(r.id, QStringLiteral("M21"), r.codes, r.late ? limit + 900 : r.recordSeconds);
            // The reference mark is set separately from the status, so a runner can be a reference
            // record and disqualified at once, as runner 7 is.
            runner.SetReferRecord(r.reference);
            if (!r.disqualifiedAs.isEmpty())
                ScoreWorld::disqualify(runner, r.disqualifiedAs);
        }
        world.score->CalculateScore();
        EXPECT_EQ(world.listed(1), row.expected);
    }
}

// ---- events --------------------------------------------------------------------

TEST(ScoreEvents, ListsFollowTheConnectionAndEveryRefresh)
{
    ScoreWorld world;
    world.addClass(QStringLiteral("M21"));
    world.addClass(QStringLiteral("W21"));
    // The points are taken in before the connection is reported, but they alone make no list, as
    // the checks below show.
    world.optionData({Section, QStringLiteral("コード,M21,W21"), QStringLiteral("31,10,4")});
    world.addRunner(1, QStringLiteral("M21"), {31});
    world.addRunner(2, QStringLiteral("W21"), {31});
    EXPECT_EQ(world.listed(1), QStringList{QStringLiteral("none")});
    EXPECT_FALSE(world.score->HasRankOrder());

    // The refresh after the connection makes the first calculation.
    world.fake->connected = true;
    world.line.RaiseNetworkConnect();
    EXPECT_EQ(world.raised, QStringList{QStringLiteral("SCORE_REFRESH=DATA")});
    EXPECT_EQ(world.listed(1), QStringList{QStringLiteral("1:1:10")});
    EXPECT_EQ(world.listed(2), QStringList{QStringLiteral("2:1:4")});
    // A class can also be asked for by name, whatever the case of its letters.
    EXPECT_EQ(world.score->RankOrder(QStringLiteral("w21")), world.score->RankOrder(2));
    // Class indexes run from 1 to 2 here; one past either end gives no list and no error.
    EXPECT_FALSE(world.score->RankOrder(3));
    EXPECT_FALSE(world.score->RankOrder(0));

    // A list handed out stays as it was while the next one is made.
    const auto before = world.score->RankOrder(1);
    // The second punch of 31 adds nothing, so runner 3 ties with runner 1 on 10 points and, having
    // been added later, stands first.
    world.addRunner(3, QStringLiteral("M21"), {31, 31});
    world.model().SetStatusChanged(true);
    // Sorting the changed model is what sets off the new calculation; CalculateScore is not called
    // anywhere in this test.
    world.model().DataSort();
    // The earlier list still has its single entry, so a caller may go on reading it while the
    // engine moves to a new one.
    EXPECT_EQ(before->size(), 1u);
    EXPECT_EQ(world.listed(1), (QStringList{QStringLiteral("3:1:10"), QStringLiteral("1:1:10")}));
    // One event for the connection and one for this refresh.
    EXPECT_EQ(world.raised.size(), 2);

    // A disconnection drops the lists and the points, though the model has
    // already let go of its classes when the engine hears of it.
    world.fake->DisConnect();
    EXPECT_EQ(world.listed(1), QStringList{QStringLiteral("none")});
    // The points of both classes are checked, because clearing them must not depend on the classes
    // still being in the model.
    EXPECT_FLOAT_EQ(world.score->ScorePoint(1, 31), 0);
    EXPECT_FLOAT_EQ(world.score->ScorePoint(2, 31), 0);
}
