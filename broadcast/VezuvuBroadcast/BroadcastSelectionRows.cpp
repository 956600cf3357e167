/*
 * Ranks the runners of one club among themselves within a class or shared course. ClubList offers
 * the club keys to choose from, and Build takes one of them and compares it with keys made by the
 * same ClubKey, so both calls need the same ignoreTrailingDigit. The matching runners go through a
 * SortData, which settles the row order and the inner rank, while the overall rank comes from the
 * runner's class or from the course pattern.
 */
#include "BroadcastSelectionRows.h"

#include "BroadcastResultRows.h"
#include "BroadcastTeamRows.h"
#include "clsCoursePattern.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QHash>
#include <QSet>

#include <cstdlib>

namespace BroadcastSelectionRows {

namespace {

// Three minutes, the span a finish stays highlighted.
constexpr qint64 HighlightMs = 3 * 60 * 1000;

QString courseRankCell(const clsMainData& mainData, const clsRunnerData& runner, const clsCoursePattern& pattern)
{
    const qint32* rank = pattern.RankOrder().find(QString::number(runner.ID()));
    // The course rank takes 3 byte columns and the bracketed class name and class rank 8, together
    // 11. A runner without a course rank keeps the 3 columns blank.
    return CbasGeneral::AlignByteWidth(rank ? QString::number(*rank) : QString(), 3, true, true)
           + CbasGeneral::AlignByteWidth(QStringLiteral("(") + runner.ClassName() + basCommonData::FormatRunnerField(mainData, runner, 12)
                                             + u')',
                                         8, true, true);
}

} // namespace

QStringList ClubList(const clsMainData& mainData, qint32 patternNo, bool ignoreTrailingDigit)
{
    QStringList clubs;
    // A pattern number of 0 stands for no choice and gives an empty list.
    if (patternNo == 0)
        return clubs;
    clsCoursePattern pattern(mainData);
    pattern.setCourseNo(patternNo);
    const RunnerCollection& starts = pattern.StartOrder();
    QSet<QString> seen;
    for (int i = 1; i <= starts.count(); ++i) {
        const QString key = BroadcastTeamRows::ClubKey(starts.item(i)->Shozoku(), ignoreTrailingDigit);
        // The set holds case-folded keys while the list keeps the key as first met. Runners whose
        // club gives an empty key add nothing.
        if (key.isEmpty() || seen.contains(key.toCaseFolded()))
            continue;
        seen.insert(key.toCaseFolded());
        clubs << key;
    }
    return clubs;
}

BroadcastRows Build(const clsMainData& mainData, qint32 patternNo, const QString& clubKey, bool ignoreTrailingDigit,
                    TimeValue now)
{
    BroadcastRows rows;
    rows.headers = QStringList{QStringLiteral("確定"), QStringLiteral("内部順位"), QStringLiteral("全体順位"),
                               QStringLiteral("記録"), QStringLiteral("名前"),     QStringLiteral("年齢"),
                               QStringLiteral("所属")};
    if (patternNo == 0 || clubKey.isEmpty())
        return rows;
    clsCoursePattern pattern(mainData);
    pattern.setCourseNo(patternNo);
    const RunnerCollection& results = pattern.ResultOrder();

    // The chosen spelling only: letter case counts here.
    SortData ranking;
    // SortData is given a value and a key text, so this map leads from the key back to the runner.
    // The pointers are borrowed for the length of this call.
    QHash<QString, const clsRunnerData*> byKey;
    for (int i = 1; i <= results.count(); ++i) {
        const clsRunnerData& runner = *results.item(i);
        // The test relies on the order of the status constants: those from rdsReturn to rdsDISQ
        // inclusive take part, the rest are left out.
        if (runner.Status() < rdsReturn || runner.Status() > rdsDISQ)
            continue;
        if (BroadcastTeamRows::ClubKey(runner.Shozoku(), ignoreTrailingDigit) != clubKey)
            continue;
        const QString key = QString::number(runner.ID());
        // The value is the one the team scoring sorts by, so untimed results follow the times and
        // the disqualified come last.
        ranking.Add(qlonglong(BroadcastTeamRows::RunnerValue(runner)), key);
        byKey.insert(key, &runner);
    }
    // Calc comes after the last Add and before Count, Key and RankOrder are read.
    ranking.Calc();

    rows.rows.reserve(ranking.Count());
    for (int r = 1; r <= ranking.Count(); ++r) {
        // r is the row's position; the rank shown is asked for by key further down and is not
        // taken from r.
        const QString key = ranking.Key(r);
        const clsRunnerData& runner = *byKey.value(key);
        rows.rowMap.insert(r, runner.ID());
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        row.cells[Mark] = basCommonData::FormatRunnerField(mainData, runner, 16);
        // A disqualified runner stays in the list with both rank cells empty.
        if (runner.Status() != rdsDISQ) {
            row.cells[InnerRank] = QString::number(ranking.RankOrder(key));
            // A positive number means a single class, where the class rank is enough; a negative
            // one is a shared course and shows the course rank with the class rank in brackets.
            row.cells[OverallRank] = patternNo > 0 ? basCommonData::FormatRunnerField(mainData, runner, 12)
                                                   : courseRankCell(mainData, runner, pattern);
        }
        row.cells[Record] = basCommonData::FormatRunnerField(mainData, runner, 10);
        row.cells[Name] = basCommonData::FormatRunnerField(mainData, runner, 4);
        row.cells[Age] = basCommonData::FormatRunnerField(mainData, runner, 6);
        row.cells[Club] = basCommonData::FormatRunnerField(mainData, runner, 7);
        if (std::llabs(now.milliseconds() - runner.GoalTime().milliseconds()) < HighlightMs)
            row.background = BroadcastResultRows::HighlightColour();
        rows.rows << row;
    }
    return rows;
}

const QList<BroadcastPrintColumn>& PrintColumns()
{
    // The 12 columns of the overall rank hold the 11 of courseRankCell. With the blanks between
    // them the columns come to 78 bytes a line.
    static const QList<BroadcastPrintColumn> columns{
        {Mark, 4, false, false, QStringLiteral("  ")},
        {InnerRank, 8, true, false, QStringLiteral("  ")},
        {OverallRank, 12, true, false, QStringLiteral("  ")},
        {Name, 14, false, true, QString()},
        {Record, 10, true, false, QStringLiteral("  ")},
        {Age, 4, true, false, QStringLiteral("  ")},
        {Club, 16, false, false, QString()},
    };
    return columns;
}

} // namespace BroadcastSelectionRows
