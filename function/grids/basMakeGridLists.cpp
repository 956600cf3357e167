#include "basMakeGrid.h"

#include "clsEventLog.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/GridSheet.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/network/clsNetwork.h>

#include <cstdlib>
#include <vector>

namespace basMakeGrid {

namespace {

// The key of a class row: the class index moved past every runner ID.
constexpr qint32 ClassKeyOffset = 10000000;
// The operation history shows its newest lines only.
constexpr qsizetype HistoryRows = 50;

QString shiftText(TimeValue shift)
{
    const qint64 seconds = shift.roundedSeconds();
    if (seconds == 0)
        return QStringLiteral("なし");
    return (seconds > 0 ? QStringLiteral("+") : QStringLiteral("-"))
        + CbasGeneral::FormatTime(TimeValue::fromSeconds(std::llabs(seconds)), QStringLiteral("h:nn:ss"));
}

// The history line's time: its first field read as a date and time.
QString historyTime(const QString& line)
{
    const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(CbasGeneral::GetField(line, 1, QStringLiteral(",")));
    return time ? CbasGeneral::FormatTime(*time, QStringLiteral("hh:nn")) : QString();
}

// Everything after the second comma: the comment keeps its own commas.
QString historyComment(const QString& line)
{
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
    return second < 0 ? QString() : line.mid(second + 1);
}

} // namespace

QStringList FillClassListGrid(GridSheet& grid, const clsMainData& mainData)
{
    const qint32 count = mainData.ClassCount(mdcAll);
    grid.setRows(count + 1);
    QStringList keys;
    keys.reserve(count);
    for (qint32 c = 1; c <= count; ++c) {
        const auto classData = mainData.ClassData(c);
        const auto number = [&](mdRunnerCountConst which) { return QString::number(classData->RunnerCount(which)); };
        grid.setTextMatrix(c, 0, classData->ClassName());
        grid.setTextMatrix(c, 1, number(mdrGenuinAll));
        grid.setTextMatrix(c, 2, number(mdrGenuinDNS));
        grid.setTextMatrix(c, 3, number(mdrStart));
        grid.setTextMatrix(c, 4, number(mdrReturn));
        grid.setTextMatrix(c, 5, number(mdrRankFixed));
        grid.setTextMatrix(c, 6, number(mdrNoRet));
        grid.setTextMatrix(c, 7, CbasGeneral::FormatTime(classData->TopStart(), QStringLiteral("hh:nn:ss")));
        grid.setTextMatrix(c, 8, CbasGeneral::FormatTime(classData->LastStart(), QStringLiteral("hh:nn:ss")));
        grid.setTextMatrix(c, 9, classData->PunchType());
        grid.setTextMatrix(c, 10, shiftText(classData->ShiftTime()));
        keys << QString::number(c + ClassKeyOffset);
    }
    return keys;
}

QStringList FillHistoryGrid(GridSheet& grid, const clsHistoryChangeData* history)
{
    if (!history) {
        grid.setRows(1);
        return QStringList();
    }
    // Held for the whole fill: a restart of the history meanwhile leaves
    // these lists as they are.
    const auto lines = history->HistoryExpression();
    const auto ids = history->HistoryID();
    const qsizetype count = lines->size();
    const qsizetype first = count > HistoryRows ? count - HistoryRows : 0;
    grid.setRows(int(count - first) + 1);
    QStringList keys;
    for (qsizetype i = first; i < count; ++i) {
        const int row = int(i - first) + 1;
        const QString& line = lines->at(i);
        grid.setTextMatrix(row, 0, historyTime(line));
        grid.setTextMatrix(row, 1, CbasGeneral::GetField(line, 2, QStringLiteral(",")));
        grid.setTextMatrix(row, 2, historyComment(line));
        keys << ids->value(i);
    }
    return keys;
}

QStringList FillReportGrid(GridSheet& grid, const QString& optionValue, const clsMainData& mainData,
                           const clsEventLog& eventLog)
{
    qint32 classFilter = 0;
    if (optionValue != AllClassesOption && mainData.IsClassExist(optionValue))
        classFilter = mainData.ClassData(optionValue)->ClassIndex();

    // The rows are chosen first and the sheet sized by them: the log's count
    // of a class may differ from the rows written (its placeholder reads as
    // runner 0).
    struct Row {
        qint32 event;
        const clsRunnerData* runner;
    };
    std::vector<Row> rows;
    for (qint32 i = 1; i <= eventLog.Count(); ++i) {
        const qint32 id = NumberText::leadingWholeNumber(eventLog.EventValue(i));
        const auto* runner = mainData.Runners().find(QString::number(id));
        if (!runner)
            continue;
        if (classFilter != 0 && (*runner)->ClassIndex() != classFilter)
            continue;
        rows.push_back({i, runner->get()});
    }

    grid.setRows(int(rows.size()) + 1);
    QStringList keys;
    int row = 1;
    for (const Row& r : rows) {
        using basCommonData::FormatRunnerField;
        const clsRunnerData& runner = *r.runner;
        grid.setTextMatrix(row, 0, eventLog.EventTime(r.event).toString(QStringLiteral("HH:mm")));
        grid.setTextMatrix(row, 1, eventLog.EventType(r.event) == clsEventLog::Goal ? QStringLiteral("【ゴール】")
                                                                                    : QStringLiteral("【確定】"));
        grid.setTextMatrix(row, 2, runner.ClassName());
        grid.setTextMatrix(row, 3, runner.Seed());
        grid.setTextMatrix(row, 4, runner.Namae());
        grid.setTextMatrix(row, 5, runner.Shozoku());
        grid.setTextMatrix(row, 6, FormatRunnerField(mainData, runner, 10));
        grid.setTextMatrix(row, 7, FormatRunnerField(mainData, runner, 12));
        grid.setTextMatrix(row, 8, FormatRunnerField(mainData, runner, 16));
        keys << eventLog.EventValue(r.event);
        ++row;
    }
    return keys;
}

QStringList FillNetworkGrid(GridSheet& grid, const clsNetwork& network)
{
    // The rows are the slots found by the walk, not the table's count of
    // named slots: the two are read apart and must not disagree on a row.
    std::vector<qint32> named{-1};
    const qint32 slotCount = network.WinSockCount();
    for (qint32 i = 1; i <= slotCount; ++i)
        if (!network.ClientName(i).isEmpty())
            named.push_back(i);

    grid.setRows(int(named.size()) + 1);
    int row = 1;
    for (qint32 slot : named) {
        grid.setTextMatrix(row, 0, QString::number(slot < 0 ? 0 : slot));
        grid.setTextMatrix(row, 1, network.ClientName(slot));
        grid.setTextMatrix(row, 2, network.ClientIP(slot));
        grid.setTextMatrix(row, 3, network.ClientProgram(slot));
        ++row;
    }
    return QStringList();
}

} // namespace basMakeGrid
