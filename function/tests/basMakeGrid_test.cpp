/*
 * Checks how the grids of the event are laid out, filled and offered their options, first on a
 * bare GridSheet and then through the facade in a QTableView. A grid is made in two steps,
 * SetGridLayout for the columns and FillDataGrid for the cells, and the fill returns one key for
 * each row that stands for a record. An empty key list means a grid without such rows, while no
 * value at all means that nothing was filled. The fixtures add to one prepared event: HistoryGrid
 * a history with a movable clock, FacadeGrids a configured facade and a view.
 */
#include "GridWorld.h"

#include <common/ui/GridSheetModel.h>
#include <data/main/clsClassData.h>
#include <data/main/clsClassData_p.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>

#include <QAbstractItemModelTester>
#include <QTableView>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace basMakeGrid;

constexpr int G = GridSheet::AlignGeneral;
constexpr int RB = GridSheet::AlignRightBottom;
constexpr int CB = GridSheet::AlignCenterBottom;
constexpr int LC = GridSheet::AlignLeftCenter;

// Empty parts are skipped, so "" gives an empty list and not a list with one empty text. Entries
// that contain a blank cannot be written this way.
QStringList split(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Row 0 holds the headers and is left out, so the result lines up with the keys of a fill.
QStringList columnOf(const GridSheet& sheet, int col)
{
    QStringList cells;
    for (int r = 1; r < sheet.Rows(); ++r)
        cells << sheet.TextMatrix(r, col);
    return cells;
}

class Grids : public ::testing::Test {
protected:
    GridWorld world;
};

// One table covers the layout, the headers and the option list of the grid types, plus two numbers
// that are no type. The lap grid is not in it, since its columns depend on the runners.
TEST_F(Grids, LayoutHeadersAndOptionsByType)
{
    struct Row {
        const char* name;
        int type;
        int cols;
        std::vector<int> widths;
        std::vector<int> alignments; // of the data cells
        std::vector<int> headerAlignments;
        const char* headers;
        const char* options;
        bool keys; // a fill gives a collection
    };
    const std::vector<int> general12(12, G);
    // The option lists differ by type: results offer no スタート順, and the lane list offers classes
    // only, because it lists nobody for the other two. The same-day, absentee and not-returned
    // lists share the columns of the start list.
    const Row rows[] = {
        {"class", VEZUVU_GRID_CLASS, 11, {1200, 450, 450, 450, 450, 450, 450, 720, 720, 720, 720},
         std::vector<int>(11, G), std::vector<int>(11, G),
         "クラス 人数 欠席 出走 帰還 確定 未還 トップ ラスト 方式 シフト", "", true},
        {"history", VEZUVU_GRID_HISTORY, 3, {600, 1200, 9000}, {G, G, G}, {G, G, G}, "時刻 操作ＰＣ 操作内容", "",
         true},
        {"start list", VEZUVU_GRID_STARTLIST, 12, {1200, 720, 810, 810, 600, 1200, 1200, 450, 1800, 450, 450, 810},
         {G, G, RB, RB, CB, G, G, G, G, G, G, G}, general12,
         "クラス スタート ＩＤ Ｅカード シード 名前 ふりがな 年齢 所属 確定 順位 記録", "クラス順 スタート順 M21 W21 M35",
         true},
        {"lane start list", VEZUVU_GRID_LANESTARTLIST, 12,
         {1200, 720, 810, 810, 600, 1200, 1200, 450, 1800, 450, 450, 810}, {G, G, RB, RB, CB, G, G, G, G, G, G, G},
         general12, "クラス スタート ＩＤ Ｅカード シード 名前 ふりがな 年齢 所属 確定 順位 記録", "M21 W21 M35", true},
        {"same-day entries", VEZUVU_GRID_OPENLIST, 12,
         {1200, 720, 810, 810, 600, 1200, 1200, 450, 1800, 450, 450, 810}, {G, G, RB, RB, CB, G, G, G, G, G, G, G},
         general12, "クラス スタート ＩＤ Ｅカード シード 名前 ふりがな 年齢 所属 確定 順位 記録",
         "クラス順 スタート順 M21 W21 M35", true},
        {"results", VEZUVU_GRID_RESULT, 12, {1200, 450, 450, 810, 600, 1200, 900, 450, 1800, 720, 810, 1500},
         {G, G, G, RB, CB, G, G, G, G, G, RB, G}, general12,
         "クラス 確定 順位 ＩＤ シード 名前 記録 年齢 所属 スタート Ｅカード ふりがな", "クラス順 M21 W21 M35", true},
        {"absentees", VEZUVU_GRID_ABSENT, 12, {1200, 720, 810, 810, 600, 1200, 1200, 450, 1800, 450, 450, 810},
         {G, G, RB, RB, CB, G, G, G, G, G, G, G}, general12,
         "クラス スタート ＩＤ Ｅカード シード 名前 ふりがな 年齢 所属 確定 順位 記録", "クラス順 スタート順 M21 W21 M35",
         true},
        {"not returned", VEZUVU_GRID_NORETURN, 12, {1200, 720, 810, 810, 600, 1200, 1200, 450, 1800, 450, 450, 810},
         {G, G, RB, RB, CB, G, G, G, G, G, G, G}, general12,
         "クラス スタート ＩＤ Ｅカード シード 名前 ふりがな 年齢 所属 確定 順位 記録", "クラス順 スタート順 M21 W21 M35",
         true},
        {"report", VEZUVU_GRID_REPORT, 9, {600, 1200, 1200, 600, 1200, 1800, 720, 450, 450}, std::vector<int>(9, G),
         std::vector<int>(9, G), "時刻 種類 クラス シード 名前 所属 記録 順位 確定", "全クラス M21 W21 M35", true},
        {"network", VEZUVU_GRID_NETWORK, 4, {600, 1050, 1350, 1200}, {G, G, LC, G}, {G, G, G, G},
         "番号 名前 アドレス 種類", "", true},
        {"unknown 11", 11, 4, {600, 1050, 1350, 1200}, {G, G, LC, G}, {G, G, G, G}, "", "", false},
        {"unknown -1", -1, 4, {600, 1050, 1350, 1200}, {G, G, LC, G}, {G, G, G, G}, "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Laid out as the network list first: an unknown type leaves its
        // columns as they stood.
        SetGridLayout(world.sheet, VEZUVU_GRID_NETWORK);
        // Column 3 is the last of the network layout. Leaving the cursor there shows that the
        // current column goes back to 0, for the unknown types too.
        world.sheet.setCol(3);
        const std::optional<QStringList> keys = world.fill(row.type, QStringLiteral("クラス順"));
        // Known types give a collection even when it is empty; the two unknown numbers give none.
        EXPECT_EQ(keys.has_value(), row.keys);
        ASSERT_EQ(world.sheet.Cols(), row.cols);
        for (int c = 0; c < row.cols; ++c) {
            EXPECT_EQ(world.sheet.ColWidth(c), row.widths[size_t(c)]) << "column " << c;
            EXPECT_EQ(world.sheet.ColAlignment(c), row.alignments[size_t(c)]) << "column " << c;
            EXPECT_EQ(world.sheet.FixedAlignment(c), row.headerAlignments[size_t(c)]) << "column " << c;
        }
        EXPECT_EQ(world.sheet.Col(), 0);
        EXPECT_EQ(world.sheet.ColSel(), row.cols - 1);
        const QStringList headers = world.row(0);
        // Four empty headers join to blanks, which the trimming removes, so an unknown type
        // compares equal to "".
        EXPECT_EQ(headers.join(u' ').trimmed(), QString::fromUtf8(row.headers));
        if (!row.keys) {
            // The network layout made above sets columns but no texts, so any text in these rows
            // would have come from the unknown type.
            for (int r = 0; r < world.sheet.Rows(); ++r)
                EXPECT_TRUE(world.row(r).join(QString()).isEmpty()) << "row " << r;
        }
        EXPECT_EQ(MakeGridItemList(row.type, world.mainData()), split(row.options));
    }
}

TEST_F(Grids, EveryColumnIsResetBeforeTheExceptions)
{
    SetGridLayout(world.sheet, VEZUVU_GRID_RESULT);
    // Column 10 is the E-card in the results, aligned to the right, but the rank in the start
    // list. Without a reset the alignment of the first layout would show up in the second.
    EXPECT_EQ(world.sheet.ColAlignment(10), RB);
    SetGridLayout(world.sheet, VEZUVU_GRID_STARTLIST);
    EXPECT_EQ(world.sheet.ColAlignment(10), G);

    // The lap layout touches column 0 only and leaves count and current
    // column as they are.
    world.sheet.setCol(5);
    SetGridLayout(world.sheet, VEZUVU_GRID_LAP);
    EXPECT_EQ(world.sheet.Cols(), 12);
    EXPECT_EQ(world.sheet.Col(), 5);
    EXPECT_EQ(world.sheet.ColWidth(0), 1350);
    EXPECT_EQ(world.sheet.ColAlignment(0), GridSheet::AlignCenterCenter);
    // Column 3 was aligned to the right in the start list and is general now, so the reset of
    // alignments goes beyond column 0. The width of column 1 is still the 720 of the start list.
    EXPECT_EQ(world.sheet.ColAlignment(3), G);
    EXPECT_EQ(world.sheet.ColWidth(1), 720);
    // An optional equals a list only when it holds one, so this also says that the fill took
    // place. The event has no laps yet, so no lap option exists.
    EXPECT_EQ(world.fill(VEZUVU_GRID_LAP, QStringLiteral("M21")), QStringList());
}

TEST_F(Grids, RunnerListsByTypeAndOption)
{
    struct Row {
        const char* name;
        int type;
        const char* option;
        const char* ids;
    };
    // The 13 runners of the start list split up into 8 with results, 2 absentees and 3 not
    // returned. The free start 104 comes first in start order, but last within its class in class
    // order. Start lists accept w21 for W21 and fall back to class order for an unknown name; the
    // lane list compares names exactly and has no fallback, so both order options and m21 leave it
    // empty.
    const Row rows[] = {
        {"start list in class order", VEZUVU_GRID_STARTLIST, "クラス順",
         "102 101 103 105 401 104 201 202 203 402 301 302 303"},
        {"全クラス is class order too", VEZUVU_GRID_STARTLIST, "全クラス",
         "102 101 103 105 401 104 201 202 203 402 301 302 303"},
        // The free start first; equal seconds by class, equal pairs in the
        // reverse of the model's order.
        {"start list in start order", VEZUVU_GRID_STARTLIST, "スタート順",
         "104 301 102 101 201 202 302 103 203 105 303 401 402"},
        {"one class", VEZUVU_GRID_STARTLIST, "W21", "201 202 203 402"},
        {"a class name in other letters", VEZUVU_GRID_STARTLIST, "w21", "201 202 203 402"},
        {"an unknown option is class order", VEZUVU_GRID_STARTLIST, "M99",
         "102 101 103 105 401 104 201 202 203 402 301 302 303"},
        {"results in class order", VEZUVU_GRID_RESULT, "クラス順", "401 102 101 105 202 201 302 301"},
        {"results in start order", VEZUVU_GRID_RESULT, "スタート順", "301 102 101 201 202 302 105 401"},
        {"results of one class", VEZUVU_GRID_RESULT, "M35", "302 301"},
        {"same-day entries", VEZUVU_GRID_OPENLIST, "クラス順", "401 402"},
        {"same-day entries of one class", VEZUVU_GRID_OPENLIST, "W21", "402"},
        {"absentees in start order", VEZUVU_GRID_ABSENT, "スタート順", "103 303"},
        {"not returned", VEZUVU_GRID_NORETURN, "クラス順", "104 203 402"},
        {"not returned of a class without", VEZUVU_GRID_NORETURN, "M35", ""},
        {"a lane", VEZUVU_GRID_LANESTARTLIST, "M21", "102 101 103 105 401 104"},
        {"a lane in class order lists nobody", VEZUVU_GRID_LANESTARTLIST, "クラス順", ""},
        {"a lane in start order lists nobody", VEZUVU_GRID_LANESTARTLIST, "スタート順", ""},
        {"a lane by a class name it does not carry", VEZUVU_GRID_LANESTARTLIST, "m21", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QStringList> keys = world.fill(row.type, QString::fromUtf8(row.option));
        ASSERT_TRUE(keys.has_value());
        EXPECT_EQ(keys->join(u' '), QString::fromUtf8(row.ids));
        // One row for each key, plus the header.
        EXPECT_EQ(world.sheet.Rows(), keys->size() + 1);
        // The ID column says which runner each row is.
        const int idColumn = row.type == VEZUVU_GRID_RESULT ? 3 : 2;
        QStringList shown;
        for (const QString& id : *keys)
            shown << QStringLiteral("(%1)").arg(id);
        // Comparing the shown IDs with the keys ties each key to its own row; equal counts alone
        // would not notice two swapped rows.
        EXPECT_EQ(columnOf(world.sheet, idColumn), shown);
    }
}

TEST_F(Grids, RunnerRowTexts)
{
    // Runner 102 is the second key, so its cells are in row 2 below the header.
    ASSERT_EQ(world.fill(VEZUVU_GRID_RESULT, QStringLiteral("M21")), split("401 102 101 105"));
    EXPECT_EQ(world.row(2), QStringList({"M21", "○", "2", "(102)", "", "佐藤 二郎", "0:28:00", "", "大阪ＯＬＣ",
                                         "10:00:00", "<500102>", "さとう じろう"}));

    // value_or keeps a fill without a result from being dereferenced; value(0) does the same for
    // an empty list.
    ASSERT_EQ(world.fill(VEZUVU_GRID_STARTLIST, QStringLiteral("スタート順")).value_or(QStringList()).value(0),
              QStringLiteral("104"));
    // A free start has a text in place of its time. The E-card and record cells hold blanks here,
    // not empty texts, and the comparison counts them.
    EXPECT_EQ(world.row(1), QStringList({"M21", "- Free -", "(104)", "       ", "", "高橋 四郎", "たかはし しろう",
                                         "22", "", "", "", "   "}));

    ASSERT_EQ(world.fill(VEZUVU_GRID_STARTLIST, QStringLiteral("M35")), split("301 302 303"));
    EXPECT_EQ(world.row(1), QStringList({"M35", "09:59:59", "(301)", "       ", "", "小林 健", "こばやし けん", "45",
                                         "大阪ＯＬＣ", "◆", "2", "0:50:01"}));
    // An absentee has neither mark nor rank, and DNS stands in the record column.
    EXPECT_EQ(world.row(3).mid(9), QStringList({"", "", "   DNS"}));
}

TEST_F(Grids, ClassListCountsStartsAndShifts)
{
    // The last field is the shift in minutes. It appears with its sign as hours, minutes and
    // seconds: -10 becomes -0:10:00 and 65 becomes +1:05:00.
    world.live(QStringLiteral("クラス情報,W21,,,,,,,-10"));
    world.live(QStringLiteral("クラス情報,M35,,,,,,,65"));
    const std::optional<QStringList> keys = world.fill(VEZUVU_GRID_CLASS, QString());
    // A key is 10000000 plus the number of the class, which keeps it apart from the runner IDs
    // used here.
    EXPECT_EQ(keys, split("10000001 10000002 10000003"));
    // The counts depend on each other: 6 entries less 1 absent are 5 starters, and 5 less 4
    // returned leave 1 out. The last start reads 00:00:00 because of the free start 104.
    EXPECT_EQ(world.row(1), QStringList({"M21", "6", "1", "5", "4", "3", "1", "10:00:00", "00:00:00", "ＥＭＩＴ", "なし"}))
        << "the free start stands last in start order";
    EXPECT_EQ(world.row(2).value(10), QStringLiteral("-0:10:00"));
    EXPECT_EQ(world.row(2).mid(7, 2), QStringList({"09:50:00", "09:56:00"})) << "starts move with the shift";
    EXPECT_EQ(world.row(3).value(10), QStringLiteral("+1:05:00"));
    EXPECT_EQ(world.row(3).mid(1, 6), QStringList({"3", "1", "2", "2", "2", "0"}));
    EXPECT_EQ(world.row(3).value(9), QStringLiteral("ＣＣ"));

    // Records move a class by whole minutes; the list still shows the
    // seconds of a shift that has them.
    clsClassDataPrivate::get(*world.dataSystem.MainDataObject().ClassData(3)).SetShiftTime(TimeValue::fromSeconds(3605));
    world.fill(VEZUVU_GRID_CLASS, QString());
    EXPECT_EQ(world.row(3).value(10), QStringLiteral("+1:00:05"));
}

// A client table with slots 1 and 3 in use, whose count of named slots is
// read apart from the walk over the slots.
class SlotTable : public FakeMainLine {
public:
    // The grid must not take its row count from here: the test ends up with three data rows, not
    // five.
    qint32 ClientCount() const override { return 5; }
    qint32 WinSockCount() const override { return 3; }
    QString ClientIP(qint32 i) const override { return QStringLiteral("10.0.0.%1").arg(i < 0 ? 0 : i); }
    // ServerCore is returned for a negative slot only. Its appearance in the first row shows that
    // the grid asks for the server's details that way, although it numbers the row 0.
    QString ClientProgram(qint32 i) const override
    {
        return i < 0 ? QStringLiteral("ServerCore") : QStringLiteral("Main");
    }
};

TEST_F(Grids, NetworkListFollowsTheNamedSlots)
{
    SlotTable line;
    // Slot 2 has no name. It gets no row, and the slot after it keeps its number 3 although it
    // stands in the third row.
    line.names = {QStringLiteral("Server"), QStringLiteral("Pc1"), QString(), QStringLiteral("Pc3")};
    GridSources sources = world.sources();
    sources.network = &line;
    SetGridLayout(world.sheet, VEZUVU_GRID_NETWORK);
    // The network grid returns an empty key list even though it has rows, so its rows cannot be
    // looked up by key.
    EXPECT_EQ(FillDataGrid(world.sheet, VEZUVU_GRID_NETWORK, QString(), sources), QStringList());
    ASSERT_EQ(world.sheet.Rows(), 4);
    EXPECT_EQ(world.row(1), QStringList({"0", "Server", "10.0.0.0", "ServerCore"}));
    EXPECT_EQ(world.row(2), QStringList({"1", "Pc1", "10.0.0.1", "Main"}));
    EXPECT_EQ(world.row(3), QStringList({"3", "Pc3", "10.0.0.3", "Main"}));
}

// The operation history as the history core records it from the line's
// operation-log notices, stamped by a clock the test moves.
class HistoryGrid : public Grids {
protected:
    HistoryObjects objects()
    {
        HistoryObjects made;
        made.network = world.fake;
        made.networkReceiver = world.networkEvents.get();
        made.eventSystem = &world.events;
        // The clock reads m_time at each call, so a test can change the time between two notices.
        // It captures this and is good only as long as the fixture lives.
        made.clock = [this] { return m_time; };
        return made;
    }
    // The body is the number of the PC, a semicolon, the IDs separated by blanks, and after the
    // first comma the comment.
    void notice(const QString& body) { world.line.RaiseStatusChange(QStringLiteral("OperationLog"), body); }
    std::optional<QStringList> fillHistory()
    {
        GridSources sources = world.sources();
        // The history is added to the event's other sources, which have none of their own.
        sources.history = &m_history;
        SetGridLayout(world.sheet, VEZUVU_GRID_HISTORY);
        return FillDataGrid(world.sheet, VEZUVU_GRID_HISTORY, QString(), sources);
    }

    // This has to stand before m_history, whose constructor receives the clock that reads it.
    // Members are built in the order of declaration.
    QDateTime m_time{QDate(2026, 11, 15), QTime(9, 0, 0)};
    clsHistoryChangeData m_history{objects()};
};

TEST_F(HistoryGrid, ShowsTheLastFiftyLinesOldestFirst)
{
    // Line k has the ID 1000 + k and the time 09:00 plus k - 1 minutes, as the clock moves on
    // after the notice. Of 51 lines the first falls out, which leaves 1002 at 09:01 as the oldest
    // and 1051 at 09:50 as the newest.
    for (int k = 1; k <= 51; ++k) {
        notice(QStringLiteral("3;%1,【変更】 line %2").arg(1000 + k).arg(k));
        m_time = m_time.addSecs(60);
    }
    const std::optional<QStringList> keys = fillHistory();
    ASSERT_TRUE(keys.has_value());
    ASSERT_EQ(keys->size(), 50);
    EXPECT_EQ(world.sheet.Rows(), 51);
    EXPECT_EQ(keys->first(), QStringLiteral("1002"));
    EXPECT_EQ(keys->last(), QStringLiteral("1051"));
    EXPECT_EQ(world.row(1), QStringList({"09:01", "Pc3", "【変更】 line 2"}));
    EXPECT_EQ(world.row(50), QStringList({"09:50", "Pc3", "【変更】 line 51"}));
}

TEST_F(HistoryGrid, ACommentKeepsItsCommasAndABadDateOnlyItsCell)
{
    // The 59 seconds show that the time is cut to minutes and not rounded up to 14:08.
    m_time = QDateTime(QDate(2026, 11, 15), QTime(14, 7, 59));
    notice(QStringLiteral("2;1203 1204,【代走】 山田, 佐藤, 10:00:00"));
    m_time = QDateTime(); // a stamp that reads as no date
    notice(QStringLiteral("0;10000002,【クラス】 W21"));
    // The two IDs of one notice form a single key, joined by a comma where the notice had a blank.
    EXPECT_EQ(fillHistory(), QStringList({"1203,1204", "10000002"}));
    EXPECT_EQ(world.row(1), QStringList({"14:07", "Pc2", "【代走】 山田, 佐藤, 10:00:00"}));
    // Only the time cell is empty; the PC, the comment and the key of the entry are still there.
    EXPECT_EQ(world.row(2), QStringList({"", "Server", "【クラス】 W21"}));
}

TEST_F(Grids, NoHistoryLeavesTheHeaderOnly)
{
    // Rows left from an earlier fill have to go even when there is nothing to write in their
    // place.
    world.sheet.setRows(9);
    world.sheet.setTextMatrix(3, 1, QStringLiteral("old"));
    EXPECT_EQ(world.fill(VEZUVU_GRID_HISTORY, QString()), QStringList());
    EXPECT_EQ(world.sheet.Rows(), 1);
    EXPECT_EQ(world.row(0), QStringList({"時刻", "操作ＰＣ", "操作内容"}));
}

TEST_F(Grids, ReportListsTheLoggedEventsOfExistingRunners)
{
    // Of these eight events five get a row. The second one of 102 is of a kind the report leaves
    // out, 999 is no runner, and 203 is deleted before the report is made.
    world.announce(QStringLiteral("ゴール"), QStringLiteral("201"));
    world.announce(QStringLiteral("ゴール"), QStringLiteral("102"));
    world.announce(QStringLiteral("自動計時変更"), QStringLiteral("102"));
    world.announce(QStringLiteral("確定"), QStringLiteral("202"));
    world.announce(QStringLiteral("ゴール"), QStringLiteral("101"));
    world.announce(QStringLiteral("確定"), QStringLiteral("302"));
    world.announce(QStringLiteral("ゴール"), QStringLiteral("203"));
    world.announce(QStringLiteral("ゴール"), QStringLiteral("999"));
    // A runner deleted since keeps its entry in the log, but no row.
    world.live(QStringLiteral("ID削除,203"));

    struct Row {
        const char* name;
        const char* option;
        const char* keys;
    };
    // Unlike the lane list, the report treats a name that is no class as every class.
    const Row rows[] = {
        {"every class", "全クラス", "201 102 202 101 302"},
        {"one class, early and late entries", "W21", "201 202"},
        {"a name that is no class", "M99", "201 102 202 101 302"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(world.fill(VEZUVU_GRID_REPORT, QString::fromUtf8(row.option)), split(row.keys));
    }
    world.fill(VEZUVU_GRID_REPORT, QStringLiteral("全クラス"));
    // The first cell is skipped because it holds the time of the event, which the test does not
    // set.
    EXPECT_EQ(world.row(3).mid(1), QStringList({"【確定】", "W21", "", "渡辺 桜", "京都ＯＬＣ", "0:35:00", "1", "●"}));
    EXPECT_EQ(world.row(1).mid(1, 2), QStringList({"【ゴール】", "W21"}));

    // A runner with ID 0 makes the log's placeholder count; the report still
    // writes one row a listed event, each with its key.
    world.live(QStringLiteral("当日申込,0,M35,10:10:00,0,零　太郎,,0,"));
    ASSERT_TRUE(world.mainData().IsIDExist(0));
    // The count is 2 for class 3, M35, although only 302 has an event to list. Sizing the sheet by
    // it would leave a row without text or key.
    EXPECT_EQ(world.eventLog.SubCount(true, true, 3), 2);
    const std::optional<QStringList> keys = world.fill(VEZUVU_GRID_REPORT, QStringLiteral("M35"));
    EXPECT_EQ(keys, QStringList{QStringLiteral("302")});
    EXPECT_EQ(world.sheet.Rows(), 2);
}

TEST_F(Grids, AFailingFillEndsItsResetAndKeepsTheSheetShown)
{
    GridSheetModel model;
    // The tester follows the model's signals and aborts on a sequence that Qt does not allow, such
    // as a reset that is begun twice.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    world.announce(QStringLiteral("ゴール"), QStringLiteral("201"));
    {
        // Fill spans one reset of the model: the sheet is changed through it, and the reset is
        // over when it leaves its block. The model may be read only after that.
        GridSheetModel::Fill fill(model);
        SetGridLayout(fill.sheet(), VEZUVU_GRID_STARTLIST);
        ASSERT_TRUE(FillDataGrid(fill.sheet(), VEZUVU_GRID_STARTLIST, QStringLiteral("クラス順"), world.sources()));
    }
    // The sheet's header row becomes the header of the model, so 13 runners make 13 rows and sheet
    // row 1 is model row 0.
    EXPECT_EQ(model.rowCount(), 13);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("ＩＤ"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("(102)"));
    EXPECT_EQ(Qt::Alignment(model.index(0, 2).data(Qt::TextAlignmentRole).toInt()), Qt::AlignRight | Qt::AlignBottom);

    // The exception leaves the block after the results have been written, so the destructor of
    // Fill has to end the reset during unwinding. The log holds one event, which makes item 2 out
    // of range.
    EXPECT_THROW(
        {
            GridSheetModel::Fill fill(model);
            FillDataGrid(fill.sheet(), VEZUVU_GRID_RESULT, QStringLiteral("クラス順"), world.sources());
            world.eventLog.EventValue(2); // past the end of the log
        },
        CollectionError);
    // The eight results replace the 13 rows from before; nothing is rolled back.
    EXPECT_EQ(model.rowCount(), 8) << "the rows written before the error";
}

TEST_F(Grids, LapOptions)
{
    // Both containers are handed to MakeLapItemList again further down, where the result still has
    // four items: each call replaces their content instead of adding to it.
    QStringList items;
    Collection<qint32> keys;
    MakeLapItemList(world.mainData(), items, keys);
    EXPECT_TRUE(items.isEmpty());

    // Laps for M21 and W21 (course 1) and for M35 (no course); laps of an
    // unknown runner and of a runner without result count for nothing.
    world.live(QStringLiteral("ラップ,101,10:05:00,10:30:00"));
    world.live(QStringLiteral("ラップ,202,10:10:00,10:36:00"));
    world.live(QStringLiteral("ラップ,302,10:15:00,10:31:00"));
    world.live(QStringLiteral("ラップ,203,10:20:00"));
    MakeLapItemList(world.mainData(), items, keys);
    EXPECT_EQ(items, QStringList({"M21", "W21", "M35", "M21/W21"}));
    ASSERT_EQ(keys.count(), 4);
    // A class is keyed by its number and a joined entry by the negative number of its course, here
    // course 1. M35 has no course and so appears alone only.
    EXPECT_EQ(keys.item(QStringLiteral("M21/W21")), -1);
    EXPECT_EQ(keys.item(QStringLiteral("M35")), 3);
    EXPECT_EQ(MakeGridItemList(VEZUVU_GRID_LAP, world.mainData()), items);

    // A class named like the joined entry: the entry is left out, the rest
    // of the list stands.
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,コース番号"), QStringLiteral("M21,1"),
                                      QStringLiteral("W21,1"), QStringLiteral("M35,0"), QStringLiteral("M21/W21,0")});
    // A class gets an option once one of its runners has both a result and laps, so the new class
    // needs these three records: the entry, the timing and the lap.
    world.live(QStringLiteral("当日申込,501,M21/W21,10:20:00,0,名前,,0,"));
    world.live(QStringLiteral("自動計時データ,501,,0:10:00,10:30:00"));
    world.live(QStringLiteral("ラップ,501,10:25:00,10:30:00"));
    MakeLapItemList(world.mainData(), items, keys);
    EXPECT_EQ(items, QStringList({"M21", "W21", "M35", "M21/W21"}));
    // The item texts are the same as before. Only the key tells that the last item is now class 4
    // and not the joined course, which had -1.
    EXPECT_EQ(keys.item(QStringLiteral("M21/W21")), 4);
}

TEST_F(Grids, LapOptionsHaveNoLimitOfClasses)
{
    QStringList classes{QStringLiteral("クラス名,コース番号")};
    QStringList records;
    // The first 101 classes have course 0, which means none and joins nothing. C102 to C120 share
    // course 300 and add one joined entry, so 120 classes give 121 items.
    for (int c = 1; c <= 120; ++c) {
        classes << QStringLiteral("C%1,%2").arg(c).arg(c <= 101 ? 0 : 300);
        // As in the test above, a class needs a runner with a result and laps to be listed. The
        // runner is entered before the records that refer to the ID.
        records << QStringLiteral("当日申込,%1,C%2,10:00:00,0,名前,,0,").arg(1000 + c).arg(c)
                << QStringLiteral("自動計時データ,%1,,0:30:00,10:30:00").arg(1000 + c)
                << QStringLiteral("ラップ,%1,10:10:00,10:30:00").arg(1000 + c);
    }
    world.line.RaiseClassListArrival(classes);
    world.line.RaiseChangeDataArrival(records, 3);
    ASSERT_GT(world.mainData().ClassCount(mdcAll), 120);
    const QStringList items = MakeGridItemList(VEZUVU_GRID_LAP, world.mainData());
    ASSERT_EQ(items.size(), 120 + 1);
    EXPECT_EQ(items.value(119), QStringLiteral("C120"));
    // The joined name lists the classes in their order, beginning with the first one on course
    // 300.
    EXPECT_TRUE(items.last().startsWith(QStringLiteral("C102/C103/"))) << items.last().toStdString();
}

// The console's calls through the facade, on the same event.
class FacadeGrids : public Grids {
protected:
    void wire(const QString& programType)
    {
        // The program type decides whether the facade keeps a history, so it is set before the
        // objects are handed over.
        world.line.setProgramType(programType);
        facade.ConfigSystemObject(&config);
        facade.DataSystemObject(&world.dataSystem);
        facade.ErrorSystemObject(&world.errors);
        facade.EventSystemObject(&world.events);
        facade.NetworkSystemObject(&world.line);
    }
    // The model has no header row, so reading starts at row 0 here, while columnOf starts at 1.
    QStringList column(int col) const
    {
        QStringList cells;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            cells << view.model()->index(r, col).data().toString();
        return cells;
    }

    // Members are destroyed in reverse order: the view goes before the facade, the facade before
    // the configuration it was given, and that before its folder. The event in the base class
    // outlives all four.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    clsVezuvuStandardFunction facade;
    QTableView view;
};

TEST_F(FacadeGrids, MakeAndRefreshShowTheSheetInTheView)
{
    wire(QStringLiteral("<CLIENT>"));
    const std::optional<QStringList> keys = facade.MakeDataGrid(view, VEZUVU_GRID_RESULT, QStringLiteral("M35"));
    EXPECT_EQ(keys, split("302 301"));
    // The view has no model until the first MakeDataGrid, which creates it. The tester can be
    // attached only from here on and watches the later fills.
    auto* model = qobject_cast<GridSheetModel*>(view.model());
    ASSERT_NE(model, nullptr);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(column(3), QStringList({"(302)", "(301)"}));
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("記録"));
    // A pixel is 15 twips, so 1800 / 15 = 120.
    EXPECT_EQ(view.columnWidth(8), 120) << "1800 twips";
    EXPECT_EQ(view.currentIndex(), model->index(0, 0));

    // The view does not follow the event by itself; the deleted runner disappears with the
    // refresh.
    world.live(QStringLiteral("ID削除,302"));
    EXPECT_EQ(facade.RefreshDataGrid(view, VEZUVU_GRID_RESULT, QStringLiteral("M35")), QStringList{"301"});
    EXPECT_EQ(view.model(), model) << "one model for the view's life";
    EXPECT_EQ(column(3), QStringList({"(301)"}));

    EXPECT_EQ(facade.MakeDataGrid(view, VEZUVU_GRID_NETWORK, QString()), QStringList());
    EXPECT_EQ(model->columnCount(), 4);
    // The cast makes a value outside the named types. The facade passes on the absence of a
    // result, and the option list is empty.
    EXPECT_FALSE(facade.MakeDataGrid(view, VezuvuGridTypeConst(11), QString()).has_value());
    EXPECT_EQ(facade.GetDataGridItemList(VezuvuGridTypeConst(11)), QStringList());
    EXPECT_EQ(facade.GetDataGridItemList(VEZUVU_GRID_REPORT), split("全クラス M21 W21 M35"));

    // Without the line the layout changes and nothing is filled.
    world.drop();
    EXPECT_FALSE(facade.MakeDataGrid(view, VEZUVU_GRID_CLASS, QString()).has_value());
    EXPECT_EQ(model->columnCount(), 11);
    // Eleven columns without header texts show that the layout ran and the fill did not.
    EXPECT_TRUE(model->headerData(0, Qt::Horizontal).toString().isEmpty());
    EXPECT_FALSE(facade.RefreshDataGrid(view, VEZUVU_GRID_CLASS, QString()).has_value());
    EXPECT_EQ(facade.GetDataGridItemList(VEZUVU_GRID_RESULT), QStringList{"クラス順"})
        << "the option lists need no line; the model is empty without one";
}

TEST_F(FacadeGrids, TheReportReadsTheFacadesEventLog)
{
    wire(QStringLiteral("<CLIENT>"));
    // No event is announced by hand: the facade, wired before this record arrives, logs the goal
    // itself. The shared eventLog of the event plays no part in this test.
    world.live(QStringLiteral("自動計時データ,203,,0:40:00,10:43:00"));
    const std::optional<QStringList> keys = facade.MakeDataGrid(view, VEZUVU_GRID_REPORT, QStringLiteral("W21"));
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->value(0), QStringLiteral("203"));
    EXPECT_EQ(column(1).value(0), QStringLiteral("【ゴール】"));
}

