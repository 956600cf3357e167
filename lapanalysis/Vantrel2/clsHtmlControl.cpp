/*
 * Builds HTML pages as strings: a result list, an analysis, leg data, charts and a page that
 * embeds a viewer control. An Output method stores its holder or analyser in a member, which the
 * private Make methods then read, so they depend on that step having been done. Pages are appended
 * piece by piece to one reserved string. Texts from the data are escaped on the way in, whereas
 * parameters meant as HTML are written as they are. Version, event and settings come from a root
 * object held weakly, and the code throws once that has been released.
 */
#include "clsHtmlControl.h"

#include "basVantrelCommon.h"
#include "clsConfigControl.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <common/HtmlText.h>
#include <common/NumberText.h>

#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <vector>
#include <stdexcept>

namespace Vantrel2 {

// These are the names under which the addresses are looked up in the configuration, not the
// addresses themselves.
const QString clsHtmlControl::ViewerDownloadUrlItem = QStringLiteral("VIEWER_DOWNLOAD_URL");
const QString clsHtmlControl::CreditUrlItem = QStringLiteral("CREDIT_URL");
const QString clsHtmlControl::CreditSentence =
    QStringLiteral("Many thanks to everyone who helped this software grow.");

namespace {

using basVantrelCommon::CrLf;
// The style ends with a semicolon because MakeHtmlHead writes further properties straight after
// it.
const QString JapaneseStyle = QStringLiteral("font-family: 'ＭＳ ゴシック'; font-size: 10pt;");
// MakeTitleRow writes these as hexadecimal red, green and blue: 3158176 becomes 3030A0 and
// 16768409 becomes FFDD99. White is the value for which it leaves the attribute out.
constexpr qint32 TitleColor = 3158176;
constexpr qint32 SectionColor = 16768409;
constexpr qint32 White = 16777215;

// Every text of the lap data or of an argument: names and clubs are typed by
// people and file names come from outside, so none of them may open a tag.
QString esc(const QString& text)
{
    return ::CbasGeneral::HtmlText(text);
}

// Escaped first, so that the blanks the escaping leaves are the text's own.
QString escNbsp(const QString& text)
{
    return esc(text).replace(u' ', QStringLiteral("&nbsp;"));
}

// Appends the pieces with one size check: a big class's analysis page runs
// to megabytes, written piece by piece into one string.
void put(QString& out, std::initializer_list<QStringView> pieces)
{
    // The pieces are views, so their texts must live until the call returns, which temporaries in
    // the argument list do. None may point into out itself, because the reserve can move its
    // buffer. Growth at least doubles: with 1000 characters reserved, 900 used and 300 to add, it
    // reserves 2000.
    qsizetype total = 0;
    for (QStringView piece : pieces)
        total += piece.size();
    if (out.capacity() - out.size() < total)
        out.reserve(std::max(out.capacity() * 2, out.size() + total));
    for (QStringView piece : pieces)
        out.append(piece);
}

// Expects text that is already escaped. Old browsers draw no border around an empty table cell, so
// it gets a hard blank.
QString orNbsp(const QString& html)
{
    return html.isEmpty() ? QStringLiteral("&nbsp;") : html;
}

QString fit(const QString& text, int width, bool alignRight)
{
    return ::CbasGeneral::AlignByteWidth(text, width, alignRight, true);
}

// These value helpers do not check for null, unlike their counterparts for grid and print, so
// callers must pass an existing object. The marks stand for no data, a skipped leg and a
// disqualified time, in that order.
QString compactTime(const std::shared_ptr<_clsTimeValue>& value)
{
    return value->ToString(QStringLiteral("hh:nn:ss"), true, QStringLiteral("－"), QStringLiteral("↓"),
                           QStringLiteral("×"));
}

QString compactMiss(const std::shared_ptr<_clsMissTimeValue>& value)
{
    return value->ToString(QStringLiteral("hh:nn:ss"), true, QStringLiteral("－"), QStringLiteral("↓"));
}

QString percent(const std::shared_ptr<_clsPercentValue>& value, const QString& format)
{
    return value->ToString(format, QStringLiteral("－"), QStringLiteral("↓"));
}

QString legRank(const std::shared_ptr<_clsLegRankValue>& value)
{
    return value->ToString(true, false);
}

// A name cut into lines of ten characters (at most three lines), each piece
// escaped on its own so that no entity is cut; whole characters, so a
// character outside the basic plane stays in one piece.
QString brokenName(const QString& name)
{
    // Lengths are counted after the spaces are removed. 10 characters stay on one line, 20 give
    // two lines and 23 give 10, 10 and 3. The last piece takes all that is left, so a name over 30
    // characters has a longer third line.
    const QList<uint> chars = ::CbasGeneral::RemoveSpaces(name).toUcs4();
    auto piece = [&](qsizetype from, qsizetype count) {
        const QList<uint> part = chars.mid(from, count);
        return esc(QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size()));
    };
    if (chars.size() > 20)
        return piece(0, 10) + QStringLiteral("<br>") + piece(10, 10) + QStringLiteral("<br>") + piece(20, -1);
    if (chars.size() > 10)
        return piece(0, 10) + QStringLiteral("<br>") + piece(10, -1);
    return piece(0, -1);
}

// The pink backgrounds of the three fastest on a leg.
const QString& RankBackColor(qint32 rank)
{
    // Index 0 is the empty attribute, used for each rank outside 1 to 3. The result is a reference
    // to a static string, so nothing is copied per cell.
    static const QString colors[] = {QString(), QStringLiteral(" bgcolor=\"#ffccdc\""),
                                     QStringLiteral(" bgcolor=\"#ffdde8\""), QStringLiteral(" bgcolor=\"#ffeef4\"")};
    return colors[rank >= 1 && rank <= 3 ? rank : 0];
}

// The class attributes of one kind of cell: the stem alone, or with the
// rank 1 to 6 appended. Made once: the analysis page of a big class writes
// hundreds of thousands of them.
class RankClasses {
public:
    // The stem lt gives the class lt for index 0 and lt1 to lt6 for the ranks. The attribute
    // begins with a blank so that it can follow the tag name directly.
    explicit RankClasses(const QString& stem)
    {
        m_classes[0] = QStringLiteral(" class=\"") + stem + u'"';
        for (int rank = 1; rank <= 6; ++rank)
            m_classes[rank] = QStringLiteral(" class=\"") + stem + QString::number(rank) + u'"';
    }
    // Ranks outside 1 to 6, including 0 for no rank, get the plain stem.
    const QString& of(qint32 rank) const { return m_classes[rank >= 1 && rank <= 6 ? rank : 0]; }

private:
    QString m_classes[7];
};

// A value cell and its rank cell of the lap and split sections.
void rankedCells(QString& out, const QString& value, const std::shared_ptr<_clsLegRankValue>& rank,
                 const RankClasses& valueClasses, const RankClasses& rankClasses)
{
    // The rank object must exist even for an unranked leg, since its value decides the background
    // and the classes of both cells. The two cells fill the two table columns that each runner
    // has.
    const qint32 r = rank->Value();
    const QString& back = RankBackColor(r);
    put(out, {QStringLiteral("<td"), back, valueClasses.of(r), QStringLiteral(">"), esc(value), QStringLiteral("</td><td"),
              back, rankClasses.of(r), QStringLiteral(">"), esc(legRank(rank)), QStringLiteral("</td>"), CrLf});
}

// The short name of the leg data page's ranking cells.
QString shortName(const QString& name, bool japanese)
{
    // A Japanese name is closed up and fitted to 6 bytes of width. Otherwise the part after the
    // first blank is taken, so "A B" gives "B", and a name without a blank gives an empty text
    // fitted to 8.
    if (japanese)
        return fit(::CbasGeneral::RemoveSpaces(name), 6, false);
    const qsizetype blank = name.indexOf(u' ');
    return fit(blank < 0 ? QString() : name.mid(blank + 1), 8, false);
}

// The placing colours follow the runners in the first three positions of
// the analyser's order.
QString placeCell(int position, const QString& html, bool nowrap)
{
    // %1 takes the optional nowrap. The cell's HTML is joined on only after arg() has run, so a
    // percent sign in a name is not taken for a placeholder.
    static const char* const starts[] = {"<td bgcolor=\"#ffdddd\"%1><font color=\"#800000\">",
                                         "<td bgcolor=\"#ddddff\"%1><font color=\"#000080\">",
                                         "<td bgcolor=\"#ddffdd\"%1><font color=\"#008000\">"};
    const QString wrap = nowrap ? QStringLiteral(" nowrap") : QString();
    if (position >= 1 && position <= 3)
        return QString::fromLatin1(starts[position - 1]).arg(wrap) + html + QStringLiteral("</font></td>");
    return QStringLiteral("<td") + wrap + u'>' + html + QStringLiteral("</td>");
}

} // namespace

