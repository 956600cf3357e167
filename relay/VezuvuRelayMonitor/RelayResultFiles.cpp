/*
 * Builds the result and team order files of one relay class as HTML, compact HTML or CSV text, and
 * writes such a text to disk in code page 932. FileText picks the builder for a kind. The builders
 * share teamsOf for the teams and their order, legCount for the number of legs and legRunner for
 * the person on a leg, so they agree on all three. The Kinds table gives the file suffix of a kind
 * and tells whether its teams follow the result order. A builder only reads the models and returns
 * a string; WriteFile alone touches the disk.
 */
#include "RelayResultFiles.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/CsvText.h>
#include <common/HtmlText.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>
#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayTeamData.h>
#include <data/text/basCommonData.h>


#include <cmath>

namespace RelayResultFiles {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Nbsp = QStringLiteral("&nbsp;");
const QString EmptyCell = QStringLiteral("<td>&nbsp;</td>");
// Every page names the code page its bytes are in: a browser left to guess
// may take another and garble every name.
const QString CharsetMeta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">");

// Indexed by the number of the Kind, so a row must stand at the place of its enumerator. The
// closing true or false is resultOrder, which teamsOf and HasTeams read.
const KindInfo Kinds[KindCount] = {
    {"chkHtml", "チーム成績HTML", ".htm", "成績ＨＴＭＬファイル", "HTML ドキュメント (*.htm)|*.htm", true},
    {"chkChtml", "チーム成績CHTML", "_c.htm", "成績ＣＨＴＭＬファイル", "HTML ドキュメント (*.htm)|*.htm", true},
    {"chkTeamCsv", "チーム成績CSV", ".csv", "チーム別ＣＳＶファイル出力", "CSV カンマ区切り (*.csv)|*.csv", true},
    {"chkRunnerCsv", "個人成績CSV", "_r.csv", "個人別ＣＳＶファイル出力", "CSV カンマ区切り (*.csv)|*.csv", true},
    {"chkTeamOrder", "オーダー表CSV", "_order.csv", "オーダー表出力", "CSV カンマ区切り (*.csv)|*.csv", false},
    {"chkTeamOrderChtml", "オーダー表CHTML", "_order_c.htm", "オーダー表出力", "Compact HTML (*.htm)|*.htm", false},
};

QString html(const QString& text)
{
    return CbasGeneral::HtmlText(text);
}

// A text of the event in the CSV files, which are unquoted: made safe for a
// spreadsheet. Numbers, times and the files' own marks go in as they are.
QString csv(const QString& text)
{
    return CbasGeneral::CsvPlainText(text);
}

QString number(qint64 value)
{
    return QString::number(value);
}

// A rank as decimal, or the fallback when it is below 1.
QString rankOr(qint32 rank, const QString& fallback)
{
    return rank >= 1 ? number(rank) : fallback;
}

// One hour, two minutes and three seconds gives "1:02:03"; cardTimes asks for two-digit hours
// instead.
QString hms(TimeValue time)
{
    return CbasGeneral::FormatTime(time, QStringLiteral("h:nn:ss"));
}

// A runner's result as "h:nn:ss" when it is a time, else as it stands.
QString resultText(const QString& result)
{
    // The half-width copy serves the parse alone: a result that is no time is returned with its
    // original characters.
    if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result)))
        return hms(*time);
    return result;
}

// The pattern's short name: its second "-" field when it has one.
QString patternText(const QString& className)
{
    // For example "X-AB-1" gives "AB", while "X" has no dash and stays "X".
    return className.contains(u'-') ? CbasGeneral::GetField(className, 2, QStringLiteral("-")) : className;
}

QString sexText(const clsRunnerData& runner)
{
    return CbasGeneral::GetCollectionItem(QStringLiteral("性別"), runner.OptionDataValue(), QString());
}

// The leg's runner, or nothing when the main data has no runner of that ID.
std::shared_ptr<clsRunnerData> legRunner(const clsMainData& mainData, const clsRelayTeamData& team, int leg)
{
    const qint32 id = team.RunnerID(leg);
    // The ID is checked first, so RunnerData is asked only for an ID the main data knows. Callers
    // must test the pointer before using it.
    return mainData.IsIDExist(id) ? mainData.RunnerData(id) : nullptr;
}

