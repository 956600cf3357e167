/*
 * Keeps the per-leg times of a relay class behind one range check and ties teams to their class.
 * The getters and setters pass their leg through legIndex before they touch an array, so a bad leg
 * throws and nothing is written.
 */
#include "clsRelayClassData.h"
#include "clsRelayClassData_p.h"

#include "clsRelayData_p.h"
#include "clsRelayTeamData_p.h"

#include <stdexcept>
#include <string>

clsRelayClassData::~clsRelayClassData() = default;

int clsRelayClassData::legIndex(int index)
{
    if (index < 0 || index > RelayMaxLeg)
        throw std::out_of_range("relay leg " + std::to_string(index) + " out of range");
    return index;
}

TimeValue clsRelayClassData::UmStartStartTime(int index) const
{
    return m_restartTimes[size_t(legIndex(index))];
}

TimeValue clsRelayClassData::UmStartLimitTime(int index) const
{
    // The fallback is decided at each reading, so a restart time set later also moves the limit
    // while the ban time is zero.
    const size_t leg = size_t(legIndex(index));
    return m_banTimes[leg].isZero() ? m_restartTimes[leg] : m_banTimes[leg];
}

void clsRelayClassDataPrivate::setUmStartStartTime(int index, TimeValue time)
{
    m_restartTimes[size_t(legIndex(index))] = time;
}

void clsRelayClassDataPrivate::setUmStartLimitTime(int index, TimeValue time)
{
    m_banTimes[size_t(legIndex(index))] = time;
}

void clsRelayClassDataPrivate::AddTeam(const std::shared_ptr<clsRelayTeamDataPrivate>& team, clsRelayDataPrivate& model)
{
    team->setRelayClassName(m_relayClassName);
    team->setRelayClassData(shared_from_this());
    // The code must be set on the team before this call, because both lists file the team under
    // it.
    if (!m_teams.contains(team->RelayTeamCode()))
        m_teams.add(team, team->RelayTeamCode());
    model.RegisterTeam(team);
}
