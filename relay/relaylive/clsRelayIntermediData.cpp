#include "clsRelayIntermediData.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>

#include <algorithm>

namespace {

const QString Disqualified = QStringLiteral("DISQ");
const QString DidNotStart = QStringLiteral("DNS");
constexpr qint64 Day = TimeValue::MsPerDay;

std::shared_ptr<clsRelayClassData> findClass(const clsRelayData* relay, const QString& className)
{
    if (!relay || className.isEmpty() || !relay->IsRelayClassExists(className))
        return nullptr;
    return relay->RelayClass(className);
}

} // namespace

void RelayIntermediList::Add(qint64 key, std::unique_ptr<clsRelayIntermediItem> item)
{
    m_sort.AddObject(QVariant::fromValue(key), item.get());
    m_items.push_back(std::move(item));
}

clsRelayIntermediData::clsRelayIntermediData(std::shared_ptr<const clsRelayData> relayData,
                                             const clsMainData& mainData)
    : m_relayData(std::move(relayData)), m_mainData(mainData)
{
}

QString clsRelayIntermediData::FormatTeamTime(TimeValue time)
{
    return CbasGeneral::FormatTime(time, QStringLiteral("h:nn:ss"));
}

std::optional<TimeValue> clsRelayIntermediData::ReadTeamTime(const QString& result)
{
    return CbasGeneral::ReadDateTime(result);
}

TimeValue clsRelayIntermediData::pointTime(qint32 runnerID, const QString& pointName) const
{
    return m_intermediate ? m_intermediate->IntermediateItem(runnerID, pointName) : TimeValue();
}

QStringList clsRelayIntermediData::IntermediatePointList(const QString& className) const
{
    QStringList points;
    const auto relayClass = findClass(m_relayData.get(), className);
    if (!relayClass)
        return points;
    for (int n = 1;; ++n) {
        const QString name = CbasGeneral::ToFullWidth(QStringLiteral("中間:") + QString::number(n));
        const QString value =
            CbasGeneral::Trim(CbasGeneral::GetCollectionItem(name, relayClass->OptionData(), QString()));
        if (value.isEmpty())
            break;
        points << value;
    }
    return points;
}

RelayIntermediList clsRelayIntermediData::ResultOrder(const QString& className) const
{
    RelayIntermediList all;
    const auto relayClass = findClass(m_relayData.get(), className);
    if (!relayClass)
        return all;
    const int legs = relayClass->RunnerCount();
    const QStringList points = IntermediatePointList(className);
    // The ranks count the qualified teams only, so they are worked out on a
    // list of their own that shares the items.
    CclsSort qualified;

    for (const std::shared_ptr<clsRelayTeamData>& team : relayClass->Teams()) {
        if (!team)
            continue;
        auto item = std::make_unique<clsRelayIntermediItem>();
        item->TeamData = team;
        const QString teamResult = team->TeamResult();
        if (teamResult == Disqualified || teamResult == DidNotStart) {
            item->Result = teamResult;
            all.Add(teamResult == Disqualified ? Day : 2 * Day, std::move(item));
            continue;
        }

        // The unbroken run of finished legs from leg 1: the whole part of
        // the team point for any team time under a day.
        const int finished = std::clamp(int(team->QualifiedCount()), 0, legs);
        item->FinishRunnerCount = finished;
        TimeValue time;
        int check = 0;
        if (finished == legs) {
            item->Result = teamResult;
            time = CbasGeneral::TextToDate(teamResult, TimeValue());
        } else {
            const qint32 current = team->RunnerID(finished + 1);
            if (m_mainData.IsIDExist(current)) {
                // The last point of the list with a time wins, even past a
                // point without one.
                for (int k = 1; k <= points.size(); ++k) {
                    const TimeValue at = pointTime(current, points[k - 1]);
                    if (!at.isZero()) {
                        check = k;
                        time = at;
                    }
                }
                if (finished > 0)
                    time += team->SplitTime(finished);
                // A team that has finished no leg and passed no point has
                // no time yet: 0:00:00 would read as a time it never ran.
                if (finished > 0 || check > 0)
                    item->Result = FormatTeamTime(time);
            } else {
                // A leg runner the main data does not hold: the team keeps
                // its place by its finished legs at the time of the last
                // of them, and shows no time.
                if (finished > 0)
                    time = team->SplitTime(finished);
            }
        }
        item->CurrentRunnerIntermediateCheckCount = check;
        const qint64 key = time.milliseconds() - Day * (1 + 100 * qint64(finished) + check);
        // A team ranks only by what it has reached: one that has reached
        // nothing yet stands after the running teams without a rank.
        const bool reachedSomething = finished > 0 || check > 0;
        if (team->IsQualified() && reachedSomething)
            qualified.AddObject(QVariant::fromValue(key), item.get());
        all.Add(key, std::move(item));
    }

    qualified.CalcRankOrder();
    for (int line = 1; line <= qualified.Count(); ++line) {
        if (qualified.SortKey(line).toLongLong() < Day)
            qualified.ObjectItemAs<clsRelayIntermediItem>(line)->Rank = qualified.LineObject(line).RankOrder;
    }
    return all;
}

RelayIntermediList clsRelayIntermediData::IntermediateItemList(const QString& className, int leg,
                                                                int pointIndex) const
{
    RelayIntermediList list;
    const auto relayClass = findClass(m_relayData.get(), className);
    if (!relayClass || leg < 1 || leg > relayClass->RunnerCount())
        return list;
    const QStringList points = IntermediatePointList(className);
    if (pointIndex < 1 || pointIndex > points.size())
        return list;
    const QString& point = points[pointIndex - 1];

    for (const std::shared_ptr<clsRelayTeamData>& team : relayClass->Teams()) {
        if (!team)
            continue;
        // From leg 2 on, only a team with a time after the leg before counts.
        if (leg > 1 && team->SplitRank(leg - 1) <= 0)
            continue;
        const TimeValue at = pointTime(team->RunnerID(leg), point);
        if (at.isZero())
            continue;
        const TimeValue time = leg > 1 ? team->SplitTime(leg - 1) + at : at;
        auto item = std::make_unique<clsRelayIntermediItem>();
        item->TeamData = team;
        item->Result = FormatTeamTime(time);
        list.Add(time.milliseconds(), std::move(item));
    }
    list.CalcRankOrder();
    for (int line = 1; line <= list.Count(); ++line)
        list.item(line).Rank = list.RankOrder(line);
    return list;
}
