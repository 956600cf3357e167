/*
 * Draws fake analyses through clsGraphicControl::DrawGrid into a grid that stands in for the
 * host's, then checks the calls and the cells. The fake keeps two kinds of result: a log of calls
 * for questions of order, and maps by cell or column for the final state. Colours and alignments
 * reach the maps through the range of the last SelectCell, so that call must come before them. The
 * fixture gives its first runner special values, and the tests find them by row numbers that
 * follow from the number of legs.
 */
#include "PrintFakeAnalysis.h"

#include <lapanalysis/Vantrel2/Vantrel2Grid.h>
#include <lapanalysis/Vantrel2/clsGraphicControl.h>

#include <QMap>
#include <QPair>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>

using namespace Vantrel2;

namespace {

// A host's grid that records every call and keeps the cells it was told to
// show. Each kind of cell gets the colour 1000 + its kind.
class RecordingGrid : public clsGridObject {
public:
    qint32 Color(VnColorTypeConst colorType) const override { return 1000 + colorType; }
    void SetTextMatrix(qint32 row, qint32 col, const QString& text) override { texts[{row, col}] = text; }
    // Drops the texts and nothing else; colours, alignments and widths stay in their maps, so each
    // draw here gets a grid of its own.
    void Clear() override
    {
        calls.append(QStringLiteral("clear"));
        texts.clear();
    }
    // arg() turns the bool into a number, so the log reads "visible 0" or "visible 1".
    void SetVisible(bool value) override { calls.append(QStringLiteral("visible %1").arg(value)); }
    void SetCols(qint32 value) override
    {
        calls.append(QStringLiteral("cols %1").arg(value));
        cols = value;
    }
    void SetRows(qint32 value) override
    {
        calls.append(QStringLiteral("rows %1").arg(value));
        rows = value;
    }
    void SetColWidth(qint32 index, qint32 width) override { widths[index] = width; }
    // A negative rowSel or colSel means the start row or column: 5 1 -1 -1 selects the one cell
    // {5, 1, 5, 1}. The log keeps the raw arguments, so expected texts must spell the -1.
    void SelectCell(qint32 row, qint32 col, qint32 rowSel, qint32 colSel) override
    {
        calls.append(QStringLiteral("select %1 %2 %3 %4").arg(row).arg(col).arg(rowSel).arg(colSel));
        selection = {row, col, rowSel < 0 ? row : rowSel, colSel < 0 ? col : colSel};
    }
    void SetCellBackColor(qint32 color) override
    {
        forSelection([&](qint32 r, qint32 c) { backs[{r, c}] = color; });
    }
    void SetCellAlignment(VnAlignTypeConst align) override
    {
        forSelection([&](qint32 r, qint32 c) { aligns[{r, c}] = align; });
    }
    void SetColAlignment(qint32 index, VnAlignTypeConst align) override { columnAligns[index] = align; }
    // Logged without its colour; the shape test only asks whether the call came at all.
    void SetCellForeColor(qint32) override { calls.append(QStringLiteral("fore")); }

    QString text(int row, int col) const { return texts.value({row, col}); }
    // The fallback -1 tells a cell that was never coloured from one with the colour 0.
    qint32 back(int row, int col) const { return backs.value({row, col}, -1); }

    QStringList calls;
    qint32 rows = 0;
    qint32 cols = 0;
    QMap<QPair<int, int>, QString> texts;
    QMap<QPair<int, int>, qint32> backs;
    QMap<QPair<int, int>, int> aligns;
    QMap<int, qint32> widths;
    QMap<int, int> columnAligns;

private:
    // Both ends of the range count, so {2, 0, 3, 0} reaches two cells.
    template <typename F>
    void forSelection(F apply)
    {
        for (qint32 r = selection[0]; r <= selection[2]; ++r)
            for (qint32 c = selection[1]; c <= selection[3]; ++c)
                apply(r, c);
    }
    // First row, first column, last row, last column. Before the first SelectCell this is the cell
    // 0, 0 alone.
    std::array<qint32, 4> selection{0, 0, 0, 0};
};

TEST(GraphicGrid, NoRunnersOrNoControlsLeaveTheGridClearedAndHidden)
{
    clsGraphicControl control;
    for (const auto& [runners, controls] : {std::pair{0, 3}, std::pair{2, 0}}) {
        SCOPED_TRACE(runners);
        RecordingGrid grid;
        // A leftover from an earlier draw; it vanishes only if the control clears the grid before
        // it gives up.
        grid.texts[{0, 0}] = QStringLiteral("old");
        control.DrawGrid(PrintFake::Analysis::make(runners, controls), grid);
        // The whole log is compared, so neither a size nor a "visible 1" may follow.
        EXPECT_EQ(grid.calls, (QStringList{"visible 0", "clear"}));
        EXPECT_TRUE(grid.texts.isEmpty());
    }
}

// Three controls (four legs) and twelve runners.
class GraphicGridTest : public ::testing::Test {
protected:
    // With four legs, leg j has its lap in row 5 + j, its split in row 10 + j, its relative value
    // in row 18 + j and its miss time in row 24 + j. The values of leg 3 thus land in rows 21 and
    // 27.
    void SetUp() override
    {
        analysis = PrintFake::Analysis::make(12, 3);
        auto& first = *analysis->runners[0];
        first.name = QStringLiteral("山田 太郎");
        first.club = QStringLiteral("東京　OLC");
        first.rank = QStringLiteral("2");
        first.lap->SetRankFix(QStringLiteral("*"));
        first.lap->SetClassName(QStringLiteral("W21A"));
        first.legs[1].lapRank = 1;
        first.legs[1].lap = QStringLiteral("5:23");
        first.legs[2].lapRank = 4;
        first.legs[0].splitRank = 3;
        first.legs[3].relative = 1.05f;
        first.legs[3].miss = QStringLiteral("0:45");
    }

