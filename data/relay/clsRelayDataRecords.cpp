// The "リレー" change records: restart times, team options and runner changes.

#include "clsRelayData_p.h"

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>

namespace {

const QString RestartSetting = QStringLiteral("ウムスタート設定");
const QString TeamOption = QStringLiteral("チームオプション");
const QString RunnerChange = QStringLiteral("ＩＤ変更");
const QString QualificationOption = QStringLiteral("資格");
const QString MemoOption = QStringLiteral("備考");

QString badTeamCodeNote(const QString& code)
{
    return QStringLiteral("[チーム設定Ｅカード] チームコード") + code + QStringLiteral("が不正です");
}

} // namespace

void clsRelayDataPrivate::ApplyRelayRecord(const QString& value)
{
    CclsSplit fields;
    fields.setExpression(QStringLiteral(","), value);
    const QString kind = fields.Value(0);
    if (kind == RestartSetting)
        applyRestartRecord(fields);
    else if (kind == TeamOption)
        applyTeamOptionRecord(fields);
    else if (kind == RunnerChange)
        applyRunnerChangeRecord(fields);
    else
        // A kind of a later version: nothing to apply, but the programs still
        // re-read their configuration.
        m_configChanged = true;
}

void clsRelayDataPrivate::applyRestartRecord(const CclsSplit& fields)
{
    const QString className = fields.Value(1);
    // A change record never creates a class. The lookup by name further down throws for an unknown
    // class, so this test has to come first.
    if (!IsRelayClassExists(className)) {
        m_references->addNote(QStringLiteral("[ウム設定追加] リレークラス名が不正です"));
        return;
    }
    const qint32 leg = RelayText::wholeNumber(fields.Value(2));
    // Class and leg are both checked before the first write, so a refused record changes nothing
    // and raises no CONFIG. A leg that is no number reads as 0 and passes.
    if (leg < 0 || leg > RelayMaxLeg) {
        m_references->addNote(QStringLiteral("[ウム設定追加] 走順が不正です"));
        return;
    }
    auto& relayClass = clsRelayClassDataPrivate::get(*RelayClass(className));
    // The ban time comes before the restart time in the record. With a ban of 11:30 and a restart
    // of 11:45 the limit reads 11:30; with a zero ban it reads 11:45.
    relayClass.setUmStartLimitTime(leg, CbasGeneral::TextToDate(fields.Value(3), TimeValue()));
    relayClass.setUmStartStartTime(leg, CbasGeneral::TextToDate(fields.Value(4), TimeValue()));
    m_configChanged = true;
}

void clsRelayDataPrivate::applyTeamOptionRecord(const CclsSplit& fields)
{
    const QString code = fields.Value(1);
    const auto team = teamByCode(code);
    if (!team) {
        m_references->addNote(badTeamCodeNote(code));
        return;
    }
    const QString option = fields.Value(2);
    const QString value = fields.Value(3);
    if (option == QualificationOption) {
        team->setQualification(value);
    } else if (option == MemoOption) {
        team->setMemo(value);
    } else {
        // Only the extra options are filed by name, so an empty name is turned away here, before
        // anything is stored.
        if (option.isEmpty()) {
            m_references->addNote(QStringLiteral("[チーム設定Ｅカード] オプション名がありません"));
            return;
        }
        CbasGeneral::SetCollectionItem(team->optionData(), value, option);
        // The list tells programs which options exist. It spans all teams, so a name is added only
        // at its first use.
        if (!CbasGeneral::IsInCollection(option, m_teamOptionList))
            m_teamOptionList.add(option);
    }
    m_configChanged = true;
}

void clsRelayDataPrivate::applyRunnerChangeRecord(const CclsSplit& fields)
{
    const QString code = fields.Value(1);
    const auto team = teamByCode(code);
    if (!team) {
        m_references->addNote(badTeamCodeNote(code));
        return;
    }
    const auto relayClass = team->RelayClassData();
    // The class decides how many fields are read, so fields beyond its last leg are ignored. A
    // team without a class has 0 legs and keeps its runners.
    const int legCount = relayClass ? std::clamp(relayClass->RunnerCount(), 0, RelayMaxLeg) : 0;
    std::vector<qint32> formerIDs;
    for (int leg = 1; leg <= legCount; ++leg) {
        // The old ID must be noted before setRunnerID overwrites it, since reindexTeam needs it to
        // find entries to drop. Leg n stands in field n + 1: leg 1 in field 2, behind the kind and
        // the team code.
        formerIDs.push_back(team->RunnerID(leg));
        team->setRunnerID(leg, RelayText::wholeNumber(fields.Value(leg + 1)));
    }
    // The index follows the change, so the new runners find their team.
    reindexTeam(team, formerIDs);
    m_configChanged = true;
}
