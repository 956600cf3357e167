#pragma once

// Library-internal: the write side of the relay model, its event handling,
// the section loaders, the relay records and the ranking pass.

#include "basRelay_p.h"
#include "clsRelayClassData_p.h"
#include "clsRelayData.h"
#include "clsRelayTeamData_p.h"

#include <QMetaObject>
#include <QStringList>

#include <memory>
#include <vector>

// The relay model as the relay system object makes it. It binds to the
// references' data and network receivers when it is made and lets go of
// them when it dies.
class CclsSplit;

class clsRelayDataPrivate final : public clsRelayData {
public:
    explicit clsRelayDataPrivate(std::shared_ptr<RelayReferences> references);
    ~clsRelayDataPrivate() override;

    static clsRelayDataPrivate& get(clsRelayData& model) { return static_cast<clsRelayDataPrivate&>(model); }

    const std::shared_ptr<RelayReferences>& references() const { return m_references; }
    bool configChanged() const { return m_configChanged; }

    // The class of that name, made and added at the end when missing. The
    // caller gives a non-empty name.
    std::shared_ptr<clsRelayClassDataPrivate> GetOrAddRelayClass(const QString& className);
    // Adds the team under its code; a taken code is reported and the team
    // is not added. False then.
    bool RegisterTeam(const std::shared_ptr<clsRelayTeamDataPrivate>& team);
    // Empties every list; the configuration-changed flag stays.
    void ResetRelayData();

    // The option-data sections: the section's lines, the last element never
    // read (it closes the list).
    void LoadRelayClassSection(const QStringList& lines);
    void LoadRelayTeamSection(const QStringList& lines);
    void LoadRelayRestartSection(const QStringList& lines);
    void LoadClubMemberSection(const QStringList& lines);

    // One "リレー" change record: the text after the keyword.
    void ApplyRelayRecord(const QString& value);

    // Recomputes every team of every class, the team ranks, the rank
    // orders and the per-leg ranks.
    void RefreshRelayResults();

    // The events the model follows.
    void onExtraChangeDataArrival(const QString& keyword, const QString& value);
    void onMainDataStatusChange(const QString& item, const QString& value);
    void onMainDataRefresh();
    void onOptionDataArrival(const QString& key, const QStringList& lines);
    void onNetworkDisconnect();

private:
    std::shared_ptr<clsRelayTeamDataPrivate> teamByCode(const QString& code) const;
    // Files a runner under a team unless the runner is filed already; false then.
    bool indexRunner(qint32 id, const std::shared_ptr<clsRelayTeamData>& team);
    // After a runner change: the runners the team gave up leave the index
    // (to the next team that still lists them), its new runners join it.
    void reindexTeam(const std::shared_ptr<clsRelayTeamDataPrivate>& team, const std::vector<qint32>& formerIDs);
    void applyRestartRecord(const CclsSplit& fields);
    void applyTeamOptionRecord(const CclsSplit& fields);
    void applyRunnerChangeRecord(const CclsSplit& fields);
    // Runs a handler; a fault in it is reported, never thrown into the
    // object that raised the event.
    template<typename Fn>
    void guarded(Fn&& handler);

    std::shared_ptr<RelayReferences> m_references;
    std::vector<QMetaObject::Connection> m_connections;
};