// The teams in the order the file lists them: by rank for a result file, in the class's own order
// for an order file. A class may have no rank order object, and then the list is empty. Both
// sources count from 1.
QList<std::shared_ptr<clsRelayTeamData>> teamsOf(const clsRelayClassData& relayClass, Kind kind)
{
    QList<std::shared_ptr<clsRelayTeamData>> teams;
    if (info(kind).resultOrder) {
        if (const auto order = relayClass.RankOrder())
            for (int i = 1; i <= order->count(); ++i)
                teams << order->item(i);
    } else {
        for (int i = 1; i <= relayClass.TeamCount(); ++i)
            teams << relayClass.TeamData(i);
    }
    return teams;
}

// Held between 0 and RelayMaxLeg, whatever the class reports. With 0 the leg loops do not run and
// only the team's own columns remain.
int legCount(const clsRelayClassData& relayClass)
{
    return qBound(0, int(relayClass.RunnerCount()), int(RelayMaxLeg));
}

// One table with three rows for each team: names on top, then pattern, own time and rank, then age
// and sex, split time and split rank. Each leg takes three columns in every row, also when its
// runner is missing; otherwise the legs after it would shift to the left.
QString teamHtml(const clsMainData& mainData, const clsRelayClassData& relayClass, const RelayResultOptions& o)
{
    const int n = legCount(relayClass);
    const QString className = html(relayClass.RelayClassName());
    const QString event = html(mainData.TaikaiName());
    const auto rank = o.outputRank();
    QString t;
    t += QStringLiteral("<html>") + CrLf + QStringLiteral("<head>") + CrLf;
    t += QStringLiteral("<title>") + className + QStringLiteral(" - ") + event + QStringLiteral(" - Results</title>") + CrLf;
    t += CharsetMeta + CrLf;
    t += QStringLiteral("</head>") + CrLf + QStringLiteral("<body>") + CrLf;

    // The legend reads the same options as the cells below. An option that changes a cell has to
    // be changed here too, or the legend describes something the table does not show.
    t += QStringLiteral("上段＝氏名<br>") + CrLf;
    t += QStringLiteral("中段＝");
    if (o.coursePattern)
        t += QStringLiteral("コースパターン、");
    t += QStringLiteral("個人タイム");
    if (rank == RelayResultOptions::RankPattern)
        t += QStringLiteral("、パターン内順位");
    else if (rank == RelayResultOptions::RankOrder)
        t += QStringLiteral("、走順内順位");
    t += QStringLiteral("<br>") + CrLf + QStringLiteral("下段＝");
    if (o.age)
        t += QStringLiteral("年齢、");
    if (o.sex)
        t += QStringLiteral("性別、");
    t += QStringLiteral("経過タイム、経過順位<br>") + CrLf + QStringLiteral("<br>") + CrLf;

    // Four legs give a width of 800 and a title cell across 14 columns: one for the rank, one for
    // the team and three for each leg.
    t += QStringLiteral("<table border=\"0\" width=\"") + number(150 * n + 200) + QStringLiteral("\">") + CrLf;
    t += QStringLiteral("<tr><td colspan=\"") + number(3 * n + 2) + QStringLiteral("\" bgcolor=\"#206080\">")
         + QStringLiteral("<font color=\"#ffffff\"><font size=\"+2\"><b>&nbsp;")
         + html(CbasGeneral::ToFullWidth(relayClass.RelayClassName())) + QStringLiteral("</b></font> - ") + event
         + QStringLiteral(" - Results </font></td></tr>") + CrLf;

    for (const auto& team : teamsOf(relayClass, TeamHtml)) {
        // Only this page leaves out teams whose result is "DNS"; the other builders have no such
        // test.
        if (team->TeamResult() == u"DNS")
            continue;
        // Looked up once, because all three rows need them. The entry for leg j is at j - 1, and
        // it is null when the main data has no such runner.
        QList<std::shared_ptr<clsRunnerData>> runners;
        for (int j = 1; j <= n; ++j)
            runners << legRunner(mainData, *team, j);
        // Both shade functions also close the opening td tag, so cell text must follow directly
        // and further attributes must come before them. Odd and even legs get different shades.
        const auto light = [](int j) {
            return j % 2 == 1 ? QStringLiteral(" bgcolor=\"#f6f0ea\">") : QStringLiteral(" bgcolor=\"#f0f0f0\">");
        };
        const auto dark = [](int j) {
            return j % 2 == 1 ? QStringLiteral(" bgcolor=\"#e4ddd7\">") : QStringLiteral(" bgcolor=\"#dddddd\">");
        };

        t += QStringLiteral("<tr valign=\"bottom\">");
        if (team->TeamRank() >= 1)
            t += QStringLiteral("<td rowspan=\"3\" bgcolor=\"#5090b0\" align=\"center\" valign=\"middle\" nowrap>"
                                "<font size=\"+1\" color=\"white\">")
                 + number(team->TeamRank()) + QStringLiteral("</font></td>");
        else
            t += QStringLiteral("<td rowspan=\"3\" bgcolor=\"#dddddd\">&nbsp;</td>");
        t += QStringLiteral("<td  bgcolor=\"#bbddff\"><font size=\"+1\">") + html(team->RelayTeamName())
             + QStringLiteral("</font></td>");
        for (int j = 1; j <= n; ++j)
            t += QStringLiteral("<td colspan=\"3\"") + dark(j)
                 + (runners[j - 1] ? html(runners[j - 1]->Namae()) : Nbsp) + QStringLiteral("</td>");
        t += QStringLiteral("</tr>") + CrLf;

        t += QStringLiteral("<tr valign=\"top\">");
        // This cell spans the second and third rows, and the rank cell before it all three. The
        // third row therefore starts straight with leg 1.
        t += QStringLiteral("<td rowspan=\"2\" nowrap bgcolor=\"#ddeef8\">")
             + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<font size=\"+1\">") + html(team->TeamResult())
             + QStringLiteral("</font><br>");
        // Goes in without escaping, since TeamCodeText returns nothing but digits and perhaps a
        // minus sign.
        if (o.teamCode)
            t += QStringLiteral(" (") + TeamCodeText(team->RelayTeamCode()) + QStringLiteral(")");
        if (o.qualification)
            t += QStringLiteral(" ") + html(team->Qualification());
        if (o.memo)
            t += QStringLiteral(" ") + html(team->Memo());
        t += QStringLiteral("</td>");
        for (int j = 1; j <= n; ++j) {
            const auto& runner = runners[j - 1];
            if (!runner) {
                t += EmptyCell + EmptyCell + EmptyCell;
                continue;
            }
            const QString cell = QStringLiteral("<td align=\"right\"") + light(j);
            // Even with the option on, the pattern stays blank until the runner has a result.
            const QString pattern = !runner->Result().isEmpty() && o.coursePattern
                                        ? html(patternText(runner->ClassName()))
                                        : Nbsp;
            // The two ranks have different sources: the one within the pattern belongs to the
            // runner, the one within the leg to the team. With neither chosen, the cell is still
            // written, as a blank.
            QString rankCell = Nbsp;
            if (rank == RelayResultOptions::RankPattern)
                rankCell = rankOr(runner->Rank(), Nbsp);
            else if (rank == RelayResultOptions::RankOrder)
                rankCell = rankOr(team->RunnerRank(j), Nbsp);
            t += cell + pattern + QStringLiteral("</td>");
            t += cell + html(resultText(runner->Result())) + QStringLiteral("</td>");
            t += cell + rankCell + QStringLiteral("</td>");
        }
        t += QStringLiteral("</tr>") + CrLf;

        t += QStringLiteral("<tr valign=\"top\">");
        for (int j = 1; j <= n; ++j) {
            const auto& runner = runners[j - 1];
            if (!runner) {
                t += EmptyCell + EmptyCell + EmptyCell;
                continue;
            }
            QString ageSex;
            if (o.age)
                ageSex += basCommonData::FormatRunnerField(mainData, *runner, 6);
            if (o.sex)
                ageSex += sexText(*runner);
            // Age and sex share one cell. It falls back to a blank when both options are off or
            // both texts are empty.
            t += QStringLiteral("<td align=\"center\" nowrap") + light(j) + (ageSex.isEmpty() ? Nbsp : html(ageSex))
                 + QStringLiteral("</td>");
            // A split of zero is shown as a blank rather than as "0:00:00".
            const TimeValue split = team->SplitTime(j);
            t += QStringLiteral("<td align=\"right\"") + light(j) + (split.milliseconds() > 0 ? hms(split) : Nbsp)
                 + QStringLiteral("</td>");
            t += QStringLiteral("<td align=\"right\"") + light(j) + rankOr(team->SplitRank(j), Nbsp)
                 + QStringLiteral("</td>");
        }
        t += QStringLiteral("</tr>") + CrLf;
    }

    t += QStringLiteral("</table>") + CrLf + QStringLiteral("</body>") + CrLf + QStringLiteral("</html>") + CrLf;
    return t + CrLf;
}

