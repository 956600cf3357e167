// The data sort: after the readers and the applier have marked what changed,
// one pass brings the start orders, statuses, counts, ranks, prizes and
// time-overs up to date, then announces it.

#include "clsMainData_p.h"

#include "basDataMain_p.h"
#include "clsGoalEvent_p.h"
#include "clsVezuvuDataSystem_p.h"

#include <common/CbasGeneral.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString SortItem = QStringLiteral("データソート");

constexpr qint64 SecondsPerDay = 86400;
// The last second of the day: no prize or time limit.
constexpr qint64 NoLimit = SecondsPerDay - 1;
// Runners without a start time go after every other start.
constexpr qint64 NoStartKey = 100000;
// Disqualified runners sort after every time, in the order of their codes.
constexpr qint64 DisqualifiedKeyScale = 100000;

// A runner of a class with its sort key, in class order, and its position
// among the class's runners.
template<typename Key>
struct SortEntry {
    Key key;
    const std::shared_ptr<clsRunnerData>* runner;
    int position;
};

// Ascending by key, equal keys with the runner added later first: the order
// the lists of this system have always shown ties in.
template<typename Key>
void sortLatestFirst(std::vector<SortEntry<Key>>& entries)
{
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
}

// The class's runners in the order of the entries, under the keys they have
// in the class.
template<typename Key>
RunnerCollection collect(const RunnerCollection& runners, const std::vector<SortEntry<Key>>& entries)
{
    std::vector<int> positions;
    positions.reserve(entries.size());
    for (const auto& e : entries)
        positions.push_back(e.position);
    return runners.pick(positions);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// A percentage in hundredths of a per cent, so that the limit and prize
// times are worked out on whole numbers: 200 % of 35:00 is exactly 70:00.
qint64 hundredthsOf(float percent)
{
    const double p = std::clamp(double(percent), -1.0e6, 1.0e6);
    return qint64(std::llround(p * 100.0));
}

bool isRealTimeRefresh(const QString& refreshType)
{
    return CbasGeneral::GetField(refreshType, 1, QStringLiteral(",")) == u"リアルタイム";
}

void countEntryTypes(clsClassDataPrivate& c)
{
    qint32 pre = 0;
    qint32 open = 0;
    for (const auto& runner : c.Runners())
        (runner->EntryType() == mdeOpenEntry ? open : pre) += 1;
    c.SetRunnerCount(mdrPreEntry, pre);
    c.SetRunnerCount(mdrOpenEntry, open);
}

void countStatuses(clsClassDataPrivate& c)
{
    qint32 start = 0, dns = 0, noRet = 0, returned = 0, rankFixed = 0, genuinAll = 0, genuinOpen = 0, genuinDns = 0;
    for (const auto& runner : c.Runners()) {
        const rdStatusTypeConst status = runner->Status();
        const bool open = runner->EntryType() == mdeOpenEntry;
        if (status == rdsDNS) {
            ++dns;
            // A same-day slot nobody took is no runner of the event.
            if (open)
                continue;
            ++genuinDns;
        } else {
            ++start;
            if (open)
                ++genuinOpen;
        }
        ++genuinAll;
        switch (status) {
        case rdsNoRet: ++noRet; break;
        case rdsChecked:
        case rdsRankFixed:
        case rdsCheckedRankFixed: ++rankFixed; [[fallthrough]];
        case rdsReturn:
        case rdsDISQ: ++returned; break;
        case rdsDNS: break;
        }
    }
    countEntryTypes(c);
    c.SetRunnerCount(mdrStart, start);
    c.SetRunnerCount(mdrDNS, dns);
    c.SetRunnerCount(mdrNoRet, noRet);
    c.SetRunnerCount(mdrReturn, returned);
    c.SetRunnerCount(mdrRankFixed, rankFixed);
    c.SetRunnerCount(mdrGenuinAll, genuinAll);
    c.SetRunnerCount(mdrGenuinOpenEntry, genuinOpen);
    c.SetRunnerCount(mdrGenuinDNS, genuinDns);
}

} // namespace

void clsMainDataPrivate::SetPenacheckTime(TimeValue value)
{
    m_penacheckTime = value;
    if (lineConnected())
        UpdateStatusCounts();
}

