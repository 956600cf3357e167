#include "BroadcastGoalReportRows.h"

#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/grids/clsEventLog.h>

#include <vector>

namespace BroadcastGoalReportRows {

const QList<int>& ColumnTwips()
{
    static const QList<int> widths{600, 900, 1200, 600, 720, 1200, 1500, 450, 450};
    return widths;
}

QStringList Headers()
{
    return QStringList{QStringLiteral("時刻"), QStringLiteral("種類"), QStringLiteral("クラス"),
                       QStringLiteral("シード"), QStringLiteral("記録"), QStringLiteral("名前"),
                       QStringLiteral("所属"), QStringLiteral("確定"), QStringLiteral("順位")};
}

QString KindMark(qint32 eventKind)
{
    return eventKind == clsEventLog::Goal ? QStringLiteral("【ゴール】") : QStringLiteral("【確定】");
}

namespace {

// "hh:nn" without a format to parse: a report of thousands of rows writes
// one per row at every refresh.
QString clockText(QTime time)
{
    const QChar text[5] = {QChar(u'0' + time.hour() / 10), QChar(u'0' + time.hour() % 10), QChar(u':'),
                           QChar(u'0' + time.minute() / 10), QChar(u'0' + time.minute() % 10)};
    return QString(text, 5);
}

} // namespace

QColor HighlightColour()
{
    return QColor(255, 221, 255);
}

BroadcastRows Build(const clsMainData& mainData, const clsEventLog& eventLog, qint32 eventKind, qint32 classIndex,
                    Counters& counters)
{
    // An entry whose runner has gone from the data model since is left out
    // of the total and of the ordinals alike, so the highlight still falls
    // on the newest rows.
    struct Entry {
        qint32 index;
        const clsRunnerData* runner;
    };
    std::vector<Entry> entries;
    const RunnerCollection& runners = mainData.Runners();
    const qint32 count = eventLog.Count();
    for (qint32 e = 1; e <= count; ++e) {
        if (eventLog.EventType(e) != eventKind)
            continue;
        if (const auto* runner = runners.find(eventLog.EventValue(e)))
            entries.push_back(Entry{e, runner->get()});
    }
    const qint32 total = qint32(entries.size());

    BroadcastRows rows;
    rows.headers = Headers();
    rows.rows.reserve(qsizetype(entries.size()));
    const QString mark = KindMark(eventKind);
    qint32 ordinal = 0;
    for (const Entry& entry : entries) {
        ++ordinal;
        const clsRunnerData& runner = *entry.runner;
        if (classIndex != 0 && runner.ClassIndex() != classIndex)
            continue;
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        row.cells[Time] = clockText(eventLog.EventTime(entry.index).time());
        row.cells[Kind] = mark;
        row.cells[ClassName] = runner.ClassName();
        row.cells[Seed] = runner.Seed();
        row.cells[Record] = basCommonData::FormatRunnerField(mainData, runner, 10);
        row.cells[Name] = runner.Namae();
        row.cells[Club] = runner.Shozoku();
        row.cells[Mark] = basCommonData::FormatRunnerField(mainData, runner, 16);
        row.cells[Rank] = basCommonData::FormatRunnerField(mainData, runner, 12);
        if (ordinal > counters.olderEventTotal)
            row.background = HighlightColour();
        rows.rows << row;
        rows.rowMap.insert(int(rows.rows.size()), runner.ID());
    }

    // Moved on only after the rows are coloured: the refresh that first sees
    // new entries still highlights those of the change before.
    if (total != counters.lastEventTotal) {
        counters.olderEventTotal = counters.lastEventTotal;
        counters.lastEventTotal = total;
    }
    return rows;
}

} // namespace BroadcastGoalReportRows
