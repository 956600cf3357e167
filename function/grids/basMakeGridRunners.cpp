/*
 * Fills the runner sheets: a grid type and an option text come in, cell texts go to the sheet, and
 * the runner IDs of the written rows go back as keys. collectRows turns the option into an ordered
 * list of runners, by class, by start time or from one class or lane, and FillRunnerGrid writes
 * them in one of two column layouts. The lists hold bare pointers that keep no runner alive, so
 * the data model must not drop runners during a fill.
 */
#include "basMakeGrid.h"

#include <common/CclsSort.h>
#include <common/ui/GridSheet.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLaneData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace basMakeGrid {

namespace {

using Rows = std::vector<const clsRunnerData*>;

// The result, absent and no-return lists split the runners by status: each runner passes for
// exactly one of the three. Grid types not named here take everybody.
bool admits(int gridType, const clsRunnerData& runner)
{
    switch (gridType) {
    case VEZUVU_GRID_OPENLIST: return runner.EntryType() == mdeOpenEntry;
    case VEZUVU_GRID_RESULT: return runner.Status() != rdsDNS && runner.Status() != rdsNoRet;
    case VEZUVU_GRID_ABSENT: return runner.Status() == rdsDNS;
    case VEZUVU_GRID_NORETURN: return runner.Status() == rdsNoRet;
    default: return true;
    }
}

// Appends to what rows already holds, so classOrder can call it for one class after another.
void addClassRunners(Rows& rows, int gridType, const clsClassData& classData)
{
    // Only the result list follows the result order; the absent and no-return lists keep the start
    // order too.
    const RunnerCollection& order =
        gridType == VEZUVU_GRID_RESULT ? classData.ResultOrder() : classData.StartOrder();
    for (const auto& runner : order)
        if (admits(gridType, *runner))
            rows.push_back(runner.get());
}

Rows classOrder(int gridType, const clsMainData& mainData)
{
    Rows rows;
    // The lane start list shows one lane or nobody.
    if (gridType == VEZUVU_GRID_LANESTARTLIST)
        return rows;
    const qint32 count = mainData.ClassCount(mdcAll);
    for (qint32 i = 1; i <= count; ++i)
        addClassRunners(rows, gridType, *mainData.ClassData(i));
    return rows;
}

// Every admitted runner by second of the day, then class index. The pair
// goes into one number with the class index in the low 32 bits, so any
// number of classes orders right. Equal pairs stand as SortData keeps them:
// the runner added later first.
Rows startOrder(int gridType, const clsMainData& mainData)
{
    Rows rows;
    if (gridType == VEZUVU_GRID_LANESTARTLIST)
        return rows;
    SortData sort;
    for (const auto& runner : mainData.Runners()) {
        if (!admits(gridType, *runner))
            continue;
        // The absolute value keeps the number from going negative before the shift below. A start
        // at 25:00:00 is 90000 seconds and leaves 3600, so it sorts as 01:00:00.
        const qint64 secondOfDay = std::llabs(runner->StartTime().roundedSeconds()) % 86400;
        // 10:00:00 in class 3 gives 36000 in the high half and 3 in the low half: class 4 at that
        // second comes next, and 10:00:01 comes after every class of 10:00:00. The unsigned cast
        // keeps a negative index from spreading into the high half.
        const qint64 value = (secondOfDay << 32) | quint32(runner->ClassIndex());
        sort.Add(QVariant(value), QString::number(runner->ID()));
    }
    rows.reserve(size_t(sort.Count()));
    for (int p = 1; p <= sort.Count(); ++p)
        rows.push_back(mainData.Runners().item(sort.Key(p)).get());
    return rows;
}

Rows laneOrder(const clsLaneData& lane, const clsMainData& mainData)
{
    Rows rows;
    for (qint32 id : lane.StartOrder()) {
        // A lane names its runners by ID; one deleted since the last sort
        // has no row to show.
        if (const auto* runner = mainData.Runners().find(QString::number(id)))
            rows.push_back(runner->get());
    }
    return rows;
}

// The fixed options are tested first, so a class or lane that bears the same text cannot be chosen
// by it.
Rows collectRows(int gridType, const QString& optionValue, const clsMainData& mainData)
{
    if (optionValue == AllClassesOption || optionValue == ClassOrderOption)
        return classOrder(gridType, mainData);
    if (optionValue == StartOrderOption)
        return startOrder(gridType, mainData);
    if (gridType == VEZUVU_GRID_LANESTARTLIST) {
        // Where two lanes share a name, the lower index wins.
        for (qint32 i = 1; i <= mainData.StartLaneCount(); ++i) {
            const auto lane = mainData.StartLaneData(i);
            if (lane->LaneName() == optionValue)
                return laneOrder(*lane, mainData);
        }
        // Yields no rows, and keeps the option from being tried as a class name.
        return classOrder(gridType, mainData);
    }
    std::shared_ptr<clsClassData> chosen;
    // Only the look-up stands inside the try, so an out_of_range thrown while the rows are
    // gathered still reaches the caller.
    try {
        chosen = mainData.ClassData(optionValue);
    } catch (const std::out_of_range&) {
        // No class of that name: every class.
    }
    if (!chosen)
        return classOrder(gridType, mainData);
    Rows rows;
    addClassRunners(rows, gridType, *chosen);
    return rows;
}

// Holds the same twelve fields as writeListRow in another column order; field 16, for one, is
// column 1 here and column 9 there.
void writeResultRow(GridSheet& grid, int row, const clsMainData& mainData, const clsRunnerData& runner)
{
    using basCommonData::FormatRunnerField;
    grid.setTextMatrix(row, 0, runner.ClassName());
    grid.setTextMatrix(row, 1, FormatRunnerField(mainData, runner, 16));
    grid.setTextMatrix(row, 2, FormatRunnerField(mainData, runner, 12));
    grid.setTextMatrix(row, 3, FormatRunnerField(mainData, runner, 2));
    grid.setTextMatrix(row, 4, runner.Seed());
    grid.setTextMatrix(row, 5, runner.Namae());
    grid.setTextMatrix(row, 6, FormatRunnerField(mainData, runner, 10));
    grid.setTextMatrix(row, 7, FormatRunnerField(mainData, runner, 9));
    grid.setTextMatrix(row, 8, runner.Shozoku());
    grid.setTextMatrix(row, 9, FormatRunnerField(mainData, runner, 28));
    grid.setTextMatrix(row, 10, FormatRunnerField(mainData, runner, 3));
    grid.setTextMatrix(row, 11, runner.Furigana());
}

void writeListRow(GridSheet& grid, int row, const clsMainData& mainData, const clsRunnerData& runner)
{
    using basCommonData::FormatRunnerField;
    grid.setTextMatrix(row, 0, runner.ClassName());
    grid.setTextMatrix(row, 1, FormatRunnerField(mainData, runner, 28));
    grid.setTextMatrix(row, 2, FormatRunnerField(mainData, runner, 2));
    grid.setTextMatrix(row, 3, FormatRunnerField(mainData, runner, 3));
    grid.setTextMatrix(row, 4, runner.Seed());
    grid.setTextMatrix(row, 5, runner.Namae());
    grid.setTextMatrix(row, 6, runner.Furigana());
    grid.setTextMatrix(row, 7, FormatRunnerField(mainData, runner, 9));
    grid.setTextMatrix(row, 8, runner.Shozoku());
    grid.setTextMatrix(row, 9, FormatRunnerField(mainData, runner, 16));
    grid.setTextMatrix(row, 10, FormatRunnerField(mainData, runner, 12));
    grid.setTextMatrix(row, 11, FormatRunnerField(mainData, runner, 10));
}

} // namespace

QStringList FillRunnerGrid(GridSheet& grid, int gridType, const QString& optionValue, const clsMainData& mainData)
{
    const Rows rows = collectRows(gridType, optionValue, mainData);
    // Row 0 is counted but not written here; with no runners it is the only row left.
    grid.setRows(int(rows.size()) + 1);
    QStringList keys;
    keys.reserve(qsizetype(rows.size()));
    int row = 1;
    for (const clsRunnerData* runner : rows) {
        if (gridType == VEZUVU_GRID_RESULT)
            writeResultRow(grid, row, mainData, *runner);
        else
            writeListRow(grid, row, mainData, *runner);
        // Added in the same pass as its row, so the key at position i belongs to sheet row i + 1.
        keys << QString::number(runner->ID());
        ++row;
    }
    return keys;
}

} // namespace basMakeGrid
