// The HTML analysis set: its file names, page encodings and index block, and
// runs of OutputHtml on a small data set into a temporary folder.

#include "HtmlSetFixture.h"

#include <tests/support/PageLinks.h>
#include <tests/support/SourceTree.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Vantrel2;
using namespace Vantrel2HtmlSetFixture;

namespace {

// While VANTREL2_WRITE_GOLDEN is set this returns an empty text, so the comparison with a real
// page fails in the run that rewrites the files and the test passes again once the variable is
// gone.
QString golden(const QString& name)
{
    QFile file(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/pages/")) + name);
    if (qEnvironmentVariableIsSet("VANTREL2_WRITE_GOLDEN"))
        return QString();
    // A missing file yields a text that no page equals, which puts the cause into the failure
    // message.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing golden file)");
}

// Does nothing in a normal run. With the variable set it replaces the whole golden file with the
// page just produced, stored as UTF-8.
void writeGoldenIfAsked(const QString& name, const QString& text)
{
    if (!qEnvironmentVariableIsSet("VANTREL2_WRITE_GOLDEN"))
        return;
    QFile file(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/pages/")) + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

int count(const QString& text, const QString& what)
{
    return int(text.count(what));
}

// The data set, or the same with every start time blanked out, as a lap
// file holds a race run without start times.
QString lapFileText(bool startTimes)
{
    // The qualification is needed: inside this namespace the overload with a bool parameter hides
    // the one of the fixture.
    QString text = Vantrel2HtmlSetFixture::lapFileText();
    // The pattern takes start times from 10:00:00 to 10:09:00 between commas. In the first
    // runner's line ",10:00:00,0:20:00" becomes ",－,0:20:00", so the total time stays.
    if (!startTimes)
        text.replace(QRegularExpression(",10:0\\d:00,"), ",－,");
    return text;
}

// The index page added to the operator's own, beside the result pages.
HtmlSetArgs addModeArgs()
{
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.resultFile = "*_r.htm";
    a.indexFileAddMode = true;
    return a;
}

} // namespace

// A page pattern gets the class's file name at its star. The image name is derived from the same
// pattern with the chart mode added after the name, so one page can have several images beside it.
TEST(Vantrel2HtmlSetNames, PatternsFillStarAndChartModes)
{
    const struct {
        const char* name;
        QString pattern;
        QString fileName;
        int mode;
        QString page;
        QString image;
    } rows[] = {
        {"chart pattern", "*_c.htm", "m21a", 0, "m21a_c.htm", "m21a_0_c.png"},
        {"other mode", "*_c.htm", "m21a", 5, "m21a_c.htm", "m21a_5_c.png"},
        {"plain star", "*.htm", "w21", 2, "w21.htm", "w21_2.png"},
        {"two stars", "*-*.html", "x", 1, "x-x.html", "x_1-x_1.png"},
        {"no extension", "c_*", "m35", 3, "c_m35", "c_m35_3.png"},
        {"no star", "chart.htm", "m21", 0, "chart.htm", "chart.png"},
    };
    // Image names take two steps: the pattern is filled once for the class, then the mode goes in
    // for each image. For "*-*.html" with "x" and mode 1 both stars get it, giving x_1-x_1.png;
    // without a star, as in chart.htm, the mode leaves no trace in the name.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HtmlExport::FillPattern(row.pattern, row.fileName), row.page);
        const QString imagePattern = HtmlExport::ChartImagePattern(row.pattern, row.fileName);
        EXPECT_EQ(HtmlExport::ChartImageName(imagePattern, row.mode), row.image);
    }
    // Between the two steps a question mark holds the place of the mode.
    EXPECT_EQ(HtmlExport::ChartImagePattern("*_c.htm", "m21a"), "m21a_?_c.png");
}

// What counts is where the resolved path ends, not whether it contains "..": html/../m21.htm stays
// in the folder and is accepted, while html/../../m21.htm leaves it.
TEST(Vantrel2HtmlSetNames, OnlyNamesInsideTheFolderArePaths)
{
    QTemporaryDir dir;
    // The expected paths build on the cleaned folder path, whereas the call below passes the
    // folder with a slash at its end, so the rows also cover that a trailing slash is not doubled.
    const QString base = QDir::cleanPath(dir.path());
    const struct {
        const char* name;
        QString file;
        QString expected;
    } rows[] = {
        {"plain", "index.htm", base + "/index.htm"},
        {"sub folder", "html/m21.htm", base + "/html/m21.htm"},
        {"climbs back in", "html/../m21.htm", base + "/m21.htm"},
        {"climbs out", "../m21.htm", ""},
        {"climbs out deeper", "html/../../m21.htm", ""},
        {"absolute", "/tmp/m21.htm", ""},
        {"the folder itself", ".", ""},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HtmlExport::PathInFolder(dir.path() + "/", row.file), row.expected);
    }
}

// The charset named in the page's head decides the bytes. A character it cannot hold becomes a
// decimal reference: 山 is U+5C71, so a Latin-1 page has &#23665;. The emoji, two UTF-16 units in a
// QString, must come out as the single reference &#128512;.
TEST(Vantrel2HtmlSetEncoding, EachPageInTheCharsetItDeclares)
{
    // The circled digit in the first row exists in code page 932 but not in plain Shift_JIS, so
    // x-sjis has to be written as code page 932.
    const QString sjisHead = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\"></head>";
    const QString latinHead =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>";
    const struct {
        const char* name;
        QString page;
        QByteArray expectedTail;
    } rows[] = {
        {"sjis keeps Japanese", sjisHead + "山田①", Cp932::encode("山田①")},
        {"sjis references what it cannot hold", sjisHead + "é😀", "&#233;&#128512;"},
        {"latin-1 keeps accents", latinHead + "Café", QByteArray("Caf\xE9")},
        {"latin-1 references Japanese", latinHead + "山é", QByteArray("&#23665;\xE9")},
        {"no charset is sjis", QString("<html>") + "東", Cp932::encode("東")},
        {"charset only in the body is not the page's", "<html><head></head>charset=iso-8859-1 東",
         Cp932::encode("東")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing the end is enough to check the text after the head and leaves the head itself
        // out of the expected values.
        const QByteArray bytes = HtmlExport::EncodePage(row.page);
        EXPECT_TRUE(bytes.endsWith(row.expectedTail)) << bytes.toStdString();
    }
}

// The new block goes above the first line that is exactly the start marker. Without such a line it
// goes before the closing body tag, and without that tag to the end of the page.
TEST(Vantrel2HtmlSetEncoding, IndexBlockGoesAboveOlderBlocksOrBeforeTheBodyEnd)
{
    const QByteArray block = "\r\nNEW\r\n\r\n";
    const QByteArray marker = HtmlExport::StartMarker.toLatin1();
    // In code page 932 the second byte of 表 is 0x5C, the ASCII backslash. The old page is handled
    // as bytes, and this text must come back unchanged.
    const QByteArray sjis = Cp932::encode("<p>表示</p>");
    const struct {
        const char* name;
        QByteArray oldPage;
        QByteArray expected;
    } rows[] = {
        {"above the first marker", "<html>\r\n" + sjis + "\r\n" + marker + "\r\nOLD\r\n" + marker + "\r\n</html>\r\n",
         "<html>\r\n" + sjis + "\r\n" + block + marker + "\r\nOLD\r\n" + marker + "\r\n</html>\r\n"},
        {"LF lines come back as CR LF", "a\n" + marker + "\nb", "a\r\n" + block + marker + "\r\nb\r\n"},
        {"marker must be the whole line", "x " + marker + "\r\n<body>t</BODY></html>",
         "x " + marker + "\r\n<body>t" + block + "</BODY></html>"},
        // A page of another encoding keeps every byte.
        {"UTF-8 page without marker", "<body>caf\xC3\xA9 \xE2\x9C\x93</body>",
         "<body>caf\xC3\xA9 \xE2\x9C\x93" + block + "</body>"},
        {"no body end: at the end", "just text", "just text" + block},
        {"empty page", "", block},
    };
    // Traced for the LF row: "a", the marker and "b" are three lines; the block lands before the
    // second, and the lines are joined with CR LF, which also gives the last line an ending. In
    // the marker row the leading "x " disqualifies the line, so the block goes before </BODY>,
    // found despite its capitals.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HtmlExport::InsertIndexBlock(row.oldPage, block), row.expected);
    }
}

// Gives each test a freshly loaded data set with all three classes, M35 included. A failed load
// ends the test before its body runs.
class Vantrel2HtmlSetRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.load()) << data.root->ErrorComment().toStdString(); }
    HtmlSetData data;
};