// The lock gives the caller a share of the root for as long as the returned pointer lives, so a
// chained call such as root()->EventData() cannot lose it midway.
std::shared_ptr<const clsVantrel2> clsHtmlControl::root() const
{
    auto root = m_root.lock();
    if (!root)
        throw std::logic_error("the data set of the HTML control has been released");
    return root;
}

QString clsHtmlControl::versionText() const
{
    return root()->Version(false);
}

// styleText and extraStyle are written raw, and styleText must end with a semicolon or be empty
// because the border properties follow it. The encoding is merely declared here: the page is
// returned as a QString, and whoever stores it has to encode it to match.
QString clsHtmlControl::MakeHtmlHead(bool useStyle, const QString& styleText, const QString& extraStyle,
                                     const QString& linkStyleFile, const QString& encoding) const
{
    QString head = QStringLiteral("<head>") + CrLf;
    head += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + esc(encoding)
        + QStringLiteral("\">") + CrLf;
    head += QStringLiteral("<meta name=\"generator\" content=\"Vantrel Ver.") + versionText() + QStringLiteral("\">")
        + CrLf;
    if (useStyle) {
        head += QStringLiteral("<style type=\"text/css\">") + CrLf + QStringLiteral("<!--") + CrLf;
        head += QStringLiteral("table { border-width: 0px 0px 1px 1px ; border-color: black }") + CrLf;
        head += QStringLiteral("td { ") + styleText + QStringLiteral("border-width: 1px 1px 0px 0px ; border-color: black }")
            + CrLf;
        if (!extraStyle.isEmpty())
            head += extraStyle + CrLf;
        // The HTML comment marks hide the rules from browsers that do not know the style element.
        // CSS readers ignore the marks.
        head += QStringLiteral("-->") + CrLf + QStringLiteral("</style>") + CrLf;
    }
    if (!linkStyleFile.isEmpty())
        head += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + esc(linkStyleFile)
            + QStringLiteral("\">") + CrLf;
    return head + QStringLiteral("</head>");
}

