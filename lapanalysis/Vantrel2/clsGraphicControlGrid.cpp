/*
 * Fills a grid with the analysis of one data set: names, results and legs run down the rows,
 * runners run across the columns, and column 0 holds the captions. DrawGrid hides and clears the
 * grid, sizes it from the control and runner counts, paints the colour bands, writes the captions
 * and then fills in the runners from left to right. Small helpers turn value objects, which may be
 * null, into cell text. Row numbers are derived from the leg count separately for bands, captions
 * and data, so those three must be changed together.
 */
#include "clsGraphicControl.h"

#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>

#include <stdexcept>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CompactTimeFormat;
using basVantrelCommon::NoData;
using basVantrelCommon::Skipped;
using basVantrelCommon::Disqualified;

// The fixed width keeps the columns in line where a rank and a time are joined into one cell text.
QString fitRight(const QString& text, int width)
{
    return ::CbasGeneral::AlignByteWidth(text, width, true, true);
}

QString rankCell(const std::shared_ptr<_clsLegRankValue>& rank)
{
    return fitRight(rank ? rank->ToString(false, true) : QString(), 4);
}

// A missing time becomes the NoData text at the same width as a real one, so the rank of 4 and the
// time of 7 stay in step down the column.
QString timeCell(const std::shared_ptr<_clsTimeValue>& time)
{
    return fitRight(time ? time->ToString(CompactTimeFormat, true, NoData, Skipped, Disqualified) : NoData, 7);
}

QString missCell(const std::shared_ptr<_clsMissTimeValue>& time)
{
    return fitRight(time ? time->ToString(CompactTimeFormat, true, NoData, Skipped) : NoData, 7);
}

QString percentCell(const std::shared_ptr<_clsPercentValue>& value, const QString& pattern)
{
    return value ? value->ToString(pattern, NoData, Skipped) : NoData;
}

struct Band {
    int first;
    int last;
    VnColorTypeConst title;
    VnColorTypeConst data;
    VnAlignTypeConst align;
};

} // namespace

