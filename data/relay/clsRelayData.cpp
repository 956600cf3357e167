/*
 * Builds and keeps the relay model by following two event receivers. Option-data sections fill the
 * classes, teams and runner index; relay change records then alter them and set m_configChanged.
 * The end of a batch of change records turns that flag into one CONFIG event, and each main data
 * refresh works out the results again and raises DATA if that succeeds. Record, section and
 * refresh handlers run through guarded, so a standard exception ends as a reported error. A
 * network disconnect empties the model for the next set of sections.
 */
#include "clsRelayData.h"
#include "clsRelayData_p.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

const QString RelayKeyword = QStringLiteral("リレー");
const QString SaveDataLoading = QStringLiteral("セーブデータ読込");
const QString LoadingDone = QStringLiteral("100%");
const QString SectionRelayTeam = QStringLiteral("RELAY_TEAM");
const QString SectionRelayClass = QStringLiteral("RELAY_CLASS");
const QString SectionRelayRestart = QStringLiteral("RELAY_RESTART");
const QString SectionClubMember = QStringLiteral("CLUB_MEMBER");
const QString ResultDns = QStringLiteral("DNS");

// Sort keys in milliseconds: exact, so equal totals tie and rank alike.
QVariant msKey(qint64 ms)
{
    return QVariant::fromValue(ms);
}

} // namespace

clsRelayData::~clsRelayData() = default;

std::shared_ptr<clsRelayTeamData> clsRelayData::SearchTeamFromID(qint32 id) const
{
    const auto* team = m_runnerIndex.find(QString::number(id));
    return team ? *team : nullptr;
}

clsRelayDataPrivate::clsRelayDataPrivate(std::shared_ptr<RelayReferences> references)
    : m_references(std::move(references))
{
    // The receivers are looked at once, here: this constructor connects only those already present
    // in the references when the model is made.
    if (const auto& dataEvent = m_references->dataEvent) {
        m_connections.push_back(QObject::connect(dataEvent.get(), &clsMainDataEventReceiver::ExtraChangeDataArrival,
                                                 [this](const QString& keyword, const QString& value) {
                                                     onExtraChangeDataArrival(keyword, value);
                                                 }));
        m_connections.push_back(QObject::connect(dataEvent.get(), &clsMainDataEventReceiver::MainDataStatusChange,
                                                 [this](const QString& item, const QString& value) {
                                                     onMainDataStatusChange(item, value);
                                                 }));
        m_connections.push_back(QObject::connect(dataEvent.get(), &clsMainDataEventReceiver::MainDataRefresh,
                                                 [this] { onMainDataRefresh(); }));
    }
    if (const auto& networkEvent = m_references->networkEvent) {
        m_connections.push_back(QObject::connect(networkEvent.get(), &clsNetworkEventReceiver::OptionDataArrival,
                                                 [this](const QString& key, const QStringList& lines) {
                                                     onOptionDataArrival(key, lines);
                                                 }));
        m_connections.push_back(QObject::connect(networkEvent.get(), &clsNetworkEventReceiver::NetworkDisconnect,
                                                 [this] { onNetworkDisconnect(); }));
    }
    ResetRelayData();
}

clsRelayDataPrivate::~clsRelayDataPrivate()
{
    // The lambdas capture this and were connected without a context object, so Qt does not drop
    // them when the model dies. The receivers are shared and may live longer, and a later signal
    // would then call into a destroyed model.
    for (const auto& connection : m_connections)
        QObject::disconnect(connection);
}

std::shared_ptr<clsRelayClassDataPrivate> clsRelayDataPrivate::GetOrAddRelayClass(const QString& className)
{
    if (const auto* found = m_relayClasses.find(className))
        return std::static_pointer_cast<clsRelayClassDataPrivate>(*found);
    // A class is made at its first mention, whichever section names it, so the sections may arrive
    // in any order.
    auto relayClass = std::make_shared<clsRelayClassDataPrivate>(className);
    m_relayClasses.add(relayClass, className);
    return relayClass;
}

bool clsRelayDataPrivate::RegisterTeam(const std::shared_ptr<clsRelayTeamDataPrivate>& team)
{
    const QString code = team->RelayTeamCode();
    // The first team with a code keeps it. A later one is reported and stays out of m_relayTeams,
    // so records that look a team up by code reach the first.
    if (m_relayTeams.contains(code)) {
        m_references->raiseError(QStringLiteral("チームコード ") + code
                                 + QStringLiteral(" が重複しています。Option.datを修正してください。"));
        return false;
    }
    m_relayTeams.add(team, code);
    return true;
}