QString clsHtmlControl::OutputActiveXPage(const QString& lapFileUrl)
{
    // The folder is put directly in front of the file names, so the setting has to end with its
    // own slash. It is escaped once here and then used in three attributes.
    const QString folder = esc(root()->ConfigControl()->Value(VN_CONFIG_FOLDER_DATA, ViewerDownloadUrlItem, QString()));
    const QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">"
                       "<title>Vantrel2 ActiveX Page</title></head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<object id=\"MSXML3\" ClassID = \"clsid:f5078f32-c551-11d3-89b9-0000f81fe221\""),
        QStringLiteral("codebase = \"") + folder + QStringLiteral("msxml3.cab#version=8,00,7820,0\""),
        QStringLiteral("type=\"application/x-oleobject\""),
        QStringLiteral("STYLE=\"display: none\">"),
        QStringLiteral("</object>"),
        QStringLiteral("<OBJECT ID=\"ctlDataView\" CLASSID=\"CLSID:7A3E5C10-4B2D-4E8F-9C61-2F0B8D4A6E53\""),
        QStringLiteral("CODEBASE=\"") + folder + QStringLiteral("vantrel2.cab#version=1,0,0,61\" width=\"100%\" height=\"100%\">"),
        QStringLiteral("<PARAM NAME=\"FileName\" VALUE=\"") + esc(lapFileUrl) + QStringLiteral("\">"),
        QStringLiteral("<NOOBJECT>"),
        QStringLiteral("申し訳ありませんがお使いのブラウザではご利用できません。<br>"),
        QStringLiteral("<a href=\"") + folder + QStringLiteral("\">Korvidへ</a>"),
        QStringLiteral("</NOOBJECT>"),
        QStringLiteral("</OBJECT>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    return lines.join(CrLf);
}

// The head comes from MakeHtmlHead without a line break at its end, so the body tag follows on the
// same line.
void clsHtmlControl::openPage(QString& page, const QString& head) const
{
    put(page, {QStringLiteral("<html>"), CrLf, head, QStringLiteral("<body>"), CrLf});
}

// Adds the credit line and ends the page. The result page does not use this and writes its own
// closing tags, so it carries no credit.
void clsHtmlControl::closePage(QString& page) const
{
    page += MakeCreditLine();
    page += QStringLiteral("</body></html>");
}

void clsHtmlControl::noDataBody(QString& page) const
{
    // With no class loaded both sentences appear, the cause first. With classes loaded but nothing
    // to analyse there is only the second.
    if (root()->ClassCount() == 0)
        put(page, {QStringLiteral("ファイルが読み込まれてません。<br>"), CrLf});
    put(page, {QStringLiteral("解析できません。<br>"), CrLf});
}

QString clsHtmlControl::MakeCreditLine() const
{
    const QString url = root()->ConfigControl()->Value(VN_CONFIG_FOLDER_DATA, CreditUrlItem, QString());
    return QStringLiteral("<br><i><a href=\"") + esc(url) + QStringLiteral("\">Made with Vantrel Ver.") + versionText()
        + QStringLiteral("</a> - ") + esc(CreditSentence) + QStringLiteral("</i>") + CrLf;
}

// Text and attributes go in unescaped, so callers escape any data in them beforehand. colSpan must
// match the table's column count or the title will not cover its full width.
QString clsHtmlControl::MakeTitleRow(const QString& text, int colSpan, qint32 rowColor, const QString& rowAttributes,
                                     const QString& cellAttributes) const
{
    QString row = QStringLiteral("<tr");
    // The number is written without leading zeros, so a colour needs a red part of at least 10
    // hexadecimal to come out with six digits.
    if (rowColor != White)
        row += QStringLiteral(" bgcolor=\"#") + QString::number(rowColor, 16).toUpper() + u'"';
    if (!rowAttributes.isEmpty())
        row += u' ' + rowAttributes;
    row += QStringLiteral("><td colspan=\"") + QString::number(colSpan) + u'"';
    if (!cellAttributes.isEmpty())
        row += u' ' + cellAttributes;
    return row + u'>' + text + QStringLiteral("</td></tr>");
}

// Result page ------------------------------------------------------------

QString clsHtmlControl::OutputResult(const std::shared_ptr<_clsResultsHolder>& resultsHolder,
                                     const QString& topValue, const QString& linkStyleFile, const QString& encoding)
{
    // The holder is stored before the check because the title and row methods read it from the
    // member. It stays there after the page is returned.
    m_resultsHolder = resultsHolder;
    if (!m_resultsHolder)
        throw std::invalid_argument("no results holder");
    QString page;
    // About 700 characters per record are reserved, so a long list does not force the string to be
    // copied again and again.
    page.reserve(4096 + qsizetype(m_resultsHolder->Count()) * 700);
    openPage(page, MakeHtmlHead(false, {}, {}, linkStyleFile, encoding));
    // topValue is placed as it is, so it may hold HTML and the caller is responsible for its
    // content.
    put(page, {topValue, CrLf});
    put(page, {QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"1\" bgcolor=\"white\" class=\"result\">"), CrLf});
    page += MakeResultTitleRow();
    MakeResultRows(page);
    page += QStringLiteral("</table></body></html>");
    return page;
}

