#include "clsRunnerScoreData.h"

#include <data/main/clsRunnerData.h>

#include <charconv>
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
    // A negative zero (a deduction of nothing from nothing) reads as 0.
    if (value == 0)
        value = 0;
    // The shortest digits that read back as the same single-precision value,
    // so 7.1 stays "7.1" rather than the double's 7.0999999.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return QString::number(double(value));
    return QString::fromLatin1(buffer, int(end - buffer));
}
