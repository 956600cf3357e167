// What the pages and texts do with other data sets than the fixture class:
// empty sets, mixed sets, the cut-off rule, rank colours, leg rankings,
// chart options, the lap report's blocks and the CSV columns.

#include "PagesFixture.h"

#include <lapanalysis/Vantrel2/VantrelGeneral.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Vantrel2;
using namespace Vantrel2PagesFixture;

namespace {

// A class made through the data set's own calls: laps in seconds (-1 a
// skipped control, 0 no data), a result text and a rank.
struct RunnerRow {
    QString name;
    // One value for each leg, the finish leg included: a class of one control takes two laps, one
    // of three controls takes four.
    std::vector<int> laps;
    QString result;
    // Kept as text because the tests also need ranks that are no number, such as an empty one or
    // DNF.
    QString rank;
    QString club = QStringLiteral("Club");
    // A fraction of a day, so 10.0 / 24 is ten o'clock. The default 0 stands for a missing start
    // time: the SplitsBrowser text then falls back to 9:00:00, and the start time chart is left
    // out.
    double start = 0;
};

// Adds one class to the data set, with the runners in the order given. Nothing is analysed here,
// so an analyzer or results holder has to be made after this call to see the runners.
void addClass(_clsVantrel2& root, const QString& className, int controls, const std::vector<RunnerRow>& runners)
{
    auto classData = root.AddClass(className);
    classData->SetControlCount(controls);
    for (const auto& row : runners) {
        auto lap = classData->AddLap();
        lap->SetRunnerName(row.name);
        lap->SetClubName(row.club);
        lap->SetResult(row.result);
        lap->SetRank(row.rank);
        lap->SetStartTime(row.start);
        // Laps are numbered from 1, so laps[0] goes to Lap(1). Seconds become a fraction of a day,
        // 70 being stored as 70 / 86400; a negative value becomes the skip constant, and 0 stays
        // 0, which the outputs read as no data.
        for (size_t leg = 0; leg < row.laps.size(); ++leg)
            lap->Lap(int(leg) + 1)->SetValue(row.laps[leg] < 0 ? double(VN_TIME_SKIP) : row.laps[leg] / 86400.0);
    }
}

// n runners over one control, leg 1 taking 60 + 10 k seconds for runner k.
std::vector<RunnerRow> runnersOverOneControl(int n)
{
    std::vector<RunnerRow> rows;
    // Runner 1 gets laps of 1:10 and 1:00, the result 0:03:00 and rank 1. The result is not the
    // sum of the laps; it only has to grow with k so that results and ranks agree. With n = 0 the
    // list stays empty.
    for (int k = 1; k <= n; ++k)
        rows.push_back({QStringLiteral("R%1 Runner").arg(k), {60 + 10 * k, 60}, QStringLiteral("0:%1:00").arg(k + 2, 2, 10, QChar('0')),
                        QString::number(k)});
    return rows;
}

qsizetype count(const QString& text, const QString& piece)
{
    return text.count(piece);
}

// A fresh data set for tests that build their own classes. The config scope is declared before the
// root, so it is in place when create() runs and is destroyed after the data set.
struct Set {
    ConfigDirScope config;
    std::shared_ptr<clsVantrel2> root = clsVantrel2::create();
    std::shared_ptr<_clsAnalyzer> analyzer(const QStringList& classes)
    {
        // The classes are added before Execute, which works on what the analyzer holds by then,
        // and ExtraAnalyze builds on its outcome. A name that matches no class leaves the analyzer
        // empty, which the first test relies on.
        auto a = root->NewAnalyzer();
        for (const auto& c : classes)
            a->AddClass(c);
        a->Execute();
        a->ExtraAnalyze();
        return a;
    }
    std::shared_ptr<_clsResultsHolder> results(const QStringList& classes)
    {
        // CalcRank comes after the last AddClass, so runners of several classes are ranked against
        // each other and not class by class.
        auto r = root->NewResultsHolder();
        for (const auto& c : classes)
            r->AddClass(c);
        r->CalcRank();
        return r;
    }
};

} // namespace