QString clsHtmlControl::MakeResultTitleRow() const
{
    const auto& holder = *m_resultsHolder;
    QString row = QStringLiteral("<tr align=\"left\" width=\"500\" bgcolor=\"#000080\">") + CrLf;
    row += QStringLiteral("<td colspan=\"6\" class=\"result-title\"><font color=\"#ffffff\" size=\"+1\"><b>&nbsp;")
        + esc(::CbasGeneral::ToFullWidth(holder.DataSetName())) + QStringLiteral("</b></font>");
    // A length of 0 means unknown and hides the climb as well. A length of 5200 and a climb of 180
    // give " - 5200m ↑180m".
    if (holder.Length() != 0) {
        row += QStringLiteral("<font color=\"#ffffff\"> - ") + QString::number(holder.Length()) + u'm';
        if (holder.Climb() != 0)
            row += QStringLiteral(" ↑") + QString::number(holder.Climb()) + u'm';
        row += QStringLiteral("</font>");
    }
    return row + QStringLiteral("</td></tr>") + CrLf;
}

void clsHtmlControl::MakeResultRows(QString& out) const
{
    const auto& holder = *m_resultsHolder;
    const bool mix = holder.DataSetIsMix();
    const qint32 cutOff = holder.CutOffRank();
    // Remembers that the dividing line has been written, so it appears once, above the first
    // record beyond the cut-off.
    bool ruled = false;
    for (int i = 1; i <= holder.Count(); ++i) {
        const auto record = holder.Item(i);
        if (!record)
            throw std::out_of_range("results holder item " + std::to_string(i));
        // A mixed list shows the rank in the whole set and puts the class where the seed would be.
        // The cut-off below is compared with the rank chosen here.
        const QString rank = mix ? holder.RankInDataSet(i) : record->Rank();
        const QString seed = mix ? QStringLiteral("(") + record->ClassName() + u')' : record->Seed();
        if (cutOff != 0 && !ruled) {
            // Ranks that are not numbers are passed over. With a cut-off of 5, the line comes
            // before the first rank of 6 or more.
            const auto number = NumberText::readNumber(rank);
            if (number && *number > cutOff) {
                put(out, {QStringLiteral("<tr width=\"500\" class=\"r-border\">"), CrLf, QStringLiteral("<td colspan=\"6\"><hr></td></tr>"), CrLf});
                ruled = true;
            }
        }
        put(out, {(i % 2 == 0 ? QStringLiteral("<tr bgcolor=\"#eeeeee\" width=\"500\" class=\"r-even\">") : QStringLiteral("<tr width=\"500\" class=\"r-odd\">")), CrLf});
        // The start strings below end inside the class attribute. This suffix completes them, so
        // rank 3 turns r-rank into r-rank3, and a new cell must leave its attribute open in the
        // same way.
        const QString suffix = esc(rank) + QStringLiteral("\">");
        auto cell = [&](const QString& start, const QString& html) {
            put(out, {start, suffix, orNbsp(html), QStringLiteral("</td>")});
        };
        cell(QStringLiteral("<td align=\"right\" width=\"30\" class=\"r-rank"), esc(rank));
        // The seed or class and the name share 180, split 80 and 100 in a mixed list and 40 and
        // 140 otherwise, so the row adds up to 500 in both cases.
        cell(mix ? QStringLiteral("<td align=\"center\" width=\"80\" class=\"r-rank")
                 : QStringLiteral("<td align=\"center\" width=\"40\" class=\"r-rank"),
             esc(seed));
        cell(mix ? QStringLiteral("<td width=\"100\" class=\"r-rank") : QStringLiteral("<td width=\"140\" class=\"r-rank"),
             esc(record->RunnerName()));
        cell(QStringLiteral("<td align=\"right\" width=\"80\" class=\"r-rank"), esc(record->Result()));
        cell(QStringLiteral("<td width=\"30\" class=\"r-rank"), QStringLiteral("&nbsp;"));
        cell(QStringLiteral("<td width=\"180\" class=\"r-rank"), esc(record->ClubName()));
        put(out, {QStringLiteral("</tr>"), CrLf});
    }
}

// Analysis page ----------------------------------------------------------

QString clsHtmlControl::analysisTitleText(bool japanese) const
{
    const auto& analyzer = *m_analyzer;
    const auto event = root()->EventData();
    QString text = QStringLiteral("&nbsp;<font color=\"#ffffff\" size=\"+1\"><b>")
        + esc(japanese ? ::CbasGeneral::ToFullWidth(analyzer.DataSetName()) : analyzer.DataSetName())
        + QStringLiteral("</b></font><font color=\"#ffffff\"> - ");
    const QString info = analyzer.ClassInfo();
    if (!info.isEmpty())
        text += esc(info) + QStringLiteral(" - ");
    return text + esc(japanese ? event->ToString() : event->EventName()) + QStringLiteral("</font>");
}