// Compares a whole index page at once, so a change anywhere in its markup shows up here. The
// fixture's fixed clock and Japanese locale keep time-dependent and locale-dependent text the same
// between runs.
TEST_F(Vantrel2HtmlSetRun, IndexPageAsGoldenText)
{
    data.root->EventData()->SetOfficialSite("https://example.jp/spring?a=1&b=2");
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.resultFile = "*_r.htm";
    a.analysisFile = "*_a.htm";
    a.lap1File = "laps.lap";
    a.officialSite = true;
    a.analysisIncludeCourse = true;
    a.linkStyleFile = "lap.css";
    ASSERT_TRUE(data.run(a)) << data.root->ErrorComment().toStdString();
    const QString index = data.read("index.htm");
    // Writing comes before comparing. The page was decoded from code page 932 by read(), so the
    // golden file holds the same characters in UTF-8, not the same bytes.
    writeGoldenIfAsked("htmlset_index.htm", index);
    EXPECT_EQ(index, golden("htmlset_index.htm"));
}

// Each run puts its block above the first start marker, so the second run lands above the first.
// The page brings one block of its own and the two runs add two, hence three markers of each kind.
TEST_F(Vantrel2HtmlSetRun, AddModeTwiceGivesTwoBlocksNewestFirst)
{
    const QString mine = "<html><body>\r\n<p>自作の案内</p>\r\n" + HtmlExport::StartMarker
        + "\r\n<p>古い大会</p>\r\n" + HtmlExport::FinishMarker + "\r\n</body></html>\r\n";
    ASSERT_TRUE(data.write("index.htm", mine));
    const HtmlSetArgs a = addModeArgs();
    ASSERT_TRUE(data.run(a));
    // The new name lets the two blocks be told apart; without it their order could not be tested.
    data.root->EventData()->SetEventName("秋季大会");
    ASSERT_TRUE(data.run(a));

    const QString page = data.read("index.htm");
    EXPECT_EQ(count(page, HtmlExport::StartMarker), 3);
    EXPECT_EQ(count(page, HtmlExport::FinishMarker), 3);
    const auto autumn = page.indexOf("秋季大会");
    const auto spring = page.indexOf("春季大会");
    const auto old = page.indexOf("古い大会");
    EXPECT_TRUE(page.startsWith("<html><body>\r\n<p>自作の案内</p>\r\n")) << page.left(200).toStdString();
    // The test for more than 0 rules out the -1 of a failed search. Since the other two positions
    // must be larger still, it covers them as well.
    EXPECT_TRUE(autumn > 0 && autumn < spring && spring < old) << page.toStdString();
    EXPECT_TRUE(page.endsWith("</body></html>\r\n"));
}