    // Number of legs: the three controls and the finish.
    static constexpr int L = 4;
    std::shared_ptr<PrintFake::Analysis> analysis;
    clsGraphicControl control;
    RecordingGrid grid;
};

TEST_F(GraphicGridTest, ShapeTitlesAndBands)
{
    control.DrawGrid(analysis, grid);
    // The 15 fixed rows are two for names, two for results, three for the analysis, two totals,
    // two for the time without misses, and one title for each of the four blocks of legs.
    EXPECT_EQ(grid.rows, 4 * L + 15);
    EXPECT_EQ(grid.rows, 31);
    EXPECT_EQ(grid.cols, 13);
    EXPECT_EQ(grid.widths.value(0), 1230);
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(grid.widths.value(c), 1080);
    EXPECT_EQ(grid.columnAligns.value(0), VN_ALIGN_CENTER);
    ASSERT_GE(grid.calls.size(), 2);
    // The cursor goes to the first runner's first lap and the grid is shown last, so it stays
    // hidden while it fills.
    EXPECT_EQ(grid.calls.mid(grid.calls.size() - 2), (QStringList{"select 5 1 -1 -1", "visible 1"}));
    EXPECT_EQ(grid.calls.first(), QStringLiteral("visible 0"));
    EXPECT_FALSE(grid.calls.contains(QStringLiteral("fore")));

    // Rows first to last, both included; title is the colour of column 0, data that of the runner
    // columns.
    struct Band {
        int first;
        int last;
        VnColorTypeConst title;
        VnColorTypeConst data;
        VnAlignTypeConst align;
    };
    const Band bands[] = {
        {0, 1, VN_COLOR_NAME_TITLE, VN_COLOR_NAME, VN_ALIGN_LEFT},
        {2, 3, VN_COLOR_RESULT_TITLE, VN_COLOR_RESULT, VN_ALIGN_RIGHT},
        {4, 8, VN_COLOR_LAP_TITLE, VN_COLOR_LAP, VN_ALIGN_RIGHT},
        {9, 13, VN_COLOR_SPLIT_TITLE, VN_COLOR_SPLIT, VN_ALIGN_RIGHT},
        {14, 16, VN_COLOR_CRUISE_MISSRATE_TITLE, VN_COLOR_CRUISE_MISSRATE, VN_ALIGN_RIGHT},
        {17, 21, VN_COLOR_RELATIVE_TITLE, VN_COLOR_RELATIVE, VN_ALIGN_RIGHT},
        {22, 22, VN_COLOR_RELATIVETOTAL_TITLE, VN_COLOR_RELATIVETOTAL, VN_ALIGN_RIGHT},
        {23, 27, VN_COLOR_MISS_TITLE, VN_COLOR_MISS, VN_ALIGN_RIGHT},
        {28, 28, VN_COLOR_MISSTOTAL_TITLE, VN_COLOR_MISSTOTAL, VN_ALIGN_RIGHT},
        {29, 30, VN_COLOR_NOMISS_TITLE, VN_COLOR_NOMISS, VN_ALIGN_RIGHT},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(band.first);
        EXPECT_TRUE(grid.calls.contains(QStringLiteral("select %1 0 %2 -1").arg(band.first).arg(band.last)));
        EXPECT_TRUE(grid.calls.contains(QStringLiteral("select %1 1 %2 12").arg(band.first).arg(band.last)));
        for (int row = band.first; row <= band.last; ++row) {
            EXPECT_EQ(grid.back(row, 0), 1000 + band.title);
            // Read in the last column: it proves the range reaches runner twelve, and rows 6 and
            // 10 of the first runner have rank colours instead.
            EXPECT_EQ(grid.back(row, 12), 1000 + band.data);
            // The fallback -1 keeps a missing call from passing as an enum value of 0.
            EXPECT_EQ(grid.aligns.value({row, 12}, -1), band.align);
        }
    }

    const QStringList titles{"氏名", "所属", "記録", "順位", "ラップタイム"};
    for (int row = 0; row < titles.size(); ++row)
        EXPECT_EQ(grid.text(row, 0), titles[row]);
    EXPECT_EQ(grid.text(9, 0), QStringLiteral("積算タイム"));
    EXPECT_EQ(grid.text(14, 0), QStringLiteral("解析結果(%)"));
    EXPECT_EQ(grid.text(15, 0), QStringLiteral("巡行速度"));
    EXPECT_EQ(grid.text(16, 0), QStringLiteral("ミス率"));
    EXPECT_EQ(grid.text(17, 0), QStringLiteral("相対値(%)"));
    EXPECT_EQ(grid.text(22, 0), QStringLiteral("合計"));
    EXPECT_EQ(grid.text(23, 0), QStringLiteral("ミスタイム"));
    EXPECT_EQ(grid.text(28, 0), QStringLiteral("合計"));
    EXPECT_EQ(grid.text(29, 0), QStringLiteral("ミス抜き"));
    EXPECT_EQ(grid.text(30, 0), QStringLiteral("タイム"));
    // Lap, relative and miss rows name the leg with where it comes from;
    // split rows only where it goes.
    for (const int row : {5, 18, 24}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(grid.text(row, 0).startsWith(QStringLiteral("△")));
        // The last leg of a block is L - 1 rows further down: 5 + 3 = 8, 21 and 27.
        EXPECT_TRUE(grid.text(row + L - 1, 0).endsWith(QStringLiteral("◎")));
    }
    EXPECT_FALSE(grid.text(10, 0).startsWith(QStringLiteral("△")));
    EXPECT_TRUE(grid.text(13, 0).endsWith(QStringLiteral("◎")));
}

TEST_F(GraphicGridTest, RunnerCellsAndRankHighlights)
{
    control.DrawGrid(analysis, grid);
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("山田太郎"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("東京OLC"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("30:00"));
    // The mark comes first, then the rank right-aligned in four columns.
    EXPECT_EQ(grid.text(3, 1), QStringLiteral("*   2"));
    // Rank "1)" in four columns, then the time in seven.
    EXPECT_EQ(grid.text(6, 1), QStringLiteral("  1)   5:23"));
    EXPECT_EQ(grid.text(7, 1), QStringLiteral("  4)   1:00"));
    // Leg 0 has no lap rank; four blanks hold its place so that the times stay in line.
    EXPECT_EQ(grid.text(5, 1), QStringLiteral("       1:00"));
    EXPECT_EQ(grid.text(10, 1), QStringLiteral("  3)   1:00"));
    EXPECT_EQ(grid.text(21, 1), QStringLiteral("105"));
    EXPECT_EQ(grid.text(27, 1), QStringLiteral("   0:45"));
    EXPECT_EQ(grid.text(15, 1), QStringLiteral("95.0"));
    EXPECT_EQ(grid.text(22, 1), QStringLiteral("110"));
    EXPECT_EQ(grid.text(28, 1), QStringLiteral("   1:30"));
    EXPECT_EQ(grid.text(30, 1), QStringLiteral("  28:30"));

    EXPECT_EQ(grid.back(6, 1), 1000 + VN_COLOR_RANK1);
    EXPECT_EQ(grid.back(10, 1), 1000 + VN_COLOR_RANK3);
    EXPECT_EQ(grid.back(7, 1), 1000 + VN_COLOR_LAP) << "rank 4 keeps the band";
    EXPECT_EQ(grid.back(6, 2), 1000 + VN_COLOR_LAP);
    // Only lap and split cells are highlighted.
    for (int row = 14; row <= 30; ++row)
        EXPECT_LT(grid.back(row, 1), 1000 + VN_COLOR_RANK1) << row;
}

TEST_F(GraphicGridTest, MixedSetShowsTheClassBeforeTheRank)
{
    analysis->mix = true;
    control.DrawGrid(analysis, grid);
    // The class takes the place of the mark "*", which is not shown here.
    EXPECT_EQ(grid.text(3, 1), QStringLiteral("W21A   2"));
    // The fixture gives a class name to the first runner alone, so here the four columns of the
    // rank stand by themselves.
    EXPECT_EQ(grid.text(3, 2), QStringLiteral("   2"));
}

} // namespace
