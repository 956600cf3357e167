// The loaders of the four relay sections of Option.dat.

#include "clsRelayData_p.h"

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>
#include <common/NumberText.h>

#include <QSet>

#include <algorithm>

namespace {

const QString Comma = QStringLiteral(",");
const QString FullColon = QStringLiteral("：");
const QString LegSuffix = QStringLiteral("走");
const QString FixOptionDat = QStringLiteral("Option.datを修正してください。");

// A section as a heading and rows of trimmed cells, each row read for the
// heading's positions only.
struct SectionTable {
    QStringList heading;
    QList<QStringList> rows;
};

// A negative count takes every cell of the line, as for the heading. Otherwise exactly count cells
// come back, so a row always matches the heading position by position and the loaders can index it
// unchecked.
QStringList splitCells(const QString& line, qsizetype count)
{
    CclsSplit split;
    split.setExpression(Comma, line);
    // Bound is the highest index: a line of three cells has bound 2 and gives a count of 3.
    if (count < 0)
        count = split.Bound() + 1;
    QStringList cells;
    cells.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        cells << split.Value(int(i));
    return cells;
}

// The last element of the list only closes it and is never read. A row
// whose every cell is empty (a spreadsheet's trailing ",,,,") is no row.
SectionTable readSection(const QStringList& lines)
{
    SectionTable table;
    const qsizetype end = lines.size() - 1;
    qsizetype i = 0;
    while (i < end && lines[i].isEmpty())
        ++i;
    // The table then has an empty heading, which the loaders take as a section with nothing to
    // load.
    if (i >= end)
        return table;
    table.heading = splitCells(lines[i], -1);
    for (++i; i < end; ++i) {
        if (lines[i].isEmpty())
            continue;
        QStringList cells = splitCells(lines[i], table.heading.size());
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.isEmpty(); }))
            continue;
        table.rows << std::move(cells);
    }
    return table;
}

TimeValue cellTime(const QString& cell)
{
    return CbasGeneral::TextToDate(cell, TimeValue());
}

bool isLeg(qint32 leg)
{
    return leg >= 0 && leg <= RelayMaxLeg;
}

const QStringList ClassNameHeadings = {QStringLiteral("クラス"), QStringLiteral("クラス名"),
                                       QStringLiteral("リレークラス"), QStringLiteral("リレークラス名")};

// RELAY_CLASS ----------------------------------------------------------------

enum class ClassColumn { Ignored, ClassName, RunnerCount, StartTime, Extra };

// Names are compared exactly as written here, without the full-width form the team headings use.
// An unknown name is no error: its column becomes an extra option.
ClassColumn classColumn(const QString& heading)
{
    if (heading.isEmpty())
        return ClassColumn::Ignored;
    if (ClassNameHeadings.contains(heading))
        return ClassColumn::ClassName;
    if (heading == u"走者数" || heading == u"走数" || heading == u"人数")
        return ClassColumn::RunnerCount;
    if (heading == u"スタート時刻" || heading == u"スタート")
        return ClassColumn::StartTime;
    return ClassColumn::Extra;
}

// RELAY_TEAM -----------------------------------------------------------------

enum class TeamColumn { Ignored, Code, ClassName, TeamName, Club, Qualification, Memo, Runner, Extra };

// The leg has a meaning only for a Runner column and stays 0 for the others.
struct TeamHeading {
    TeamColumn column = TeamColumn::Ignored;
    int leg = 0;
};

// Headings compare in their upper-case full-width form, so id:3 and ＩＤ：３
// name the same column.
TeamHeading teamColumn(const QString& heading)
{
    static const QStringList codes = {QStringLiteral("チームコード"), QStringLiteral("チーム番号"),
                                      QStringLiteral("チームＩＤ"), QStringLiteral("コード")};
    static const QStringList teamNames = {QStringLiteral("チーム名"), QStringLiteral("チーム"),
                                          QStringLiteral("名前")};
    static const QStringList clubs = {QStringLiteral("クラブ"), QStringLiteral("団体"), QStringLiteral("クラブ名"),
                                      QStringLiteral("団体名"), QStringLiteral("所属")};
    static const QStringList memos = {QStringLiteral("備考"), QStringLiteral("特別表彰"), QStringLiteral("メモ")};

    const QString name = RelayText::upperFullWidth(heading);
    if (name.isEmpty())
        return {TeamColumn::Ignored};
    if (codes.contains(name))
        return {TeamColumn::Code};
    if (ClassNameHeadings.contains(name))
        return {TeamColumn::ClassName};
    if (teamNames.contains(name))
        return {TeamColumn::TeamName};
    if (clubs.contains(name))
        return {TeamColumn::Club};
    if (name == u"資格")
        return {TeamColumn::Qualification};
    if (memos.contains(name))
        return {TeamColumn::Memo};
    // Both patterns need the full-width form made above. Example: id:3 becomes ＩＤ：３, its second
    // field is ３, which turns half-width and reads as leg 3. A heading with no number after the
    // colon gives leg 0, which is a valid slot.
    if (name.startsWith(QStringLiteral("ＩＤ："))) {
        return {TeamColumn::Runner,
                RelayText::wholeNumber(RelayText::halfWidth(CbasGeneral::GetField(name, 2, FullColon)))};
    }
    // Here the number stands in front: ３走 gives leg 3. Any heading with this ending that matched
    // nothing before is a runner column, so it cannot serve as an extra option.
    if (name.endsWith(LegSuffix)) {
        return {TeamColumn::Runner,
                RelayText::wholeNumber(RelayText::halfWidth(CbasGeneral::GetField(name, 1, LegSuffix)))};
    }
    return {TeamColumn::Extra};
}