// A page without a table, for small screens: rank, team name and result on short lines, plus the
// runners' names for a team ranked first.
QString teamChtml(const clsMainData& mainData, const clsRelayClassData& relayClass)
{
    const int n = legCount(relayClass);
    QString t = QStringLiteral("<html><head>") + CharsetMeta + QStringLiteral("<title>")
                + html(relayClass.RelayClassName()) + QStringLiteral("</title></head><body>") + CrLf;
    for (const auto& team : teamsOf(relayClass, TeamChtml)) {
        // The rank is printed only if the team also has a split rank on its last leg: rank 2 with
        // a last split rank of 0 still reads "-- ". The test of n keeps SplitRank from being asked
        // for leg 0; a class without legs shows dashes throughout.
        const bool lastLegRanked = n >= 1 && team->SplitRank(n) > 0;
        QString line = !lastLegRanked || team->TeamRank() <= 0 ? QStringLiteral("-- ")
                                                                : number(team->TeamRank()) + QStringLiteral(" ");
        // A team still out on the course reads as what it has so far, not
        // as disqualified; a disqualified team's result is "DISQ" itself.
        line += html(team->RelayTeamName()) + QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;")
                + html(team->TeamResult()) + QStringLiteral("<br>");
        // Teams that share first place each get this line. A leg without a runner is skipped, so
        // there can be fewer names than legs.
        if (team->TeamRank() == 1) {
            QStringList names;
            for (int j = 1; j <= n; ++j)
                if (const auto runner = legRunner(mainData, *team, j))
                    names << html(runner->Namae());
            line += QStringLiteral("&nbsp;&nbsp;<font color=\"#808080\">(") + names.join(u'-')
                    + QStringLiteral(")</font><br>");
        }
        t += line + CrLf;
    }
    return t + QStringLiteral("</body></html>") + CrLf;
}