// The table has one caption column and two columns per runner. Names, clubs and results are
// repeated further down so that a tall page stays readable. The order of the calls is the order of
// the sections.
QString clsHtmlControl::OutputAnalysis(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& linkStyleFile,
                                       const QString& encoding)
{
    m_analyzer = analyzer;
    if (!m_analyzer)
        throw std::invalid_argument("no analyser");
    const int n = m_analyzer->Count();
    QString page;
    // About 230 characters for each runner and leg over the four leg
    // sections, and 500 for each runner's other rows.
    page.reserve(8192 + qsizetype(n) * ((m_analyzer->ControlCount() + 1) * 230 + 500));
    openPage(page, MakeHtmlHead(true, JapaneseStyle, {}, linkStyleFile, encoding));
    // A page without runners is still a complete page with a message, so the caller needs no
    // special case.
    if (n == 0) {
        noDataBody(page);
        closePage(page);
        return page;
    }

    // Three runners give 7 columns. Rows with one cell per runner use a colspan of 2 to keep to
    // this grid.
    const int span = 2 * n + 1;
    put(page, {QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" bgcolor=\"white\" class=\"lap\">"), CrLf});
    page += MakeTitleRow(analysisTitleText(true), span, TitleColor, {}, QStringLiteral(" class=\"lap-title\""));
    auto header = [&](const QString& text, const QString& cls) {
        page += MakeTitleRow(text, span, SectionColor, {}, QStringLiteral(" class=\"") + cls + u'"');
    };
    MakeNameRow(page);
    MakeClubRow(page);
    MakeResultRankRows(page);
    header(QStringLiteral("◆ ラップタイム"), QStringLiteral("lh"));
    MakeLapTimeSection(page);
    header(QStringLiteral("◆ 積算タイム"), QStringLiteral("eh"));
    MakeSplitTimeSection(page);
    MakeNameRow(page);
    header(QStringLiteral("◆ 巡行速度(%)"), QStringLiteral("ch"));
    MakeCruiseSpeedRow(page);
    header(QStringLiteral("◆ ミス率(%)"), QStringLiteral("sh"));
    MakeMissRateRow(page);
    MakeNameRow(page);
    header(QStringLiteral("◆ ラップ上位３人に対する相対値(%)"), QStringLiteral("rh"));
    MakeRelativeSection(page);
    header(QStringLiteral("◆ ミスタイム"), QStringLiteral("mh"));
    MakeMissTimeSection(page);
    header(QStringLiteral("◆ ミスを除いたタイム"), QStringLiteral("wh"));
    MakeTimeWithoutMissRow(page);
    MakeNameRow(page);
    MakeClubRow(page);
    MakeResultRankRows(page);
    page += QStringLiteral("</table>");
    closePage(page);
    return page;
}

namespace {

// One row of one cell per runner; value gives the cell's HTML.
template<typename Value>
void runnerRow(QString& out, const _clsAnalyzer& analyzer, const QString& rowStart, const QString& label,
               const QString& cellStart, Value value)
{
    // The function passed in must return HTML that is already escaped, since nothing is escaped
    // here. The analyser has to deliver an object for each index from 1 to its count, because the
    // item is used without a check.
    put(out, {rowStart, CrLf, label, CrLf});
    for (int i = 1; i <= analyzer.Count(); ++i)
        put(out, {cellStart, value(*analyzer.Item(i)), QStringLiteral("</td>"), CrLf});
    put(out, {QStringLiteral("</tr>"), CrLf});
}

} // namespace

void clsHtmlControl::MakeNameRow(QString& out) const
{
    runnerRow(out, *m_analyzer, QStringLiteral("<tr bgcolor=\"#bbddff\">"), QStringLiteral("<td class=\"nl\">氏名</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"nv\">"),
              [](const _clsAnalyzedRunnerData& r) { return brokenName(r.RunnerName()); });
}

void clsHtmlControl::MakeClubRow(QString& out) const
{
    runnerRow(out, *m_analyzer, QStringLiteral("<tr bgcolor=\"#bbddff\">"), QStringLiteral("<td class=\"zl\">所属</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"zv\">"),
              [](const _clsAnalyzedRunnerData& r) { return orNbsp(brokenName(r.ClubName())); });
}

void clsHtmlControl::MakeResultRankRows(QString& out) const
{
    const bool mix = m_analyzer->DataSetIsMix();
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\" bgcolor=\"#ddeeff\">"),
              QStringLiteral("<td align=\"left\" class=\"kl\">記録</td>"),
              QStringLiteral("<td colspan=\"2\" nowrap class=\"kv\">"),
              [](const _clsAnalyzedRunnerData& r) { return escNbsp(fit(r.Result(), 10, true)); });
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\" bgcolor=\"#ddeeff\">"),
              QStringLiteral("<td align=\"left\" class=\"jl\">順位</td>"), QStringLiteral("<td colspan=\"2\" class=\"jv\">"),
              [mix](const _clsAnalyzedRunnerData& r) {
                  // In a mixed set the class name stands before the rank, so the record must exist
                  // there. Otherwise it is fetched but not used.
                  const auto record = r.OtherData();
                  return orNbsp(esc(mix ? record->ClassName() + u' ' + r.Rank() : r.Rank()));
              });
}

// Table rows are legs, so a runner's legs are spread over many rows and each row must supply
// exactly the columns that no earlier rowspan covers. A valid lap writes two cells, the start of a
// run of legs timed together writes two tall cells, and a leg outside any run writes its text and
// a dash.
void clsHtmlControl::MakeLapTimeSection(QString& out) const
{
    static const RankClasses valueClasses(QStringLiteral("lt"));
    static const RankClasses rankClasses(QStringLiteral("lr"));
    const auto& analyzer = *m_analyzer;
    const int controls = analyzer.ControlCount();
    for (int leg = 1; leg <= controls + 1; ++leg) {
        put(out, {QStringLiteral("<tr align=\"right\" nowrap>"), CrLf, QStringLiteral("<td bgcolor=\"#ffffbb\" class=\"ll\">"), basVantrelCommon::LegCaption(controls, true, leg), QStringLiteral("</td>"), CrLf});
        for (int i = 1; i <= analyzer.Count(); ++i) {
            const auto runner = analyzer.Item(i);
            if (runner->IsValidLapTime(leg)) {
                rankedCells(out, compactTime(runner->LapTime(leg)), runner->LapRank(leg), valueClasses, rankClasses);
            } else if (runner->TotalLapFrom(leg) == leg) {
                const int to = runner->TotalLapTo(leg);
                const QString span = QString::number(to - leg + 1);
                put(out, {QStringLiteral("<td rowspan=\""), span, QStringLiteral("\" class=\"lt\">"), esc(compactTime(runner->LapTime(to))), QStringLiteral("</td><td rowspan=\""), span, QStringLiteral("\" class=\"lr\">-</td>"), CrLf});
            } else if (runner->TotalLapFrom(leg) == 0) {
                put(out, {QStringLiteral("<td class=\"lt\">"), esc(compactTime(runner->LapTime(leg))), QStringLiteral("</td><td class=\"lr\">-</td>"), CrLf});
            }
        }
        put(out, {QStringLiteral("</tr>"), CrLf});
    }
}