void clsMainDataPrivate::DataSort()
{
    if (m_dataSystem)
        m_dataSystem->RaiseMainDataStatusChange(SortItem, QStringLiteral("0%"));
    SortStartOrders();
    UpdateStatusCounts();
    RankAllClasses();
    if (m_dataSystem) {
        m_dataSystem->goalEvent().Check();
        m_dataSystem->RaiseMainDataStatusChange(SortItem, QStringLiteral("100%"));
        if (m_dataSystem->lineConnected())
            m_dataSystem->RaiseMainDataRefresh();
    }
}

void clsMainDataPrivate::SortStartOrders()
{
    for (qint32 ci = 1; ci <= ClassCount(mdcAll); ++ci) {
        clsClassDataPrivate& c = *classAt(ci);
        if (!c.StartOrderChanged() && !m_startOrderChanged)
            continue;
        std::vector<SortEntry<qint64>> entries;
        entries.reserve(size_t(c.Runners().count()));
        int position = 0;
        for (const auto& runner : c.Runners()) {
            const qint64 seconds = CbasGeneral::TimeToSeconds(runner->StartTime());
            entries.push_back({seconds == 0 ? NoStartKey : seconds, &runner, ++position});
        }
        sortLatestFirst(entries);
        c.SetStartOrder(collect(c.Runners(), entries));
        countEntryTypes(c);
        c.SetStartOrderChanged(false);
    }
    for (const auto& lane : m_lanes)
        clsLaneDataPrivate::get(*lane).SortStartOrder(*this);
    m_startOrderChanged = false;
}

TimeValue clsMainDataPrivate::kakuteiTimeFor(TimeValue latestGoal) const
{
    if (basDataMain::Later(m_serverKakuteiTime, latestGoal) && isRealTimeRefresh(m_refreshType))
        return m_serverKakuteiTime;
    return latestGoal;
}

TimeValue clsMainDataPrivate::scanLatestGoal()
{
    TimeValue latest;
    for (const auto& runner : m_runners) {
        clsRunnerDataPrivate& r = clsRunnerDataPrivate::get(*runner);
        const TimeValue goal = r.GoalTime();
        r.SetCountedGoalTime(goal);
        if (basDataMain::Later(goal, latest))
            latest = goal;
    }
    return latest;
}

void clsMainDataPrivate::updateLatestGoal()
{
    using basDataMain::Later;
    bool rescan = false;
    TimeValue latest = m_latestGoal;
    for (const qint32 id : m_goalsToCheck) {
        clsRunnerDataPrivate* r = runner(id);
        if (!r) {
            rescan = true;
            continue;
        }
        const TimeValue goal = r->GoalTime();
        const TimeValue counted = r->CountedGoalTime();
        r->SetCountedGoalTime(goal);
        if (Later(goal, latest))
            latest = goal;
        // The runner that held the latest goal came in earlier after all:
        // another runner may hold it now.
        else if (!Later(m_latestGoal, counted) && Later(counted, goal))
            rescan = true;
    }
    m_latestGoal = rescan ? scanLatestGoal() : latest;
}

void clsMainDataPrivate::UpdateStatusCounts()
{
    using basDataMain::Later;

    // Marked for the results of some runners only: their classes are redone,
    // and every class when the confirmation time moves with them.
    bool everyClass = m_statusChanged && (m_everyStatusChanged || m_goalsToCheck.empty());
    std::vector<clsClassDataPrivate*> ownClasses;
    if (m_statusChanged && !everyClass) {
        for (const qint32 id : m_goalsToCheck)
            if (const clsRunnerDataPrivate* r = runner(id))
                if (clsClassDataPrivate* c = classAt(r->ClassIndex()))
                    ownClasses.push_back(c);
        updateLatestGoal();
        const TimeValue kakutei = kakuteiTimeFor(m_latestGoal);
        everyClass = Later(kakutei, m_kakuteiTime) || Later(m_kakuteiTime, kakutei);
    }
    if (everyClass) {
        m_latestGoal = scanLatestGoal();
        m_kakuteiTime = kakuteiTimeFor(m_latestGoal);
    }
    m_goalsToCheck.clear();
    for (clsClassDataPrivate* c : ownClasses)
        c->SetStatusChanged(true);
    for (qint32 ci = 1; ci <= ClassCount(mdcAll); ++ci) {
        clsClassDataPrivate& c = *classAt(ci);
        if (!c.StatusChanged() && !everyClass)
            continue;
        c.UpdateKakuteiRecord(m_kakuteiTime);
        for (const auto& runner : c.Runners())
            clsRunnerDataPrivate::get(*runner).UpdateStatus();
        countStatuses(c);
        c.SetStatusChanged(false);
    }
    m_statusChanged = false;
    m_everyStatusChanged = false;
}