// One row for each team: six team columns, then seven for each leg, so four legs make 34. Header
// and rows are built separately; a new leg column has to go into the header and into all three
// branches below, at the same place.
QString teamCsv(const clsMainData& mainData, const clsRelayClassData& relayClass)
{
    const int n = legCount(relayClass);
    QString t = QStringLiteral("チームコード,チーム名,順位,成績") + QStringLiteral(",資格") + QStringLiteral(",備考");
    for (int j = 1; j <= n; ++j) {
        const QString leg = QStringLiteral(",") + number(j);
        t += leg + QStringLiteral("走氏名") + leg + QStringLiteral("走パターン") + leg + QStringLiteral("走記録") + leg
             + QStringLiteral("走パターン内順位") + leg + QStringLiteral("走走順内順位") + leg
             + QStringLiteral("走積算タイム") + leg + QStringLiteral("走積算順位");
    }
    t += CrLf;
    for (const auto& team : teamsOf(relayClass, TeamCsv)) {
        // The rank goes in as a number even when it is 0, while runnerCsv leaves a 0 empty.
        QStringList fields{csv(team->RelayTeamCode()), csv(team->RelayTeamName()), number(team->TeamRank()), team->TeamResult(),
                           csv(team->Qualification()), csv(team->Memo())};
        for (int j = 1; j <= n; ++j) {
            const auto runner = legRunner(mainData, *team, j);
            if (!runner) {
                fields << QStringList(7, QString());
            } else if (!runner->Returned()) {
                // Name and pattern are known before the runner is back; the five result columns
                // stay empty, which keeps the count at seven.
                fields << csv(runner->Namae()) << csv(runner->ClassName()) << QStringList(5, QString());
            } else {
                // The two leg ranks are left empty below 1, but the split time and split rank are
                // written as they stand, zero included.
                fields << csv(runner->Namae()) << csv(runner->ClassName()) << runner->Result() << rankOr(runner->Rank(), {})
                       << rankOr(team->RunnerRank(j), {}) << hms(team->SplitTime(j)) << number(team->SplitRank(j));
            }
        }
        t += fields.join(u',') + CrLf;
    }
    return t + CrLf;
}

