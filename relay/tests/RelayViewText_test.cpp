/*
 * Checks how relay standings become text: the progress chart of a class, the list of splits at a
 * leg's goal or a point, and their fixed-width print and CSV forms. The fixture puts three classes
 * into different states of a race under a fixed clock, and rankOrder turns one of them into a
 * table. A table has rows of six cells and, parallel to them, one team code per row, which is
 * empty for header, marker and blank rows. Tests that need no race fill a list or table by hand.
 */
#include "RelayLiveFixture.h"

#include <relay/VezuvuRelayMonitor/RelayViewText.h>

#include <common/Cp932.h>

namespace {

using RelayViewText::Table;

const QString CrLf = QStringLiteral("\r\n");

// Three legs and the points 給水所 and 展望台, start 10:00:00, "now" 11:20:00.
// R3: A finished, B on leg 3 past point 2, C on leg 3 past point 1, D on
// leg 2 past no point. S3: two finished teams, two on leg 3 past point 1,
// one on leg 1, then DISQ and DNS. T2: two legs, no point, one team on leg 2.
class RelayViewTextFixture : public RelayLiveFixture {
protected:
    // The results and passes are all entered before the single RefreshRelayResults at the end, and
    // the tests read the standings that this pass leaves.
    RelayViewTextFixture()
    {
        model().LoadRelayClassSection(section({"クラス,走者数,スタート時刻,中間:1,中間:2", "R3,3,10:00:00,給水所,展望台",
                                               "S3,3,10:00:00,給水所,展望台", "T2,2,10:00:00,,"}));
        model().LoadRelayTeamSection(section({
            "チームコード,クラス,チーム名,資格,1走,2走,3走",
            "1,R3,Ａ組,正規,11,12,13", "2,R3,Ｂ組,正規,21,22,23", "3,R3,Ｃ組,正規,31,32,33",
            "4,R3,Ｄ組,正規,41,42,43",
            "11,S3,一組,正規,111,112,113", "12,S3,二組,正規,121,122,123", "13,S3,三 組,正規,131,132,133",
            "14,S3,四組,正規,141,142,143", "15,S3,五組,正規,151,152,153", "16,S3,六組,正規,161,162,163",
            "17,S3,七組,正規,171,172,173",
            "7,T2,走組,正規,201,202,",
        }));
        for (qint32 id : {11, 12, 13})
            finished(id, hms(0, 30, 0));
        finished(21, hms(0, 31, 0));
        finished(22, hms(0, 31, 0));
        finished(31, hms(0, 32, 0));
        finished(32, hms(0, 32, 0));
        finished(41, hms(0, 40, 0));
        for (qint32 id : {23, 33, 42, 43})
            addRunner(id);
        // A pass time counts from the start of the runner's own leg. Team 2 comes in after 0:31:00
        // + 0:31:00, so 0:10:00 at the second point stands in the chart as 1:12:00.
        passes(23, "給水所", hms(0, 5, 0));
        passes(23, "展望台", hms(0, 10, 0));
        passes(33, "給水所", hms(0, 6, 0));

        finished(111, hms(0, 30, 0));
        finished(112, hms(0, 30, 0));
        finished(113, hms(0, 30, 0));
        finished(121, hms(0, 30, 0));
        finished(122, hms(0, 32, 0));
        finished(123, hms(0, 30, 10));
        finished(131, hms(0, 31, 0));
        finished(132, hms(0, 31, 0));
        finished(141, hms(0, 31, 0));
        finished(142, hms(0, 32, 0));
        finished(161, "DISQ");
        finished(171, "DNS");
        // These runners exist but have no result; team 15 has only such runners and therefore
        // counts as still on leg 1.
        for (qint32 id : {133, 143, 151, 152, 153, 162, 163, 172, 173})
            addRunner(id);
        passes(133, "給水所", hms(0, 5, 0));
        passes(143, "給水所", hms(0, 5, 30));

        finished(201, hms(0, 25, 0));
        addRunner(202);
        model().RefreshRelayResults();
    }