// RELAY_RESTART --------------------------------------------------------------

enum class RestartColumn { Ignored, ClassName, Leg, BanTime, RestartTime };

// This section has no extra columns, so an unknown heading is ignored. スタート means the restart time
// of a leg here, whereas in the class section it is the start of the class.
RestartColumn restartColumn(const QString& heading)
{
    static const QStringList banTimes = {QStringLiteral("チェンジオーバー禁止時刻"), QStringLiteral("禁止時刻"),
                                         QStringLiteral("禁止"),        QStringLiteral("タッチ禁止時刻"),
                                         QStringLiteral("チェンジオーバー禁止"),  QStringLiteral("タッチ禁止")};
    static const QStringList restartTimes = {QStringLiteral("スタート時刻"),   QStringLiteral("スタート"),
                                             QStringLiteral("ウムスタート"),   QStringLiteral("ウムスタート時刻"),
                                             QStringLiteral("リスタート時刻"), QStringLiteral("リスタート")};
    if (ClassNameHeadings.contains(heading))
        return RestartColumn::ClassName;
    if (heading == u"走順")
        return RestartColumn::Leg;
    if (banTimes.contains(heading))
        return RestartColumn::BanTime;
    if (restartTimes.contains(heading))
        return RestartColumn::RestartTime;
    return RestartColumn::Ignored;
}

// CLUB_MEMBER ----------------------------------------------------------------

// The key a CLUB_MEMBER column is stored under in a member record; empty for
// an ignored column.
QString memberKey(const QString& heading)
{
    const QString name = RelayText::upperFullWidth(heading);
    if (name.isEmpty())
        return QString();
    if (name == u"クラブ名" || name == u"クラブ")
        return QString::number(ccofClubName);
    if (name == u"氏名" || name == u"名前")
        return QString::number(ccofRunnerName);
    if (name == u"性別")
        return QString::number(ccofRunnerSex);
    if (name == u"年齢")
        return QString::number(ccofRunnerAge);
    // Extra names are in full-width form, so a column headed 1 is kept under １ and cannot collide
    // with the half-width decimal keys of the fixed fields.
    return name;
}

// The position of the last column of a kind; -1 when there is none.
template<typename Kind, typename Columns>
qsizetype lastColumnOf(const Columns& columns, Kind kind)
{
    // Searching from the right lets the last column of a kind win, the same outcome as when later
    // cells overwrite earlier ones.
    for (qsizetype i = columns.size() - 1; i >= 0; --i)
        if (columns[i] == kind)
            return i;
    return -1;
}

} // namespace

