#include "clsRunnerScoreData.h"

#include <data/main/clsRunnerData.h>

QString clsRunnerScoreData::RankToString() const
{
    return {};
}

QString clsRunnerScoreData::Result() const
{
    return {};
}

bool clsRunnerScoreData::Disquarify() const
{
    return RunnerData && RunnerData->Disquarify();
}

QString clsRunnerScoreData::ScoreText(float value)
{
    return QString::number(value);
}