    // The number of points and of legs sets how many marker rows the chart has room for; the start
    // time and now give the minutes since a team's last known time.
    Table rankOrder(const QString& className)
    {
        const auto relayClass = relay().RelayClass(className);
        return RelayViewText::RankOrderTable(live.ResultOrder(className),
                                             int(live.IntermediatePointList(className).size()),
                                             relayClass->RunnerCount(), relayClass->StartTime(), now);
    }

    static QString joined(const QStringList& row) { return row.join(u'|'); }

    // This is 1:20:00 after the start. A team last seen at 1:12:00 shows 8 minutes, and one seen
    // at 1:08:30 shows 11, as the odd seconds are dropped.
    TimeValue now = hms(11, 20, 0);
};

// Expected rows are written with a bar between cells, so each text has five bars for six cells.
// The digits of legs and points are full-width.
const QString Leg3 = "■■|■■■■■|■■■|■■ ３走ゴール ■■■■|■■|■■■■■■";
const QString Leg2 = "■■|■■■■■|■■■|■■ ２走ゴール ■■■■|■■|■■■■■■";
const QString Leg1 = "■■|■■■■■|■■■|■■ １走ゴール ■■■■|■■|■■■■■■";
const QString Point2 = "|||　　　　　　(第２中間通過)||";
const QString Point1 = "|||　　　　　　(第１中間通過)||";
const QString Empty = "|||||";

// The row count is the header, the teams, and for each leg one goal marker plus one per point: 1 +
// 4 + 3 × (1 + 2) = 14. Marker rows that go unused are left blank at the end.
TEST_F(RelayViewTextFixture, RankOrderOfFourTeamsReadsAsAProgressChartOfFourteenRows)
{
    struct Row {
        const char* name;
        QString cells;
        QString code;
    };
    // Ahead of a team come the goal markers down to its own leg, then the markers of the points it
    // has not reached on that leg. Team 3 is past point 1, so only the point 2 marker precedes it,
    // and as the next team is on leg 2, no point 1 marker follows for leg 3.
    const Row rows[] = {
        {"header", "順位|記録|コード|チーム|経過|差", ""},
        {"A finished: no minutes", "1|1:30:00|01|Ａ組||", "1"},
        {"leg 3 finish marker", Leg3, ""},
        {"B past point 2 of leg 3", "2|1:12:00|02|Ｂ組|8分|", "2"},
        {"point 2 marker", Point2, ""},
        {"C past point 1: first of its group, no gap", "3|1:10:00|03|Ｃ組|10分|", "3"},
        {"leg 2 finish marker", Leg2, ""},
        {"point 2 marker of leg 2", Point2, ""},
        {"point 1 marker of leg 2", Point1, ""},
        {"D on leg 2 past no point", "4|0:40:00|04|Ｄ組|40分|", "4"},
        {"leg 1 finish marker", Leg1, ""},
        {"empty", Empty, ""},
        {"empty", Empty, ""},
        {"empty", Empty, ""},
    };
    const Table table = rankOrder("R3");
    ASSERT_EQ(table.rowCount(), int(std::size(rows)));
    // The loop reads both lists with one index, so they must be of equal length.
    ASSERT_EQ(table.codes.size(), table.rowCount());
    for (int i = 0; i < table.rowCount(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(joined(table.rows[i]), rows[i].cells);
        EXPECT_EQ(table.codes[i], rows[i].code);
    }
}

TEST_F(RelayViewTextFixture, RankOrderGapsStayInTheirGroupAndDisqDnsStandLast)
{
    // The second team's total is 0:30:00 + 0:32:00 + 0:30:10 = 1:32:10, which is 2:10 behind. Leg
    // 2 has no team on it, so it gets its goal marker but no point markers.
    const QStringList expected{
        "順位|記録|コード|チーム|経過|差",
        "1|1:30:00|11|一組||",
        // The second finished team: the gap above and the "+" gap to the winner.
        "2|1:32:10|12|二組||[ 2:10]+   2:10",
        Leg3,
        Point2,
        "3|1:07:00|13|三 組|13分|",
        // Later groups show the gap to the row above only.
        "4|1:08:30|14|四組|11分|[ 1:30]",
        Leg2,
        Leg1,
        Point2,
        Point1,
        // On leg 1 past no point: nothing reached, so no rank, no time and
        // no minutes.
        "||15|五組||",
        "|DISQ|16|六組||",
        "|DNS|17|七組||",
        Empty,
        Empty,
        Empty,
    };
    const Table table = rankOrder("S3");
    QStringList got;
    for (const QStringList& row : table.rows)
        got << joined(row);
    EXPECT_EQ(got, expected);
}

TEST_F(RelayViewTextFixture, RankOrderWithoutAFinishedTeamStartsWithTheLastLegsMarker)
{
    const Table table = rankOrder("T2");
    QStringList got;
    for (const QStringList& row : table.rows)
        got << joined(row);
    // With no points the table has 1 + 1 + 2 × 1 = 4 rows, so no blank row is left. The goal
    // marker of leg 1 follows even though no team stands below it.
    EXPECT_EQ(got, (QStringList{"順位|記録|コード|チーム|経過|差", Leg2, "1|0:25:00|07|走組|55分|", Leg1}));
}

TEST_F(RelayViewTextFixture, GoalOfLegTwoListsTheSplitsWithTheModelsLegRanks)
{
    const Table table =
        RelayViewText::IntermediateTable(RelayViewText::GoalList(*relay().RelayClass("S3"), 2), hms(10, 0, 0), now);
    QStringList got;
    for (const QStringList& row : table.rows)
        got << joined(row);
    // The signed time is the gap to the first team, the bracketed one the gap to the row above.
    // Rank 3 is skipped after the shared rank 2.
    EXPECT_EQ(got, (QStringList{
                       "順位|記録|コード|チーム|経過|差",
                       "1|1:00:00|11|一組|20分|",
                       // Equal splits: the later team first, one rank.
                       "2|1:02:00|13|三 組|18分| +2:00  [2:00]",
                       "2|1:02:00|12|二組|18分| +2:00  [0:00]",
                       "4|1:03:00|14|四組|17分| +3:00  [1:00]",
                   }));
    EXPECT_EQ(table.codes, (QStringList{"", "11", "13", "12", "14"}));
}

TEST(RelayViewTextTable, IntermediateGapsOfEqualTimesAndAPassAfterNow)
{
    RelayIntermediList list;
    int line = 0;
    for (const char* result : {"1:00:00", "1:00:00", "1:01:00", "1:30:00"}) {
        auto item = std::make_unique<clsRelayIntermediItem>();
        item->Result = result;
        item->Rank = ++line;
        // The list takes over the item, so its fields have to be filled before this call.
        list.Add(line, std::move(item));
    }
    const Table table = RelayViewText::IntermediateTable(list, hms(10, 0, 0), hms(11, 10, 0));
    ASSERT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.rows[1][RelayViewText::ElapsedColumn], "10分");
    EXPECT_EQ(table.rows[1][RelayViewText::GapColumn], "");
    // Minutes are padded to two places, which keeps these cells in line with gaps of ten minutes
    // or more.
    EXPECT_EQ(table.rows[2][RelayViewText::GapColumn], " +0:00  [0:00]");
    EXPECT_EQ(table.rows[3][RelayViewText::GapColumn], " +1:00  [1:00]");
    // Passed 20 minutes after "now": no minutes, but still its gaps.
    EXPECT_EQ(table.rows[4][RelayViewText::ElapsedColumn], "");
    EXPECT_EQ(table.rows[4][RelayViewText::GapColumn], "+30:00 [29:00]");
}

TEST_F(RelayViewTextFixture, PrintBlocksAndCsvAreFixedWidthCodePage932)
{
    const Table table = rankOrder("R3");
    const QString caption = QStringLiteral("男子 - 順位情報");
    const QString block = RelayViewText::RankOrderPrintBlock(caption, table);
    QStringList lines = block.split(CrLf);
    // Besides the table rows there is the caption, and an empty last piece, because the block ends
    // with a line break.
    ASSERT_EQ(lines.size(), table.rowCount() + 2);
    EXPECT_EQ(lines.takeFirst(), caption);
    EXPECT_EQ(lines.takeLast(), "");
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // Widths are counted in code page 932 bytes, where a full-width character takes two. Rank,
        // record, code and team take 12, 10, 6 and 20, each followed by two blanks: 56 in all.
        // Elapsed time and gap are not printed.
        EXPECT_EQ(Cp932::encode(line).size(), 12 + 2 + 10 + 2 + 6 + 2 + 20 + 2);
    }
    // The team cell loses its blanks and is cut at 20 columns.
    EXPECT_EQ(lines[2], QString(8, u' ') + "■■  ■■■■■  ■■■  ■■３走ゴール■■■  ");
    EXPECT_EQ(lines[4], QString(34, u' ') + "(第２中間通過)" + QString(8, u' '));
    EXPECT_EQ(lines[13], QString(56, u' '));