void clsRelayDataPrivate::LoadRelayClassSection(const QStringList& lines)
{
    const SectionTable table = readSection(lines);
    if (table.heading.isEmpty())
        return;

    QList<ClassColumn> columns;
    // Runs parallel to the heading: the entry stays empty for every column that is not an extra
    // one, so the row loop can use the same index for both.
    QStringList extraNames(table.heading.size());
    QSet<QString> seenExtras;
    for (qsizetype i = 0; i < table.heading.size(); ++i) {
        const ClassColumn column = classColumn(table.heading[i]);
        columns << column;
        if (column != ClassColumn::Extra)
            continue;
        const QString name = RelayText::upperFullWidth(table.heading[i]);
        // Names are compared in their full-width form, so memo and ＭＥＭＯ clash. The section is
        // given up before any row is read, and no class is made from it.
        if (seenExtras.contains(name)) {
            m_references->raiseError(QStringLiteral("リレークラスデータのフィールド名に重複があります"));
            return;
        }
        seenExtras.insert(name);
        extraNames[i] = name;
        m_classOptionList.add(name);
    }

    const qsizetype classColumnAt = lastColumnOf(columns, ClassColumn::ClassName);
    for (const QStringList& cells : table.rows) {
        // Every cell of a row belongs to the class the row names, wherever
        // its class column stands.
        const QString className = classColumnAt < 0 ? QString() : cells[classColumnAt];
        // Only this row is dropped; the rows after it are still loaded.
        if (className.isEmpty()) {
            m_references->raiseError(QStringLiteral("リレークラスデータにクラス名のない行があります。") + FixOptionDat);
            continue;
        }
        auto relayClass = GetOrAddRelayClass(className);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            switch (columns[i]) {
            case ClassColumn::RunnerCount: {
                const qint32 count = RelayText::wholeNumber(cells[i]);
                if (!isLeg(count)) {
                    m_references->raiseError(QStringLiteral("リレークラス ") + className + QStringLiteral(" の走者数 ")
                                             + QString::number(count) + QStringLiteral(" は0～20の範囲にありません。")
                                             + FixOptionDat);
                }
                // A count outside the range is reported but does not drop the row: 25 is stored as
                // 20 and -1 as 0. The clamp also keeps the condition setRunnerCount puts on its
                // caller.
                relayClass->setRunnerCount(std::clamp(count, 0, RelayMaxLeg));
                break;
            }
            case ClassColumn::StartTime:
                relayClass->setStartTime(cellTime(cells[i]));
                break;
            case ClassColumn::Extra:
                // A class named on two rows keeps the later row's value.
                CbasGeneral::SetCollectionItem(relayClass->optionData(), cells[i], extraNames[i]);
                break;
            case ClassColumn::ClassName:
            case ClassColumn::Ignored:
                break;
            }
        }
    }
}

void clsRelayDataPrivate::LoadRelayTeamSection(const QStringList& lines)
{
    const SectionTable table = readSection(lines);
    if (table.heading.isEmpty())
        return;

    QList<TeamHeading> columns;
    QStringList extraNames(table.heading.size());
    QSet<QString> seenExtras;
    for (qsizetype i = 0; i < table.heading.size(); ++i) {
        const TeamHeading heading = teamColumn(table.heading[i]);
        // One bad leg, such as 21走, refuses the whole section. Past this point each runner column
        // has a leg from 0 to 20, so the row loop can pass it to setRunnerID without another
        // check.
        if (heading.column == TeamColumn::Runner && !isLeg(heading.leg)) {
            m_references->raiseError(QStringLiteral("リレーチームデータのフィールド名 ") + table.heading[i]
                                     + QStringLiteral(" の走順は0～20の範囲にありません。") + FixOptionDat);
            return;
        }
        columns << heading;
        if (heading.column != TeamColumn::Extra)
            continue;
        const QString name = RelayText::upperFullWidth(table.heading[i]);
        if (seenExtras.contains(name)) {
            m_references->raiseError(QStringLiteral("リレーチームデータのフィールド名に重複があります"));
            return;
        }
        seenExtras.insert(name);
        extraNames[i] = name;
        m_teamOptionList.add(name);
    }

    // The last class column wins here too. lastColumnOf does not fit, as these columns are a kind
    // together with a leg.
    qsizetype classColumnAt = -1;
    bool hasCodeColumn = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].column == TeamColumn::ClassName)
            classColumnAt = i;
        hasCodeColumn = hasCodeColumn || columns[i].column == TeamColumn::Code;
    }
    // Reported once for the section and only when there are rows; loading goes on afterwards.
    if (!hasCodeColumn && !table.rows.isEmpty()) {
        // Such teams are still listed and ranked; no record can reach them.
        m_references->raiseError(QStringLiteral("リレーチームデータにチームコードの列がありません。") + FixOptionDat);
    }

    for (const QStringList& cells : table.rows) {
        const QString className = classColumnAt < 0 ? QString() : cells[classColumnAt];
        if (className.isEmpty()) {
            m_references->raiseError(QStringLiteral("リレーチームデータにクラス名のない行があります。") + FixOptionDat);
            continue;
        }
        // The class may be new at this point. It then has 0 legs until a class section gives it a
        // count.
        auto relayClass = GetOrAddRelayClass(className);
        auto team = std::make_shared<clsRelayTeamDataPrivate>(m_references);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QString& cell = cells[i];
            switch (columns[i].column) {
            case TeamColumn::Code:
                // Codes are numbers: 007 is team 7, and text that is no number is 0.
                team->setRelayTeamCode(RelayText::plainNumber(NumberText::leadingNumber(cell)));
                break;
            case TeamColumn::TeamName:
                team->setRelayTeamName(cell);
                break;
            case TeamColumn::Club:
                team->setClubName(cell);
                break;
            case TeamColumn::Qualification:
                team->setQualification(cell);
                break;
            case TeamColumn::Memo:
                team->setMemo(cell);
                break;
            case TeamColumn::Runner: {
                const qint32 id = RelayText::wholeNumber(cell);
                // An empty cell reads as 0, meaning no runner, and is never indexed. For a runner
                // listed twice the first team keeps the index entry, yet this team still stores
                // the ID below, so SearchTeamFromID answers with the first team.
                if (id != 0 && !indexRunner(id, team)) {
                    m_references->raiseError(QStringLiteral("ＩＤ番号 ") + QString::number(id)
                                             + QStringLiteral(" が重複しています。") + FixOptionDat);
                }
                team->setRunnerID(columns[i].leg, id);
                break;
            }
            case TeamColumn::Extra:
                CbasGeneral::SetCollectionItem(team->optionData(), cell, extraNames[i]);
                break;
            case TeamColumn::ClassName:
            case TeamColumn::Ignored:
                break;
            }
        }
        // This has to follow the cell loop: the code column may stand anywhere in the row, and
        // AddTeam files the team under the code it has at that moment.
        relayClass->AddTeam(team, *this);
    }
}

