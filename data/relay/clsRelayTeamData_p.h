#pragma once

// Library-internal: the write side of the relay team.

#include "clsRelayTeamData.h"

// The relay team as the RELAY_TEAM loader makes it; the loader, the relay
// change records and the ranking pass change teams through these.
class clsRelayTeamDataPrivate final : public clsRelayTeamData {
public:
    explicit clsRelayTeamDataPrivate(std::weak_ptr<const RelayReferences> references);

    // Only for a team the library made (all of them are).
    static clsRelayTeamDataPrivate& get(clsRelayTeamData& team) { return static_cast<clsRelayTeamDataPrivate&>(team); }

    // Leg 0 to 20; another leg throws std::out_of_range and changes nothing.
    void setRunnerID(int index, qint32 id);
    // True when some leg from 0 to 20 has the runner.
    bool hasRunner(qint32 id) const;
    void setRelayClassName(const QString& name) { m_relayClassName = name; }
    void setRelayClassData(const std::shared_ptr<clsRelayClassData>& relayClass) { m_relayClassData = relayClass; }
    void setClubName(const QString& name) { m_clubName = name; }
    // Derives IsQualified again.
    void setQualification(const QString& qualification);
    void setMemo(const QString& memo) { m_memo = memo; }
    void setRelayTeamName(const QString& name) { m_relayTeamName = name; }
    // Stored trimmed, upper-cased and half-width.
    void setRelayTeamCode(const QString& code);
    Collection<QString>& optionData() { return m_optionData; }

    void setTeamRank(qint32 rank) { m_teamRank = rank; }
    // Legs 1 to 20; another leg throws std::out_of_range.
    void setSplitRank(int relayOrder, qint32 rank) { m_splitRanks[legSlot(relayOrder)] = rank; }
    void setRunnerRank(int relayOrder, qint32 rank) { m_runnerRanks[legSlot(relayOrder)] = rank; }
};