// With no marker to go by, the block has to land directly before the closing body tag. The
// operator's text ahead of it and the tags behind it stay as they were.
TEST_F(Vantrel2HtmlSetRun, AddModeOnAPageWithoutTheMarkerKeepsIt)
{
    const QString mine = "<html><body><p>案内</p></body></html>";
    ASSERT_TRUE(data.write("index.htm", mine));
    const HtmlSetArgs a = addModeArgs();
    ASSERT_TRUE(data.run(a));
    const QString page = data.read("index.htm");
    EXPECT_TRUE(page.startsWith("<html><body><p>案内</p>\r\n" + HtmlExport::StartMarker)) << page.toStdString();
    EXPECT_TRUE(page.endsWith(HtmlExport::FinishMarker + "\r\n\r\n</body></html>")) << page.toStdString();
}

// Three lists are checked separately because they follow different options: the navigation line
// and the result pages go by resultIncludeCourse, while the index also gains a row for a course
// that has only analysis pages.
TEST_F(Vantrel2HtmlSetRun, NavigationLineAndRows)
{
    const struct {
        const char* name;
        bool resultIncludeCourse;
        bool analysisIncludeCourse;
        QString navigation;
        QStringList resultPages;
        QStringList rows;
    } rows[] = {
        {"classes only", false, false,
         "<a href=\"m21_r.htm\">M21</a> <a href=\"w21_r.htm\">W21</a> <a href=\"m35_r.htm\">M35</a> <hr>\r\n",
         {"m21_r.htm", "w21_r.htm"},
         {"Ｍ２１", "Ｗ２１"}},
        // Course entries get analysis pages and rows; the line and the
        // result pages still cover classes only.
        {"analysis of courses only", false, true,
         "<a href=\"m21_r.htm\">M21</a> <a href=\"w21_r.htm\">W21</a> <a href=\"m35_r.htm\">M35</a> <hr>\r\n",
         {"m21_r.htm", "w21_r.htm"},
         {"Ｍ２１", "Ｗ２１", "M21/W21"}},
        {"results of courses", true, false,
         "<a href=\"m21_r.htm\">M21</a> <a href=\"w21_r.htm\">W21</a> <a href=\"m35_r.htm\">M35</a> "
         "&nbsp;&nbsp;<a href=\"m21_w21_r.htm\">M21/W21</a> <hr>\r\n",
         {"m21_r.htm", "m21_w21_r.htm", "w21_r.htm"},
         {"Ｍ２１", "Ｗ２１", "M21/W21"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new data set gives each row an empty folder, so pages of an earlier row cannot count.
        // Its destructor resets the shared hooks, so the fixture's own data no longer has its
        // fixed clock once a row has finished.
        HtmlSetData run;
        ASSERT_TRUE(run.load());
        HtmlSetArgs a;
        a.indexFile = "index.htm";
        a.resultFile = "*_r.htm";
        a.analysisFile = row.analysisIncludeCourse ? "*_a.htm" : "";
        a.resultIncludeCourse = row.resultIncludeCourse;
        a.analysisIncludeCourse = row.analysisIncludeCourse;
        ASSERT_TRUE(run.run(a)) << run.root->ErrorComment().toStdString();
        // written() sorts by name, so the expected lists are alphabetical: the course page
        // m21_w21_r.htm stands between those of the two classes.
        QStringList results = run.written().filter("_r.htm");
        EXPECT_EQ(results, row.resultPages);
        // M35's runner has no result: a link on the line, but no page.
        EXPECT_FALSE(run.exists("m35_r.htm"));
        const QString m21 = run.read("m21_r.htm");
        EXPECT_TRUE(m21.contains(row.navigation)) << m21.left(1500).toStdString();
        const QString index = run.read("index.htm");
        // Each index row has one such heading, so the count also catches a row nobody expected.
        // Class names appear there in full-width letters, while the course entry keeps its
        // ordinary ones.
        EXPECT_EQ(count(index, "class=\"t-class-head\""), row.rows.size());
        for (const QString& name : row.rows)
            EXPECT_TRUE(index.contains("<B>&nbsp;" + name + "&nbsp;</B>")) << name.toStdString();
        EXPECT_FALSE(index.contains("Ｍ３５"));
    }
}

// Puts markup characters into every kind of text that reaches a page: event name, terrain, site
// address, file pattern and, from the fixture, a runner's name.
TEST_F(Vantrel2HtmlSetRun, DataTextsAreEscaped)
{
    data.root->EventData()->SetEventName("<b>大会</b>");
    data.root->EventData()->SetTerrain("\"森\"");
    // An address that is no web address, combined with officialSite below, so the page has to show
    // it. It must appear as text and not as the target of a link.
    data.root->EventData()->SetOfficialSite("javascript:alert(1)");
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    // On disk the quote and the ampersand stay as they are, giving m21_"r&.htm. In a link they
    // become %22 and %26.
    a.resultFile = "*_\"r&.htm";
    a.officialSite = true;
    ASSERT_TRUE(data.run(a));
    const QString index = data.read("index.htm");
    // A file name in a link is percent-encoded, which leaves no markup either.
    EXPECT_TRUE(index.contains("<a href=\"m21_%22r%26.htm\" target=\"_blank\">成績</a>"));
    EXPECT_TRUE(data.read("m21_\"r&.htm").contains("<a href=\"w21_%22r%26.htm\">W21</a>"));
    // The winner's name is cut to its column, escaped after the cut.
    EXPECT_TRUE(index.contains(">&lt;scrip&nbsp;0:21:00<")) << index.toStdString();
    EXPECT_FALSE(index.contains("<scrip"));
    // The result page has room for the full name, so all nine characters of "<script>&" must
    // arrive there in escaped form.
    EXPECT_TRUE(data.read("w21_\"r&.htm").contains("&lt;script&gt;&amp;"));
    EXPECT_TRUE(index.contains("&nbsp;&lt;b&gt;大会&lt;/b&gt;&nbsp;"));
    EXPECT_TRUE(index.contains("[&quot;森&quot;]"));
    EXPECT_FALSE(index.contains("href=\"javascript")) << "only a web address becomes a link";
    EXPECT_TRUE(index.contains("javascript:alert(1)"));
}

// An address without a scheme is refused too: as a link, "example.jp" would be read as a file
// beside the page.
TEST_F(Vantrel2HtmlSetRun, OfficialSiteLinksOnlyWebAddresses)
{
    const struct {
        const char* name;
        QString site;
        bool link;
    } rows[] = {
        {"https", "https://example.jp/", true},
        {"http", "http://example.jp/a", true},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"no scheme", "example.jp", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HtmlExport::IsWebAddress(row.site), row.link);
    }
}

// Reads the finished folder back and follows its links, with names chosen so that a missing
// encoding step would break one of them.
TEST(Vantrel2HtmlSetLinks, EveryLinkLeadsToItsFileAndEveryPageNamesItsCharset)
{
    HtmlSetData data;
    // Reports a PNG writer as present, so that chart pages are part of the run and their links are
    // followed too.
    Vantrel2::HtmlExport::hooks().pngWriterAvailable = [] { return true; };
    // A class name a browser would read as escapes, a fragment, a blank and
    // bytes of another charset, were it written into a link as it is.
    QStringList lines = lapFileLinesWithoutM35();
    // The replacement covers the settings lines at the top as well as the runners' lines, so the
    // renamed class keeps its distance, control count and course number.
    for (QString& line : lines)
        line.replace("M21", "M 21%2e%2e%2fq#男");
    ASSERT_TRUE(data.load(lines.join(CrLf))) << data.root->ErrorComment().toStdString();

    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.resultFile = "*_r.htm";
    a.analysisFile = "* a.htm";
    a.legDataFile = "*_l%.htm";
    a.chartFile = "*_c.htm";
    a.chartOption = "0,2";
    a.lap1File = "laps #1.lap";
    // The percent sign belongs to the file name. Written into a link unencoded, a browser would
    // turn %20 into a blank and look for another file.
    a.lap2File = "laps%20.lxm";
    a.activeXFile = "viewer 1.htm";
    a.activeXAddress = "http://example.jp/laps.lxm";
    a.resultIncludeCourse = true;
    a.analysisIncludeCourse = true;
    ASSERT_TRUE(data.run(a)) << data.root->ErrorComment().toStdString();

    const PageAsRead index = readPage(data.file("index.htm"));
    EXPECT_GE(index.targets.size(), 10) << index.targets.join(u' ').toStdString();
    // Comparing with an empty list makes a failure print the broken links themselves.
    EXPECT_EQ(brokenLinks(data.out.path()), QStringList());
    const QStringList pages = QDir(data.out.path()).entryList({QStringLiteral("*.htm")}, QDir::Files);
    // Keeps the loop below from passing merely because few or no pages were found.
    EXPECT_GE(pages.size(), 10);
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const PageAsRead page = readPage(data.file(name));
        // Two conditions per page: it names a charset, and its bytes decode in that charset. The
        // second alone would not show that a browser is told which one to use.
        EXPECT_FALSE(page.charset.isEmpty());
        EXPECT_TRUE(page.decoded);
    }
    EXPECT_TRUE(readPage(data.file("viewer 1.htm")).decoded);
    EXPECT_TRUE(readPage(data.file("index.htm")).text.contains(QStringLiteral("春季大会")));
}

