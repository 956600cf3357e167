/*
 * Lists the finishers of a class or shared course for display. Build hands the number to a
 * clsCoursePattern, walks its result order once and fills the cells by Column position, mostly
 * with texts from FormatRunnerField. The same walk carries the first and the preceding result,
 * from which the gap is worked out. PrintColumns picks from the same Column positions for the text
 * block, in an order of its own.
 */
#include "BroadcastResultRows.h"

#include "clsCoursePattern.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <cstdlib>

namespace BroadcastResultRows {

namespace {

// Three minutes, the span a finish stays highlighted.
constexpr qint64 HighlightMs = 3 * 60 * 1000;

QString courseRankCell(const clsMainData& mainData, const clsRunnerData& runner, qint32 courseRank)
{
    // -2 is Build's mark for a runner without a course rank: the rank turns blank but is still
    // aligned to 3 byte columns, so the brackets stay in line.
    const QString rank = courseRank == -2 ? QString() : QString::number(courseRank);
    return CbasGeneral::AlignByteWidth(rank, 3, true, true) + QStringLiteral(" (")
        + CbasGeneral::AlignByteWidth(runner.ClassName(), 4, false, true)
        + basCommonData::FormatRunnerField(mainData, runner, 12) + u')';
}

} // namespace

QColor HighlightColour()
{
    return QColor(255, 221, 255);
}

BroadcastRows Build(const clsMainData& mainData, qint32 patternNo, TimeValue now)
{
    BroadcastRows rows;
    rows.headers = QStringList{QStringLiteral("確定"), QStringLiteral("順位"), QStringLiteral("ＩＤ"),
                               QStringLiteral("記録"), QStringLiteral("名前"), QStringLiteral("所属"),
                               QStringLiteral("差")};
    if (patternNo == 0)
        return rows;
    clsCoursePattern pattern(mainData);
    pattern.setCourseNo(patternNo);
    const RunnerCollection& order = pattern.ResultOrder();
    rows.rows.reserve(order.count());
    TimeValue top;
    TimeValue previous;
    for (int i = 1; i <= order.count(); ++i) {
        const clsRunnerData& runner = *order.item(i);
        // No runner is skipped, so i is also the grid row: the header is row 0 and the first
        // runner row 1.
        rows.rowMap.insert(i, runner.ID());
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        row.cells[Mark] = basCommonData::FormatRunnerField(mainData, runner, 16);
        row.cells[ID] = basCommonData::FormatRunnerField(mainData, runner, 2);
        row.cells[Record] = basCommonData::FormatRunnerField(mainData, runner, 10);
        row.cells[Name] = basCommonData::FormatRunnerField(mainData, runner, 4);
        row.cells[Club] = basCommonData::FormatRunnerField(mainData, runner, 7);
        if (patternNo < 0) {
            // The course ranks are looked up by the ID written as decimal text, and a null answer
            // means no rank.
            const qint32* courseRank = pattern.RankOrder().find(QString::number(runner.ID()));
            row.cells[Rank] = courseRankCell(mainData, runner, courseRank ? *courseRank : -2);
        } else {
            row.cells[Rank] = basCommonData::FormatRunnerField(mainData, runner, 12);
        }
        // The distance counts both ways and exactly 180000 ms is already too far.
        if (std::llabs(now.milliseconds() - runner.GoalTime().milliseconds()) < HighlightMs)
            row.background = HighlightColour();
        const TimeValue value = CbasGeneral::TextToDate(runner.Result(), TimeValue());
        if (i == 1) {
            top = value;
        } else {
            // The first row keeps an empty gap cell. previous moves on after this call, so it
            // still holds the runner before.
            row.cells[Gap] = basCommonData::FormatTimeDifference(value, previous, top);
        }
        previous = value;
        rows.rows << row;
    }
    return rows;
}

const QList<BroadcastPrintColumn>& PrintColumns()
{
    // The widths and trailing blanks add up to 64 byte columns: 4, 6+2, 8+2, 14, 10+2 and 16.
    static const QList<BroadcastPrintColumn> columns{
        {Mark, 4, false, false, QString()},
        {Rank, 6, true, false, QStringLiteral("  ")},
        {ID, 8, true, false, QStringLiteral("  ")},
        {Name, 14, false, true, QString()},
        {Record, 10, true, false, QStringLiteral("  ")},
        {Club, 16, false, false, QString()},
    };
    return columns;
}

} // namespace BroadcastResultRows
