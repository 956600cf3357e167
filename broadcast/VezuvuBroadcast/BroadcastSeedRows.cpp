/*
 * Builds the list of a class's seeded runners and keeps their clocks running between rebuilds.
 * Build writes the fixed cells and leaves the three clock cells empty. Tick then works on those
 * same rows, reading the ID and start time back from the cell texts, so the format of these two
 * cells is a contract between the two functions. The stop times come from the caller and are only
 * read here.
 */
#include "BroadcastSeedRows.h"

#include "BroadcastRunnerTime.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <cstdlib>

namespace BroadcastSeedRows {

namespace {

// Three minutes either side of a finish.
constexpr qint64 HighlightMs = 3 * 60 * 1000;

// Class positions run from 1 to ClassCount. For a position outside that range the null result
// makes Build return the header alone and Tick leave the rows as they are.
std::shared_ptr<clsClassData> classAt(const clsMainData& mainData, int classIndex)
{
    if (classIndex < 1 || classIndex > mainData.ClassCount())
        return nullptr;
    return mainData.ClassData(classIndex);
}

// Used for a runner who is no longer out on the course, so no old time or stop label stays behind.
void clearClock(QStringList& cells)
{
    cells[Stop].clear();
    cells[Running].clear();
    cells[RankEquivalent].clear();
}

} // namespace

QColor HighlightColour()
{
    return QColor(255, 221, 255);
}

QColor StopColour()
{
    return QColor(192, 0, 0);
}

BroadcastRows Build(const clsMainData& mainData, int classIndex, TimeValue now)
{
    BroadcastRows rows;
    rows.headers = QStringList{QStringLiteral("ＩＤ"),  QStringLiteral("名前"), QStringLiteral("スタート"),
                               QString(),              QString(),              QString(),
                               QStringLiteral("確定"), QStringLiteral("順位"), QStringLiteral("記録")};
    const std::shared_ptr<clsClassData> classData = classAt(mainData, classIndex);
    if (!classData)
        return rows;
    const RunnerCollection& order = classData->StartOrder();
    for (int i = 1; i <= order.count(); ++i) {
        const clsRunnerData& runner = *order.item(i);
        // Runners without a seed get no row, so a row's number can differ from the runner's place
        // in the start order.
        if (runner.Seed().isEmpty())
            continue;
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        // ID 42 becomes "0042 ". Tick reads the number back from this text, so the cell must go on
        // beginning with the ID.
        row.cells[ID] = QStringLiteral("%1 ").arg(runner.ID(), 4, 10, QChar(u'0'));
        row.cells[Name] = runner.Namae();
        row.cells[Start] = basCommonData::FormatRunnerField(mainData, runner, 28);
        row.cells[Mark] = basCommonData::FormatRunnerField(mainData, runner, 16);
        row.cells[Rank] = basCommonData::FormatRunnerField(mainData, runner, 12);
        row.cells[Record] = basCommonData::FormatRunnerField(mainData, runner, 10);
        if (std::llabs(now.milliseconds() - runner.GoalTime().milliseconds()) < HighlightMs)
            row.background = HighlightColour();
        rows.rows << row;
        // Taken after the append, the size is the new row's grid number, 1 for the first.
        rows.rowMap.insert(int(rows.rows.size()), runner.ID());
    }
    return rows;
}

void Tick(const clsMainData& mainData, int classIndex, BroadcastRows& rows, const StopTimes& stops, TimeValue now)
{
    const std::shared_ptr<clsClassData> classData = classAt(mainData, classIndex);
    if (!classData)
        return;
    const RunnerCollection& resultOrder = classData->ResultOrder();
    for (BroadcastRows::Row& row : rows.rows) {
        QStringList& cells = row.cells;
        const qint32 id = NumberText::leadingWholeNumber(cells[ID]);
        // A runner gone from the event: the rest waits for the refresh that
        // rebuilds the list without him.
        if (mainData.IsEmptyID(id))
            return;
        const std::shared_ptr<clsRunnerData> runner = mainData.RunnerData(id);
        // The clock runs just for rdsNoRet; any other status clears it on the next tick.
        if (runner->Status() != rdsNoRet) {
            clearClock(cells);
            continue;
        }
        const std::optional<TimeValue> start = CbasGeneral::ReadDateTime(cells[Start]);
        // An entry in stops freezes the clock whatever now is: start 10:00:00 and stop 10:42:10
        // show 0:42:10 on later ticks too.
        const auto stopped = stops.constFind(id);
        std::optional<TimeValue> elapsed;
        if (stopped == stops.constEnd()) {
            // Before the start, and in the very second of it, there is neither a time nor a stop
            // label.
            if (start && *start < now)
                elapsed = now - *start;
            cells[Stop] = elapsed ? QStringLiteral("【STOP!】") : QString();
        } else {
            cells[Stop].clear();
            // A clock stopped before the runner set off has no time to show.
            if (start && *stopped >= *start)
                elapsed = *stopped - *start;
        }
        // Reached when the start cell holds no readable time, the start is still to come, or the
        // stop lies before it.
        if (!elapsed) {
            cells[Running].clear();
            cells[RankEquivalent].clear();
            continue;
        }
        cells[Running] = BroadcastRunnerTime::FormatSpan(*elapsed);
        // The rank is counted anew on each tick, so it moves both with the clock and with results
        // that come in.
        cells[RankEquivalent] =
            QString::number(BroadcastRunnerTime::SeedRankEquivalent(resultOrder, *elapsed)) + QStringLiteral("位相当");
    }
}

} // namespace BroadcastSeedRows
