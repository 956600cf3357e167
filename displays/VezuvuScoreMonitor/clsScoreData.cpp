#include "clsScoreData.h"

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

const QString clsScoreData::ScoreRefreshEvent = QStringLiteral("SCORE_REFRESH");
const QString clsScoreData::ScoreRefreshData = QStringLiteral("DATA");
const QString clsScoreData::SectionScorePoint = QStringLiteral("SCORE_POINT");
const QString clsScoreData::FieldRawScore = QStringLiteral("素点");
const QString clsScoreData::FieldDeduction = QStringLiteral("減点");
const QString clsScoreData::FieldScore = QStringLiteral("スコア");

clsScoreData::clsScoreData(clsMainDataEventReceiver& dataEvent, clsNetworkEventReceiver& networkEvent,
                           clsMainData& mainData, clsVezuvuEventSystem* eventSystem, QObject* parent)
    : QObject(parent), m_mainData(mainData), m_eventSystem(eventSystem),
      m_scorePoint(MaxClassIndex + 1, std::array<float, MaxControlCode + 1>{})
{
    connect(&dataEvent, &clsMainDataEventReceiver::MainDataRefresh, this, [this] { CalculateScore(); });
    connect(&networkEvent, &clsNetworkEventReceiver::OptionDataArrival, this,
            [this](const QString& key, const QStringList& lines) { onOptionDataArrival(key, lines); });
    connect(&networkEvent, &clsNetworkEventReceiver::NetworkDisconnect, this, [this] { ClearScorePoint(); });
}

clsScoreData::~clsScoreData() = default;

std::shared_ptr<const ScoreRankList> clsScoreData::RankOrder(int) const
{
    return nullptr;
}

std::shared_ptr<const ScoreRankList> clsScoreData::RankOrder(const QString&) const
{
    return nullptr;
}

bool clsScoreData::HasRankOrder() const
{
    return m_calculated;
}

float clsScoreData::ScorePoint(int, int) const
{
    return 0;
}

void clsScoreData::CalculateScore()
{
    if (m_eventSystem)
        m_eventSystem->RaisePrivateEvent(ScoreRefreshEvent, ScoreRefreshData);
}

void clsScoreData::RefreshScorePoint(const QStringList&) {}

void clsScoreData::ClearScorePoint() {}

void clsScoreData::onOptionDataArrival(const QString& key, const QStringList& lines)
{
    if (key == SectionScorePoint)
        RefreshScorePoint(lines);
}
