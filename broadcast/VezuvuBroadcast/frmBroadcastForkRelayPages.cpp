/*
 * Turns computed standings into the lines of an HTML page, and those lines into the bytes of a
 * file. PrintLines and WebLines both walk the teams in ranked order, write standings.lines lines
 * per team and ask RunnerOf for the runner of each leg on that line. A place without a runner
 * still gets its blank markup, so the legs stay under one another. The helpers return finished
 * markup, with names and free result texts already escaped, so the callers must not escape it
 * again. Nothing is kept between calls.
 */
#include "frmBroadcastForkRelayPages.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/HtmlText.h>
#include <data/main/clsRunnerData.h>

namespace ForkRelayPages {

namespace {

// Both pages share this line, so a change of encoding in Bytes has to be made here as well.
const QString Meta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">");

QString html(const QString& text)
{
    return CbasGeneral::HtmlText(text);
}

// Blanks removed, cut, then escaped: an entity is never cut in two.
QString shortHtml(const QString& text, int count)
{
    return html(LeftCharacters(CbasGeneral::RemoveSpaces(text), count));
}

QString printTeamPart(const ForkRelayStandings::Entry& entry, int line)
{
    const clsForkRelayTeamData& team = *entry.team;
    const QString c = ForkRelayTeamColorText(team.CurrentSection());
    const QString rankSpan = QStringLiteral("<span style=\"background-color: %1; width: 1cm;\">%2</span>");
    const QString teamSpan = QStringLiteral("<span style=\"background-color: %1; width: 6cm;\">%2</span>");
    if (line == 1) {
        const QString rank = team.IsDisq() || team.IsDns() ? QString() : QString::number(entry.rank);
        // The values go into one arg call, which fills all places in a single pass. With chained
        // calls a name containing "%2" would itself be taken for a place.
        return rankSpan.arg(c, rank) + teamSpan.arg(c, shortHtml(team.TeamName, 10));
    }
    if (line == 2)
        return rankSpan.arg(c, QStringLiteral("&nbsp;")) + teamSpan.arg(c, html(team.TeamResult()));
    return rankSpan.arg(c, QStringLiteral("&nbsp;")) + teamSpan.arg(c, QStringLiteral("&nbsp;"));
}

// A leg takes 3.1 + 1.9 = 5 cm beside its border whether or not it has a runner; an omitted span
// would shift the later legs to the left.
QString printLegPart(const std::shared_ptr<const clsRunnerData>& runner)
{
    const QString part = QStringLiteral(
        "<span style=\"background-color: %1; width: 3.1cm; border-left: white 0.5mm solid;\">%2</span>"
        "<span style=\"background-color: %1; width: 1.9cm;\">%3</span>");
    if (!runner)
        return part.arg(QStringLiteral("#ffffff"), QStringLiteral("&nbsp;"), QStringLiteral("&nbsp;"));
    const QString name = shortHtml(runner->Namae(), 5);
    const ForkRelayRunnerResult result = ForkRelayRunnerResult::Of(*runner);
    switch (result.kind) {
    // A time needs no escaping, since FormatTime has built it as h:nn:ss; the default branch below
    // handles free text and therefore escapes it.
    case ForkRelayRunnerResult::Time:
        return part.arg(QStringLiteral("#eeeeff"), name, result.text);
    case ForkRelayRunnerResult::None:
        return part.arg(QStringLiteral("#ffffff"), name, QStringLiteral("&nbsp;"));
    default:
        return part.arg(QStringLiteral("#ffddff"), name, html(result.text));
    }
}

// The first place occurs twice in the markup and both are filled with b, the stripe colour of the
// team. Unlike the print page, the name is shown whole and with the team code.
QString webTeamCells(const ForkRelayStandings::Entry& entry, int line, const QString& b)
{
    const clsForkRelayTeamData& team = *entry.team;
    const QString cells = QStringLiteral("<td bgcolor=\"%1\" style=\"border-left: 1px black solid\">%2</td>"
                                         "<td bgcolor=\"%1\" style=\"border-right: 1px black solid\">%3</td>");
    if (line == 1) {
        const QString rank = team.IsDisq() || team.IsDns() ? QStringLiteral("&nbsp;") : QString::number(entry.rank);
        return cells.arg(b, rank, u'(' + QString::number(team.TeamCode) + QStringLiteral(") ") + html(team.TeamName));
    }
    if (line == 2)
        return cells.arg(b, QStringLiteral("&nbsp;"), html(team.TeamResult()));
    return cells.arg(b, QStringLiteral("&nbsp;"), QStringLiteral("&nbsp;"));
}

QString webLegCells(const std::shared_ptr<const clsRunnerData>& runner, const QString& b)
{
    // One cell spanning three columns stands in for the name, class and result cells below, which
    // keeps the following legs in their columns.
    if (!runner)
        return QStringLiteral("<td colspan=\"3\" bgcolor=\"%1\" style=\"border-right: 1px black solid\">&nbsp;</td>")
            .arg(b);
    const ForkRelayRunnerResult result = ForkRelayRunnerResult::Of(*runner);
    // Only a time appears in its reformatted form. Every other kind shows the runner's result as
    // it stands, which is empty for a runner without one.
    const QString shown = result.kind == ForkRelayRunnerResult::Time ? result.text : html(runner->Result());
    return QStringLiteral("<td bgcolor=\"%1\">%2</td><td bgcolor=\"%1\">%3</td>"
                          "<td bgcolor=\"%1\" style=\"border-right: 1px black solid\">%4</td>")
        .arg(b, html(CbasGeneral::RemoveSpaces(runner->Namae())), html(runner->ClassName()), shown);
}

} // namespace

