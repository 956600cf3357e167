// The HTML analysis set: an index page, and for every class (and on request
// every shared course) its result, lap-analysis, leg-data and chart pages,
// with the chart images and the lap data for download.

#include "HtmlExport.h"

#include "VantrelContext.h"
#include "basVantrelCommon.h"
#include "clsChartObject.h"
#include "clsFileControl.h"
#include "clsHtmlControl.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/HtmlText.h>
#include <common/WholeFile.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <exception>
#include <random>
#include <stdexcept>

namespace Vantrel2 {

namespace HtmlExport {

namespace {

using basVantrelCommon::CrLf;

// Numeric references for what the charset cannot hold; canHold tells.
template <typename CanHold>
QString withReferences(const QString& text, CanHold canHold)
{
    // A character the charset can hold is copied as it stands. Any other becomes one numeric
    // reference, so the text may grow past the reserved size.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        qsizetype units = 1;
        // A surrogate pair is one character: it is tested as one code point and copied or replaced
        // as a whole. A lone half is tested by its own value.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (canHold(code))
            out += text.mid(i, units);
        else
            out += ::CbasGeneral::HtmlCharacterReference(code);
        // The loop's own step covers one unit, so only the second half of a pair is skipped here.
        i += units - 1;
    }
    return out;
}

} // namespace

// One set of hooks for the whole program, made on first use and handed out by reference, so what a
// caller sets stays set. The export reads the clock, the random source and the PNG test from it,
// and uses the real ones where a hook is empty.
Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

// Every "*" gives way to the name, so "result_*.html" with "M21" gives "result_M21.html". A
// pattern without "*" comes back unchanged and names the same file for each entry.
QString FillPattern(const QString& pattern, const QString& name)
{
    QString out = pattern;
    return out.replace(u'*', name);
}

// The chart page's pattern loses its extension and gets the entry's name. "chart_*.html" with
// "M21" gives "chart_M21_?.png", where the "?" stays open for ChartImageName() to fill with the
// chart mode.
QString ChartImagePattern(const QString& chartPattern, const QString& dataSetFileName)
{
    return FillPattern(::CbasGeneral::RemoveExtension(chartPattern), dataSetFileName + QStringLiteral("_?"))
        + QStringLiteral(".png");
}

// Mode 2 turns "chart_M21_?.png" into "chart_M21_2.png". Page and image writer have to start from
// the same pattern, or the page would name pictures that are not there.
QString ChartImageName(const QString& imagePattern, int chartMode)
{
    QString out = imagePattern;
    return out.replace(u'?', QString::number(chartMode));
}

// Gives the full path of a name inside the folder, or an empty string when the name is empty,
// absolute or leads out of the folder. Callers must test for the empty string; HtmlSetRun::path()
// turns it into a failure.
QString PathInFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    // Cleaning resolves the ".." parts before the comparison. The "/" after the base matters: for
    // "/out", the name "../out2/a.html" becomes "/out2/a.html", which begins with "/out" but not
    // with "/out/". A name such as "." cleans to the folder itself and is refused too.
    const QString path = QDir::cleanPath(base + u'/' + name);
    if (!path.startsWith(base + u'/') || path.size() <= base.size() + 1)
        return QString();
    return path;
}

