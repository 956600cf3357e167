/*
 * Lays out the start order of a class or shared course as display rows. Build puts in the headings
 * first, so even without a choice the view has its header, then turns the pattern's start order
 * into one row per runner. The headings, the widths and the cells are matched by position through
 * the Column enum, so a change to one has to be made in the others.
 */
#include "BroadcastStartlistRows.h"

#include "clsCoursePattern.h"

#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

namespace BroadcastStartlistRows {

const QList<int>& ColumnTwips()
{
    // Nine widths for the nine columns, in Column order. 1440 twips make an inch, and the sum is
    // 7800.
    static const QList<int> widths{900, 900, 600, 1200, 600, 1500, 600, 600, 900};
    return widths;
}

QStringList Headers(const clsMainData& mainData)
{
    // The first heading alone depends on the event; the other eight are fixed.
    return QStringList{mainData.IsDifferentHeatExist() ? QStringLiteral("レーン") : QStringLiteral("クラス"),
                       QStringLiteral("時刻"),
                       QStringLiteral("シード"),
                       QStringLiteral("名前"),
                       QStringLiteral("年齢"),
                       QStringLiteral("所属"),
                       QStringLiteral("確定"),
                       QStringLiteral("順位"),
                       QStringLiteral("記録")};
}

BroadcastRows Build(const clsMainData& mainData, qint32 patternNo)
{
    BroadcastRows rows;
    rows.headers = Headers(mainData);
    if (patternNo == 0)
        return rows;
    clsCoursePattern pattern(mainData);
    // The number is set before the order is read, since the pattern starts out knowing just the
    // event data.
    pattern.setCourseNo(patternNo);
    const RunnerCollection& order = pattern.StartOrder();
    rows.rows.reserve(order.count());
    for (int k = 1; k <= order.count(); ++k) {
        const clsRunnerData& runner = *order.item(k);
        // Without any skipping, k is both the place in the start order and the grid row.
        rows.rowMap.insert(k, runner.ID());
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        // The cell shows the lane name under either heading.
        row.cells[Lane] = runner.LaneName();
        row.cells[StartTime] = basCommonData::FormatRunnerField(mainData, runner, 28);
        row.cells[Seed] = runner.Seed();
        row.cells[Name] = basCommonData::FormatRunnerField(mainData, runner, 4);
        row.cells[Age] = basCommonData::FormatRunnerField(mainData, runner, 6);
        row.cells[Club] = basCommonData::FormatRunnerField(mainData, runner, 7);
        row.cells[Mark] = basCommonData::FormatRunnerField(mainData, runner, 16);
        row.cells[Rank] = basCommonData::FormatRunnerField(mainData, runner, 12);
        row.cells[Record] = basCommonData::FormatRunnerField(mainData, runner, 10);
        rows.rows << row;
    }
    return rows;
}

const QList<BroadcastPrintColumn>& PrintColumns()
{
    // Confirmation mark, rank and result are on screen but not printed.
    static const QList<BroadcastPrintColumn> columns{
        {Lane, 10, false, false, QString()},
        {StartTime, 10, true, false, QString()},
        {Seed, 8, true, false, QStringLiteral("  ")},
        {Name, 14, false, true, QString()},
        {Age, 4, true, false, QStringLiteral("  ")},
        {Club, 16, false, false, QString()},
    };
    return columns;
}

} // namespace BroadcastStartlistRows