void clsRelayDataPrivate::ResetRelayData()
{
    // The collections are replaced, not the objects in them: a class or team that a program still
    // holds by shared pointer lives on, but the model no longer knows it.
    m_relayClasses = RelayClassList();
    m_relayTeams = RelayTeamList();
    m_runnerIndex = RelayTeamList();
    m_teamOptionList = Collection<QString>();
    m_classOptionList = Collection<QString>();
    m_clubMemberOptions = Collection<RelayClubRoster>();
}

std::shared_ptr<clsRelayTeamDataPrivate> clsRelayDataPrivate::teamByCode(const QString& code) const
{
    const auto* team = m_relayTeams.find(code);
    return team ? std::static_pointer_cast<clsRelayTeamDataPrivate>(*team) : nullptr;
}

bool clsRelayDataPrivate::indexRunner(qint32 id, const std::shared_ptr<clsRelayTeamData>& team)
{
    const QString key = QString::number(id);
    // The first entry for a runner stands. The answer is false even if the same team already holds
    // the runner; the section loader reports that as a duplicate, while reindexTeam ignores it.
    if (m_runnerIndex.contains(key))
        return false;
    m_runnerIndex.add(team, key);
    return true;
}

// Call this after the team has its new runners, since hasRunner must answer for the new state.
// Example: A trades 101 for B's 202. A's record removes 101 and leaves 202 filed under B, who
// still lists it. B's record then removes 202, hands it to A, which lists it by now, and files 101
// under B.
void clsRelayDataPrivate::reindexTeam(const std::shared_ptr<clsRelayTeamDataPrivate>& team,
                                      const std::vector<qint32>& formerIDs)
{
    for (qint32 id : formerIDs) {
        // 0 stands for no runner, and a runner who only moved to another leg of the same team
        // keeps the entry.
        if (id == 0 || team->hasRunner(id))
            continue;
        const QString key = QString::number(id);
        const auto* filed = m_runnerIndex.find(key);
        // An entry that belongs to another team is not this team's to remove.
        if (!filed || filed->get() != team.get())
            continue;
        m_runnerIndex.remove(key);
        // Another team may still list the runner (two teams trading runners
        // send one record each): the first such team takes the entry over.
        for (const auto& other : m_relayTeams) {
            if (clsRelayTeamDataPrivate::get(*other).hasRunner(id)) {
                m_runnerIndex.add(other, key);
                break;
            }
        }
    }
    // All slots are walked, leg 0 included, because the team section can put a runner there too.
    for (int leg = 0; leg <= RelayMaxLeg; ++leg) {
        const qint32 id = team->RunnerID(leg);
        if (id != 0)
            indexRunner(id, team);
    }
}

void clsRelayDataPrivate::RefreshRelayResults()
{
    // Two sorters run side by side: one yields the rank numbers, the other the list for RankOrder.
    // Both are reused, so they must be cleared before each class and each leg, or teams of the
    // previous round would be ranked again.
    CclsSort rankSorter;
    CclsSort orderSorter;
    for (const auto& classEntry : m_relayClasses) {
        auto& relayClass = clsRelayClassDataPrivate::get(*classEntry);
        rankSorter.Clear();
        orderSorter.Clear();
        for (const auto& teamEntry : relayClass.Teams()) {
            auto& team = clsRelayTeamDataPrivate::get(*teamEntry);
            // The point, counted time and result read below are taken only after this call, so
            // that they belong to the current main data.
            team.CalcTeamRankPoint();
            const qint64 totalMs = team.QualifiedTime().milliseconds();
            if (team.TeamPoint() > 0) {
                // The point (legs less total days) in exact milliseconds, negated
                // so that the best point sorts first.
                const QVariant key = msKey(totalMs - qint64(team.QualifiedCount()) * TimeValue::MsPerDay);
                // A team with a point that is not qualified appears in the result order but takes
                // no rank number, so it does not push the others down.
                if (team.IsQualified())
                    rankSorter.AddObject(key, &team);
                orderSorter.AddObject(key, &team);
            } else if (team.TeamPoint() == 0 && team.TeamResult() != ResultDns) {
                // Disqualified teams follow every team with a point: more
                // counted legs first, then the shorter counted time.
                orderSorter.AddObject(msKey(qint64(100 - team.QualifiedCount()) * TimeValue::MsPerDay + totalMs),
                                      &team);
            }
        }
        rankSorter.CalcRankOrder();
        // Sorter positions count from 1. Equal keys share a rank number, which is why RankOrder is
        // read instead of using i.
        for (int i = 1; i <= rankSorter.Count(); ++i)
            rankSorter.ObjectItemAs<clsRelayTeamDataPrivate>(i)->setTeamRank(rankSorter.LineObject(i).RankOrder);
        auto order = std::make_shared<RelayTeamList>();
        for (int i = 1; i <= orderSorter.Count(); ++i)
            order->add(orderSorter.ObjectItemAs<clsRelayTeamDataPrivate>(i)->shared_from_this());
        relayClass.setRankOrder(std::move(order));

        // The clamp keeps the leg within the slots a team has; the loop starts at 1, so leg 0 is
        // never ranked.
        const int legCount = std::clamp(relayClass.RunnerCount(), 0, RelayMaxLeg);
        for (int leg = 1; leg <= legCount; ++leg) {
            rankSorter.Clear();
            orderSorter.Clear();
            for (const auto& teamEntry : relayClass.Teams()) {
                auto& team = clsRelayTeamDataPrivate::get(*teamEntry);
                // Split and runner times are tested separately: a team can be ranked in one and
                // not in the other. A zero time counts as no time and would otherwise sort first.
                if (team.SplitTime(leg) > TimeValue())
                    rankSorter.AddObject(msKey(team.SplitTime(leg).milliseconds()), &team);
                if (team.RunnerTime(leg) > TimeValue())
                    orderSorter.AddObject(msKey(team.RunnerTime(leg).milliseconds()), &team);
            }
            rankSorter.CalcRankOrder();
            orderSorter.CalcRankOrder();
            for (int i = 1; i <= rankSorter.Count(); ++i)
                rankSorter.ObjectItemAs<clsRelayTeamDataPrivate>(i)->setSplitRank(leg,
                                                                                  rankSorter.LineObject(i).RankOrder);
            for (int i = 1; i <= orderSorter.Count(); ++i)
                orderSorter.ObjectItemAs<clsRelayTeamDataPrivate>(i)->setRunnerRank(
                    leg, orderSorter.LineObject(i).RankOrder);
        }
    }
}