    const QString intermediate = RelayViewText::IntermediatePrintBlock(caption, table);
    const QStringList intermediateLines = intermediate.split(CrLf);
    EXPECT_EQ(intermediateLines[2], QString(11, u' ') + "1     1:30:00  Ａ組" + QString(18, u' '));
    EXPECT_EQ(Cp932::encode(intermediateLines[2]).size(), 48);

    // A plain join is enough for the expected text, since no cell of this table holds a quote or
    // begins with a sign. Unlike the print block, the file keeps the blanks inside the marker
    // cells.
    QString csv = caption + CrLf;
    for (const QStringList& row : table.rows)
        csv += row.join(u',') + CrLf;
    const QByteArray bytes = RelayViewText::CsvBytes(caption, table);
    EXPECT_EQ(bytes, Cp932::encode(csv));
    EXPECT_TRUE(bytes.contains(Cp932::encode("1,1:30:00,01,Ａ組,,\r\n■■,■■■■■,■■■,■■ ３走ゴール ■■■■,■■,■■■■■■\r\n")));
    EXPECT_TRUE(bytes.endsWith(",,,,,\r\n,,,,,\r\n,,,,,\r\n"));
}

TEST(RelayViewTextCsv, NoCellIsReadAsAFormulaOrOpensAQuote)
{
    RelayViewText::Table table;
    // A leading =, + or @ gets an apostrophe in front, so a spreadsheet takes the cell as text,
    // and a straight quote turns into a full-width one. The time -0:30 stays as it is.
    table.rows << QStringList{"1", "1:30:00", "01", "\"x\"", "=1+2", "+30:00 [29:00]"}
               << QStringList{"2", "-0:30", "02", "@SUM(A1)", "", "+0:30"};
    const QStringList lines = Cp932::decode(RelayViewText::CsvBytes("男子 - 順位情報", table)).split(CrLf);
    EXPECT_EQ(lines, (QStringList{"男子 - 順位情報", "1,1:30:00,01,＂x＂,'=1+2,'+30:00 [29:00]",
                                  "2,-0:30,02,'@SUM(A1),,+0:30", ""}));
}

