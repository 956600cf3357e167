#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class clsMainData;
class clsScoreData;

// One entry of a class's score list as the window, the score text and the
// printed list show it: the texts of the entry and the runner it stands for.
struct ScoreRow {
    qint32 id = 0;
    QString rank;     // the entry's rank text: "1", "参考" or empty
    QString idText;   // the runner's ID in parentheses, "(012)"
    QString name;
    QString club;
    QString result;   // the score, "LATE" or a disqualified runner's result
    QString goalTime; // the finish time of day "hh:nn:ss", or 8 blanks
};

// A class's score list: none before the first calculation after a connect,
// else its entries in display order.
struct ScoreClassRows {
    qint32 classIndex = 0;
    QString className;
    std::optional<QList<ScoreRow>> rows;
};

// The score list of a class index, as the score engine holds it at the
// moment of the call.
using ScoreListFunction = std::function<std::optional<QList<ScoreRow>>(qint32 classIndex)>;

namespace ScoreRows {

// Every class of the data model, in class order, with its score list.
QList<ScoreClassRows> AllClasses(const clsMainData& mainData, const ScoreListFunction& scoreList);

// The engine's lists as rows. Both are borrowed for the life of the
// function.
ScoreListFunction EngineLists(const clsMainData& mainData, const clsScoreData& engine);

} // namespace ScoreRows
