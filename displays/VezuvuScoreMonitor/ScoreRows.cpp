/*
 * Turns the data model's classes and the score engine's rank lists into plain rows of text.
 * EngineLists makes the lookup for a single class, and AllClasses runs such a lookup over the
 * classes in index order. The rows are built at the moment of the call, so a later calculation
 * does not change a list already handed out.
 */
#include "ScoreRows.h"

#include "clsScoreData.h"

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

namespace ScoreRows {

QList<ScoreClassRows> AllClasses(const clsMainData& mainData, const ScoreListFunction& scoreList)
{
    QList<ScoreClassRows> classes;
    const qint32 count = mainData.ClassCount();
    // Class indexes count from 1, so the last one equals the count.
    for (qint32 index = 1; index <= count; ++index) {
        const std::shared_ptr<clsClassData> classData = mainData.ClassData(index);
        if (!classData)
            continue;
        ScoreClassRows entry;
        entry.classIndex = index;
        entry.className = classData->ClassName();
        // Without a function the class is still listed, by name and with no rows.
        if (scoreList)
            entry.rows = scoreList(index);
        classes << entry;
    }
    return classes;
}

ScoreListFunction EngineLists(const clsMainData& mainData, const clsScoreData& engine)
{
    return [&mainData, &engine](qint32 classIndex) -> std::optional<QList<ScoreRow>> {
        // Holding the shared pointer keeps this list alive during the loop even if the engine
        // drops its own.
        const std::shared_ptr<const ScoreRankList> list = engine.RankOrder(classIndex);
        // Null becomes nullopt, which callers can tell from a calculated list with no entries.
        if (!list)
            return std::nullopt;
        QList<ScoreRow> rows;
        rows.reserve(qsizetype(list->size()));
        for (const std::shared_ptr<const clsRunnerScoreData>& entry : *list) {
            if (!entry || !entry->RunnerData)
                continue;
            const clsRunnerData& runner = *entry->RunnerData;
            ScoreRow row;
            row.id = runner.ID();
            row.rank = entry->RankToString();
            row.idText = basCommonData::FormatRunnerField(mainData, runner, 2);
            row.name = runner.Namae();
            row.club = runner.Shozoku();
            row.result = entry->Result();
            row.goalTime = basCommonData::FormatRunnerField(mainData, runner, 17);
            rows << row;
        }
        return rows;
    };
}

} // namespace ScoreRows
