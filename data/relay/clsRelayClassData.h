#pragma once

#include "basRelay.h"

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>

#include <array>
#include <memory>

class clsRelayTeamData;

// The relay teams of a class or of the event, in order.
using RelayTeamList = Collection<std::shared_ptr<clsRelayTeamData>>;

// One relay class: its name, number of legs, start time, teams, the teams
// in result order, its extra option values and, per leg, the restart time
// and the change-over ban time. The relay model makes classes from the
// option-data sections; programs read them here. The library only holds the
// restart times: the programs that restart a leg read them.
class clsRelayClassData : public std::enable_shared_from_this<clsRelayClassData> {
public:
    virtual ~clsRelayClassData();
    clsRelayClassData(const clsRelayClassData&) = delete;
    clsRelayClassData& operator=(const clsRelayClassData&) = delete;

    // The teams in result order as the last ranking pass left them; nullptr
    // before the first pass. Every pass makes a new list, so a list taken
    // earlier keeps its order.
    std::shared_ptr<const RelayTeamList> RankOrder() const { return m_rankOrder; }
    void setRankOrder(std::shared_ptr<const RelayTeamList> order) { m_rankOrder = std::move(order); }
    // The values of the extra RELAY_CLASS columns, by column name.
    const Collection<QString>& OptionData() const { return m_optionData; }
    void setOptionData(Collection<QString> values) { m_optionData = std::move(values); }
    QString RelayClassName() const { return m_relayClassName; }
    qint32 TeamCount() const { return m_teams.count(); }
    // Position 1 to TeamCount; another throws CollectionError.
    std::shared_ptr<clsRelayTeamData> TeamData(int index) const { return m_teams.item(index); }
    // The class's teams by team code, in the order they were added.
    const RelayTeamList& Teams() const { return m_teams; }
    // Number of legs, 0 to 20.
    qint32 RunnerCount() const { return m_runnerCount; }
    TimeValue StartTime() const { return m_startTime; }
    // Leg 0 to 20; another throws std::out_of_range.
    TimeValue UmStartStartTime(int index) const;
    // The change-over ban time of the leg, or its restart time when no ban
    // time is set.
    TimeValue UmStartLimitTime(int index) const;

protected:
    explicit clsRelayClassData(const QString& relayClassName) : m_relayClassName(relayClassName) {}

    static int legIndex(int index);

    std::shared_ptr<const RelayTeamList> m_rankOrder;
    Collection<QString> m_optionData;
    QString m_relayClassName;
    RelayTeamList m_teams;
    qint32 m_runnerCount = 0;
    TimeValue m_startTime;
    std::array<TimeValue, RelayMaxLeg + 1> m_restartTimes{};
    std::array<TimeValue, RelayMaxLeg + 1> m_banTimes{};
};