// The bytes follow the charset that the page's own head declares: Latin-1 if it says iso-8859-1,
// otherwise code page 932. A fragment without a head, such as the index block, therefore goes out
// in code page 932.
QByteArray EncodePage(const QString& page)
{
    // Only the head declares a charset; a page's body may quote the word.
    const qsizetype headEnd = page.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    static const QRegularExpression latin1(QStringLiteral("charset\\s*=\\s*\"?iso-8859-1"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The references go in before the conversion, because toLatin1() cannot keep anything above
    // 0xFF. Without "</head>" the search runs on an empty string and finds nothing.
    if (latin1.match(headEnd < 0 ? QString() : page.left(headEnd)).hasMatch())
        return withReferences(page, [](char32_t code) { return code <= 0xFF; }).toLatin1();
    return Cp932::encode(withReferences(page, [](char32_t code) { return Cp932::canEncode(code); }));
}

// Puts a new block into an existing index page and tries three places in turn: before the first
// marker line, before the last "</body>", and at the end of the page. The block must already be
// encoded, since the old page is handled as plain bytes.
QByteArray InsertIndexBlock(const QByteArray& oldPage, const QByteArray& block)
{
    // Line ends and the markup looked for are ASCII, and no byte of a
    // two-byte character of code page 932 or UTF-8 is a line end or "<".
    QList<QByteArray> lines = oldPage.split('\n');
    // The marker is compared with whole lines, so a carriage return left at the end would hide it
    // in a page with CRLF line ends.
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // A page that ends with its line end has no line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray marker = StartMarker.toLatin1();
    // Only a line that holds the marker and nothing else counts. As each new block goes in above
    // the first marker, the newest run stands at the top of the page.
    const qsizetype at = lines.indexOf(marker);
    if (at >= 0) {
        QByteArray out;
        // The lines are put together again with CRLF, so on this way through a page with bare line
        // feeds comes out with CRLF throughout.
        for (qsizetype i = 0; i < at; ++i)
            out += lines.at(i) + "\r\n";
        out += block;
        // Copying goes on from the marker line itself. The old block keeps its marker and follows
        // the new one.
        for (qsizetype i = at; i < lines.size(); ++i)
            out += lines.at(i) + "\r\n";
        return out;
    }
    // A page made by hand without the marker: the block goes where a page's
    // content ends, and every byte of the page stays.
    const qsizetype bodyEnd = oldPage.toLower().lastIndexOf("</body>");
    // The search ran on a lower-cased copy of the same length, so the position also fits the
    // original. The last match is taken because earlier text may quote the tag.
    if (bodyEnd < 0)
        return oldPage + block;
    return oldPage.left(bodyEnd) + block + oldPage.mid(bodyEnd);
}

// Accepts only a valid http or https address with a host. One without a scheme, or with a scheme
// such as "javascript", is refused, and the index page then shows it as plain text.
bool IsWebAddress(const QString& address)
{
    // The spaces around the address are ignored here, so a caller that builds a link has to trim
    // it as well, as OutputHtml() does.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace HtmlExport

namespace {

using namespace HtmlExport;

// For names and texts that go into the markup. File names in links go through url() instead, which
// escapes for another purpose.
QString esc(const QString& text)
{
    return ::CbasGeneral::HtmlText(text);
}

// A file of the set named in a link: names come from the lap data and the
// caller, and a "%", "#" or "?" in one must not lead the link elsewhere.
QString url(const QString& fileName)
{
    return ::CbasGeneral::UrlFileName(fileName);
}

// One class or course with pages of its own. A class carries its number, counted from 1, in
// classIndex; zero there marks a course, which is then found by courseNum. The name is for
// display, while fileName is what the patterns are filled with.
struct HtmlEntry {
    QString name;
    qint32 classIndex = 0;
    qint32 courseNum = 0;
    QString fileName;
    qint32 runnerCount = 0;
    bool isCourse() const { return classIndex == 0; }
};

// Ends a run early: the message says which file or step failed.
struct RunFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Holds what the steps of one run share: the output folder and the random source. Its methods
// throw RunFailure instead of returning a status, so OutputHtml() can write page after page and
// deal with failures in one place.
class HtmlSetRun {
public:
    // Only a reference is kept, so the root must outlive the run. OutputHtml() holds a shared
    // pointer to it for that time.
    explicit HtmlSetRun(clsVantrel2& root) : m_root(root) {}

    // Must be set before the first path(), writePage() or drawChartImages(), because each target
    // is worked out from it.
    QString folder;
    // Seeded once per run and drawn from by each chart in turn, so runner colours differ between
    // charts and between runs.
    std::mt19937 random{std::random_device{}()};

    // The one way from a name to a target in this class: pages, images and the index all pass
    // through it, so a name that leads out of the folder ends the run before that file is written.
    QString path(const QString& name) const
    {
        const QString target = PathInFolder(folder, name);
        if (target.isEmpty())
            throw RunFailure(QStringLiteral("出力フォルダの外には書き込めません: %1").arg(name).toStdString());
        return target;
    }

    // The page and a line end after it.
    void writePage(const QString& name, const QString& page) const { writeBytes(name, EncodePage(page + CrLf)); }

    // Written whole or not at all: a run broken off leaves no half a page.
    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString target = path(name);
        // The first line of the writer's message is cut off and the rest is passed to
        // FileUnwritten(), which gets the target path separately.
        if (const Status written = WholeFile::Write(target, bytes); !written)
            throw RunFailure(basVantrelCommon::FileUnwritten(target, written.error().section(u'\n', 1)).toStdString());
    }

    // The classes (and courses) of the run, each with a file name of its
    // own: two whose names would meet as files ("ab" and "a?b", or names
    // apart only in case or width) must not write one page.
    std::vector<HtmlEntry> entries(bool withCourses) const
    {
        std::vector<HtmlEntry> list;
        if (!withCourses) {
            // Classes are numbered from 1, and zero has to stay free because it marks a course in
            // HtmlEntry.
            for (int i = 1; i <= m_root.ClassCount(); ++i) {
                const auto classData = m_root.ClassData(i);
                list.push_back({classData->ClassName(), i, 0, classData->FileName(), classData->LapCount()});
            }
        } else {
            for (const QString& item : m_root.ClassAndCourseList()) {
                HtmlEntry entry;
                m_root.SeparateClassAndCourseValue(item, entry.name, entry.classIndex, entry.courseNum,
                                                   entry.fileName, entry.runnerCount);
                list.push_back(entry);
            }
        }
        QStringList names;
        for (const HtmlEntry& entry : list)
            names << entry.fileName;
        // All names are handed over together, since a clash shows only when they are seen side by
        // side. The loop below relies on getting them back in the same order and number.
        names = ::CbasGeneral::MakeValidFileNames(names);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i].fileName = names[qsizetype(i)];
        return list;
    }

    // Draws one PNG for each chart mode the option names. Chart and picture are made once and used
    // again for each mode: the chart is reset, filled from the analyzer, coloured on the first
    // item, drawn, and then saved. The analyzer must already have run.
    void drawChartImages(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& imagePattern,
                         const QString& chartOption)
    {
        const auto chart = std::make_shared<clsChartObject>();
        // The chart sizes the picture to itself; this is only where it starts.
        const auto picture = m_root.NewPictureBox(4515 / 15, 9030 / 15);
        chart->SetAutoSize(true);
        chart->SetPictureObject(picture);

        // The same reading of the option as the chart page's, so every image
        // the page names is drawn and no other.
        const std::vector<std::optional<int>> modes = ChartOptionModes(chartOption, *analyzer);
        // An item without a value names no chart. It still counts as a position, which is why the
        // first item is told by its index and not by the first drawing.
        for (std::size_t item = 0; item < modes.size(); ++item) {
            // The colours come with the option's first item only, drawn or not.
            const bool isFirst = item == 0;
            if (!modes[item])
                continue;
            const int mode = *modes[item];
            chart->ResetChart();
            // Horizontal stretch by mode: 1.0 for the normal chart, 0.8 for the real-time one and
            // 3.0 for the others.
            const float ratioX = mode == VN_CHART_NORMAL ? 1.0f : mode == VN_CHART_REALTIME ? 0.8f : 3.0f;
            m_root.GraphicControl()->DrawChart(analyzer, chart, VnChartModeConst(mode), ratioX, 1, 0, 0);
            if (isFirst) {
                std::uniform_real_distribution<double> uniform(0.0, 1.0);
                const auto& hook = hooks().unitRandom;
                // A hook replaces the random source, so the same hook values give the same
                // picture.
                const auto unit = [&] { return hook ? hook() : uniform(random); };
                for (int i = 1; i <= analyzer->Count(); ++i) {
                    // Each component below 208: no runner drawn near white.
                    const qint32 g = qint32(unit() * 208);
                    const qint32 r = qint32(unit() * 208);
                    const qint32 b = qint32(unit() * 208);
                    // The colour is packed with red in the lowest byte: red 10, green 20 and blue
                    // 30 give 10 + 5120 + 1966080 = 1971210.
                    chart->SetRunnerSetting(i, r + 256 * g + 65536 * b, 2, 1);
                }
            }
            // The runner settings have to be in place by now, since this call makes the picture
            // that is saved below.
            chart->DrawChart();
            // An image that cannot be written ends the run: the page would
            // name a picture that is not there. Written whole or not at all.
            const QString target = path(ChartImageName(imagePattern, mode));
            QByteArray png;
            QBuffer buffer(&png);
            // The PNG is first built in memory. An empty picture or a failed encoding leaves the
            // file untouched and is reported like a failed write, only with no reason in the
            // brackets.
            const bool drawn = !picture->Image().isNull() && buffer.open(QIODevice::WriteOnly)
                               && picture->Image().save(&buffer, "PNG");
            const Status written = drawn ? WholeFile::Write(target, png) : Status::failure(QString());
            if (!written)
                throw RunFailure(QStringLiteral("画像を書き込めません: %1（%2）")
                                     .arg(target, written.error().section(u'\n', 1))
                                     .toStdString());
        }
    }

private:
    clsVantrel2& m_root;
};

// The text goes into the page as it is, so a caller with anything but a fixed label must escape it
// first.
QString indexLink(const QString& fileName, const QString& text)
{
    return QStringLiteral("&nbsp;<a href=\"") + url(fileName) + QStringLiteral("\" target=\"_blank\">") + text
        + QStringLiteral("</a>");
}

// The name without its spaces is set to a width of 6 bytes and the result to 8, so that the two
// line up from row to row.
QString winnerText(const QString& name, const QString& result)
{
    QString text = ::CbasGeneral::AlignByteWidth(::CbasGeneral::RemoveSpaces(name), 6, false, false)
        + ::CbasGeneral::AlignByteWidth(result, 8, true, false);
    // Browsers fold runs of spaces, which would undo the alignment. The replacement comes after
    // the escaping, or the "&" of each "&nbsp;" would be escaped itself.
    return esc(text).replace(u' ', QStringLiteral("&nbsp;"));
}

} // namespace

// Writes the whole set. An empty file name leaves out that kind of page, and a "*" in a pattern
// stands for the entry's file name. The data files come first, then the pages of each entry, and
// the index last. On a failure it returns false with the reason in the context's error comment;
// files written before that stay.
bool clsFileControl::OutputHtml(const QString& outputFolderIn, const QString& indexFile, const QString& analysisFile,
                                const QString& resultFile, const QString& lap2File, const QString& lap1File,
                                bool officialSite, bool indexFileAddMode, const QString& activeXFile,
                                const QString& activeXAddress, bool analysisIncludeCourse, bool resultIncludeCourse,
                                const QString& legDataFile, bool legDataIncludeCourse, const QString& chartFileIn,
                                bool chartIncludeCourse, const QString& chartOption, const QString& linkStyleFile)
{
    const auto root = VantrelContext::instance().currentRoot();
    const auto html = root ? std::dynamic_pointer_cast<clsHtmlControl>(root->HtmlControl()) : nullptr;
    // Leaves before beginProgress(), so no endProgress() is owed here.
    if (!root || !html)
        return false;

    const QString outputFolder = ::CbasGeneral::AddPathDelimiter(outputFolderIn);
    const auto& probe = HtmlExport::hooks().pngWriterAvailable;
    const bool pngWriter = probe ? probe() : basVantrelCommon::IsPngWriterAvailable();
    // Without a PNG writer the chart name is emptied. That drops the chart pages along with their
    // images, so no page is left pointing at missing pictures.
    const QString chartFile = pngWriter ? chartFileIn : QString();

    HtmlSetRun run(*root);
    run.folder = outputFolder;
    // Both holders serve all entries in turn, so each must be cleared before the next entry is
    // added.
    const auto analyzer = root->NewAnalyzer();
    const auto results = root->NewResultsHolder();

    beginProgress();
    if (m_progressVisible)
        VantrelContext::instance().ui()->SetProgressPercent(0);

    // Progress has begun by now: the catch below turns an exception into an error comment and also
    // ends the progress.
    try {
        const bool withIndex = !indexFile.isEmpty();
        // One page type that wants courses is enough to bring them into the list. Each page type
        // therefore checks its own flag again further down.
        const auto entries =
            run.entries(analysisIncludeCourse || resultIncludeCourse || legDataIncludeCourse || chartIncludeCourse);

        QString block;
        if (withIndex) {
            const auto event = root->EventData();
            // The marker stands on a line of its own, since InsertIndexBlock() looks for exactly
            // such a line when a later run adds to this page.
            block = CrLf + StartMarker + CrLf;
            block += QStringLiteral("<table cellpadding=\"2\" cellspacing=\"0\" border=\"1\" width=\"650\" class=\"top\">")
                + CrLf;
            block += QStringLiteral("<tr><td nowrap colspan=\"4\" bgcolor=\"#c04040\" class=\"t-event-name\"><font "
                                    "size=\"+1\" color=\"white\"><b>&nbsp;")
                + esc(event->EventName()) + QStringLiteral("&nbsp;</b></font></td></tr>") + CrLf;
            QString info;
            const auto date = event->EventDate();
            // A date value of 0.0 counts as no date and is not shown.
            if (date && date->Value() != 0.0)
                info += QStringLiteral("&nbsp;") + date->ToString(QStringLiteral("yyyy年mm月dd日"));
            if (!event->Terrain().isEmpty())
                info += QStringLiteral("&nbsp;[") + esc(event->Terrain()) + u']';
            const QString site = event->OfficialSite();
            if (officialSite && !site.isEmpty()) {
                // Only a web address becomes a link: the data set is outside
                // input, and a "javascript:" address would run in the reader's
                // browser.
                if (IsWebAddress(site))
                    info += QStringLiteral("&nbsp;<a href=\"") + esc(site.trimmed())
                        + QStringLiteral("\" target=\"_blank\">公式サイト</a>");
                else
                    info += QStringLiteral("&nbsp;公式サイト : ") + esc(site);
            }
            if (!info.isEmpty())
                block += QStringLiteral("<tr><td nowrap colspan=\"4\" bgcolor=\"#ffdddd\" class=\"t-event-info\">") + info
                    + QStringLiteral("</td></tr>") + CrLf;
        }

        // The files below are written with or without an index page; without one the links are
        // simply not used.
        QString links;
        if (!activeXFile.isEmpty() && !activeXAddress.isEmpty()) {
            run.writePage(activeXFile, html->OutputActiveXPage(activeXAddress));
            links += QStringLiteral("&nbsp;[<a href=\"") + url(activeXFile)
                + QStringLiteral("\" target = \"_blank\">ActiveX使用ページ</a>]");
        }
        if (!lap1File.isEmpty()) {
            // SaveLapFile() only tells that it failed and leaves the reason in the error comment.
            // The reason is read back here so that it travels with the exception.
            if (!SaveLapFile(run.path(lap1File), VN_FILETYPE_VANTREL1, VN_SAVEMODE_NORMAL))
                throw RunFailure(VantrelContext::instance().errorComment().toStdString());
            links += QStringLiteral("&nbsp;[<a href=\"") + url(lap1File) + QStringLiteral("\">didiva用データ</a>]");
        }
        if (!lap2File.isEmpty()) {
            if (!SaveLapFile(run.path(lap2File), VN_FILETYPE_VANTREL2, VN_SAVEMODE_NORMAL))
                throw RunFailure(VantrelContext::instance().errorComment().toStdString());
            links += QStringLiteral("&nbsp;[<a href=\"") + url(lap2File) + QStringLiteral("\">didiva２用データ</a>]");
        }
        if (withIndex && !links.isEmpty())
            block += QStringLiteral("<tr><td nowrap colspan=\"4\" bgcolor=\"#f0f0f0\" align=\"right\" class=\"t-link\">")
                + CrLf + links + CrLf + QStringLiteral("</td></tr>") + CrLf;

        // The same row of links heads each result page, so it is built in full before the first
        // page is written.
        QString navigation;
        if (!resultFile.isEmpty()) {
            bool courseSeen = false;
            for (const HtmlEntry& entry : entries) {
                // Stops at the first course and so relies on the list having all classes before
                // the courses.
                if (entry.isCourse() && !resultIncludeCourse)
                    break;
                // Without runners no result page is to be expected, so no link is made for it.
                if (entry.runnerCount == 0)
                    continue;
                if (entry.isCourse() && !courseSeen) {
                    navigation += QStringLiteral("&nbsp;&nbsp;");
                    courseSeen = true;
                }
                // Built with the same call as the page's own name below. The two must stay alike,
                // or the links lead nowhere.
                navigation += QStringLiteral("<a href=\"") + url(FillPattern(resultFile, entry.fileName))
                    + QStringLiteral("\">") + esc(entry.name) + QStringLiteral("</a> ");
            }
            navigation += QStringLiteral("<hr>") + CrLf;
        }

        const int total = int(entries.size());
        for (int i = 0; i < total; ++i) {
            const HtmlEntry& entry = entries[size_t(i)];
            // These three start empty for each entry. The pages fill them, and an entry whose
            // links stay empty gets no row in the index.
            QString pageLinks;
            QString winnerName;
            QString winnerResult;

            if (!resultFile.isEmpty()) {
                results->Clear();
                if (entry.isCourse())
                    results->AddCourse(entry.courseNum);
                else
                    results->AddClass(int(entry.classIndex));
                // The ranking comes before the page is made and before the first item is taken as
                // the winner.
                results->CalcRank();
                if (results->Count() > 0 && (!entry.isCourse() || resultIncludeCourse)) {
                    const QString name = FillPattern(resultFile, entry.fileName);
                    run.writePage(name, html->OutputResult(results, navigation, linkStyleFile, QStringLiteral("x-sjis")));
                    if (withIndex) {
                        pageLinks += indexLink(name, QStringLiteral("成績"));
                        winnerName = results->Item(1)->RunnerName();
                        winnerResult = results->Item(1)->Result();
                    }
                }
            }

            // The analysis is skipped when only result pages are wanted.
            if (!legDataFile.isEmpty() || !analysisFile.isEmpty() || !chartFile.isEmpty()) {
                analyzer->Clear();
                if (entry.isCourse())
                    analyzer->AddCourse(entry.courseNum);
                else
                    analyzer->AddClass(int(entry.classIndex));
                analyzer->Execute();
                // The extra analysis is run only for the leg-data and chart pages; the
                // lap-analysis page alone does without it.
                if (!legDataFile.isEmpty() || !chartFile.isEmpty())
                    analyzer->ExtraAnalyze();
                // A class without controls or runners gets none of the three pages, though it may
                // already have its result page.
                if (analyzer->ControlCount() != 0 && analyzer->Count() > 0) {
                    // The entry's own name: the data set's may be another
                    // class's too.
                    const QString& dataSetFile = entry.fileName;
                    bool wrote = false;
                    if (!analysisFile.isEmpty() && (!entry.isCourse() || analysisIncludeCourse)) {
                        const QString name = FillPattern(analysisFile, dataSetFile);
                        run.writePage(name, html->OutputAnalysis(analyzer, linkStyleFile, QStringLiteral("x-sjis")));
                        pageLinks += indexLink(name, QStringLiteral("ラップ解析"));
                        wrote = true;
                    }
                    if (!legDataFile.isEmpty() && (!entry.isCourse() || legDataIncludeCourse)) {
                        const QString name = FillPattern(legDataFile, dataSetFile);
                        run.writePage(name, html->OutputLegData(analyzer, linkStyleFile, QStringLiteral("x-sjis")));
                        pageLinks += indexLink(name, QStringLiteral("レッグ分析"));
                        wrote = true;
                    }
                    if (!chartFile.isEmpty() && (!entry.isCourse() || chartIncludeCourse)) {
                        const QString name = FillPattern(chartFile, dataSetFile);
                        const QString imagePattern = ChartImagePattern(chartFile, dataSetFile);
                        // Page and images get the same pattern and option, which is what makes the
                        // picture names in the page match the files.
                        run.writePage(name, html->OutputChart(analyzer, imagePattern, chartOption));
                        run.drawChartImages(analyzer, imagePattern, chartOption);
                        pageLinks += indexLink(name, QStringLiteral("チャート"));
                        wrote = true;
                    }
                    if (wrote) {
                        // Steps in where the result page gave no winner, for instance when no
                        // result pages are wanted or courses are left out of them. Name and result
                        // are filled separately.
                        if (winnerName.isEmpty())
                            winnerName = analyzer->Item(1)->RunnerName();
                        if (winnerResult.isEmpty())
                            winnerResult = analyzer->Item(1)->Result();
                    }
                }
            }

            if (withIndex && !pageLinks.isEmpty()) {
                // Class names are widened to full-width characters for the heading; course names
                // stay as they are.
                const QString name = entry.isCourse() ? entry.name : ::CbasGeneral::ToFullWidth(entry.name);
                const QString classInfo = analyzer->ClassInfo();
                block += QStringLiteral("<tr><td nowrap bgcolor=\"#405080\" width=\"125\" class=\"t-class-head\"><font "
                                        "color=\"white\"><B>&nbsp;")
                    + esc(name) + QStringLiteral("&nbsp;</B></font></td>") + CrLf;
                block += QStringLiteral("<td nowrap bgcolor=\"#ffffff\" width=\"300\" class=\"t-class-body\">") + CrLf;
                block += pageLinks + QStringLiteral("</td>") + CrLf;
                block += QStringLiteral("<td nowrap bgcolor=\"#ddffdd\" align=\"center\" width=\"100\" "
                                        "class=\"t-class-length\">")
                    + (classInfo.isEmpty() ? QStringLiteral("&nbsp;") : esc(classInfo)) + QStringLiteral("</td>") + CrLf;
                block += QStringLiteral("<td nowrap align=\"center\" bgcolor=\"#ffffcc\" width=\"100\" "
                                        "class=\"t-class-winner\">")
                    + winnerText(winnerName, winnerResult) + QStringLiteral("</td>") + CrLf;
                block += QStringLiteral("</tr>") + CrLf;
            }

            // Share of entries done, rounded: after 2 of 3 it is 67. With no entries the loop does
            // not run, so there is no division by zero.
            stepProgress(int(std::lround(double(i + 1) / total * 100)));
        }

        // The index comes last, so its links name pages that are already written, and a run that
        // fails earlier leaves an existing index as it was.
        if (withIndex) {
            const auto& clock = HtmlExport::hooks().now;
            const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
            block += QStringLiteral("<tr><td nowrap colspan=\"4\" bgcolor=\"#f0f0f0\" align=\"right\" "
                                    "class=\"t-output\">出力日時 : ")
                + now.toString(QStringLiteral("yyyy/MM/dd hh:mm")) + QStringLiteral("</td></tr>") + CrLf;
            block += QStringLiteral("</table>") + CrLf + QStringLiteral("<br>") + CrLf + FinishMarker + CrLf + CrLf;

            const QString target = run.path(indexFile);
            // Adding needs a page to add to. If there is none yet, the same block goes into a new
            // page.
            if (indexFileAddMode && QFileInfo(target).isFile()) {
                QFile old(target);
                if (!old.open(QIODevice::ReadOnly))
                    throw RunFailure(QStringLiteral("ファイルを読み込めません: %1").arg(target).toStdString());
                const QByteArray bytes = old.readAll();
                // readAll() returns what it got even when reading breaks off. Without this check
                // the shortened page would be written back over the whole one.
                if (old.error() != QFileDevice::NoError)
                    throw RunFailure(QStringLiteral("ファイルを読み込めません: %1").arg(target).toStdString());
                // Its lines already end: no empty line is added, so a page
                // added to run after run grows no tail.
                run.writeBytes(indexFile, InsertIndexBlock(bytes, EncodePage(block)));
            } else {
                run.writePage(indexFile, QStringLiteral("<html>") + CrLf
                    + html->MakeHtmlHead(true, QStringLiteral("font-size:10pt; "), QString(), linkStyleFile,
                                         QStringLiteral("x-sjis"))
                    + CrLf + QStringLiteral("<body bgcolor=\"#ffffff\">") + CrLf + block + QStringLiteral("</body>")
                    + CrLf + QStringLiteral("</html>"));
            }
        }
    } catch (const std::exception& error) {
        // The messages were turned into UTF-8 by toStdString(), and fromStdString() reads them
        // back as such, so the Japanese text survives the exception.
        VantrelContext::instance().setErrorComment(QString::fromStdString(error.what()));
        endProgress();
        return false;
    }
    endProgress();
    return true;
}

} // namespace Vantrel2
