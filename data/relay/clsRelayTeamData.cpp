/*
 * Scores a relay team from its runners' results in the main data and holds the checked access to
 * its per-leg values. The loader and change records fill in runners, class and qualification
 * through the private subclass. CalcTeamRankPoint then derives times, result and point, and clears
 * the ranks, so ranks must be set after it. Runner IDs are indexed by leg, with slot 0 outside the
 * scoring, while per-leg times and ranks sit at leg - 1.
 */
#include "clsRelayTeamData.h"
#include "clsRelayTeamData_p.h"

#include "basRelay_p.h"
#include "clsRelayClassData.h"

#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

#include <common/CbasGeneral.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const QString TeamResultDns = QStringLiteral("DNS");
const QString ResultDisq = QStringLiteral("DISQ");

} // namespace

clsRelayTeamData::~clsRelayTeamData() = default;

int clsRelayTeamData::legSlot(int relayOrder)
{
    if (relayOrder < 1 || relayOrder > RelayMaxLeg)
        throw std::out_of_range("relay leg " + std::to_string(relayOrder) + " out of range");
    return relayOrder - 1;
}

qint32 clsRelayTeamData::RunnerID(int index) const
{
    if (index < 0 || index > RelayMaxLeg)
        throw std::out_of_range("relay leg " + std::to_string(index) + " out of range");
    return m_runnerIDs[size_t(index)];
}

qint32 clsRelayTeamData::SplitRank(int relayOrder) const
{
    return m_splitRanks[size_t(legSlot(relayOrder))];
}

qint32 clsRelayTeamData::RunnerRank(int relayOrder) const
{
    return m_runnerRanks[size_t(legSlot(relayOrder))];
}

TimeValue clsRelayTeamData::SplitTime(int relayOrder) const
{
    return m_splitTimes[size_t(legSlot(relayOrder))];
}

TimeValue clsRelayTeamData::RunnerTime(int relayOrder) const
{
    return m_runnerTimes[size_t(legSlot(relayOrder))];
}

void clsRelayTeamData::CalcTeamRankPoint()
{
    m_teamResult.clear();
    m_teamPoint = -1;
    m_teamRank = 0;
    m_runnerTimes.fill(TimeValue());
    m_splitTimes.fill(TimeValue());
    m_runnerRanks.fill(0);
    m_splitRanks.fill(0);

    qint32 counted = 0;
    TimeValue total;
    bool gap = false;
    bool disqualified = false;
    bool didNotStart = false;

    // If the references, main data or class are gone, the loop doesn't run and the team keeps the
    // cleared state: empty result, point -1.
    const auto references = m_references.lock();
    const clsMainData* mainData = references ? references->mainData() : nullptr;
    const auto relayClass = m_relayClassData.lock();
    // A class never holds more legs than the model does (the loader caps it).
    const int legCount = relayClass ? std::clamp(relayClass->RunnerCount(), 0, RelayMaxLeg) : 0;

    for (int leg = 1; leg <= legCount && mainData; ++leg) {
        const qint32 id = m_runnerIDs[size_t(leg)];
        // A leg without a known runner ends the team: it is scored on the
        // legs before it.
        if (!mainData->IsIDExist(id))
            break;
        const QString result = mainData->RunnerData(id)->Result();
        // An empty result stops the counting for good, but the loop goes on: later legs still get
        // their own runner time, and a later non-time result still disqualifies the team.
        if (result.isEmpty()) {
            gap = true;
        } else if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result))) {
            m_runnerTimes[size_t(leg - 1)] = *time;
            // With 0:30:00, 0:40:00, empty, 0:35:00, the splits are 0:30:00 and 1:10:00, two legs
            // count, and leg 4 gets only a runner time.
            if (!gap && !disqualified) {
                total += *time;
                ++counted;
                m_splitTimes[size_t(leg - 1)] = total;
            }
        } else {
            disqualified = true;
            if (leg == 1 && result == TeamResultDns)
                didNotStart = true;
        }
    }

    // Tested first because a DNS on leg 1 sets disqualified as well; on a later leg it gives DISQ.
    if (didNotStart) {
        m_teamResult = TeamResultDns;
        m_teamPoint = 0;
    } else if (disqualified) {
        m_teamResult = ResultDisq;
        m_teamPoint = 0;
    } else if (counted > 0) {
        // Whole days drop out of the text: a team past 24 hours reads as the
        // time of day it would be.
        m_teamResult = CbasGeneral::FormatTime(total, QStringLiteral("h:nn:ss"));
        // Three legs in 6:00:00 give 3 - 0.25 = 2.75.
        m_teamPoint = float(double(counted) - total.days());
    }
    // Stored even for a disqualified team, so the legs counted before the failing one stay
    // readable although the point is 0.
    m_qualifiedCount = counted;
    m_qualifiedTime = total;
}

clsRelayTeamDataPrivate::clsRelayTeamDataPrivate(std::weak_ptr<const RelayReferences> references)
{
    m_references = std::move(references);
}

void clsRelayTeamDataPrivate::setRunnerID(int index, qint32 id)
{
    if (index < 0 || index > RelayMaxLeg)
        throw std::out_of_range("relay leg " + std::to_string(index) + " out of range");
    m_runnerIDs[size_t(index)] = id;
}

bool clsRelayTeamDataPrivate::hasRunner(qint32 id) const
{
    // 0 marks a leg without a runner, so searching for it would match nearly any team.
    return id != 0 && std::find(m_runnerIDs.begin(), m_runnerIDs.end(), id) != m_runnerIDs.end();
}

void clsRelayTeamDataPrivate::setQualification(const QString& qualification)
{
    m_qualification = qualification;
    // Must be derived here, since IsQualified only returns the stored flag.
    m_isQualified = qualification.isEmpty() || qualification.startsWith(QStringLiteral("正規"));
}

void clsRelayTeamDataPrivate::setRelayTeamCode(const QString& code)
{
    m_relayTeamCode = CbasGeneral::Trim(RelayText::halfWidth(code)).toUpper();
}
