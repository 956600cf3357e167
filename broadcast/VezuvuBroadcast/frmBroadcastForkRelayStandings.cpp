/*
 * Groups runners into classes and teams, ranks the teams of a class, and lays the ranking out as a
 * coloured grid. ForkRelayClasses::Build does the grouping; ForkRelayStandings::Calc then has each
 * team compute itself before it sorts and ranks them; ForkRelayGrid::Build reads the outcome.
 * Teams are held by shared pointers, so Calc updates the very objects that the classes hold.
 * RunnerAt reverses the row and column arithmetic of ForkRelayGrid::Build, so a change to the
 * layout must be made in both.
 */
#include "frmBroadcastForkRelayStandings.h"

#include <common/CbasGeneral.h>
#include <common/Collection.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

#include <algorithm>

namespace {

const QColor Absent(0xaa, 0xaa, 0xaa);
const QColor NotStarted(0xee, 0xee, 0xee);
const QColor Running(0xff, 0xff, 0xcc);
const QColor Timed(0xcc, 0xcc, 0xff);
const QColor OtherStatus(0xff, 0xcc, 0xff);

const char* const TeamColors[] = {"#cccccc", "#c9c99b", "#8cd3a1", "#aaaad8", "#d190cb"};

int teamColorIndex(qint32 currentSection)
{
    // The leg under way counts from 1; a new team (0) takes the last colour
    // as the remainder arithmetic gives it.
    int index = (currentSection - 1) % 5;
    // A C++ remainder keeps the sign of the dividend: section 0 gives -1, which becomes 4, the
    // last entry. Section 6 gives 0 and starts the colours again.
    if (index < 0)
        index += 5;
    return index;
}

QString option(const clsRunnerData& runner, const QString& key)
{
    return CbasGeneral::GetCollectionItem(key, runner.OptionDataValue(), QString());
}

} // namespace

const QString ForkRelayClasses::ClassOption = QStringLiteral("フォークリレークラス");
const QString ForkRelayClasses::TeamCodeOption = QStringLiteral("フォークリレーチームコード");
const QString ForkRelayClasses::TeamNameOption = QStringLiteral("フォークリレーチーム名");
const QString ForkRelayClasses::SectionOption = QStringLiteral("フォークリレー区間");

ForkRelayClasses ForkRelayClasses::Build(const clsMainData& mainData)
{
    ForkRelayClasses built;
    for (const std::shared_ptr<clsRunnerData>& runner : mainData.Runners()) {
        const QString className = option(*runner, ClassOption);
        const qint32 code = NumberText::leadingWholeNumber(option(*runner, TeamCodeOption));
        const qint32 section = NumberText::leadingWholeNumber(option(*runner, SectionOption));

        // Only the key is folded. The class keeps the spelling of the first runner met, and later
        // runners whose spelling differs just in case join it.
        const QString classKey = className.toCaseFolded();
        auto found = built.classByName.constFind(classKey);
        if (found == built.classByName.constEnd()) {
            // The size before the append is the index the new class will have. Indexes are stored
            // rather than pointers because the list may move its elements as it grows; teams are
            // indexed the same way below.
            found = built.classByName.insert(classKey, built.classes.size());
            built.classes.append(Class{className, {}, {}});
        }
        // This reference holds for the rest of the pass because nothing more is appended to the
        // classes until the next runner.
        Class& relayClass = built.classes[*found];
        auto teamAt = relayClass.teamByCode.constFind(code);
        if (teamAt == relayClass.teamByCode.constEnd()) {
            auto team = std::make_shared<clsForkRelayTeamData>();
            team->TeamCode = code;
            // The name comes from the first runner met with this code; a different name on a later
            // runner has no effect.
            team->TeamName = option(*runner, TeamNameOption);
            teamAt = relayClass.teamByCode.insert(code, relayClass.teams.size());
            relayClass.teams.append(std::move(team));
        }
        // The team is already in its class at this point, so it stays there even if none of its
        // runners has a usable leg.
        try {
            relayClass.teams.at(*teamAt)->RunnerSet(section).append(runner);
        } catch (const CollectionError&) {
        }
    }
    return built;
}

const QColor ForkRelayGrid::HeadingColor(0x99, 0x99, 0xcc);

ForkRelayRunnerResult ForkRelayRunnerResult::Of(const clsRunnerData& runner)
{
    const QString result = runner.Result();
    if (result.isEmpty())
        return {None, QString()};
    if (result == QLatin1String("DNS"))
        return {Dns, result};
    // The conversion to half width lets a time typed in full-width digits be read as a time. If
    // the reading fails, the unconverted text is kept as Other.
    if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result)))
        return {Time, CbasGeneral::FormatTime(*time, QStringLiteral("h:nn:ss"))};
    return {Other, result};
}

ForkRelayStandings ForkRelayStandings::Calc(const QList<std::shared_ptr<clsForkRelayTeamData>>& teams)
{
    ForkRelayStandings standings;
    standings.teams.reserve(teams.size());
    for (const auto& team : teams) {
        // The team computes itself first, because the counts here and the sort key below are read
        // from it.
        team->Calc();
        standings.sections = std::max(standings.sections, team->SectionCount());
        standings.lines = std::max(standings.lines, team->SectionMaxRunnerCount());
        standings.teams.append({team, 0});
    }
    // With no teams at all this still gives 2 lines, with 0 sections.
    standings.lines = std::max(standings.lines, 2);
    std::stable_sort(standings.teams.begin(), standings.teams.end(),
                     [](const Entry& a, const Entry& b) { return a.team->SortKey() < b.team->SortKey(); });
    for (qsizetype i = 0; i < standings.teams.size(); ++i) {
        Entry& entry = standings.teams[i];
        // The entry before already has its final rank, so a tie of three or more passes the same
        // rank along.
        const bool tied = i > 0 && standings.teams[i - 1].team->SortKey() == entry.team->SortKey();
        entry.rank = tied ? standings.teams[i - 1].rank : qint32(i + 1);
    }
    return standings;
}

