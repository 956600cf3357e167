#pragma once

#include "basRelay.h"

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>

#include <array>
#include <memory>

class clsRelayClassData;
struct RelayReferences;

// One relay team: its code, name, club, class, qualification, memo, extra
// options and the runner of each leg, with the results worked out from
// those runners' results in the main data: each leg's runner and split time,
// their ranks in the class, the team result, point and rank. The relay model
// makes teams from the RELAY_TEAM section; programs read them here.
class clsRelayTeamData : public std::enable_shared_from_this<clsRelayTeamData> {
public:
    virtual ~clsRelayTeamData();
    clsRelayTeamData(const clsRelayTeamData&) = delete;
    clsRelayTeamData& operator=(const clsRelayTeamData&) = delete;

    // Extra RELAY_TEAM columns and team options, by option name.
    const Collection<QString>& OptionData() const { return m_optionData; }
    void setOptionData(Collection<QString> values) { m_optionData = std::move(values); }
    // Leg 0 to 20; 0 = no runner. Another leg throws std::out_of_range.
    qint32 RunnerID(int index) const;
    QString RelayClassName() const { return m_relayClassName; }
    QString ClubName() const { return m_clubName; }
    QString Qualification() const { return m_qualification; }
    // True when the qualification is empty or begins with "正規": only such
    // teams get a team rank.
    bool IsQualified() const { return m_isQualified; }
    QString Memo() const { return m_memo; }
    // nullptr once the class is gone.
    std::shared_ptr<clsRelayClassData> RelayClassData() const { return m_relayClassData.lock(); }
    QString RelayTeamName() const { return m_relayTeamName; }
    QString RelayTeamCode() const { return m_relayTeamCode; }

    // Works the team's results out afresh from its runners' results in the
    // main data, over the legs of its class; the ranks start again at 0.
    void CalcTeamRankPoint();

    // Legs 1 to 20; another leg throws std::out_of_range. 0 = not ranked, no time.
    qint32 SplitRank(int relayOrder) const;
    qint32 RunnerRank(int relayOrder) const;
    TimeValue SplitTime(int relayOrder) const;
    TimeValue RunnerTime(int relayOrder) const;
    // Among the qualified teams of the class; 0 = not ranked.
    qint32 TeamRank() const { return m_teamRank; }
    // "DNS", "DISQ", the total of the counted legs as "h:nn:ss", or empty.
    QString TeamResult() const { return m_teamResult; }
    // Counted legs minus their total time in days (single precision): more
    // legs first, then the shorter total. 0 for "DNS" and "DISQ", -1 when no
    // leg counts.
    double TeamPoint() const { return double(m_teamPoint); }
    // The counted legs: the unbroken run from leg 1 of legs with a time.
    qint32 QualifiedCount() const { return m_qualifiedCount; }
    TimeValue QualifiedTime() const { return m_qualifiedTime; }

protected:
    clsRelayTeamData() = default;

    // Per-leg values of legs 1 to 20 sit at index leg - 1.
    static int legSlot(int relayOrder);

    Collection<QString> m_optionData;
    std::array<qint32, RelayMaxLeg + 1> m_runnerIDs{};
    QString m_relayClassName;
    std::weak_ptr<clsRelayClassData> m_relayClassData;
    QString m_clubName;
    QString m_qualification;
    bool m_isQualified = true;
    QString m_memo;
    QString m_relayTeamName;
    QString m_relayTeamCode;

    QString m_teamResult;
    float m_teamPoint = 0;
    qint32 m_teamRank = 0;
    qint32 m_qualifiedCount = 0;
    TimeValue m_qualifiedTime;
    std::array<TimeValue, RelayMaxLeg> m_runnerTimes{};
    std::array<TimeValue, RelayMaxLeg> m_splitTimes{};
    std::array<qint32, RelayMaxLeg> m_runnerRanks{};
    std::array<qint32, RelayMaxLeg> m_splitRanks{};
    // The model's references, through which the results reach the main data.
    std::weak_ptr<const RelayReferences> m_references;
};