template<typename Fn>
void clsRelayDataPrivate::guarded(Fn&& handler)
{
    // The model's own checks keep every lookup in range; an exception here
    // is a fault of the library, and must not unwind through the raiser.
    try {
        // Nothing is rolled back on an exception: what the handler changed before the throw stays
        // in the model.
        handler();
    } catch (const std::exception& e) {
        qWarning("%s:%d: relay model handler failed: %s", __FILE__, __LINE__, e.what());
        m_references->raiseError(QStringLiteral("リレーデータの処理中にエラーが発生しました。"));
    }
}

void clsRelayDataPrivate::onExtraChangeDataArrival(const QString& keyword, const QString& value)
{
    if (keyword == RelayKeyword)
        guarded([&] { ApplyRelayRecord(value); });
}

void clsRelayDataPrivate::onMainDataStatusChange(const QString& item, const QString& value)
{
    // The data library reports the end of every batch of change records
    // before it re-sorts, so CONFIG reaches the windows before DATA.
    if (item == SaveDataLoading && value == LoadingDone && m_configChanged) {
        // The flag is cleared before the event goes out, so a record applied while the programs
        // react sets it anew and is not lost. Several records in one batch lead to a single
        // CONFIG.
        m_configChanged = false;
        m_references->raisePrivateEvent(RelayRefreshEvent, RelayRefreshConfig);
    }
}

void clsRelayDataPrivate::onMainDataRefresh()
{
    // guarded swallows the exception, so this flag is the only sign that the pass ran to its end.
    // The event is raised outside guarded, so a failure in a program's own reaction is not
    // reported as a relay failure.
    bool done = false;
    guarded([&] {
        RefreshRelayResults();
        done = true;
    });
    if (done)
        m_references->raisePrivateEvent(RelayRefreshEvent, RelayRefreshData);
}

void clsRelayDataPrivate::onOptionDataArrival(const QString& key, const QStringList& lines)
{
    // The loaders add to what the model holds and do not empty it first; sections with other keys
    // are passed over.
    guarded([&] {
        if (key == SectionRelayClass)
            LoadRelayClassSection(lines);
        else if (key == SectionRelayTeam)
            LoadRelayTeamSection(lines);
        else if (key == SectionRelayRestart)
            LoadRelayRestartSection(lines);
        else if (key == SectionClubMember)
            LoadClubMemberSection(lines);
    });
}

void clsRelayDataPrivate::onNetworkDisconnect()
{
    // Without the reset, sections received after a new connection would meet their own old
    // entries, and team codes and runner IDs would be reported as duplicates.
    ResetRelayData();
}

QString clsRelayData::ClubMemberKey(const QString& clubName)
{
    // The width is converted before trimming, so full-width blanks at the ends have become
    // ordinary ones by the time Trim sees them.
    return CbasGeneral::Trim(RelayText::halfWidth(clubName));
}

const RelayClubRoster* clsRelayData::ClubMembers(const QString& clubName) const
{
    return m_clubMemberOptions.find(ClubMemberKey(clubName));
}