void clsMainDataPrivate::RankAllClasses()
{
    for (qint32 ci = 1; ci <= ClassCount(mdcAll); ++ci)
        RankClass(ci);
    m_rankChanged = false;
}

void clsMainDataPrivate::RankClass(qint32 classIndex)
{
    clsClassDataPrivate* found = classAt(classIndex);
    if (!found || (!found->RankChanged() && !m_rankChanged))
        return;
    clsClassDataPrivate& c = *found;

    // Ranked runners by their time; every returned or disqualified runner by
    // its time (or code), then its start: the earlier start first.
    std::vector<SortEntry<qint64>> ranked;
    std::vector<SortEntry<std::pair<qint64, qint64>>> ordered;
    ranked.reserve(size_t(c.Runners().count()));
    ordered.reserve(size_t(c.Runners().count()));
    int position = 0;
    for (const auto& runner : c.Runners()) {
        ++position;
        clsRunnerDataPrivate& r = clsRunnerDataPrivate::get(*runner);
        const rdStatusTypeConst status = r.Status();
        qint64 key = 0;
        if (status == rdsNoRet || status == rdsDNS) {
            r.SetRank(0);
            r.SetTimeOver(false);
            r.SetPrize(false);
            continue;
        }
        if (status == rdsDISQ) {
            key = qint64(r.matrix().ResultCode()) * DisqualifiedKeyScale;
            r.SetRank(-2);
        } else {
            const std::optional<qint64> seconds = r.matrix().ResultSeconds();
            key = seconds.value_or(0);
            if (r.PinchRunner() || r.ReferRecord())
                r.SetRank(-1);
            else if (!seconds)
                r.SetRank(0); // a result such as 45'10" is no time to rank by
            else
                ranked.push_back({key, &runner, position});
        }
        ordered.push_back({{key, basDataMain::WholeSeconds(r.StartTime())}, &runner, position});
    }
    sortLatestFirst(ranked);
    sortLatestFirst(ordered);

    // Equal times share a place and the next time takes its position: 1, 1, 3.
    for (size_t i = 0; i < ranked.size(); ++i) {
        const bool tie = i > 0 && ranked[i].key == ranked[i - 1].key;
        const qint32 rank = tie ? (*ranked[i - 1].runner)->Rank() : qint32(i + 1);
        clsRunnerDataPrivate::get(**ranked[i].runner).SetRank(rank);
    }

    // Worked out in whole seconds: the prize time is the percentage of the
    // winner's time, the limit the same rounded up to a whole minute.
    const qint64 winner = ranked.empty() ? 0 : ranked.front().key;
    qint64 prizeTime = floorDiv(winner * hundredthsOf(c.PrizePercent()), 10000);
    qint64 limitTime = ceilDiv(winner * hundredthsOf(c.LimitPercent()), 10000 * 60) * 60;
    if (prizeTime == 0)
        prizeTime = NoLimit;
    if (limitTime == 0)
        limitTime = NoLimit;
    const qint64 fixedLimit = basDataMain::WholeSeconds(c.LimitTime());
    if (fixedLimit != 0 && limitTime > fixedLimit)
        limitTime = fixedLimit;
    c.SetCurrentPrizeTime(TimeValue::fromSeconds(prizeTime));
    c.SetCurrentLimitTime(TimeValue::fromSeconds(limitTime));

    for (const auto& e : ordered) {
        clsRunnerDataPrivate& r = clsRunnerDataPrivate::get(**e.runner);
        if (r.Status() == rdsDISQ) {
            r.SetTimeOver(false);
            r.SetPrize(false);
            continue;
        }
        const qint64 time = e.key.first;
        r.SetTimeOver(time > limitTime);
        if (r.PinchRunner() || r.ReferRecord() || r.Rank() == 0)
            r.SetPrize(false);
        else
            r.SetPrize(r.Rank() <= c.PrizeCount() && time <= prizeTime && time <= limitTime);
    }
    c.SetResultOrder(collect(c.Runners(), ordered));
    c.SetRankChanged(false);
}