// A null analysis throws before the grid is touched. With no runners or no controls the grid is
// left cleared and hidden.
void clsGraphicControl::DrawGrid(const std::shared_ptr<_clsAnalyzer>& analyzerObject, clsGridObject& grid)
{
    if (!analyzerObject)
        throw std::invalid_argument("clsGraphicControl::DrawGrid: no analysis");
    const _clsAnalyzer& analyzer = *analyzerObject;

    grid.SetVisible(false);
    grid.Clear();
    const int controls = analyzer.ControlCount();
    const int N = analyzer.Count();
    if (N == 0 || controls == 0)
        return;
    // The stretch from the last control to the finish is a leg too, so 2 controls give L = 3.
    const int L = controls + 1;

    // Four blocks of one heading and L legs take 4L + 4 rows and the remaining lines take 11. With
    // L = 3 that makes 27 rows, numbered 0 to 26.
    grid.SetRows(4 * L + 15);
    grid.SetCols(N + 1);
    grid.SetColWidth(0, 1230);
    for (int c = 1; c <= N; ++c)
        grid.SetColWidth(c, 1080);

    // First and last rows are inclusive and the bands follow each other without a gap. With L = 3
    // the laps take rows 4 to 7, the splits 8 to 11, the cruise and miss rate 12 to 14 and the
    // relative values 15 to 18.
    const Band bands[] = {
        {0, 1, VN_COLOR_NAME_TITLE, VN_COLOR_NAME, VN_ALIGN_LEFT},
        {2, 3, VN_COLOR_RESULT_TITLE, VN_COLOR_RESULT, VN_ALIGN_RIGHT},
        {4, L + 4, VN_COLOR_LAP_TITLE, VN_COLOR_LAP, VN_ALIGN_RIGHT},
        {L + 5, 2 * L + 5, VN_COLOR_SPLIT_TITLE, VN_COLOR_SPLIT, VN_ALIGN_RIGHT},
        {2 * L + 6, 2 * L + 8, VN_COLOR_CRUISE_MISSRATE_TITLE, VN_COLOR_CRUISE_MISSRATE, VN_ALIGN_RIGHT},
        {2 * L + 9, 3 * L + 9, VN_COLOR_RELATIVE_TITLE, VN_COLOR_RELATIVE, VN_ALIGN_RIGHT},
        {3 * L + 10, 3 * L + 10, VN_COLOR_RELATIVETOTAL_TITLE, VN_COLOR_RELATIVETOTAL, VN_ALIGN_RIGHT},
        {3 * L + 11, 4 * L + 11, VN_COLOR_MISS_TITLE, VN_COLOR_MISS, VN_ALIGN_RIGHT},
        {4 * L + 12, 4 * L + 12, VN_COLOR_MISSTOTAL_TITLE, VN_COLOR_MISSTOTAL, VN_ALIGN_RIGHT},
        {4 * L + 13, 4 * L + 14, VN_COLOR_NOMISS_TITLE, VN_COLOR_NOMISS, VN_ALIGN_RIGHT},
    };
    // The bands are painted before the runners are written, because the rank highlights below
    // overwrite single cells of them.
    for (const Band& band : bands) {
        grid.SelectCell(band.first, 0, band.last, -1);
        grid.SetCellBackColor(grid.Color(band.title));
        grid.SelectCell(band.first, 1, band.last, N);
        grid.SetCellAlignment(band.align);
        grid.SetCellBackColor(grid.Color(band.data));
    }

    grid.SetColAlignment(0, VN_ALIGN_CENTER);
    auto title = [&grid](int row, const QString& text) { grid.SetTextMatrix(row, 0, text); };
    title(0, QStringLiteral("氏名"));
    title(1, QStringLiteral("所属"));
    title(2, QStringLiteral("記録"));
    title(3, QStringLiteral("順位"));
    title(4, QStringLiteral("ラップタイム"));
    title(L + 5, QStringLiteral("積算タイム"));
    title(2 * L + 6, QStringLiteral("解析結果(%)"));
    title(2 * L + 7, QStringLiteral("巡行速度"));
    title(2 * L + 8, QStringLiteral("ミス率"));
    title(2 * L + 9, QStringLiteral("相対値(%)"));
    title(3 * L + 10, QStringLiteral("合計"));
    title(3 * L + 11, QStringLiteral("ミスタイム"));
    title(4 * L + 12, QStringLiteral("合計"));
    title(4 * L + 13, QStringLiteral("ミス抜き"));
    title(4 * L + 14, QStringLiteral("タイム"));
    // Legs count from 1, so j = 1 lands on the row just under the heading of its block.
    for (int j = 1; j <= L; ++j) {
        title(4 + j, basVantrelCommon::LegCaption(controls, true, j));
        title(L + 5 + j, basVantrelCommon::LegCaption(controls, false, j));
        title(2 * L + 9 + j, basVantrelCommon::LegCaption(controls, true, j));
        title(3 * L + 11 + j, basVantrelCommon::LegCaption(controls, true, j));
    }

    const bool isMix = analyzer.DataSetIsMix();
    const qint32 rankColors[3] = {grid.Color(VN_COLOR_RANK1), grid.Color(VN_COLOR_RANK2),
                                  grid.Color(VN_COLOR_RANK3)};
    // A null rank counts as 0, and a rank outside 1 to 3 leaves the cell in its band colour.
    auto highlight = [&](int row, int col, const std::shared_ptr<_clsLegRankValue>& rank) {
        const qint32 value = rank ? rank->Value() : 0;
        if (value >= 1 && value <= 3) {
            grid.SelectCell(row, col);
            grid.SetCellBackColor(rankColors[value - 1]);
        }
    };
    for (int i = 1; i <= N; ++i) {
        const auto runner = analyzer.Item(i);
        if (!runner)
            throw std::out_of_range("clsGraphicControl::DrawGrid: a runner of the analysis is missing");
        const auto lap = runner->OtherData();
        grid.SetTextMatrix(0, i, ::CbasGeneral::RemoveSpaces(runner->RunnerName()));
        grid.SetTextMatrix(1, i, ::CbasGeneral::RemoveSpaces(runner->ClubName()));
        grid.SetTextMatrix(2, i, runner->Result());
        const QString mark = lap ? (isMix ? lap->ClassName() : lap->RankFix()) : QString();
        // The mark comes first and the rank is padded to 4, so the rank digits line up at the
        // right whatever the length of the mark.
        grid.SetTextMatrix(3, i, mark + fitRight(runner->Rank(), 4));
        for (int j = 1; j <= L; ++j) {
            const auto lapRank = runner->LapRank(j);
            highlight(4 + j, i, lapRank);
            grid.SetTextMatrix(4 + j, i, rankCell(lapRank) + timeCell(runner->LapTime(j)));
            const auto splitRank = runner->ModifiedSplitRank(j);
            highlight(L + 5 + j, i, splitRank);
            grid.SetTextMatrix(L + 5 + j, i, rankCell(splitRank) + timeCell(runner->SplitTime(j)));
            grid.SetTextMatrix(2 * L + 9 + j, i, percentCell(runner->LapRelative(j), QStringLiteral("#0")));
            grid.SetTextMatrix(3 * L + 11 + j, i, missCell(runner->MissTime(j)));
        }
        grid.SetTextMatrix(2 * L + 7, i, percentCell(runner->CruiseSpeed(), QStringLiteral("#0.0")));
        grid.SetTextMatrix(2 * L + 8, i, percentCell(runner->MissRate(), QStringLiteral("#0.0")));
        grid.SetTextMatrix(3 * L + 10, i, percentCell(runner->TotalTimeRelative(), QStringLiteral("#0")));
        grid.SetTextMatrix(4 * L + 12, i, missCell(runner->MissTimeTotal()));
        grid.SetTextMatrix(4 * L + 14, i, timeCell(runner->TotalTimeWithoutMiss()));
    }

    // Moves the selection from the last highlighted cell to the first leg of the first runner
    // before the finished grid is shown.
    grid.SelectCell(5, 1);
    grid.SetVisible(true);
}

} // namespace Vantrel2
