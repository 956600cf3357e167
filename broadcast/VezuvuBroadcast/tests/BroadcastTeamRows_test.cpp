/*
 * Checks how the runners of a class or course are gathered into club teams, scored by a rule and
 * laid out for the grid and the printer. ClubKey decides who belongs together, Score builds and
 * ranks the teams, Build turns them into rows, and PrintBlock turns the rows into text. The rule
 * is either a number of best runners or Average. The scoring tests join an event through the
 * fixture and, where a status or class place is needed that the records do not give, set it on the
 * private data before calling Score.
 */
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastTeamRows.h>
#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/main/clsClassData_p.h>
#include <data/main/clsRunnerData_p.h>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace BroadcastTeamRowsTests {

namespace {

using namespace BroadcastTeamRows;

// An empty place among the best runners adds one day to a team's sort value, so a team with more
// finishers goes ahead of one with fewer, whatever their times.
constexpr qint64 Day = TimeValue::MsPerDay;

// "rank key record counted/members", a team as the tests compare it.
QStringList summary(const QList<Team>& teams)
{
    QStringList lines;
    for (const Team& team : teams)
        lines << QStringLiteral("%1 %2 %3 %4/%5")
                     .arg(team.rank)
                     .arg(team.key, team.record.isZero() ? QStringLiteral("-") : RecordText(team.record))
                     .arg(team.counted)
                     .arg(team.members);
    return lines;
}

// The pointer leads into the caller's list, so that list must be a named one that stays alive and
// unchanged while the result is used. An unknown key gives nullptr.
const Team* find(const QList<Team>& teams, const QString& key)
{
    for (const Team& team : teams)
        if (team.key == key)
            return &team;
    return nullptr;
}

// Blanks go first, then the letters are widened, and last one trailing digit is dropped if the box
// is on. ABC12 therefore becomes ＡＢＣ１２ and then ＡＢＣ１. Half-width kana and its voiced mark are two
// characters that join into one, as ｶﾞ becomes ガ. An empty key means that the runner belongs to no
// team.
TEST(BroadcastTeamClubKey, BlanksWidthAndTheTrailingDigit)
{
    struct Row {
        const char* name;
        QString club;
        bool ignoreDigit;
        QString key;
    };
    const Row rows[] = {
        {"half-width and full-width blanks go", "東京 ＯＬ　Ｃ ", true, "東京ＯＬＣ"},
        {"half-width kana with voiced marks", "ｶﾞｯｺｳ ﾊﾟｰｸ", true, "ガッコウパーク"},
        {"one trailing digit goes with the box on", "ＡＢＣ１２", true, "ＡＢＣ１"},
        {"a half-width digit is full-width by then", "ABC12", true, "ＡＢＣ１"},
        {"a single digit leaves the name", "ＡＢＣ２", true, "ＡＢＣ"},
        {"the box off keeps the digits", "ＡＢＣ１２", false, "ＡＢＣ１２"},
        {"a club that is a digit is no team", "1", true, ""},
        {"... unless the box is off", "1", false, "１"},
        {"no club", " 　", true, ""},
        {"letters keep their case", "Abc", true, "Ａｂｃ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClubKey(row.club, row.ignoreDigit), row.key);
    }
}

// A class M21A on course 3 (two qualifying places) and W21A on the same
// course; every runner starts at 10:xx.
class BroadcastTeamScoring : public ::testing::Test {
protected:
    // The places are given to M21A after the join, since the class comes from the joined data.
    // classAt counts from 1.
    void join(const QStringList& starts, const QStringList& records)
    {
        world.join({"M21A,3", "W21A,3"}, starts, records);
        clsMainDataPrivate::get(world.mainData()).classAt(1)->SetCapacityCount(2);
    }
    // Gives write access to a joined runner. The result is dereferenced at once, so the id must be
    // one that was joined.
    clsRunnerDataPrivate& runner(qint32 id) { return *clsMainDataPrivate::get(world.mainData()).runner(id); }

    BroadcastWorld world;
};

// Ａ has 45:07 and 50:00, together 5707 seconds, and Ｃ twice 40:00, together 4800. Under the best
// three each lacks one runner and gets one day on top, while Ｂ with nobody in gets three. Under
// the best one no place is empty for Ａ or Ｃ. Runner 108 has no club and appears in no team in
// spite of his fast time.
TEST_F(BroadcastTeamScoring, TeamsFormByClubAndScoreByTheRule)
{
    join(
        {
            "101,M21A,10:00:00,0,山田 一郎,,30,Ａ",
            "102,M21A,10:01:00,0,佐藤 二郎,,30,A",
            "103,M21A,10:02:00,0,鈴木 三郎,,30,Ａ",
            "104,M21A,10:03:00,0,高橋 四郎,,30,Ｂ",
            "105,M21A,10:04:00,0,伊藤 五郎,,30,Ｂ",
            "106,M21A,10:05:00,0,渡辺 六郎,,30,ｃ1",
            "107,M21A,10:06:00,0,中村 七郎,,30,Ｃ２",
            "108,M21A,10:07:00,0,小林 八郎,,30,",
        },
        {
            "自動計時データ,101,,0:45:07,10:45:07",
            "自動計時データ,102,,0:50:00,10:51:00",
            "欠席,105,*",
            "自動計時データ,106,,0:40:00,10:45:00",
            "自動計時データ,107,,0:40:00,10:46:00",
            "自動計時データ,108,,0:30:00,10:37:00",
        });
    // The expectations for Ｂ rest on 105 being a non-starter, so this is made sure of before
    // scoring.
    ASSERT_EQ(runner(105).Status(), rdsDNS);

    struct Row {
        const char* name;
        int rule;
        QStringList teams;
        QList<qint64> sortValues;
    };
    const Row rows[] = {
        // Ａ: two of three finished; Ｂ: one out, one not started; ｃ1 and
        // Ｃ２ are one team (case and digit), named as its first member.
        {"best 3 with two finishers",
         3,
         {"1 ｃ 01:20:00 2/2", "2 Ａ 01:35:07 2/3", "3 Ｂ - 0/2"},
         {4800'000 + Day, 5707'000 + Day, 3 * Day}},
        {"best 1", 1, {"1 ｃ 00:40:00 1/2", "2 Ａ 00:45:07 1/3", "3 Ｂ - 0/2"}, {2400'000, 2707'000, Day}},
        {"the average; nobody counted is 20 days",
         Average,
         {"1 ｃ 00:40:00 2/2", "2 Ａ 00:47:34 2/3", "3 Ｂ - 0/2"},
         {2400'000, 2853'500, 20 * Day}},
    };
    // The sort value is compared apart from the record, since it holds the days added for empty
    // places, which the shown record does not.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Team> teams = Score(world.mainData(), 1, row.rule, true);
        EXPECT_EQ(summary(teams), row.teams);
        QList<qint64> values;
        for (const Team& team : teams)
            values << team.sortValue.milliseconds();
        EXPECT_EQ(values, row.sortValues);
    }

    const QList<Team> teams = Score(world.mainData(), 1, 3, true);
    const Team* a = find(teams, "Ａ");
    ASSERT_TRUE(a);
    // Each member is written without the blank in the name and followed by a blank, the last one
    // included.
    EXPECT_EQ(a->detail, "山田一郎(0:45:07) 佐藤二郎(0:50:00) ");
    EXPECT_EQ(a->notReturned, "鈴木三郎");
    EXPECT_EQ(find(teams, "Ｂ")->notReturned, "高橋四郎") << "not started is not out";

    // Kept digits make ｃ１ and Ｃ２ two teams of 0:40:00 each, both ranked 1, so Ａ is 3rd. Runner 107
    // starts after 106, which puts his team first.
    EXPECT_EQ(summary(Score(world.mainData(), 1, 1, false)),
              (QStringList{"1 Ｃ２ 00:40:00 1/1", "1 ｃ１ 00:40:00 1/1", "3 Ａ 00:45:07 1/3", "4 Ｂ - 0/2"}))
        << "with the box off the digits make two teams, the later starter first among equals";
}

// Two of the four members have times, 40:00 and 50:00. Their average is 45:00 or 2700 seconds, and
// their sum 1:30:00 or 5400 seconds. The best three then lacks one runner and the best four two,
// which adds one and two days.
TEST_F(BroadcastTeamScoring, UntimedAndDisqualifiedMembersAreNeverCounted)
{
    join(
        {
            "101,M21A,10:00:00,0,一,,30,Ａ",
            "102,M21A,10:01:00,0,二,,30,Ａ",
            "103,M21A,10:02:00,0,三,,30,Ａ",
            "104,M21A,10:03:00,0,四,,30,Ａ",
        },
        {
            "自動計時データ,101,,0:40:00,10:40:00",
            "計セン記録変更,102,DNF,*",
            "自動計時データ,103,,0:50:00,10:52:00",
        });
    // A result the model counts as returned that reads as no time.
    runner(104).matrix().SetKsenResult("OK");
    runner(104).SetStatus(rdsChecked);
    // Both odd states are confirmed first, so that a failure below points to the scoring and not
    // to the set-up.
    ASSERT_EQ(runner(104).Result(), "OK");
    ASSERT_EQ(runner(102).Status(), rdsDISQ);

    struct Row {
        const char* name;
        int rule;
        QString record;
        int counted;
        qint64 sortValue;
    };
    const Row rows[] = {
        {"the average walk stops at the untimed", Average, "00:45:00", 2, 2700'000},
        {"best 3: the untimed is an empty place", 3, "01:30:00", 2, 5400'000 + Day},
        {"best 4: so is the disqualified", 4, "01:30:00", 2, 5400'000 + 2 * Day},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Team> teams = Score(world.mainData(), 1, row.rule, true);
        ASSERT_EQ(teams.size(), 1);
        EXPECT_EQ(RecordText(teams[0].record), row.record);
        EXPECT_EQ(teams[0].counted, row.counted);
        EXPECT_EQ(teams[0].sortValue.milliseconds(), row.sortValue);
        // After the times, the untimed, then the disqualified.
        EXPECT_EQ(teams[0].detail, "一(0:40:00) 三(0:50:00) 四(OK) 二(DNF) ");
    }
}

// The extra seconds are spread over the team: one over three for Ａ, one over four for Ｂ, two over
// six for Ｃ and one over two for Ｄ. Ranking by the shown text would put Ａ, Ｂ and Ｃ level.
TEST_F(BroadcastTeamScoring, AveragesRankByTheirExactValue)
{
    // Ａ averages 45:00 and a third, Ｂ 45:00 and a quarter, Ｃ the same as
    // Ａ over six runners: all three show 00:45:00.
    QStringList starts;
    QStringList records;
    const auto add = [&](const QString& club, const QStringList& times) {
        for (const QString& time : times) {
            // The id comes from the number of starts so far, so it runs on from one call of add to
            // the next: Ａ gets 101 to 103 and Ｂ 104 to 107. The start minute is id - 100 in two
            // digits, so 101 starts at 10:01.
            const int id = 101 + int(starts.size());
            // Starts a minute apart, in the order the teams are listed.
            starts << QStringLiteral("%1,M21A,10:%2:00,0,走者%1,,30,%3")
                          .arg(id)
                          .arg(id - 100, 2, 10, QChar(u'0'))
                          .arg(club);
            records << QStringLiteral("自動計時データ,%1,,%2,").arg(id).arg(time);
        }
    };
    add("Ａ", {"0:45:00", "0:45:00", "0:45:01"});
    add("Ｂ", {"0:45:00", "0:45:00", "0:45:00", "0:45:01"});
    add("Ｃ", {"0:45:00", "0:45:00", "0:45:00", "0:45:00", "0:45:01", "0:45:01"});
    add("Ｄ", {"0:45:00", "0:45:01"});
    join(starts, records);

    EXPECT_EQ(summary(Score(world.mainData(), 1, Average, true)),
              (QStringList{"1 Ｂ 00:45:00 4/4", "2 Ｃ 00:45:00 6/6", "2 Ａ 00:45:00 3/3", "4 Ｄ 00:45:01 2/2"}))
        << "a quarter before a third; equal thirds ranked alike, the later team first; half a second rounds up";
}

// The class has two places. Runner 101 is checked and 1st and so counts, 102 is 2nd but only
// returned, and 103 is checked but 3rd. Runner 201 is in the other class and comes in with the
// course alone, where the count is 0 although he and 101 are checked.
TEST_F(BroadcastTeamScoring, TheQualifiedCountTakesCheckedRanksWithinTheClassPlaces)
{
    join(
        {
            "101,M21A,10:00:00,0,一,,30,Ａ",
            "102,M21A,10:01:00,0,二,,30,Ａ",
            "103,M21A,10:02:00,0,三,,30,Ａ",
            "201,W21A,10:02:00,0,四,,30,Ａ",
        },
        {
            "自動計時データ,101,,0:40:00,10:40:00",
            "自動計時データ,102,,0:41:00,10:42:00",
            "自動計時データ,103,,0:42:00,10:44:00",
            "自動計時データ,201,,0:39:00,10:41:00",
        });
    // The statuses are set by hand after the join, so that each of the three M21A runners meets a
    // different part of the condition.
    runner(101).SetStatus(rdsChecked);
    runner(103).SetStatus(rdsCheckedRankFixed);
    runner(201).SetStatus(rdsChecked);
    runner(102).SetStatus(rdsReturn);
    // Runner 103 must really have rank 3, or he might be left out for having no rank and not for
    // lying beyond the places.
    ASSERT_EQ(runner(103).Rank(), 3);

    struct Row {
        const char* name;
        qint32 patternNo;
        int qualified;
    };
    const Row rows[] = {
        {"rank 1 checked counts, rank 2 only returned does not, rank 3 is beyond the places", 1, 1},
        {"a shared course has no places", -3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Team> teams = Score(world.mainData(), row.patternNo, 3, true);
        ASSERT_EQ(teams.size(), 1);
        EXPECT_EQ(teams[0].qualified, row.qualified);
        const BroadcastRows rows = Build(world.mainData(), row.patternNo, 3, true);
        // Comparing the two truth values tests both ways at once: the count stands in front of the
        // members when there is one, and is missing when it is 0.
        EXPECT_EQ(rows.cell(1, Detail).startsWith("<通過確定:1> 一(0:40:00) "), row.qualified == 1)
            << rows.cell(1, Detail).toStdString();
    }
    // With no places even the checked winner is not counted.
    clsMainDataPrivate::get(world.mainData()).classAt(1)->SetCapacityCount(0);
    EXPECT_EQ(Score(world.mainData(), 1, 3, true)[0].qualified, 0) << "a class without places";
}

// Hours run on past 24, so 25:03:10 does not turn into 01:03:10. A day less 400 milliseconds is
// 23:59:59.6, which rounds up to a full day and has to read 24:00:00.
TEST(BroadcastTeamRecord, RecordsOfADayOrMoreShowTheirWholeHours)
{
    EXPECT_EQ(RecordText(TimeValue::fromHms(1, 2, 3)), "01:02:03");
    EXPECT_EQ(RecordText(TimeValue::fromHms(25, 3, 10)), "25:03:10");
    EXPECT_EQ(RecordText(TimeValue::fromMilliseconds(Day - 400)), "24:00:00") << "rounded before the hours";
}

TEST_F(BroadcastTeamScoring, TheGridAndItsPrintBlock)
{
    join(
        {
            "101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ",
            "102,M21A,10:01:00,0,佐藤 二郎,,30,東京ＯＬＣ",
            "103,M21A,10:02:00,0,鈴木 三郎,,30,大阪ＯＬＣ",
        },
        {"自動計時データ,101,,0:45:07,10:45:07", "自動計時データ,103,,0:50:00,10:52:00"});
    // No qualifying places here: the detail is the members alone.
    clsMainDataPrivate::get(world.mainData()).classAt(1)->SetCapacityCount(0);

    // Under the best two each team has one empty place, so the added day is the same for both and
    // the times decide: 45:07 before 50:00.
    const BroadcastRows rows = Build(world.mainData(), 1, 2, true);
    EXPECT_EQ(rows.headers, (QStringList{"順位", "チーム名", "記録", "人数", "成績詳細", "未帰還", "参加"}));
    ASSERT_EQ(rows.rows.size(), 2);
    // The fourth cell is the number counted and the last the number of members, so 1 and 2 for the
    // team with 佐藤 still out.
    EXPECT_EQ(rows.rows[0].cells, (QStringList{"1", "東京ＯＬＣ", "00:45:07", "1", "山田一郎(0:45:07) ", "佐藤二郎", "2"}));
    EXPECT_TRUE(rows.rowMap.isEmpty()) << "a row is a team, not a runner";

    const QString block = PrintBlock("M21A - チーム対抗", rows);
    const QStringList lines = block.split("\r\n");
    // One caption, three lines for each of the two teams, and the empty piece that split returns
    // after the last CR LF.
    ASSERT_EQ(lines.size(), 1 + 2 * 3 + 1) << "every line ended by CR LF";
    EXPECT_EQ(lines[0], "M21A - チーム対抗");
    EXPECT_EQ(lines[1], "   1位  東京ＯＬＣ" + QString(8, ' ') + "  " + "00:45:07" + "  ( 1人/ 2人)" + QString(48, ' '));
    // Name and time take 8 and 9 columns, so 73 blanks fill the 90 after the indent of 10.
    EXPECT_EQ(lines[2], QString(10, ' ') + "山田一郎(0:45:07)" + QString(90 - 17, ' ')) << "trimmed, then padded";
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "   2位  大阪ＯＬＣ" + QString(8, ' ') + "  " + "00:50:00" + "  ( 1人/ 1人)" + QString(48, ' '));
    EXPECT_EQ(lines[7], "");
    // The widths are summed piece by piece in CP932 bytes, where 位 and 人 take two each. They come
    // to 97.
    for (int i : {1, 4})
        EXPECT_EQ(Cp932::encode(lines[i]).size(), 4 + 4 + 18 + 2 + 8 + 3 + 2 + 3 + 2 + 3 + 48);
    EXPECT_EQ(Cp932::encode(lines[2]).size(), 100);
}

} // namespace

} // namespace BroadcastTeamRowsTests