// Both class names come to "m21" once turned into file names. If the pages shared a name, the
// later class would overwrite the earlier one and both links would lead to the same runners.
TEST(Vantrel2HtmlSetLinks, ClassesWhoseFileNamesMeetEachKeepTheirPages)
{
    HtmlSetData data;
    // "Ｍ２１" is "m21" as a file name, as M21 is.
    QStringList lines = lapFileLinesWithoutM35();
    for (QString& line : lines)
        line.replace("W21", QStringLiteral("Ｍ２１"));
    ASSERT_TRUE(data.load(lines.join(CrLf))) << data.root->ErrorComment().toStdString();
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.resultFile = "*_r.htm";
    a.analysisFile = "*_a.htm";
    a.legDataFile = "*_l.htm";
    ASSERT_TRUE(data.run(a)) << data.root->ErrorComment().toStdString();
    EXPECT_EQ(brokenLinks(data.out.path()), QStringList());

    // Names as every form shows them: some cut them short, some drop blanks.
    const QString runners[] = {QStringLiteral("山田"), QStringLiteral("John")};
    // The result, analysis and leg data forms are checked one by one, since each writes its own
    // set of pages.
    for (const char* form : {"_r.htm", "_a.htm", "_l.htm"}) {
        SCOPED_TRACE(form);
        // One page of each class of the form, each with its own runners.
        QStringList found[2];
        for (const QString& name : data.written()) {
            if (!name.endsWith(QLatin1String(form)))
                continue;
            const QString page = readPage(data.file(name)).text;
            // A page belongs to a class when it shows that class's runner and not the other's. An
            // overwritten page would leave one of the two lists empty.
            for (int i = 0; i < 2; ++i)
                if (page.contains(runners[i]) && !page.contains(runners[1 - i]))
                    found[i] << name;
        }
        EXPECT_EQ(found[0].size(), 1) << found[0].join(' ').toStdString();
        EXPECT_EQ(found[1].size(), 1) << found[1].join(' ').toStdString();
        if (!found[0].isEmpty() && !found[1].isEmpty()) {
            // Compared in lower case, because on a file system that ignores letter case names
            // differing by case alone are still one file.
            EXPECT_NE(found[0].first().toLower(), found[1].first().toLower());
        }
    }
}