// A split time stands for itself even after a missed control, so there are no spans here and each
// runner gets two cells in each row.
void clsHtmlControl::MakeSplitTimeSection(QString& out) const
{
    static const RankClasses valueClasses(QStringLiteral("et"));
    static const RankClasses rankClasses(QStringLiteral("er"));
    const auto& analyzer = *m_analyzer;
    const int controls = analyzer.ControlCount();
    for (int leg = 1; leg <= controls + 1; ++leg) {
        put(out, {QStringLiteral("<tr align=\"right\">"), CrLf, QStringLiteral("<td bgcolor=\"#eeffcc\" nowrap class=\"el\">"), basVantrelCommon::LegCaption(controls, true, leg), QStringLiteral("</td>"), CrLf});
        for (int i = 1; i <= analyzer.Count(); ++i) {
            const auto runner = analyzer.Item(i);
            rankedCells(out, compactTime(runner->SplitTime(leg)), runner->ModifiedSplitRank(leg), valueClasses, rankClasses);
        }
        put(out, {QStringLiteral("</tr>"), CrLf});
    }
}

namespace {

// The relative and miss time sections: one cell per runner and leg, one
// row-spanning cell for a run of legs timed together.
template<typename Value>
void spanningSection(QString& out, const _clsAnalyzer& analyzer, const QString& rowStart, const QString& labelStart,
                     const QString& cls, Value value)
{
    // The function passed in returns plain text, which is escaped here, in contrast to runnerRow.
    // It is called with the last leg of a run, since the value for the whole run is kept there.
    const int controls = analyzer.ControlCount();
    // The % operator comes from QStringBuilder. Naming the type QString makes it build the text at
    // once rather than keep an unfinished expression.
    const QString cellStart = QStringLiteral("<td colspan=\"2\" class=\"") % cls % QStringLiteral("\">");
    for (int leg = 1; leg <= controls + 1; ++leg) {
        put(out, {rowStart, CrLf, labelStart, basVantrelCommon::LegCaption(controls, true, leg), QStringLiteral("</td>"), CrLf});
        for (int i = 1; i <= analyzer.Count(); ++i) {
            const auto runner = analyzer.Item(i);
            const int from = runner->TotalLapFrom(leg);
            // The same three cases as in MakeLapTimeSection, with one cell across both columns of
            // the runner. Legs inside a run but not at its start write nothing, as the cell begun
            // above covers them.
            if (runner->IsValidLapTime(leg) || from == 0) {
                put(out, {cellStart, esc(value(*runner, leg)), QStringLiteral("</td>"), CrLf});
            } else if (from == leg) {
                const int to = runner->TotalLapTo(leg);
                put(out, {QStringLiteral("<td colspan=\"2\" rowspan=\""), QString::number(to - leg + 1), QStringLiteral("\" class=\""), cls, QStringLiteral("\">"), esc(value(*runner, to)), QStringLiteral("</td>"), CrLf});
            }
        }
        put(out, {QStringLiteral("</tr>"), CrLf});
    }
}

} // namespace

void clsHtmlControl::MakeRelativeSection(QString& out) const
{
    spanningSection(out, *m_analyzer, QStringLiteral("<tr align=\"right\">"),
                    QStringLiteral("<td bgcolor=\"#ffffbb\" nowrap class=\"rl\">"), QStringLiteral("rv"),
                    [](const _clsAnalyzedRunnerData& r, int leg) { return percent(r.LapRelative(leg), QStringLiteral("#0")); });
    // The total row takes its value from the analyser and does not add up the cells above it.
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\" bgcolor=\"#eeeeee\">"),
              QStringLiteral("<td bgcolor=\"#eeeeee\" class=\"ral\">合計</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"rav\">"),
              [](const _clsAnalyzedRunnerData& r) { return esc(percent(r.TotalTimeRelative(), QStringLiteral("#0"))); });
}

void clsHtmlControl::MakeMissTimeSection(QString& out) const
{
    spanningSection(out, *m_analyzer, QStringLiteral("<tr align=\"right\" nowrap>"),
                    QStringLiteral("<td bgcolor=\"#eeffcc\" class=\"ml\">"), QStringLiteral("mv"),
                    [](const _clsAnalyzedRunnerData& r, int leg) { return compactMiss(r.MissTime(leg)); });
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\" bgcolor=\"#eeeeee\">"),
              QStringLiteral("<td bgcolor=\"#eeeeee\" class=\"mtl\">合計</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"mtv\">"),
              [](const _clsAnalyzedRunnerData& r) { return esc(compactMiss(r.MissTimeTotal())); });
}

void clsHtmlControl::MakeCruiseSpeedRow(QString& out) const
{
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\">"),
              QStringLiteral("<td bgcolor=\"#ddeeff\" class=\"cl\">&nbsp;</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"cv\">"),
              [](const _clsAnalyzedRunnerData& r) { return esc(percent(r.CruiseSpeed(), QStringLiteral("#0.0"))); });
}