// Activation, start, goal and read time, for the last four columns of runnerCsv. The runner's
// stored card log is parsed on each call. If it yields no valid card, all four are empty,
// including the start and goal times that are read through the runner's fields. The list must have
// four entries in either case.
QStringList cardTimes(const clsMainData& mainData, const clsRunnerData& runner)
{
    clsEcardTagData card;
    card.SetRegnlyFormat(runner.EcardLog());
    if (!card.IsValid())
        return QStringList(4, QString());
    return {CbasGeneral::FormatTime(card.ActivateTime, QStringLiteral("hh:nn:ss")),
            basCommonData::FormatRunnerField(mainData, runner, 28),
            basCommonData::FormatRunnerField(mainData, runner, 17),
            CbasGeneral::FormatTime(card.ReadTime, QStringLiteral("hh:nn:ss"))};
}

// One row for each leg of each team, with the team's columns repeated. A row has 21 fields: seven
// for team and leg, three to name the runner, five for results, two for sex and age and four card
// times. A class without legs gives the header alone.
QString runnerCsv(const clsMainData& mainData, const clsRelayClassData& relayClass)
{
    const int n = legCount(relayClass);
    QString t = QStringLiteral("チームコード,チーム名,順位,成績,資格,備考")
                + QStringLiteral(",走順,ＩＤ,氏名,パターン,記録,パターン内順位,走順内順位")
                + QStringLiteral(",積算タイム,積算順位,性別,年齢,アクティベート時刻,スタート時刻,ゴール時刻,読み取り時刻")
                + CrLf;
    for (const auto& team : teamsOf(relayClass, RunnerCsv)) {
        for (int j = 1; j <= n; ++j) {
            QStringList fields{csv(team->RelayTeamCode()),
                               csv(team->RelayTeamName()),
                               team->TeamRank() == 0 ? QString() : number(team->TeamRank()),
                               team->TeamResult(),
                               csv(team->Qualification()),
                               csv(team->Memo()),
                               number(j)};
            const auto runner = legRunner(mainData, *team, j);
            if (!runner) {
                // Fills the 14 columns after the leg number, so the ID is left empty as well.
                fields << QStringList(14, QString());
            } else {
                fields << number(team->RunnerID(j)) << csv(runner->Namae()) << csv(runner->ClassName());
                if (runner->Returned())
                    fields << runner->Result() << rankOr(runner->Rank(), {}) << rankOr(team->RunnerRank(j), {})
                           << hms(team->SplitTime(j)) << number(team->SplitRank(j));
                else
                    fields << QStringList(5, QString());
                // Written whether or not the runner has returned. Sex stands before age, as in the
                // header.
                fields << sexText(*runner) << basCommonData::FormatRunnerField(mainData, *runner, 6)
                       << cardTimes(mainData, *runner);
            }
            t += fields.join(u',') + CrLf;
        }
    }
    return t;
}

// One row for each team with four team columns, then name, age and sex for each leg: three legs
// make 13 columns. No rank or result is read, so the list does not depend on the race having been
// run.
QString orderCsv(const clsMainData& mainData, const clsRelayClassData& relayClass)
{
    const int n = legCount(relayClass);
    QString t = QStringLiteral("チームコード,チーム名") + QStringLiteral(",資格") + QStringLiteral(",備考");
    for (int j = 1; j <= n; ++j) {
        const QString leg = QStringLiteral(",") + number(j);
        t += leg + QStringLiteral("走氏名") + leg + QStringLiteral("走年齢") + leg + QStringLiteral("走性別");
    }
    t += CrLf;
    for (const auto& team : teamsOf(relayClass, OrderCsv)) {
        QStringList fields{csv(team->RelayTeamCode()), csv(team->RelayTeamName()), csv(team->Qualification()), csv(team->Memo())};
        for (int j = 1; j <= n; ++j) {
            if (const auto runner = legRunner(mainData, *team, j))
                fields << csv(runner->Namae()) << basCommonData::FormatRunnerField(mainData, *runner, 9)
                       << sexText(*runner);
            else
                fields << QStringList(3, QString());
        }
        t += fields.join(u',') + CrLf;
    }
    return t + CrLf;
}