// Runs the same checks with and without loaded classes, since the pages give one message more when
// the data set itself is empty.
TEST(Vantrel2PagesVariations, WithoutRunnersThePagesSayWhy)
{
    const QString noFile = QStringLiteral("ファイルが読み込まれてません。<br>\r\n");
    const QString noAnalysis = QStringLiteral("解析できません。<br>\r\n");
    for (const bool withClasses : {false, true}) {
        SCOPED_TRACE(withClasses ? "classes loaded" : "no classes");
        Set set;
        if (withClasses)
            addClass(*set.root, "M21", 1, runnersOverOneControl(2));
        // No class has this name, so the analyzer is empty in both rounds, even in the one where
        // M21 is loaded.
        auto empty = set.analyzer({"nothing"});
        auto html = set.root->HtmlControl();
        for (const QString& page : {html->OutputAnalysis(empty, {}, "x-sjis"), html->OutputLegData(empty, {}, "x-sjis"),
                                    html->OutputChart(empty, "c?.png", "0")}) {
            // Skips the head and takes the body up to the credit line, which starts with a line
            // break and an italic tag. What is left is just the messages: both of them without
            // classes, the second alone with classes loaded.
            const QString body = page.section(QStringLiteral("</head><body>\r\n"), 1);
            EXPECT_EQ(body.left(body.indexOf("<br><i>")), (withClasses ? QString() : noFile) + noAnalysis);
            EXPECT_FALSE(page.contains("<table")) << page.toStdString();
            EXPECT_TRUE(page.endsWith("</i>\r\n</body></html>"));
        }
        // An empty holder: the title row alone.
        const QString result = html->OutputResult(set.results({"nothing"}), {}, {}, "x-sjis");
        EXPECT_EQ(count(result, "<tr"), 1);
        // The set has no name to print, so the title line is the star and its blanks, followed by
        // an empty line.
        EXPECT_EQ(set.root->TextControl()->OutputTextResult(set.results({"nothing"})), "*  \r\n\r\n");
    }
}

// Cho Abe's 6:10 falls between the 6:00 and 6:20 of the M21 runners, so the winner of W21 has to
// come out second in the joint set.
TEST(Vantrel2PagesVariations, AMixedSetShowsClassesAndRanksInTheSet)
{
    Set set;
    addClass(*set.root, "M21", 1, {{"Aki Ono", {300, 60}, "0:06:00", "1"}, {"Ben Ito", {320, 60}, "0:06:20", "2"}});
    addClass(*set.root, "W21", 1, {{"Cho Abe", {310, 60}, "0:06:10", "1"}});
    auto html = set.root->HtmlControl();
    const QString result = html->OutputResult(set.results({"M21", "W21"}), {}, {}, "x-sjis");
    // Both cells carry the style of place 2, the place in the set, although the runner was given
    // rank 1 in W21.
    EXPECT_TRUE(result.contains("<td align=\"center\" width=\"80\" class=\"r-rank2\">(W21)</td>"
                                "<td width=\"100\" class=\"r-rank2\">Cho Abe</td>"))
        << result.toStdString();
    EXPECT_TRUE(result.contains("Ｍ２１／Ｗ２１")) << "the set's name in full width";
    const QString analysis = html->OutputAnalysis(set.analyzer({"M21", "W21"}), {}, "x-sjis");
    // The analysis page, unlike the result list, puts the runner's rank within the class beside
    // the class name.
    EXPECT_TRUE(analysis.contains("<td colspan=\"2\" class=\"jv\">W21 1</td>")) << analysis.toStdString();
    const QString text = set.root->TextControl()->OutputTextResult(set.results({"M21", "W21"}));
    // Place 2 is again the one in the set; the class name is padded with five blanks to eight
    // columns inside the brackets.
    EXPECT_TRUE(text.contains("     2 (W21     )    Cho Abe          0:06:10  Club\r\n")) << text.toStdString();
}