// With no file name given there is nothing to write, and that counts as success, not as an error.
TEST_F(Vantrel2HtmlSetRun, AllArgumentsEmptyWritesNothing)
{
    EXPECT_TRUE(data.run({}));
    EXPECT_TRUE(data.written().isEmpty());
}

// Without a way to write PNG files the chart arguments are passed over and the run still succeeds.
// The index must not offer a link to a chart page that was never made.
TEST_F(Vantrel2HtmlSetRun, WithoutPngWriterNoChartPageNorLink)
{
    HtmlExport::hooks().pngWriterAvailable = [] { return false; };
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.analysisFile = "*_a.htm";
    a.chartFile = "*_c.htm";
    a.chartOption = "0,2";
    ASSERT_TRUE(data.run(a));
    // The exact list also shows that M35, whose runner has no result, gets no analysis page.
    EXPECT_EQ(data.written(), QStringList({"index.htm", "m21_a.htm", "w21_a.htm"}));
    EXPECT_FALSE(data.read("index.htm").contains("チャート"));
}

// The option is a comma-separated list of chart modes in which blanks are allowed. Mode 1 needs
// start times, so "1,0" without them leaves the image of mode 0; entries such as 9, 2.5 or -1 are
// passed over. The page and its index link exist even when no image does.
TEST(Vantrel2HtmlSetCharts, ImagesFollowTheChartOption)
{
    const struct {
        const char* name;
        bool startTimes;
        QString option;
        QStringList images;
    } rows[] = {
        {"no option: page without images", true, "", {}},
        {"three modes", true, "0, 2,5", {"m21_0_c.png", "m21_2_c.png", "m21_5_c.png"}},
        {"real time needs start times", false, "1,0", {"m21_0_c.png"}},
        {"real time with start times", true, "1", {"m21_1_c.png"}},
        {"no such mode", true, "9,2.5,-1", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HtmlSetData data;
        ASSERT_TRUE(data.load(lapFileText(row.startTimes)));
        HtmlSetArgs a;
        a.indexFile = "index.htm";
        a.chartFile = "*_c.htm";
        a.chartOption = row.option;
        ASSERT_TRUE(data.run(a)) << data.root->ErrorComment().toStdString();
        // The pattern limits the list to the images of M21, so W21's images need not be repeated
        // in the table.
        EXPECT_EQ(data.written().filter(QRegularExpression("^m21_.*png$")), row.images);
        EXPECT_EQ(data.read("m21_c.htm").count("<img src="), row.images.size());
        for (const QString& image : row.images)
            EXPECT_TRUE(data.read("m21_c.htm").contains("<img src=\"" + image + "\">"));
        EXPECT_TRUE(data.read("index.htm").contains("<a href=\"m21_c.htm\" target=\"_blank\">チャート</a>"));
    }
}

// The random numbers come green, red, blue for each runner; the colours of
// the first chart stay for the others of the class.
TEST(Vantrel2HtmlSetCharts, RunnersColouredOnceFromTheRandomNumbers)
{
    // Colours are drawn while the first item of the option is handled. In the second row that item
    // is mode 1, which is skipped for lack of start times, so the charts of modes 0 and 2 both
    // keep the default colours and the count is 0.
    const struct {
        const char* name;
        bool startTimes;
        QString option;
        int coloured;
    } rows[] = {
        {"first chart sets the colours for all", true, "0,2", 2},
        {"first item skipped: default colours", false, "1,0,2", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HtmlSetData data;
        ASSERT_TRUE(data.load(lapFileText(row.startTimes)));
        // Counts the draws across all runners. Draws 0, 1 and 2 give 0, 0.9999 and 0 for the
        // first, and the remainder by 3 repeats this for the next.
        int draw = 0;
        // g 0, r 0.9999 (207), b 0 for every runner: pure dark red.
        HtmlExport::hooks().unitRandom = [&] { return draw++ % 3 == 1 ? 0.9999 : 0.0; };
        HtmlSetArgs a;
        a.chartFile = "*_c.htm";
        a.chartOption = row.option;
        ASSERT_TRUE(data.run(a));
        int coloured = 0;
        for (const QString& name : data.written().filter(QRegularExpression("^m21_.*png$"))) {
            const QImage image(data.file(name));
            int red = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    red += image.pixel(x, y) == qRgb(207, 0, 0);
            // More than 20 pixels of exactly this colour count as a coloured chart, so a few stray
            // pixels do not.
            coloured += red > 20;
        }
        EXPECT_EQ(coloured, row.coloured);
    }
}

// Shows the order of work through what is absent: M21 fails, so W21 after it has no chart page,
// and the index, written after the class pages, does not exist either.
TEST_F(Vantrel2HtmlSetRun, ChartImageThatCannotBeWrittenEndsTheRun)
{
    // A folder where the image should go: the picture cannot be saved.
    ASSERT_TRUE(QDir(data.out.path()).mkdir("m21_2_c.png"));
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.chartFile = "*_c.htm";
    a.chartOption = "0,2";
    EXPECT_FALSE(data.run(a));
    EXPECT_FALSE(data.exists("index.htm"));
    EXPECT_FALSE(data.exists("w21_c.htm"));
    // The message has to name the image, so the user can tell which file could not be written.
    EXPECT_TRUE(data.root->ErrorComment().contains("m21_2_c.png")) << data.root->ErrorComment().toStdString();
}

// A folder already has the name of the second lap file, so saving that file fails. The first one
// was written before it, and no result page or index follows.
TEST_F(Vantrel2HtmlSetRun, FailingLapFileSaveStopsBeforeAnyClassPage)
{
    ASSERT_TRUE(QDir(data.out.path()).mkdir("laps.lxm"));
    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.resultFile = "*_r.htm";
    a.lap1File = "laps.lap";
    a.lap2File = "laps.lxm";
    EXPECT_FALSE(data.run(a));
    // written() lists files and not folders, which is why the blocking laps.lxm folder does not
    // appear here.
    EXPECT_EQ(data.written(), QStringList({"laps.lap"}));
}

// The output folder lies one level down inside a temporary parent, so a name starting with "../"
// would land where the test can see it.
TEST_F(Vantrel2HtmlSetRun, NoFileLandsOutsideTheFolder)
{
    QTemporaryDir parent;
    const QString folder = parent.path() + "/set";
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        const char* field;
        QString value;
    } rows[] = {
        {"index", "index", "../index.htm"},
        {"result pattern", "result", "../*.htm"},
        {"lap file", "lap1", "../laps.lap"},
        {"chart pattern", "chart", "../*_c.htm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HtmlSetArgs a;
        // The table names its argument as text; the conditional below picks the matching member of
        // a and assigns the pattern to it. Any name other than the first three means the chart
        // pattern.
        const QString field = row.field;
        (field == "index" ? a.indexFile : field == "result" ? a.resultFile : field == "lap1" ? a.lap1File : a.chartFile) =
            row.value;
        a.chartOption = "0";
        EXPECT_FALSE(data.run(a, folder));
        // Lists the files directly in the parent. The set folder is a directory, so a correct run
        // leaves this list empty.
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::Files), QStringList());
    }
}

// Three classes make three steps: one third is 33 percent, two thirds round to 67. M35 counts as a
// step although it gets no page.
TEST_F(Vantrel2HtmlSetRun, ProgressThroughTheLibraryWindow)
{
    auto log = std::make_shared<Vantrel2ProgressLog>();
    data.root->FileControl()->AddReceiver(log);
    data.root->FileControl()->SetProgressVisible(true);
    HtmlSetArgs a;
    a.resultFile = "*_r.htm";
    ASSERT_TRUE(data.run(a));
    EXPECT_EQ(data.ui->calls, QStringList({"show", "0", "33", "67", "100", "hide"}));
    // The receiver gets 100 a second time at the end, where the window is told to hide.
    EXPECT_EQ(log->percents, std::vector<int>({0, 33, 67, 100, 100}));

    // Both logs are emptied so that the checks below see the failing run alone. A run that ends in
    // an error must still hide the window and report 100, or the display would stay open.
    log->percents.clear();
    data.ui->calls.clear();
    a.indexFile = "../index.htm";
    EXPECT_FALSE(data.run(a));
    EXPECT_EQ(data.ui->calls.last(), "hide");
    EXPECT_EQ(log->percents.back(), 100);
}