void clsHtmlControl::MakeMissRateRow(QString& out) const
{
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\">"),
              QStringLiteral("<td bgcolor=\"#ddeeff\" class=\"sl\">&nbsp;</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"sv\">"),
              [](const _clsAnalyzedRunnerData& r) { return esc(percent(r.MissRate(), QStringLiteral("#0.0"))); });
}

void clsHtmlControl::MakeTimeWithoutMissRow(QString& out) const
{
    runnerRow(out, *m_analyzer, QStringLiteral("<tr align=\"right\">"),
              QStringLiteral("<td bgcolor=\"#ddeeff\" class=\"wl\">&nbsp;</td>"),
              QStringLiteral("<td colspan=\"2\" class=\"wv\">"),
              [](const _clsAnalyzedRunnerData& r) { return esc(compactTime(r.TotalTimeWithoutMiss())); });
}

// Leg data page ----------------------------------------------------------

QString clsHtmlControl::OutputLegData(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& linkStyleFile,
                                      const QString& encoding)
{
    m_analyzer = analyzer;
    if (!m_analyzer)
        throw std::invalid_argument("no analyser");
    const bool japanese = basVantrelCommon::IsJapaneseLocale();
    QString page;
    page.reserve(8192 + qsizetype(m_analyzer->ControlCount() + 2) * 1500);
    openPage(page, japanese ? MakeHtmlHead(true, JapaneseStyle, {}, linkStyleFile, encoding)
                            : MakeHtmlHead(true, QStringLiteral("font-size: 9pt;"), {}, linkStyleFile,
                                           QStringLiteral("iso-8859-1")));
    if (m_analyzer->Count() == 0) {
        noDataBody(page);
        closePage(page);
        return page;
    }
    put(page, {QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" bgcolor=\"white\" class=\"leg\">"), CrLf});
    // Ten columns: the leg, its length, average and difficulty, and six runners.
    page += MakeTitleRow(analysisTitleText(japanese), 10, TitleColor, {}, {});
    MakeLegDataRows(page);
    page += QStringLiteral("</table>");
    closePage(page);
    return page;
}

// Writes the header, one row per leg with its figures and its six fastest runners, and a closing
// row with the first six runners of the analyser's order. Places without a runner get a blank
// cell, so all rows keep ten columns.
void clsHtmlControl::MakeLegDataRows(QString& rows) const
{
    const auto& analyzer = *m_analyzer;
    const auto general = analyzer.GeneralData();
    const bool japanese = basVantrelCommon::IsJapaneseLocale();
    const int controls = analyzer.ControlCount();
    const int count = analyzer.Count();

    rows += QStringLiteral("<tr align=\"right\" nowrap bgcolor=\"#ccccff\">");
    rows += japanese ? QStringLiteral("<td>&nbsp;</td><td nowrap>レッグ長</td><td nowrap>上位平均</td><td nowrap>難易度</td>"
                                      "<td>１位</td><td>２位</td><td>３位</td><td>４位</td><td>５位</td><td>６位</td></tr>")
                     : QStringLiteral("<td>&nbsp;</td><td nowrap>length</td><td nowrap>ave 3</td><td nowrap>difficulty</td>"
                                      "<td>1st</td><td>2nd</td><td>3rd</td><td>4th</td><td>5th</td><td>6th</td></tr>");
    rows += CrLf;

    for (int leg = 1; leg <= controls + 1; ++leg) {
        rows += QStringLiteral("<tr align=\"right\" nowrap>");
        if (japanese)
            put(rows, {QStringLiteral("<td bgcolor=\"#ccccff\" nowrap>"), basVantrelCommon::LegCaption(controls, true, leg), QStringLiteral("</td>")});
        else
            put(rows, {QStringLiteral("<td bgcolor=\"#ccccff\" nowrap>"), (leg == controls + 1 ? QStringLiteral("F") : QString::number(leg)), QStringLiteral("</td>")});
        // The length is a share of the course, so 0.125 prints as 12.5%. The average is kept in
        // days and converted before it is formatted, and the difficulty is a share printed without
        // a percent sign.
        put(rows, {QStringLiteral("<td nowrap>"), basVantrelCommon::FormatNumber(double(general->LegLength(leg)) * 100.0, QStringLiteral("0.0")), QStringLiteral("%</td>")});
        put(rows, {QStringLiteral("<td nowrap>"), basVantrelCommon::FormatElapsedTime(TimeValue::fromDays(general->UpperLapAverage(leg))), QStringLiteral("</td>")});
        put(rows, {QStringLiteral("<td bgcolor=\"#ffffcc\" nowrap>"), basVantrelCommon::FormatNumber(double(general->LegDifficulty(leg)->Value()) * 100.0, QStringLiteral("0")), QStringLiteral("</td>")});

        // Equal ranks: the sort puts the later runner first. Only the six
        // fastest are shown, so only runners up to the sixth smallest rank go
        // into the sort: they keep their order, and a big class is not
        // sorted whole for every leg.
        std::vector<qint32> ranks(size_t(count) + 1, 0);
        std::vector<qint32> positive;
        for (int p = 1; p <= count; ++p) {
            ranks[size_t(p)] = analyzer.Item(p)->LapRank(leg)->Value();
            if (ranks[size_t(p)] > 0)
                positive.push_back(ranks[size_t(p)]);
        }
        qint32 limit = 0;
        if (!positive.empty()) {
            // With ranks 1, 2, 2, 4, 5, 6, 6 and 8 the sixth smallest is 6, so seven runners pass
            // the limit and the sort settles which six are shown. With fewer than six ranked
            // runners the largest rank is the limit. nth_element reorders only this helper list,
            // not the ranks by position.
            const size_t sixth = std::min<size_t>(positive.size(), 6) - 1;
            std::nth_element(positive.begin(), positive.begin() + qsizetype(sixth), positive.end());
            limit = positive[sixth];
        }
        CclsSort ranked;
        // If nobody is ranked the limit is 0 and nothing is added, which leaves six blank cells.
        for (int p = 1; p <= count; ++p)
            if (ranks[size_t(p)] > 0 && ranks[size_t(p)] <= limit)
                ranked.AddLong(ranks[size_t(p)], p);
        for (int k = 1; k <= 6; ++k) {
            if (ranked.Count() < k) {
                rows += QStringLiteral("<td>&nbsp;</td>");
                continue;
            }
            const int p = int(ranked.LongItem(k));
            const auto runner = analyzer.Item(p);
            const QString text = shortName(runner->RunnerName(), japanese) + QStringLiteral("  ")
                + fit(compactTime(runner->LapTime(leg)), 5, true);
            // The colour is chosen by p, the runner's place in the analyser's order, and not by k,
            // the place on this leg. The first three runners can therefore be followed by colour
            // from row to row.
            rows += placeCell(p, escNbsp(text), false);
        }
        rows += CrLf;
    }

    rows += QStringLiteral("<tr align=\"right\" bgcolor=\"#eeeeee\" nowrap>");
    rows += japanese ? QStringLiteral("<td bgcolor=\"#ccccff\" nowrap>合計</td>")
                     : QStringLiteral("<td bgcolor=\"#ccccff\" nowrap>sum</td>");
    // The leg shares add up to the whole course, so the total of 100 is written as fixed text.
    put(rows, {QStringLiteral("<td nowrap>100.0%</td><td nowrap>"), ::CbasGeneral::FormatTime(TimeValue::fromDays(general->UpperLapTotal()), QStringLiteral("h:nn:ss")), QStringLiteral("</td><td nowrap>100</td>")});
    for (int k = 1; k <= 6; ++k) {
        if (count < k) {
            rows += QStringLiteral("<td>&nbsp;</td>");
            continue;
        }
        const auto runner = analyzer.Item(k);
        rows += placeCell(k, escNbsp(shortName(runner->RunnerName(), japanese) + fit(runner->Result(), 7, true)), true);
    }
    rows += CrLf;
}