TEST(RelayViewTextNames, ProposedCsvNamesAndTeamCodes)
{
    EXPECT_EQ(RelayViewText::CsvFileName("女子 - 2走 - 給水所 - 中間情報"), "女子-2走-給水所-中間情報.csv");
    // The full-width blank is dropped, the slash becomes an underscore, and the blanks around the
    // dash go.
    EXPECT_EQ(RelayViewText::CsvFileName("Ｗ　A/B - 順位情報"), QStringLiteral("ＷA_B-順位情報.csv"));
    const QString hostile = RelayViewText::CsvFileName("../..\\x/y - 順位情報");
    // A separator or a double dot left in the name could make it point to another folder than the
    // one proposed.
    EXPECT_FALSE(hostile.contains(u'/'));
    EXPECT_FALSE(hostile.contains(u'\\'));
    EXPECT_FALSE(hostile.contains(".."));
    EXPECT_TRUE(hostile.endsWith(".csv"));

    // Codes shorter than two digits are padded for display, while an empty code stays empty. The
    // codes list of a table keeps the plain form, 1 beside the cell's 01.
    EXPECT_EQ(RelayViewText::TeamCodeText("5"), "05");
    EXPECT_EQ(RelayViewText::TeamCodeText("123"), "123");
    EXPECT_EQ(RelayViewText::TeamCodeText("A1"), "A1");
    EXPECT_EQ(RelayViewText::TeamCodeText(""), "");
}

} // namespace