std::shared_ptr<const clsRunnerData> ForkRelayStandings::RunnerOf(const clsForkRelayTeamData& team, qint32 section,
                                                                  qint32 line)
{
    const clsForkRelayTeamData::RunnerList* runners = team.Runners(section);
    // A line beyond the runners of this leg is normal, since the line count comes from the fullest
    // leg of all teams.
    if (!runners || line < 1 || line > runners->size())
        return nullptr;
    return runners->at(line - 1);
}

std::shared_ptr<const clsRunnerData> ForkRelayStandings::RunnerAt(int row, int column) const
{
    if (lines <= 0 || row <= 0 || column <= ForkRelayGrid::Team)
        return nullptr;
    const int k = (row - 1) / (lines + 1) + 1;
    // Columns 2, 3 and 4 give 1, and columns 5, 6 and 7 give 2, so the separator belongs to the
    // leg on its right.
    const int section = (column + 1) / 3;
    const int line = row - (k - 1) * (lines + 1) - 1;
    if (k > teams.size())
        return nullptr;
    return RunnerOf(*teams.at(k - 1).team, section, line);
}

QColor ForkRelayTeamColor(qint32 currentSection)
{
    return QColor(QString::fromLatin1(TeamColors[teamColorIndex(currentSection)]));
}

QString ForkRelayTeamColorText(qint32 currentSection)
{
    return QString::fromLatin1(TeamColors[teamColorIndex(currentSection)]);
}

QString ForkRelayGrid::text(int row, int column) const
{
    if (row == 0)
        return column >= 0 && column < heading.size() ? heading.at(column).text : QString();
    // A row equal to rows.size() is still valid, because the heading takes number 0 and row n is
    // stored at n - 1.
    if (row < 0 || row > rows.size() || column < 0 || column >= rows.at(row - 1).size())
        return QString();
    return rows.at(row - 1).at(column).text;
}

QColor ForkRelayGrid::background(int row, int column) const
{
    if (row == 0)
        return column >= 0 && column < heading.size() ? heading.at(column).background : QColor();
    if (row < 0 || row > rows.size() || column < 0 || column >= rows.at(row - 1).size())
        return QColor();
    return rows.at(row - 1).at(column).background;
}

Qt::Alignment ForkRelayGrid::Alignment(int column)
{
    // Rank and team are tested before the remainders, as columns 0 and 1 would otherwise pass for
    // a name and a result column.
    if (column == Rank)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (column == Team || column % 3 == 0)
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (column % 3 == 1)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

ForkRelayGrid ForkRelayGrid::Build(const ForkRelayStandings& standings)
{
    ForkRelayGrid grid;
    const int sections = standings.sections;
    const int lines = standings.lines;
    // Three sections give 11 columns, 0 to 10, and the last result sits at 3 * 3 + 1 = 10. The
    // widths appended below must come to the same number.
    const int columns = 3 * sections + 2;

    grid.columnWidths.reserve(columns);
    grid.columnWidths << 450 << 1800;
    grid.heading.resize(columns, Cell{QString(), HeadingColor});
    grid.heading[Team].text = QStringLiteral("チーム名");
    for (int section = 1; section <= sections; ++section) {
        grid.columnWidths << 15 << 1200 << 900;
        grid.heading[3 * section].text =
            QStringLiteral("第") + CbasGeneral::ToFullWidth(QString::number(section)) + QStringLiteral("区間");
    }

    const qsizetype rowCount = standings.teams.size() * (lines + 1);
    grid.rows.reserve(rowCount);
    grid.rowHeights.reserve(rowCount);
    for (const ForkRelayStandings::Entry& entry : standings.teams) {
        const clsForkRelayTeamData& team = *entry.team;
        // The spacer row holds a full set of empty cells, since the model indexes every row by any
        // column of the heading.
        grid.rows.append(QList<Cell>(columns));
        grid.rowHeights << SpacerHeight;
        const QColor teamColor = ForkRelayTeamColor(team.CurrentSection());
        for (int line = 1; line <= lines; ++line) {
            QList<Cell> row(columns);
            row[Rank].background = teamColor;
            row[Team].background = teamColor;
            if (line == 1) {
                if (!team.IsDisq() && !team.IsDns())
                    row[Rank].text = QString::number(entry.rank);
                row[Team].text = u'(' + QString::number(team.TeamCode) + QStringLiteral(") ") + team.TeamName;
            } else if (line == 2) {
                row[Team].text = team.TeamResult();
            }
            for (int section = 1; section <= sections; ++section) {
                Cell& name = row[3 * section];
                Cell& result = row[3 * section + 1];
                const auto runner = ForkRelayStandings::RunnerOf(team, section, line);
                // The leg has no runner on this line, so both cells turn grey without text; the
                // separator cell keeps the grid's own background here as everywhere.
                if (!runner) {
                    name.background = result.background = Absent;
                    continue;
                }
                name.text = runner->Namae();
                const ForkRelayRunnerResult shown = ForkRelayRunnerResult::Of(*runner);
                result.text = shown.text;
                switch (shown.kind) {
                case ForkRelayRunnerResult::Dns: name.background = result.background = NotStarted; break;
                case ForkRelayRunnerResult::None: name.background = result.background = Running; break;
                case ForkRelayRunnerResult::Time: name.background = result.background = Timed; break;
                case ForkRelayRunnerResult::Other: name.background = result.background = OtherStatus; break;
                }
            }
            grid.rows.append(std::move(row));
            grid.rowHeights << LineHeight;
        }
    }
    return grid;
}