// Code and name of each team, then its runners in shortened form with dashes between them. A
// missing runner becomes "?", so each leg keeps its place, unlike the names in teamChtml.
QString orderChtml(const clsMainData& mainData, const clsRelayClassData& relayClass)
{
    const int n = legCount(relayClass);
    QString t = QStringLiteral("<html><head>") + CharsetMeta + QStringLiteral("</head><body>") + CrLf;
    for (const auto& team : teamsOf(relayClass, OrderChtml)) {
        t += html(team->RelayTeamCode()) + QStringLiteral(".") + html(team->RelayTeamName()) + QStringLiteral("<br>");
        for (int j = 1; j <= n; ++j) {
            if (j > 1)
                t += QStringLiteral("-");
            const auto runner = legRunner(mainData, *team, j);
            // Spaces go first so that they do not use up the three characters kept: "AB CDE" gives
            // "ABC". Escaping comes last, since cutting afterwards could split an HTML entity.
            t += runner ? html(CbasGeneral::RemoveSpaces(runner->Namae()).left(3)) : QStringLiteral("?");
        }
        t += QStringLiteral("<br><br>") + CrLf;
    }
    return t + QStringLiteral("</body></html>") + CrLf;
}

} // namespace

const KindInfo& info(Kind kind)
{
    // A value outside the table is clamped to the nearest row, so KindCount gets the last one
    // instead of reading past the end.
    return Kinds[qBound(0, int(kind), KindCount - 1)];
}

// The names are lowered first, so two that differ only in case are already equal when the file
// names are made. Every suffix is passed along because a stem is used with any of them: class "a"
// with "_c.htm" and class "a_c" with ".htm" would both end up as "a_c.htm".
QStringList DefaultFileStems(const QStringList& classNames)
{
    QStringList lower;
    for (const QString& name : classNames)
        lower << name.toLower();
    QStringList suffixes;
    for (const KindInfo& kind : Kinds)
        suffixes << QString::fromUtf8(kind.suffix);
    return CbasGeneral::MakeValidFileNames(lower, suffixes);
}

// Looks at this one class alone and cannot take other classes into account. For a set of files,
// pass all names to DefaultFileStems together.
QString DefaultFileName(const QString& className, Kind kind)
{
    return DefaultFileStems({className}).constFirst() + QString::fromUtf8(info(kind).suffix);
}

// Makes the same choice as teamsOf, so true means that at least one team is listed. Teams with the
// result "DNS" count as well, so a team HTML page can still come out without team rows.
bool HasTeams(const clsRelayClassData& relayClass, Kind kind)
{
    if (info(kind).resultOrder) {
        const auto order = relayClass.RankOrder();
        return order && order->count() > 0;
    }
    return relayClass.TeamCount() > 0;
}

QString FileText(Kind kind, const clsMainData& mainData, const clsRelayClassData& relayClass,
                 const RelayResultOptions& options)
{
    // The options reach only the team HTML page; the other kinds ignore them. There is no default
    // label, so a compiler can warn when a new Kind is not handled here.
    switch (kind) {
    case TeamHtml:
        return teamHtml(mainData, relayClass, options);
    case TeamChtml:
        return teamChtml(mainData, relayClass);
    case TeamCsv:
        return teamCsv(mainData, relayClass);
    case RunnerCsv:
        return runnerCsv(mainData, relayClass);
    case OrderCsv:
        return orderCsv(mainData, relayClass);
    case OrderChtml:
        return orderChtml(mainData, relayClass);
    case KindCount:
        break;
    }
    return QString();
}

// The number at the start of the code, rounded and padded to three digits: "7" gives "007", and
// "1234" keeps its four.
QString TeamCodeText(const QString& code)
{
    const double value = std::round(NumberText::leadingNumber(code));
    // Must come before the cast, because converting a double that is not finite or does not fit a
    // qint64 is undefined. The limit also stays below 2^53, up to which a double holds every whole
    // number exactly.
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return QStringLiteral("000");
    const qint64 whole = qint64(value);
    // Padding works on the absolute value and the minus is added afterwards, so it does not take
    // one of the three places: -5 gives "-005".
    const QString digits = QStringLiteral("%1").arg(whole < 0 ? -whole : whole, 3, 10, QLatin1Char('0'));
    return whole < 0 ? QStringLiteral("-") + digits : digits;
}

// The bytes are in the code page that CharsetMeta announces in the pages, so the two must change
// together. A failure returns a readable message followed by the writer's own error text.
Status WriteFile(const QString& path, const QString& text)
{
    if (const Status written = WholeFile::Write(path, Cp932::encode(text)); !written)
        return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n") + written.error());
    return Status::success();
}

} // namespace RelayResultFiles
