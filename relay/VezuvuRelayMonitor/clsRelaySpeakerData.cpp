#include "clsRelaySpeakerData.h"

#include <relay/relaylive/clsRelayIntermediData.h>

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <data/text/basCommonData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <cmath>
#include <algorithm>
#include <utility>
#include <limits>

namespace {

const QString GoalItem = QStringLiteral("ゴール");
const QString GoalMark = QStringLiteral("GOAL");
const QString IntermediateEvent = QStringLiteral("INTERMEDIATE");

// The whole part of the number a text begins with, as an ID.
qint32 idOf(const QString& text)
{
    const double number = std::trunc(NumberText::leadingNumber(text));
    if (!std::isfinite(number) || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(number);
}

QString nowStamp()
{
    return ProgramClock::now().time().toString(QStringLiteral("HH:mm"));
}

QString rankTail(qint32 rank)
{
    return rank > 0 ? QStringLiteral("   ") + QString::number(rank) + QStringLiteral("位") : QString();
}

} // namespace

clsRelaySpeakerData::clsRelaySpeakerData(const clsMainData& mainData, clsMainDataEventReceiver& dataEvents,
                                         clsPrivateEventReceiver& privateEvents,
                                         std::shared_ptr<const clsRelayData> relayData,
                                         const clsRelayIntermediData& intermediModel,
                                         const clsIntermediateData* intermediate, QObject* parent)
    : QObject(parent)
    , m_mainData(mainData)
    , m_relayData(std::move(relayData))
    , m_intermediModel(intermediModel)
    , m_intermediate(intermediate)
{
    connect(&dataEvents, &clsMainDataEventReceiver::MainDataStatusChange, this,
            &clsRelaySpeakerData::mainDataStatusChange);
    connect(&dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this, &clsRelaySpeakerData::networkDisconnect);
    connect(&privateEvents, &clsPrivateEventReceiver::PrivateEvent, this, &clsRelaySpeakerData::privateEvent);
}

int clsRelaySpeakerData::FindLegOrder(const clsRelayTeamData& team, qint32 runnerID)
{
    const auto relayClass = team.RelayClassData();
    const int legs = relayClass ? std::min(int(relayClass->RunnerCount()), RelayMaxLeg) : 0;
    for (int leg = 1; leg <= legs; ++leg)
        if (team.RunnerID(leg) == runnerID)
            return leg;
    return 0;
}

QString clsRelaySpeakerData::RelayGoalText(const QString& stamp, const clsMainData& mainData,
                                           const clsRunnerData& runner, const clsRelayTeamData& team)
{
    return stamp + QStringLiteral(" 【ゴール情報】  ") + basCommonData::FormatRunnerField(mainData, runner, 2) +
           u' ' + runner.Namae() + QStringLiteral("   (") + team.RelayClassName() + u' ' + team.RelayTeamName() +
           QString::number(FindLegOrder(team, runner.ID())) + QStringLiteral("走)    ") + runner.Result() +
           QStringLiteral("   ［チーム］  ") + team.TeamResult() + rankTail(team.TeamRank());
}

QString clsRelaySpeakerData::GoalText(const QString& stamp, const clsMainData& mainData, const clsRunnerData& runner)
{
    return stamp + QStringLiteral(" 【ゴール情報】  ") + basCommonData::FormatRunnerField(mainData, runner, 2) +
           u' ' + runner.Namae() + QStringLiteral("   (") + runner.ClassName() + u' ' + runner.Shozoku() +
           QStringLiteral(")    ") + runner.Result();
}

QString clsRelaySpeakerData::IntermediateText(const QString& stamp, const clsMainData& mainData,
                                              const clsRunnerData& runner, const clsRelayTeamData& team,
                                              const QString& pointName, TimeValue pointTime, const QString& standing)
{
    return stamp + QStringLiteral(" 【中間情報】  ") + basCommonData::FormatRunnerField(mainData, runner, 2) + u' ' +
           team.RelayClassName() + u' ' + QString::number(FindLegOrder(team, runner.ID())) + QStringLiteral("走 ") +
           pointName + QStringLiteral("    ") + runner.Namae() + QStringLiteral("  (") + team.RelayTeamName() +
           QStringLiteral(")   ") + CbasGeneral::FormatTime(pointTime, QStringLiteral("h:nn:ss")) +
           QStringLiteral("   ［チーム］  ") + standing;
}

void clsRelaySpeakerData::mainDataStatusChange(const QString& item, const QString& value)
{
    // The relay results are not worked out yet: the line waits for the
    // refresh that follows.
    if (item != GoalItem)
        return;
    if (m_mainData.IsIDExist(idOf(value)))
        m_pendingGoals << GoalMark + u',' + value;
}

void clsRelaySpeakerData::networkDisconnect()
{
    // Goals noticed but not yet reported stay: the next refresh still
    // reports them.
    m_speakerData = QStringList();
}

void clsRelaySpeakerData::privateEvent(const QString& key, const QString& value)
{
    if (key == RelayRefreshEvent && value == RelayRefreshData)
        relayRefresh();
    else if (key == IntermediateEvent)
        intermediatePass(value);
}

void clsRelaySpeakerData::relayRefresh()
{
    // Taken first: a line's listener may raise events of its own.
    const QStringList pending = std::exchange(m_pendingGoals, QStringList());
    for (const QString& goal : pending) {
        CclsSplit fields;
        fields.setExpression(QStringLiteral(","), goal);
        if (fields.Value(0) != GoalMark)
            continue;
        const qint32 id = idOf(fields.Value(1));
        if (!m_mainData.IsIDExist(id))
            continue;
        const auto runner = m_mainData.RunnerData(id);
        const auto team = m_relayData ? m_relayData->SearchTeamFromID(runner->ID()) : nullptr;
        append(runner->ID(), team ? RelayGoalText(nowStamp(), m_mainData, *runner, *team)
                                  : GoalText(nowStamp(), m_mainData, *runner));
    }
}

void clsRelaySpeakerData::intermediatePass(const QString& value)
{
    CclsSplit fields;
    fields.setExpression(QStringLiteral(","), value);
    const qint32 id = idOf(fields.Value(0));
    if (!m_mainData.IsIDExist(id) || !m_relayData)
        return;
    const auto runner = m_mainData.RunnerData(id);
    const auto team = m_relayData->SearchTeamFromID(runner->ID());
    if (!team)
        return;
    const RelayIntermediList order = m_intermediModel.ResultOrder(team->RelayClassName());
    for (int line = 1; line <= order.Count(); ++line) {
        const clsRelayIntermediItem& item = order.Item(line);
        if (item.TeamData != team)
            continue;
        const QString point = fields.Value(1);
        const TimeValue at = m_intermediate ? m_intermediate->IntermediateItem(runner->ID(), point) : TimeValue();
        append(runner->ID(), IntermediateText(nowStamp(), m_mainData, *runner, *team, point, at,
                                              item.Result + rankTail(item.Rank)));
        return;
    }
}

void clsRelaySpeakerData::append(qint32 runnerID, const QString& text)
{
    const QString line = QString::number(runnerID) + u',' + text;
    m_speakerData << line;
    emit NewData(line);
}
