#pragma once

#include "clsRelayClassData.h"
#include "clsRelayTeamData.h"

#include <common/Collection.h>

#include <QString>

#include <memory>

// One member of a club roster: texts by the keys of ClubCupOptionField in
// decimal, and by the names of the extra CLUB_MEMBER columns.
using RelayMemberRecord = Collection<QString>;
// The members of one club in the order of the section's rows.
using RelayClubRoster = Collection<RelayMemberRecord>;
// The relay classes of the event, by class name.
using RelayClassList = Collection<std::shared_ptr<clsRelayClassData>>;

// The relay model of a program: the relay classes and teams built from the
// option-data sections and the relay change records, and the teams' results
// worked out again after every re-sort of the main data. The relay system
// object makes it (Init); it follows the data and network events by itself
// and tells its program through the private event RELAY_REFRESH.
class clsRelayData {
public:
    virtual ~clsRelayData();
    clsRelayData(const clsRelayData&) = delete;
    clsRelayData& operator=(const clsRelayData&) = delete;

    // The extra RELAY_TEAM columns in heading order, then the option names
    // the "チームオプション" records brought in.
    const Collection<QString>& TeamOptionList() const { return m_teamOptionList; }
    void setTeamOptionList(Collection<QString> list) { m_teamOptionList = std::move(list); }
    // The extra RELAY_CLASS columns in heading order.
    const Collection<QString>& ClassOptionList() const { return m_classOptionList; }
    void setClassOptionList(Collection<QString> list) { m_classOptionList = std::move(list); }
    // The CLUB_MEMBER rosters by half-width club name.
    const Collection<RelayClubRoster>& ClubMemberOptions() const { return m_clubMemberOptions; }
    void setClubMemberOptions(Collection<RelayClubRoster> options) { m_clubMemberOptions = std::move(options); }
    // The key a club's roster is kept under: the name half-width and
    // trimmed, as a team's club name and a roster row alike are written.
    static QString ClubMemberKey(const QString& clubName);
    // The roster of the club a team names; nullptr when the club has none.
    const RelayClubRoster* ClubMembers(const QString& clubName) const;
    // Every registered team by team code, in order of registration.
    const RelayTeamList& RelayTeams() const { return m_relayTeams; }
    // The classes by name, in order of first mention.
    const RelayClassList& RelayClasses() const { return m_relayClasses; }
    // The team the RELAY_TEAM section (or a later runner change) gave the
    // runner to; nullptr when none did.
    std::shared_ptr<clsRelayTeamData> SearchTeamFromID(qint32 id) const;
    qint32 RelayClassCount() const { return m_relayClasses.count(); }
    // By class name or by position from 1; a missing one throws CollectionError.
    std::shared_ptr<clsRelayClassData> RelayClass(const QString& className) const
    {
        return m_relayClasses.item(className);
    }
    std::shared_ptr<clsRelayClassData> RelayClass(int position) const { return m_relayClasses.item(position); }
    bool IsRelayClassExists(const QString& className) const { return m_relayClasses.contains(className); }
    bool IsRelayClassExists(int position) const { return position >= 1 && position <= m_relayClasses.count(); }

protected:
    clsRelayData() = default;

    Collection<QString> m_teamOptionList;
    Collection<QString> m_classOptionList;
    Collection<RelayClubRoster> m_clubMemberOptions;
    RelayClassList m_relayClasses;
    RelayTeamList m_relayTeams;
    // Runner ID in decimal -> team.
    RelayTeamList m_runnerIndex;
    // Set by every relay record applied in full; cleared when CONFIG is raised.
    bool m_configChanged = false;
};