QString LeftCharacters(const QString& text, int count)
{
    // end counts UTF-16 units while taken counts characters. For a surrogate pair followed by "AB"
    // and a count of 2, end goes to 2 and then 3, so the pair and "A" are kept. A count of zero or
    // less gives an empty text, and an unpaired surrogate counts as one character.
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QStringList PrintLines(const ForkRelayStandings& standings)
{
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<head>"), Meta,
                      QStringLiteral("<style type=\"text/css\">"), QStringLiteral("<!--"),
                      // A span is inline, and an inline box ignores its width:
                      // without the block the columns collapse to their texts.
                      QStringLiteral("span { font-size:15pt; display: inline-block }"), QStringLiteral("-->"),
                      QStringLiteral("</style>"), QStringLiteral("</head>"), QStringLiteral("<body bgcolor=\"white\">")};
    for (const ForkRelayStandings::Entry& entry : standings.teams) {
        for (int d = 1; d <= standings.lines; ++d) {
            // Only the last line of a team gets the white border, which separates it from the next
            // team.
            QString line = d < standings.lines ? QStringLiteral("<div>")
                                               : QStringLiteral("<div style=\"border-bottom: white 1mm solid;\">");
            line += printTeamPart(entry, d);
            for (int section = 1; section <= standings.sections; ++section)
                line += printLegPart(ForkRelayStandings::RunnerOf(*entry.team, section, d));
            line += QStringLiteral("</div>");
            lines << line;
        }
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QStringList WebLines(const ForkRelayStandings& standings)
{
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<head>"), Meta, QStringLiteral("</head>"),
                      QStringLiteral("<body bgcolor=\"white\">"),
                      QStringLiteral("<table border=\"0\" cellpadding=\"4\" cellspacing=\"0\">")};
    QString heading = QStringLiteral("<tr bgcolor=\"#aaaadd\"><td style=\"border-left: 1px black solid\">&nbsp;</td>"
                                     "<td style=\"border-right: 1px black solid\">チーム名</td>");
    // The heading cell spans the three cells that webLegCells writes per leg; the two numbers must
    // change together.
    for (int section = 1; section <= standings.sections; ++section)
        heading += QStringLiteral("<td colspan=\"3\" style=\"border-right: 1px black solid\">%1区間</td>")
                       .arg(CbasGeneral::ToFullWidth(QString::number(section)));
    lines << heading + QStringLiteral("</tr>");
    for (qsizetype position = 0; position < standings.teams.size(); ++position) {
        const ForkRelayStandings::Entry& entry = standings.teams.at(position);
        // The stripes follow the position and not the rank, so tied teams still alternate. All
        // lines of one team share one colour.
        const QString b = position % 2 == 0 ? QStringLiteral("#ffffff") : QStringLiteral("#eeeeee");
        for (int d = 1; d <= standings.lines; ++d) {
            QString line = QStringLiteral("<tr>") + webTeamCells(entry, d, b);
            for (int section = 1; section <= standings.sections; ++section)
                line += webLegCells(ForkRelayStandings::RunnerOf(*entry.team, section, d), b);
            lines << line + QStringLiteral("</tr>");
        }
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QByteArray Bytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return Cp932::encode(text);
}

QString FileName(const QString& caption)
{
    return CbasGeneral::MakeValidFileName(caption) + QStringLiteral(".htm");
}

} // namespace ForkRelayPages