// Chart page -------------------------------------------------------------

QString clsHtmlControl::OutputChart(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& chartName,
                                    const QString& chartOption)
{
    m_analyzer = analyzer;
    if (!m_analyzer)
        throw std::invalid_argument("no analyser");
    QString page;
    openPage(page, MakeHtmlHead(true, JapaneseStyle, {}, {}, QStringLiteral("x-sjis")));
    const int count = m_analyzer->Count();
    if (count == 0) {
        noDataBody(page);
        closePage(page);
        return page;
    }

    // Indexed by mode from 0 to 6. ChartOptionModes lets no other number through, so a new heading
    // and its upper limit belong together.
    static const char* const headings[] = {"◎ 標準", "◎ リアルタイム", "◎ 上位平均相対", "◎ 上位平均110％相対",
                                           "◎ 上位平均130％相対", "◎ 巡航速度－ミス率", "◎ 巡航速度－前後半比"};
    for (const std::optional<int>& named : ChartOptionModes(chartOption, *m_analyzer)) {
        if (!named)
            continue;
        const int mode = *named;
        QString image = chartName;
        // Each question mark in the name is replaced by the mode, so chart?.png becomes chart3.png
        // for mode 3. This happens before the name is encoded for the address, because encoding
        // could change the question mark.
        image.replace(u'?', QString::number(mode));
        put(page, {QStringLiteral("<h3>"), QString::fromUtf8(headings[mode]), QStringLiteral("</h3><img src=\""), ::CbasGeneral::UrlFileName(image), QStringLiteral("\"><br><hr>")});
    }
    closePage(page);
    return page;
}

// Returns one entry per item of the comma-separated option, with nullopt for an item that cannot
// be drawn, so positions still match the option text. For example, "0,2.5,9" gives mode 0 and two
// empty entries.
std::vector<std::optional<int>> ChartOptionModes(const QString& chartOption, const _clsAnalyzer& analyzer)
{
    bool anyStart = false;
    // The search ends at the first runner with a start time, since one is enough to allow the
    // real-time chart.
    for (int i = 1; i <= analyzer.Count() && !anyStart; ++i)
        anyStart = analyzer.Item(i)->StartTime() != 0.0;

    // An empty option names no chart; an empty item between commas is mode 0.
    const QStringList items = chartOption.isEmpty() ? QStringList() : chartOption.split(u',');
    std::vector<std::optional<int>> modes;
    modes.reserve(items.size());
    for (const QString& item : items) {
        const double value = NumberText::leadingNumber(item.trimmed());
        // The floor test rejects fractions, and also a value that is not a number, before the
        // conversion to int. The real-time mode is refused when no runner has a start time.
        if (value != std::floor(value) || value < 0 || value > 6 || (int(value) == VN_CHART_REALTIME && !anyStart))
            modes.push_back(std::nullopt);
        else
            modes.push_back(int(value));
    }
    return modes;
}

} // namespace Vantrel2
