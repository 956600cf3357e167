#include "clsRunnerScoreData.h"

#include <data/main/clsRunnerData.h>

#include <cmath>

QString clsRunnerScoreData::RankToString() const
{
    if (Rank == RankReference)
        return QStringLiteral("参考");
    if (Rank == RankNone)
        return QString();
    return QString::number(Rank);
}

QString clsRunnerScoreData::Result() const
{
    if (Disquarify())
        return RunnerData->Result();
    if (IsLate)
        return QStringLiteral("LATE");
    return ScoreText(Score);
}

bool clsRunnerScoreData::Disquarify() const
{
    return RunnerData && RunnerData->Disquarify();
}

QString clsRunnerScoreData::ScoreText(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Whole points are the common case and need no float formatting; a
    // negative zero reads as 0 here too.
    if (value == std::trunc(value) && std::fabs(value) < 1e7f)
        return QString::number(qint32(value));
    // The seven significant digits a single carries, trailing zeros dropped:
    // 7.1 stays "7.1", and a sum such as 0.7 - 0.1 reads "0.6" rather than
    // the float's 0.59999996.
    return QString::number(double(value), 'g', 7);
}