TEST_F(FacadeGrids, HistoryOnlyInAProgramThatKeepsIt)
{
    // Without <HISTORY> in the program type the notice below is not recorded, and the grid is an
    // empty list rather than no value.
    wire(QStringLiteral("<CLIENT>"));
    EXPECT_FALSE(facade.HistoryService());
    world.line.RaiseStatusChange(QStringLiteral("OperationLog"), QStringLiteral("3;1001,【変更】 a,b"));
    EXPECT_EQ(facade.MakeDataGrid(view, VEZUVU_GRID_HISTORY, QString()), QStringList());
    EXPECT_EQ(view.model()->rowCount(), 0);

    // A second facade is wired by hand, as wire() sets up only the one of the fixture. It needs
    // the changed program type on the line before it is given its objects.
    clsVezuvuStandardFunction keeper;
    world.line.setProgramType(QStringLiteral("<CLIENT><HISTORY>"));
    keeper.ConfigSystemObject(&config);
    keeper.DataSystemObject(&world.dataSystem);
    keeper.ErrorSystemObject(&world.errors);
    keeper.EventSystemObject(&world.events);
    keeper.NetworkSystemObject(&world.line);
    EXPECT_TRUE(keeper.HistoryService());
    world.line.RaiseStatusChange(QStringLiteral("OperationLog"),
                                 QStringLiteral("3;1001 1002,【変更】 クラス, スタート, 名前,,"));
    QTableView historyView;
    EXPECT_EQ(keeper.MakeDataGrid(historyView, VEZUVU_GRID_HISTORY, QString()), QStringList{"1001,1002"});
    // The notice is split at its first comma only, so the commas within the comment and the two at
    // its end are kept.
    EXPECT_EQ(historyView.model()->index(0, 2).data().toString(), QStringLiteral("【変更】 クラス, スタート, 名前,,"));
    EXPECT_EQ(historyView.model()->index(0, 1).data().toString(), QStringLiteral("Pc3"));
}

} // namespace
