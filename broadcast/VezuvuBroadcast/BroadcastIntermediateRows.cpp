/*
 * Turns the sorted passing list of one class at one point into grid rows, and describes which of
 * those columns go to print. Build walks the list once in its own order, carrying the leader's and
 * the previous runner's times along to work out the gaps.
 */
#include "BroadcastIntermediateRows.h"

#include <common/CbasGeneral.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>

namespace BroadcastIntermediateRows {

const QList<int>& ColumnTwips()
{
    static const QList<int> widths{600, 720, 900, 1200, 1500, 1200};
    return widths;
}

QStringList Headers()
{
    return QStringList{QStringLiteral("順位"), QStringLiteral("ＩＤ"), QStringLiteral("記録"),
                       QStringLiteral("名前"), QStringLiteral("所属"), QStringLiteral("差")};
}

BroadcastRows Build(const clsMainData& mainData, const clsIntermediateData& intermediate, const QString& className,
                    const QString& pointName)
{
    BroadcastRows rows;
    rows.headers = Headers();
    const CclsSort order = intermediate.IntermediateItemList(className, pointName);
    rows.rows.reserve(order.Count());
    TimeValue leader;
    TimeValue previous;
    for (int i = 1; i <= order.Count(); ++i) {
        const clsRunnerData& runner = *order.ObjectItemAs<clsRunnerData>(i);
        // The list counts from 1, and so do the row numbers in rowMap.
        rows.rowMap.insert(i, runner.ID());
        // The key is a day count; the time is worked with in whole
        // milliseconds from here on, so equal times stay equal.
        const TimeValue time = TimeValue::fromDays(order.SortKey(i).toDouble());
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        // The rank is the list's own, not the loop position, so the two may differ.
        row.cells[Rank] = QString::number(order.LineObject(i).RankOrder);
        row.cells[ID] = basCommonData::FormatRunnerField(mainData, runner, 2);
        row.cells[Record] = CbasGeneral::FormatTime(time, QStringLiteral("h:nn:ss"));
        row.cells[Name] = basCommonData::FormatRunnerField(mainData, runner, 4);
        row.cells[Club] = basCommonData::FormatRunnerField(mainData, runner, 7);
        // The first row sets the leader and keeps an empty gap cell. With passings at 10:00, 10:05
        // and 10:12, the third row is compared with 10:05 and 10:00.
        if (i == 1)
            leader = time;
        else
            row.cells[Gap] = basCommonData::FormatTimeDifference(time, previous, leader);
        // Moved on only after the gap is formatted; earlier, each runner would be compared with
        // himself.
        previous = time;
        rows.rows << row;
    }
    return rows;
}

const QList<BroadcastPrintColumn>& PrintColumns()
{
    // Widths 6, 8, 10, 14 and 16 make 54, and four separators of two blanks bring the line to 62.
    // The gap column is not printed.
    static const QList<BroadcastPrintColumn> columns{
        {Rank, 6, true, false, QStringLiteral("  ")},
        {ID, 8, true, false, QStringLiteral("  ")},
        {Record, 10, true, false, QStringLiteral("  ")},
        {Name, 14, false, true, QStringLiteral("  ")},
        {Club, 16, false, false, QString()},
    };
    return columns;
}

} // namespace BroadcastIntermediateRows