// The cut-off rank is 5 in each row. Ranks 1 to 7 put the rule before row 6. With 5, 5, 6, 6 it
// stands before row 3 and is not repeated before row 4. An empty rank and DNF do not count as
// beyond the cut-off, and a rank equal to it is still inside, so the last row has no rule.
TEST(Vantrel2PagesVariations, OneCutOffRuleBeforeTheFirstRankBeyondIt)
{
    const struct {
        const char* name;
        QStringList ranks;
        int ruleBefore; // the row (from 1) the rule stands before; 0 for none
    } rows[] = {
        {"ranks 1 to 7", {"1", "2", "3", "4", "5", "6", "7"}, 6},
        {"shared ranks", {"5", "5", "6", "6"}, 3},
        {"no numeric rank beyond", {"1", "", "DNF", "5"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Set set;
        std::vector<RunnerRow> runners;
        for (int i = 0; i < row.ranks.size(); ++i)
            runners.push_back({QStringLiteral("N%1").arg(i + 1), {60, 60}, QStringLiteral("0:%1:00").arg(10 + i), row.ranks[i]});
        addClass(*set.root, "M21", 1, runners);
        // Set on the class before the results holder is made, as the holder is where the page gets
        // its rows and cut-off from.
        set.root->ClassData("M21")->SetCutOffRank(5);
        const QString page = set.root->HtmlControl()->OutputResult(set.results({"M21"}), {}, {}, "x-sjis");
        EXPECT_EQ(count(page, "<hr>"), row.ruleBefore ? 1 : 0);
        if (row.ruleBefore) {
            const qsizetype rule = page.indexOf("class=\"r-border\"");
            // The rule has to stand between two neighbours: for ruleBefore 3, N2 comes before it
            // and N3 after it. The angle brackets around the name make sure that a whole cell is
            // found.
            EXPECT_LT(page.indexOf(QStringLiteral(">N%1<").arg(row.ruleBefore - 1)), rule);
            EXPECT_GT(page.indexOf(QStringLiteral(">N%1<").arg(row.ruleBefore)), rule);
        }
    }
}

TEST(Vantrel2PagesVariations, LegRanksColourTheCellsUpToSixth)
{
    Set set;
    auto runners = runnersOverOneControl(7);
    // A lap of 0 has no rank on the leg, so this eighth runner shows what a cell without a time
    // looks like.
    runners.push_back({"Nodata Runner", {0, 60}, "DNF", ""});
    addClass(*set.root, "M21", 1, runners);
    const QString page = set.root->HtmlControl()->OutputAnalysis(set.analyzer({"M21"}), {}, "x-sjis");
    // Cuts out the cells between the label of the first leg and the end of that table row. The
    // label comes again in the split section, but the cut ends at the first row end, so only the
    // lap row is compared.
    const QString lapRow = page.section(QStringLiteral("class=\"ll\">△→１</td>\r\n"), 1).section("</tr>", 0, 0);
    // Ranks 1 to 3 have a background colour and a numbered style, ranks 4 to 6 the numbered style
    // alone, and rank 7 and the missing time the plain style.
    const QStringList expected{
        "<td bgcolor=\"#ffccdc\" class=\"lt1\">1:10</td><td bgcolor=\"#ffccdc\" class=\"lr1\">1</td>",
        "<td bgcolor=\"#ffdde8\" class=\"lt2\">1:20</td><td bgcolor=\"#ffdde8\" class=\"lr2\">2</td>",
        "<td bgcolor=\"#ffeef4\" class=\"lt3\">1:30</td><td bgcolor=\"#ffeef4\" class=\"lr3\">3</td>",
        "<td class=\"lt4\">1:40</td><td class=\"lr4\">4</td>",
        "<td class=\"lt5\">1:50</td><td class=\"lr5\">5</td>",
        "<td class=\"lt6\">2:00</td><td class=\"lr6\">6</td>",
        "<td class=\"lt\">2:10</td><td class=\"lr\">7</td>",
        "<td class=\"lt\">－</td><td class=\"lr\">-</td>",
    };
    EXPECT_EQ(lapRow, expected.join(CrLf) + CrLf);
    // Rank 0 in the split section goes through the colour rule too.
    EXPECT_TRUE(page.contains("<td class=\"et\">－</td><td class=\"er\">-</td>")) << page.toStdString();
}

TEST(Vantrel2PagesVariations, LegRankingsOfTheLegDataPage)
{
    // The leg data page picks its language from the default locale, so the test fixes it.
    LocaleScope japanese(QLocale::Japanese);
    Set set;
    // Leg 1: two ranked runners; leg 2: equal ranks; the finish leg: an
    // hour-long lap.
    addClass(*set.root, "M21", 2,
             {{"一 郎", {300, 200, 3723}, "1:11:03", "1"},
              {"二 郎", {310, 200, 4000}, "1:15:10", "2"},
              {"三 郎", {0, 0, 0}, "DNF", ""}});
    const QString page = set.root->HtmlControl()->OutputLegData(set.analyzer({"M21"}), {}, "x-sjis");
    // The ranking rows are told from the rest of the page by the attributes of their row tag. Two
    // controls give three of them, the last for the finish leg.
    const QStringList legRows = page.split(CrLf).filter("<tr align=\"right\" nowrap><td");
    ASSERT_EQ(legRows.size(), 3);
    // The row has six places. Two runners have a time on leg 1 and the third has 0, which takes no
    // place, so four cells stay blank.
    EXPECT_EQ(count(legRows[0], "<td>&nbsp;</td>"), 4) << legRows[0].toStdString();
    // Both runners took 200 seconds, shown as 3:20. The blank inside the name is removed before it
    // is printed.
    EXPECT_TRUE(legRows[1].contains("<font color=\"#000080\">二郎&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;3:20</font></td>"
                                    "<td bgcolor=\"#ffdddd\"><font color=\"#800000\">一郎"))
        << "equal ranks: the later runner first; " << legRows[1].toStdString();
    // 3723 seconds are 1:02:03, cut to 1:02: here. Fill blanks and time together take nine
    // columns: four and five in this cell, five and four for the 3:20 of leg 2.
    EXPECT_TRUE(legRows[2].contains("一郎&nbsp;&nbsp;&nbsp;&nbsp;1:02:</font>"))
        << "an hour-long lap keeps its first five columns; " << legRows[2].toStdString();
}

TEST(Vantrel2PagesVariations, ChartOptionsPickTheImages)
{
    // The option is a list of chart numbers. Number 1 needs start times and is dropped without
    // them; 7 and 1.5 pick nothing. Repeated numbers are kept, blanks around a number are ignored,
    // and an empty or unreadable part of a longer list counts as 0, although a wholly empty option
    // picks no chart.
    const struct {
        const char* option;
        bool withStartTimes;
        QStringList modes;
    } rows[] = {
        {"0,1,5", false, {"0", "5"}}, {"0,1,5", true, {"0", "1", "5"}}, {"7", true, {}}, {"", true, {}},
        {"1.5", true, {}},            {"0,0", true, {"0", "0"}},         {" 2 ,,x", true, {"2", "0", "0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.option) + (row.withStartTimes ? " with starts" : " without starts"));
        Set set;
        // Only the second runner gets a start time, which shows that one is enough for chart 1;
        // the first keeps 0.
        auto runners = runnersOverOneControl(2);
        if (row.withStartTimes)
            runners[1].start = 10.0 / 24;
        addClass(*set.root, "M21", 1, runners);
        // The question mark in the file name is replaced by the chart number, and the angle
        // bracket must come out percent-encoded in the image address, as the pattern below
        // expects.
        const QString page = set.root->HtmlControl()->OutputChart(set.analyzer({"M21"}), "a<b_?.png", row.option);
        const QString body = page.section(QStringLiteral("</head><body>\r\n"), 1);
        QStringList modes;
        const QRegularExpression image(QStringLiteral("<img src=\"a%3Cb_(\\d)\\.png\"><br><hr>"));
        for (auto it = image.globalMatch(body); it.hasNext();)
            modes << it.next().captured(1);
        EXPECT_EQ(modes, row.modes);
        if (row.modes.isEmpty()) {
            // With no chart picked, the body starts straight with the credit line: no image and no
            // message either.
            EXPECT_TRUE(body.startsWith("<br><i><a href=")) << body.toStdString();
        }
    }
}

TEST(Vantrel2PagesVariations, NamesBreakEveryTenCharacters)
{
    // Blanks are dropped before counting, so ten letters and a blank still fit one line. The name
    // is cut before it is escaped: the ampersand is the tenth character and counts as one, and its
    // entity is never split by the break.
    const struct {
        const char* name;
        QString runner;
        QString cell;
    } rows[] = {
        {"ten characters", "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"eleven", "ABCDEFGHIJK", "ABCDEFGHIJ<br>K"},
        {"blanks removed first", "ABCDE FGHIJ", "ABCDEFGHIJ"},
        {"escaped piece by piece", "ABCDEFGHI&J<", "ABCDEFGHI&amp;<br>J&lt;"},
        {"twenty-one", "一二三四五六七八九十一二三四五六七八九十一", "一二三四五六七八九十<br>一二三四五六七八九十<br>一"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Set set;
        addClass(*set.root, "M21", 1, {{row.runner, {60, 60}, "0:02:00", "1"}});
        const QString page = set.root->HtmlControl()->OutputAnalysis(set.analyzer({"M21"}), {}, "x-sjis");
        // The whole cell is compared, so a break after exactly ten characters, with nothing left
        // to follow, would fail.
        EXPECT_TRUE(page.contains("<td colspan=\"2\" class=\"nv\">" + row.cell + "</td>")) << page.toStdString();
    }
}

// Text outputs -----------------------------------------------------------

TEST(Vantrel2TextVariations, CsvColumnsStayWhereTheHeaderSaysThem)
{
    LoadedClass data;
    ASSERT_TRUE(data.load());
    // The comma in the club name would shift the columns, so it has to come out as a full-width
    // comma in both texts.
    data.root->ClassData("M21")->LapData(1)->SetClubName("North, South");
    for (int i = 1; i <= data.root->ClassData("M21")->LapCount(); ++i)
        if (data.root->ClassData("M21")->LapData(i)->RunnerName() == "John Smith")
            data.root->ClassData("M21")->LapData(i)->SetResult("DNF");
    // load() has already analysed the class with the old values, so the analysis is made anew
    // after the changes.
    data.analyze();
    auto text = data.root->TextControl();
    const QStringList macro = text->OutputCsvBrenwickMacro(data.analyzer).split(CrLf, Qt::SkipEmptyParts);
    const QStringList browser = text->OutputCsvSplitsBrowser(data.analyzer).split(CrLf, Qt::SkipEmptyParts);
    ASSERT_EQ(macro.size(), 1 + 3) << "the DNF and DISQ runners are left out";
    ASSERT_EQ(browser.size(), 1 + 3);
    // Six columns for class, name, club, rank, result and start, then six legs for five controls:
    // twelve columns and eleven commas.
    for (const QString& line : macro)
        EXPECT_EQ(line.count(u','), 6 + 6 - 1) << line.toStdString();
    EXPECT_EQ(browser[0], "M21,5");
    // The full name is split at its blank into two columns; with club and start that makes four,
    // and six legs follow: ten columns and nine commas. The class line above has only the name and
    // the control count, so it is left out.
    for (const QString& line : browser.mid(1))
        EXPECT_EQ(line.count(u','), 5 + 5 - 1) << line.toStdString();
    EXPECT_EQ(macro.filter("North， South").size(), 1) << macro.join("\n").toStdString();
    EXPECT_TRUE(browser.filter("山田,太郎,North， South,10:00:00,").size() == 1);
    EXPECT_TRUE(macro.filter("John Smith").isEmpty() && browser.filter("John").isEmpty());
    // The skipped laps of the missing-punch run: the corrected time is
    // there, a mark would read 0:00.
    EXPECT_TRUE(browser.filter(QRegularExpression("^鈴木,次郎,大阪OLC,10:02:00,5:30,6:30,\\d+:\\d\\d,")).size() == 1);
}

// The runner has no start time and no lap on leg 2. SplitsBrowser gets values in their place,
// 9:00:00 and 0:00, while the macro text gets a dash in the start column.
TEST(Vantrel2TextVariations, CsvMarksForMissingStartsAndLaps)
{
    Set set;
    addClass(*set.root, "M21", 2, {{"No Start", {60, 0, 60}, "0:02:00", "1"}});
    auto text = set.root->TextControl();
    auto analyzer = set.analyzer({"M21"});
    EXPECT_EQ(text->OutputCsvSplitsBrowser(analyzer), "M21,2\r\nNo,Start,Club,9:00:00,1:00,0:00,1:00\r\n");
    EXPECT_EQ(text->OutputCsvBrenwickMacro(analyzer).split(CrLf).at(1).section(',', 0, 5), "M21,No Start,Club,1,0:02:00,－");
}

TEST(Vantrel2TextVariations, CsvRowsOfQuotesAndFormulasKeepTheirColumns)
{
    Set set;
    // The class name starts with an equals sign too, because it is written in the macro rows and
    // in the SplitsBrowser header.
    addClass(*set.root, "=M21",  1,
             {{"Plain Runner", {60, 60}, "0:02:00", "1"},
              {"\"x\" Quote", {70, 60}, "0:02:10", "2", "\"Club\""},
              {"=1+2 @SUM(A1)", {80, 60}, "0:02:20", "3", "-Club"}});
    auto text = set.root->TextControl();
    auto analyzer = set.analyzer({"=M21"});
    const QStringList macro = text->OutputCsvBrenwickMacro(analyzer).split(CrLf, Qt::SkipEmptyParts);
    const QStringList browser = text->OutputCsvSplitsBrowser(analyzer).split(CrLf, Qt::SkipEmptyParts);
    ASSERT_EQ(macro.size(), 1 + 3);
    ASSERT_EQ(browser.size(), 1 + 3);
    // Signed numbers and times such as 1:10 may start with a plus or minus and still count as
    // values; -Club does not match and needs the apostrophe in front.
    static const QRegularExpression value(QStringLiteral("^[+-]?[0-9.:]+$"));
    for (const QStringList* lines : {&macro, &browser}) {
        for (qsizetype i = 0; i < lines->size(); ++i) {
            const QString& line = lines->at(i);
            SCOPED_TRACE(line.toStdString());
            // No quote for a spreadsheet to open a quoted cell with.
            EXPECT_FALSE(line.contains(u'"'));
            if (i > 0) {
                EXPECT_EQ(line.count(u','), lines->at(1).count(u','));
            }
            // Splitting at each comma is enough here because no cell is quoted.
            for (const QString& cell : line.split(u',')) {
                const bool formula = !cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front())
                                     && !value.match(cell).hasMatch();
                EXPECT_FALSE(formula) << cell.toStdString();
            }
        }
    }
    EXPECT_EQ(macro[2].section(u',', 0, 2), QStringLiteral("'=M21,＂x＂ Quote,＂Club＂"));
    // In the macro text the name is one cell and only its first character matters, so it gets a
    // single apostrophe. SplitsBrowser splits the same name at the blank, and each half gets its
    // own.
    EXPECT_EQ(macro[3].section(u',', 0, 2), QStringLiteral("'=M21,'=1+2 @SUM(A1),'-Club"));
    EXPECT_EQ(browser[0], QStringLiteral("'=M21,1"));
    EXPECT_EQ(browser[3].section(u',', 0, 2), QStringLiteral("'=1+2,'@SUM(A1),'-Club"));
}

TEST(Vantrel2TextVariations, LapReportBlocksOfTwelve)
{
    // A block holds twelve columns, and Ave3 counts as one of them. Twelve runners fill the first
    // block and push Ave3 into a second; with thirteen, the last runner and Ave3 share the second.
    const struct {
        const char* name;
        int runners;
        QList<int> lapBlockWidths; // columns of runners (and Ave3) per block
    } rows[] = {
        {"no runners", 0, {1}},
        {"twelve", 12, {12, 1}},
        {"thirteen", 13, {12, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Set set;
        addClass(*set.root, "M21", 1, runnersOverOneControl(row.runners));
        const QString report = set.root->TextControl()->OutputTextMail(set.analyzer({"M21"}));
        // Later sections repeat the same layout, so the text is cut at the next heading before the
        // blocks are counted.
        const QString lapSection = report.section("■ ラップタイム (mmmss)\r\n\r\n", 1).section("■積算タイム", 0, 0);
        QList<int> widths;
        for (const QString& block : lapSection.split("\r\n\r\n", Qt::SkipEmptyParts)) {
            // The first line of a block holds the headings, so the second is used. It has a leg
            // label of two characters and six for each column: 74 characters give (74 - 2) / 6 =
            // 12.
            const QString firstLegLine = block.split(CrLf).at(1);
            widths << int((firstLegLine.size() - 2) / 6);
        }
        EXPECT_EQ(widths, row.lapBlockWidths) << report.toStdString();
        EXPECT_TRUE(lapSection.contains("  Ave3\r\n")) << "Ave3 closes the section";
        // Without runners the headings of the remaining sections are still printed, with no rows
        // under them.
        if (row.runners == 0) {
            EXPECT_TRUE(report.contains("■相対値 (%)\r\n\r\n■巡航速度 (%)\r\n■ミス率 (%)\r\n■ミスタイム (mmmss)\r\nMade with"))
                << report.toStdString();
        }
    }
}

TEST(Vantrel2TextVariations, LapReportMinutesAndSeconds)
{
    Set set;
    // Legs of 0:05, 5:07, 1:02:03 and 0:45; the top-three averages are the
    // laps of the one runner with times.
    addClass(*set.root, "M21", 3, {{"A", {5, 307, 3723, 45}, "1:08:00", "1"}, {"B", {-1, 0, 0, 0}, "DNF", ""}});
    const QString report = set.root->TextControl()->OutputTextMail(set.analyzer({"M21"}));
    const QString laps = report.section("■積算タイム", 0, 0);
    const QString splits = report.section("■積算タイム", 1).section("■相対値", 0, 0);
    // Columns are A, B and Ave3. Minutes run past the hour, so 3723 seconds read 6203. Five
    // seconds read 5 for the runner but 05 in the average. The skipped control shows an arrow and
    // missing data a dash.
    for (const char* line : {" 1     5    ↓    05", " 2   507    －   507", " 3  6203    －  6203", " F    45    －    45",
                             "TT  6800   DNF  6800"})
        EXPECT_TRUE(laps.contains(QString::fromUtf8(line) + CrLf)) << line << "\n" << report.toStdString();
    // Split times add up: 5 and 307 seconds make 312, printed as 512. Here the skipped control
    // gets the same dash as missing data.
    for (const char* line : {" 1     5    －     5", " 2   512    －   512", " F  6800    －  6800"})
        EXPECT_TRUE(splits.contains(QString::fromUtf8(line) + CrLf)) << line << "\n" << report.toStdString();
}

TEST(Vantrel2PagesVariations, SettingsNameTheDownloadFolderAndTheCreditAddress)
{
    Set set;
    addClass(*set.root, "M21", 1, runnersOverOneControl(1));
    auto config = set.root->ConfigControl();
    // The folder ends with a slash because file names are appended to it directly, as the cabinet
    // file below shows.
    config->SetValue(VN_CONFIG_FOLDER_DATA, "VIEWER_DOWNLOAD_URL", "", "https://laps.example/public/korvid/");
    config->SetValue(VN_CONFIG_FOLDER_DATA, "CREDIT_URL", "", "https://example.org/?a=1&b=\"2\"");
    auto html = set.root->HtmlControl();
    const QString viewer = html->OutputActiveXPage("m21.lxm");
    EXPECT_EQ(count(viewer, "\"https://laps.example/public/korvid/"), 3) << viewer.toStdString();
    EXPECT_TRUE(viewer.contains("codebase = \"https://laps.example/public/korvid/msxml3.cab#version=8,00,7820,0\""));
    // A style sheet name with a quote and a tag in it: it must stay inside the link's attribute as
    // entities and add no element to the page.
    const QString page = html->OutputAnalysis(set.analyzer({"M21"}), "style.css\"><script>", "x-sjis");
    // The address from the settings is escaped in the same way, its ampersand and quotes becoming
    // entities.
    EXPECT_TRUE(page.contains("<br><i><a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\">Made with Vantrel Ver.2.13</a> - "))
        << page.toStdString();
    EXPECT_TRUE(page.contains("href=\"style.css&quot;&gt;&lt;script&gt;\">"));
    EXPECT_FALSE(page.contains("<script>"));
}

TEST(Vantrel2PagesVariations, SixthPlaceSharedByThreeShowsTheLastOfThem)
{
    LocaleScope japanese(QLocale::Japanese);
    Set set;
    std::vector<RunnerRow> runners;
    // Three runners share sixth place on leg 1 with 110 seconds, and the row has only six places.
    // R8, the last of them in class order, is the one shown; R6 and R7 are left out, as is the
    // slower R9.
    const int laps[] = {60, 70, 80, 90, 100, 110, 110, 110, 120};
    for (int k = 0; k < 9; ++k)
        runners.push_back({QStringLiteral("R%1").arg(k + 1), {laps[k], 60}, QStringLiteral("0:%1:00").arg(10 + k), QString::number(k + 1)});
    addClass(*set.root, "M21", 1, runners);
    const QString page = set.root->HtmlControl()->OutputLegData(set.analyzer({"M21"}), {}, "x-sjis");
    const QString firstLeg = page.split(CrLf).filter("<tr align=\"right\" nowrap><td").at(0);
    QStringList shown;
    // A name cell is a name followed by the fill blanks before the time, so the matches give the
    // runners in the order of their places.
    const QRegularExpression name(QStringLiteral(">(R\\d)&nbsp;"));
    for (auto it = name.globalMatch(firstLeg); it.hasNext();)
        shown << it.next().captured(1);
    EXPECT_EQ(shown, (QStringList{"R1", "R2", "R3", "R4", "R5", "R8"})) << firstLeg.toStdString();
}
