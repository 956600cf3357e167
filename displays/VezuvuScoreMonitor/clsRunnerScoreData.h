#pragma once

#include <QString>

#include <memory>

class clsRunnerData;

// One runner's line in a class's score list: the runner, its score after the
// time penalty, what the penalty took, its rank and whether it came in too
// late. The score engine fills it at each calculation; readers only read it.
class clsRunnerScoreData {
public:
    // Rank of a reference-record runner ("参考") and of a runner without rank.
    static constexpr qint32 RankReference = -1;
    static constexpr qint32 RankNone = -2;

    // The runner (shared with the data model, so a line stays readable after
    // the model has dropped the runner).
    std::shared_ptr<clsRunnerData> RunnerData;
    // After the time penalty; 0 for a late or disqualified runner.
    float Score = 0;
    // The points of the punched controls, before the time penalty.
    float RawScore = 0;
    // RawScore less the score after the penalty, taken before a
    // disqualification zeroes the score.
    float Deduction = 0;
    // 1, 2, ... for ranked runners; RankReference or RankNone otherwise.
    qint32 Rank = RankNone;
    // The overtime reached the class's overtime limit.
    bool IsLate = false;

    // "参考", "" or the rank in decimal.
    QString RankToString() const;
    // A disqualified runner's result text ("DISQ", ...), else "LATE" when
    // late, else the score as ScoreText writes it.
    QString Result() const;
    // True when the runner is disqualified (the list puts it last).
    bool Disquarify() const;

    // The shortest general text of a single-precision number, at most seven
    // significant digits: "12", "7.5", "-3".
    static QString ScoreText(float value);
};