void clsRelayDataPrivate::LoadRelayRestartSection(const QStringList& lines)
{
    const SectionTable table = readSection(lines);
    if (table.heading.isEmpty())
        return;

    QList<RestartColumn> columns;
    for (const QString& heading : table.heading)
        columns << restartColumn(heading);
    // A kind without a column gives -1, which the row loop replaces by a default: no class name,
    // leg 0 or a zero time.
    const qsizetype classAt = lastColumnOf(columns, RestartColumn::ClassName);
    const qsizetype legAt = lastColumnOf(columns, RestartColumn::Leg);
    const qsizetype banAt = lastColumnOf(columns, RestartColumn::BanTime);
    const qsizetype restartAt = lastColumnOf(columns, RestartColumn::RestartTime);

    for (const QStringList& cells : table.rows) {
        const QString className = classAt < 0 ? QString() : cells[classAt];
        if (className.isEmpty()) {
            m_references->raiseError(QStringLiteral("ウムスタートデータにクラス名のない行があります。") + FixOptionDat);
            continue;
        }
        const qint32 leg = legAt < 0 ? 0 : RelayText::wholeNumber(cells[legAt]);
        // A bad leg costs only its own row, and the test comes before the class lookup, so such a
        // row cannot create a class.
        if (!isLeg(leg)) {
            m_references->raiseError(QStringLiteral("ウムスタートデータの走順 ") + QString::number(leg)
                                     + QStringLiteral(" は0～20の範囲にありません。") + FixOptionDat);
            continue;
        }
        // Unlike the change record, the section may name a class not seen before, so it can arrive
        // ahead of the class section.
        auto relayClass = GetOrAddRelayClass(className);
        // Each row writes both times of its leg. A missing column writes zero, which replaces a
        // time set earlier; a zero ban time makes the limit follow the restart time.
        relayClass->setUmStartLimitTime(leg, banAt < 0 ? TimeValue() : cellTime(cells[banAt]));
        relayClass->setUmStartStartTime(leg, restartAt < 0 ? TimeValue() : cellTime(cells[restartAt]));
    }
}

void clsRelayDataPrivate::LoadClubMemberSection(const QStringList& lines)
{
    const SectionTable table = readSection(lines);
    if (table.heading.isEmpty())
        return;

    QStringList keys;
    QSet<QString> seenKeys;
    for (const QString& heading : table.heading) {
        const QString key = memberKey(heading);
        // The test is on the stored key, so クラブ and クラブ名 in one heading clash, both being key 0.
        // Ignored columns all have an empty key and may repeat.
        if (!key.isEmpty() && seenKeys.contains(key)) {
            m_references->raiseError(QStringLiteral("クラブメンバーデータのフィールド名に重複があります"));
            return;
        }
        seenKeys.insert(key);
        keys << key;
    }

    const QString clubKey = QString::number(ccofClubName);
    for (const QStringList& cells : table.rows) {
        RelayMemberRecord member;
        QString clubName;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (keys[i].isEmpty())
                continue;
            if (keys[i] == clubKey) {
                // ClubMembers passes its argument through the same conversion, so a team's club
                // name finds the roster however its width was typed. The record keeps the
                // converted name as well.
                clubName = ClubMemberKey(cells[i]);
                CbasGeneral::SetCollectionItem(member, clubName, keys[i]);
            } else {
                CbasGeneral::SetCollectionItem(member, cells[i], keys[i]);
            }
        }
        // A row without a club is left out without an error, as there is no roster to put it in.
        if (clubName.isEmpty())
            continue;
        if (!m_clubMemberOptions.contains(clubName))
            m_clubMemberOptions.add(RelayClubRoster(), clubName);
        // The roster is fetched again from the collection so that the member goes into the stored
        // one; the test above ensures that item finds it. Members get no key, so two people with
        // the same name can both be listed, in row order.
        m_clubMemberOptions.item(clubName).add(std::move(member));
    }
}
