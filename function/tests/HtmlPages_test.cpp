/*
 * Runs the four page writers over small events built in memory and judges the folders they leave:
 * golden text, page breaks, file names, links, charset and failures. writer() wraps a window's
 * WritePages and its options into one callable that returns the number of failures, so tables of
 * rows can treat the four alike, and run() gives a call a fresh temporary folder. joinEvent resets
 * the data first, so a test may go through several events in turn. Which class a file belongs to
 * is read from its content, by a runner's distinctive name, and not from the file name under test.
 */
#include "HtmlPagesWorld.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <function/publishing/HtmlPageFiles.h>
#include <function/publishing/frmOutputChtml.h>
#include <function/publishing/frmOutputHtml.h>
#include <function/publishing/frmStartListChtml.h>
#include <function/publishing/frmStartListHtml.h>
#include <tests/support/PageLinks.h>
#include <tests/support/SourceTree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The files of a folder as one text: each file under a "=== name" line,
// its CR LF line ends shown as plain line ends.
QString dump(const QString& folder)
{
    // filesIn returns a map ordered by name, so the text comes out the same whatever order the
    // writer or the disk had.
    QString text;
    for (const auto& [name, bytes] : filesIn(folder)) {
        text += QStringLiteral("=== ") + name + u'\n';
        text += Cp932::decode(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return text;
}

// Compares the folder with its golden file; VEZUVU_UPDATE_GOLDEN=1 writes
// the golden file instead (to be read through before it is committed).
void expectGolden(const QString& folder, const char* golden)
{
    const QString path = SourceTree::path(QStringLiteral(VEZUVU_HTML_GOLDEN "/")) + QString::fromLatin1(golden) + QStringLiteral(".txt");
    const QString actual = dump(folder);
    // These checks look at the bytes, because dump() has by then replaced the line ends and
    // decoded the text: a lone LF or a lossy character could no longer be told there.
    for (const auto& [name, bytes] : filesIn(folder)) {
        SCOPED_TRACE(name.toStdString());
        // Every line ends in CR LF, and the bytes are code page 932 without loss.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        // Together with the equal counts above, this means that the last line is closed as well
        // and that a file cannot be empty.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(Cp932::encode(Cp932::decode(bytes)), bytes);
    }
    // The byte checks have already run at this point, so updating still reports pages that break
    // them. The text is stored as UTF-8, which keeps the golden file readable, and the comparison
    // is skipped.
    if (qEnvironmentVariableIsSet("VEZUVU_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(actual, QString::fromUtf8(file.readAll())) << golden;
}

using Writer = std::function<int(const clsMainData&, const QString& folder)>;

// Binds a window type and its options to the common Writer signature. The options are held by
// value inside the lambda, so the Writer may outlive the call that made it and be run again for
// another folder.
template <typename Window>
Writer writer(typename Window::Options options)
{
    // The lambda is mutable because it sets the folder in its own copy of the options; callers
    // leave that first option empty.
    return [options](const clsMainData& mainData, const QString& folder) mutable {
        options.folder = folder;
        // A new HtmlPageFiles for each call starts the failure count at zero, so the number
        // returned belongs to this run alone.
        HtmlPageFiles files(folder);
        Window::WritePages(mainData, options, files);
        return files.failureCount();
    };
}

// The four writers of a page a class, each by its name: the result and
// start-list pages under the patterns given (the start lists preformatted
// or as tables), and the compact pages.
struct NamedWriter {
    const char* name;
    Writer write;
};

std::vector<NamedWriter> classPageWriters(const QString& results, const QString& startLists, bool preformatted)
{
    // The patterns reach the result and start-list pages alone, since the compact pages have fixed
    // names. The flag preformatted concerns the start lists; the result pages keep the same form
    // either way.
    return {
        {"result pages", writer<frmOutputHtml>({{}, results, false, true})},
        {"start-list pages", writer<frmStartListHtml>({{}, startLists, preformatted, true, true})},
        {"compact result pages", writer<frmOutputChtml>({})},
        {"compact start-list pages", writer<frmStartListChtml>({{}, QString(), true})},
    };
}

} // namespace

// Fixture holding the event and the folders written from it. Tests fill world, call run() once or
// more and read the folders handed back.
class HtmlPagesWriters : public ::testing::Test {
protected:
    // Runs a writer into a fresh folder and hands the folder back.
    QString run(const Writer& write, int expectedFailures = 0)
    {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString folder = folders.back()->path();
        // A wrong failure count is noted but does not end the test, so the checks on the folder
        // still run and show which page is at fault.
        EXPECT_EQ(write(world.mainData(), folder), expectedFailures);
        return folder;
    }

    // One class a key ("組1" ...), each with one finished runner whose name
    // ("走者Ａ", "走者Ｂ" ...) tells which class a page belongs to.
    void joinClassesKeyed(const QStringList& keys)
    {
        QStringList classes;
        QStringList starts;
        QStringList records;
        // For i = 0 this gives class 組1, runner 1 "走者Ａ" starting 10:00 and finishing 10:30. U+FF21
        // is the full-width Ａ, so the names run out after 26 classes. A key must not hold a comma,
        // which would split the row.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // The key is put in by the last arg() call. Were it put in earlier, a "%2" inside a
            // key would be taken for a place still to be filled.
            classes << QStringLiteral("組%1,0,%2").arg(i + 1).arg(keys[i]);
            starts << QStringLiteral("%1,組%1,10:%2:00,0,走者%3,,20,Club,")
                          .arg(i + 1)
                          .arg(i, 2, 10, QChar(u'0'))
                          .arg(QChar(char16_t(0xFF21 + i)));
            records << QStringLiteral("自動計時データ,%1,,0:30:00,10:%2:00").arg(i + 1).arg(30 + i);
        }
        world.joinEvent(classes, starts, records);
    }

    HtmlPagesWorld world;
    // A QTemporaryDir removes its folder when it is destroyed. Keeping them here lets the paths
    // returned by run() stay valid until the test ends, also when several runs are compared.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

// Covers both forms of the result and start-list pages, table with index and preformatted without,
// and both compact writers with the offered header line.
TEST_F(HtmlPagesWriters, GoldenPagesOfTheSmallEvent)
{
    world.joinFixture();
    expectGolden(run(writer<frmOutputHtml>({{}, QStringLiteral("result_*.htm"), false, true})), "result-table-index");
    // A pattern may hold more than one star; the golden file shows the names that come of it.
    expectGolden(run(writer<frmOutputHtml>({{}, QStringLiteral("r*_*.htm"), true, false})), "result-pre");
    expectGolden(run(writer<frmStartListHtml>({{}, QStringLiteral("startlist_*.htm"), false, true, true})),
                 "startlist-table-index");
    expectGolden(run(writer<frmStartListHtml>({{}, QStringLiteral("s_*.htm"), true, false, true})), "startlist-pre");
    expectGolden(run(writer<frmOutputChtml>({{}, ChtmlIndexItem})), "chtml-result");
    expectGolden(run(writer<frmStartListChtml>({{}, ChtmlIndexItem, true})), "chtml-startlist");
}

TEST_F(HtmlPagesWriters, GoldenStartListsByLane)
{
    world.joinFixture(true);
    // Guards the fixture: if the lanes did not differ from the classes, the golden files below
    // would say nothing about grouping by lane.
    ASSERT_TRUE(world.mainData().IsDifferentHeatExist());
    // The last start-list option is off here and on in the golden test before: off, the lists
    // follow the lanes; on, the classes.
    expectGolden(run(writer<frmStartListHtml>({{}, QStringLiteral("startlist_*.htm"), false, true, false})),
                 "startlist-lanes");
    expectGolden(run(writer<frmStartListChtml>({{}, QString(), false})), "chtml-startlist-lanes");
}

// The rows pin the rule for the interval: the smallest gap between neighbours counts if at least
// half of the gaps have it, otherwise there is no interval and the result is 0.
TEST(HtmlPagesRules, RegularStartInterval)
{
    struct Row {
        const char* name;
        std::vector<int> starts;
        int interval;
        std::vector<int> vacantBefore; // 1-based positions
    };
    // 36000 seconds is 10:00:00. A start of 0 means a runner without a start time, which makes the
    // last gap of that row 0 - 36120, a negative number.
    const int t = 36000;
    // In "60, 60, 120, 60" the gap 60 is met three times out of four. In "60, 120" it is met once
    // out of two, which is still enough. In "60, 120, 120, 180" the 120 makes up half, but the
    // smallest gap is 60, met once out of four, so there is no interval.
    const Row rows[] = {
        {"60, 60, 120, 60", {t, t + 60, t + 120, t + 240, t + 300}, 60, {4}},
        {"60, 120, 180", {t, t + 60, t + 180, t + 360}, 0, {}},
        {"60, 120: exactly half", {t, t + 60, t + 180}, 60, {3}},
        {"all 0: a mass start", {t, t, t, t}, 0, {}},
        {"a runner without start last", {t, t + 60, t + 120, 0}, -(t + 120), {}},
        {"60, 120, 120, 180", {t, t + 60, t + 180, t + 300, t + 480}, 0, {}},
        {"one runner", {t}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int interval = RegularStartInterval(row.starts);
        // A negative smallest gap met only once is no interval either.
        EXPECT_EQ(interval, row.interval < 0 ? 0 : row.interval);
        // Positions are those of the runner after the gap, counted from 1. In the first row the
        // starts at j = 2 and j = 3 lie 120 seconds apart against an interval of 60, so 4 is
        // noted. With an interval of 0 no gap is vacant.
        std::vector<int> vacant;
        for (size_t j = 1; j < row.starts.size(); ++j)
            if (IsVacantGap(row.starts[j] - row.starts[j - 1], interval))
                vacant.push_back(int(j) + 1);
        EXPECT_EQ(vacant, row.vacantBefore);
    }
    // Two equal starts in a list whose interval is 60 seconds: the gap of 0
    // differs, so the vacant mark stands between them.
    EXPECT_TRUE(IsVacantGap(0, 60));
    EXPECT_FALSE(IsVacantGap(60, 60));
}

// Blanks are taken in pairs from the left: a pair becomes one full-width blank of the same width,
// and one left over becomes &nbsp;. Three blanks thus give one of each, so columns stay aligned in
// a page that would otherwise run blanks together.
TEST(HtmlPagesRules, ShapingOfCompactLines)
{
    struct Row {
        const char* name;
        QString line;
        QString shaped;
    };
    const Row rows[] = {
        {"two blanks", QStringLiteral("  1山田"), QStringLiteral("　1山田")},
        {"three blanks", QStringLiteral("a   b"), QStringLiteral("a　&nbsp;b")},
        {"four blanks", QStringLiteral("a    b"), QStringLiteral("a　　b")},
        {"one blank", QStringLiteral("a b<br>"), QStringLiteral("a&nbsp;b<br>")},
        {"the vacant line", QStringLiteral("   - VACANT -<br>"),
         QStringLiteral("　&nbsp;-&nbsp;VACANT&nbsp;-<br>")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShapeChtmlLine(row.line), row.shaped);
    }
}

TEST_F(HtmlPagesWriters, CompactLinesEscapeDataBeforeShaping)
{
    world.joinFixture();
    // The expected line is traced from runner 13: third with 0:40:00, hence "3" after its padding,
    // the name "A&B<x>" filling six columns, one blank and "4000". Had the name been escaped
    // before it was fitted, the cut at six columns would have gone through an entity.
    const QString results = run(writer<frmOutputChtml>({}));
    // "A&B <x>" without its blank fitted to 6 columns, then escaped.
    EXPECT_TRUE(pageLines(results, QStringLiteral("m21a_s1.htm")).contains(
        QStringLiteral("*　&nbsp;3A&amp;B&lt;x&gt;&nbsp;4000<br>")))
        << pageLines(results, QStringLiteral("m21a_s1.htm")).join(u'\n').toStdString();
    // In the start list a row is name, start and club without blanks between: "山田一" and "東京Ｏ" are
    // cut to three double-width characters, six columns, and 10:00 is written 1000. "<Club>" just
    // fits its six columns and is escaped afterwards.
    const QString starts = run(writer<frmStartListChtml>({{}, QString(), true}));
    const QStringList lines = pageLines(starts, QStringLiteral("m21a_sl1.htm"));
    // The seeded runner's tag keeps its blank; the data inside is shaped.
    EXPECT_TRUE(lines.contains(QStringLiteral("<font color=red>山田一1000東京Ｏ<br></font>")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("A&amp;B&lt;x&gt;1002&lt;Club&gt;<br>")));
}

namespace {

// n classes of one finished runner each, or one class of n runners.
QStringList classRows(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("C%1,0,c%1").arg(i);
    return rows;
}

} // namespace

// The compact index holds fifteen classes a page. Fifteen and sixteen stand on either side of the
// break, so a page too many and a page too few would both be seen.
TEST_F(HtmlPagesWriters, CompactClassListPages)
{
    for (const int classes : {15, 16}) {
        SCOPED_TRACE(classes);
        // No runners are needed: the compact result index lists classes without results too.
        world.joinEvent(classRows(classes), {});
        const QString folder = run(writer<frmOutputChtml>({}));
        const QStringList first = pageLines(folder, QStringLiteral("index.htm"));
        ASSERT_FALSE(first.isEmpty());
        // With fifteen classes the first page closes without a link onward, and no index2.htm may
        // be left lying empty.
        if (classes == 15) {
            EXPECT_EQ(first.constLast(), QStringLiteral("</body></html>"));
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/index2.htm")));
        } else {
            EXPECT_EQ(first.constLast(), QStringLiteral("<hr>[<a href=\"index2.htm\">次へ</a>]<br></body></html>"));
            // The second page opens with the way back and a link to itself for reloading, and it
            // ends plainly because nothing follows it.
            const QStringList second = pageLines(folder, QStringLiteral("index2.htm"));
            ASSERT_FALSE(second.isEmpty());
            EXPECT_TRUE(second.constFirst().contains(QStringLiteral("[<a href=\"index.htm\">前へ</a>]<br>"
                                                                    "[<a href=\"index2.htm\">更新</a>]")));
            EXPECT_EQ(second.constLast(), QStringLiteral("</body></html>"));
        }
        // Every class without results still has its two pages.
        EXPECT_EQ(pageLines(folder, QStringLiteral("c%1_l1.htm").arg(classes)).size(), 3);
    }
}

// Short pages break after sixty runners and long pages after thirty; the row counts lie directly
// on and just past these limits.
TEST_F(HtmlPagesWriters, CompactResultPagesOfSixtyAndThirty)
{
    struct Row {
        int runners;
        QStringList shortPages;
        QStringList longPages;
    };
    // 60 runners still fit one short page but take two long ones, while 61 need a second short and
    // a third long page.
    const Row rows[] = {
        {30, {"a_s1.htm"}, {"a_l1.htm"}},
        {31, {"a_s1.htm"}, {"a_l1.htm", "a_l2.htm"}},
        {60, {"a_s1.htm"}, {"a_l1.htm", "a_l2.htm"}},
        {61, {"a_s1.htm", "a_s2.htm"}, {"a_l1.htm", "a_l2.htm", "a_l3.htm"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.runners);
        QStringList runners;
        QStringList records;
        for (int id = 1; id <= row.runners; ++id) {
            runners << QStringLiteral("%1,A,10:00:00,0,N%1,,20,Club,").arg(id);
            // 10 + id % 50 stays between 10 and 59, so the minutes are valid for any id. Runners
            // fifty apart share a time, which must not cost a line in the list.
            records << QStringLiteral("自動計時データ,%1,,0:%2:00,11:00:00").arg(id).arg(10 + id % 50, 2, 10, QChar(u'0'));
        }
        world.joinEvent({QStringLiteral("A,0,a")}, runners, records);
        const QString folder = run(writer<frmOutputChtml>({}));
        QStringList written;
        // The prefix leaves out index.htm and noret.htm. The map is ordered by name, so "a_l"
        // pages come before "a_s" pages, which is why the expected list puts the long ones first.
        for (const auto& [name, bytes] : filesIn(folder))
            if (name.startsWith(QStringLiteral("a_")))
                written << name;
        EXPECT_EQ(written, row.longPages + row.shortPages);
        const QStringList lastShort = pageLines(folder, row.shortPages.constLast());
        ASSERT_GE(lastShort.size(), 2);
        EXPECT_EQ(lastShort.constLast(), QStringLiteral("</body></html>"));
        // With 61 runners the last short page links to itself for reloading, back to the page
        // before and to the class index, while the first page ends in the link onward.
        if (row.shortPages.size() == 2) {
            EXPECT_TRUE(lastShort.at(1).startsWith(QStringLiteral("<body>[<a href=\"a_s2.htm\">更新</a>]")));
            EXPECT_TRUE(lastShort.at(1).endsWith(
                QStringLiteral("<br>[<a href=\"a_s1.htm\">上位へ</a>][<a href=\"index.htm\">クラス</a>]<br><hr>")));
            EXPECT_EQ(pageLines(folder, QStringLiteral("a_s1.htm")).constLast(),
                      QStringLiteral("<hr>[<a href=\"a_s2.htm\">下位へ</a>]</body></html>"));
        }
        // Sixty lines a short page, thirty a long page, each besides its
        // two head lines and its end.
        EXPECT_EQ(pageLines(folder, QStringLiteral("a_s1.htm")).size(), 3 + std::min(row.runners, 60));
        EXPECT_EQ(pageLines(folder, QStringLiteral("a_l1.htm")).size(), 3 + std::min(row.runners, 30));
    }
}

// Up to forty runners still out are listed by name; from forty-one on, the page gives the number
// alone.
TEST_F(HtmlPagesWriters, NotReturnedNamedUpToForty)
{
    for (const int out : {0, 40, 41}) {
        SCOPED_TRACE(out);
        QStringList runners;
        // No records are joined, so all of these runners count as not returned. The name holds a
        // blank to show that this page keeps it.
        for (int id = 1; id <= out; ++id)
            runners << QStringLiteral("%1,A,10:00:00,0,N %1,,20,Club,").arg(id);
        world.joinEvent({QStringLiteral("A,0,a")}, runners);
        const QStringList noret = pageLines(run(writer<frmOutputChtml>({{}, QStringLiteral("<hdr>")})),
                                            QStringLiteral("noret.htm"));
        ASSERT_GE(noret.size(), 4);
        // The header line from the options is written as it stands, markup included, as the third
        // line of the page.
        EXPECT_EQ(noret.at(2), QStringLiteral("<hdr>"));
        if (out == 0) {
            EXPECT_EQ(noret.at(3), QStringLiteral("未帰還者はいません</body></html>"));
        } else if (out == 40) {
            // Three head lines, the line with the count, forty runners and the end make 45 lines.
            EXPECT_EQ(noret.size(), 3 + 1 + 40 + 1);
            EXPECT_EQ(noret.at(3), QStringLiteral("未帰還者リスト<br>現在未帰還者は40名です<hr>"));
            EXPECT_EQ(noret.at(4), QStringLiteral("(001)<br>A N 1<br>"));
        } else {
            EXPECT_EQ(noret.size(), 4);
            EXPECT_EQ(noret.at(3), QStringLiteral("現在未帰還者は41名です<br>欠席者数はまだわかりません</body></html>"));
        }
    }
}

// An event without classes gets no index, since there is nothing to list, but the page of those
// not returned must exist.
TEST_F(HtmlPagesWriters, WithoutClassesNoretIsStillWritten)
{
    world.joinEvent({}, {});
    const QString folder = run(writer<frmOutputChtml>({}));
    EXPECT_EQ(pageLines(folder, QStringLiteral("noret.htm")).size(), 3);
    EXPECT_EQ(filesIn(folder).size(), 1u);
}

// The compact start-list index breaks after twenty listed classes. Classes without runners are not
// listed, so they must not count toward the break either.
TEST_F(HtmlPagesWriters, CompactStartListClassPagesCountListedGroups)
{
    struct Row {
        const char* name;
        int listed;
        int emptyAfter;
    };
    // Twenty listed with three empty ones after them is the telling row: counting all 23 would
    // open a second index page with nothing on it.
    const Row rows[] = {{"20 listed", 20, 0}, {"21 listed", 21, 0}, {"20 listed, then 3 empty", 20, 3},
                        {"none listed", 0, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList runners;
        for (int i = 1; i <= row.listed; ++i)
            runners << QStringLiteral("%1,C%1,10:00:00,0,N,,20,Club,").arg(i);
        world.joinEvent(classRows(row.listed + row.emptyAfter), runners);
        // Nothing goes to a closed file and no error is reported.
        const QString folder = run(writer<frmStartListChtml>({{}, QString(), true}));
        const QStringList first = pageLines(folder, QStringLiteral("index.htm"));
        ASSERT_FALSE(first.isEmpty());
        // When nothing is listed, the index consists of its head and its end, with no rule or link
        // between them.
        if (row.listed == 0) {
            EXPECT_EQ(first, (QStringList{ChtmlHead(QStringLiteral("スタートリスト")) + QStringLiteral("<body>"),
                                          QStringLiteral("</body></html>")}));
            continue;
        }
        // One head line, the listed classes up to twenty and the closing line: 21 classes give 22
        // lines here and leave one for index2.htm.
        EXPECT_EQ(first.size(), 1 + std::min(row.listed, 20) + 1);
        if (row.listed == 21) {
            EXPECT_EQ(first.constLast(), QStringLiteral("<hr>[<a href=\"index2.htm\">次へ</a>]</body></html>"));
            const QStringList second = pageLines(folder, QStringLiteral("index2.htm"));
            EXPECT_EQ(second, (QStringList{ChtmlHead(QStringLiteral("スタートリスト")) + QStringLiteral("<body>"
                                                          "[<a href=\"index.htm\">前へ</a>]<hr>"),
                                           QStringLiteral("<a href=\"c21_sl1.htm\">C21</a><br>"),
                                           QStringLiteral("</body></html>")}));
        } else {
            EXPECT_EQ(first.constLast(), QStringLiteral("</body></html>"));
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/index2.htm")));
        }
    }
}

// Class names come from outside and may hold separators or "..". No page may land outside the
// chosen folder, and no subfolder may appear in it.
TEST_F(HtmlPagesWriters, FileNamesFromDataStayInTheFolder)
{
    world.joinEvent({QStringLiteral("AB,0,a/b"), QStringLiteral("DOTS,0,.."), QStringLiteral("XY,0,x\\y")},
                    {QStringLiteral("1,AB,10:00:00,0,N,,20,Club,"), QStringLiteral("2,DOTS,10:01:00,0,N,,20,Club,"),
                     QStringLiteral("3,XY,10:02:00,0,N,,20,Club,")},
                    {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"), QStringLiteral("自動計時データ,2,,0:30:00,10:31:00"),
                     QStringLiteral("自動計時データ,3,,0:30:00,10:32:00")});
    // The output folder lies one level down in a temporary parent, so a page that climbed out by
    // ".." would be found beside "out".
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // All four write into the same folder instead of a fresh one through run(). The compact start
    // lists stand last, so the index.htm looked at in the end is theirs.
    const Writer writers[] = {
        writer<frmOutputHtml>({{}, QStringLiteral("result_*.htm"), false, true}),
        writer<frmStartListHtml>({{}, QStringLiteral("*.htm"), false, true, true}),
        writer<frmOutputChtml>({}),
        writer<frmStartListChtml>({{}, QString(), true}),
    };
    for (const Writer& write : writers)
        EXPECT_EQ(write(world.mainData(), folder), 0);
    // The parent must hold nothing but "out", and "out" itself no folder, which is what "a/b"
    // taken as a path would have made.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("out")});
    EXPECT_TRUE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    const auto written = filesIn(folder);
    // ".." leaves nothing of itself: its class goes by "_" on every writer,
    // so a "*.htm" page keeps its ending.
    for (const char* name : {"result_a_b.htm", "result__.htm", "result_x_y.htm", "a_b.htm", "_.htm", "x_y.htm",
                             "a_b_s1.htm", "x_y_l1.htm", "__s1.htm", "a_b_sl1.htm", "x_y_sl1.htm", "__sl1.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(written.count(QString::fromLatin1(name)));
    }
    // The links name the files as written.
    EXPECT_TRUE(pageLines(folder, QStringLiteral("index.htm")).join(u'\n').contains(QStringLiteral("href=\"__sl1.htm\"")));
}

// The keys are chosen for what a browser makes of them: "%2e%2e%2fq" decodes to "../q", and "a#1
// b" ends at the "#", leaving "a". A link has to escape them to arrive at the file as it is named
// on disk.
TEST_F(HtmlPagesWriters, EveryLinkOfEveryWriterLeadsToItsFile)
{
    // Short names that a browser would read as escapes, a fragment, a blank
    // or bytes of another charset, were they written into a link as they are.
    world.joinEvent({QStringLiteral("P,0,%2e%2e%2fq"), QStringLiteral("H,0,a#1 b"), QStringLiteral("男子,0,男子 %41")},
                    {QStringLiteral("1,P,10:00:00,0,N,,20,Club,"), QStringLiteral("2,H,10:01:00,0,N,,20,Club,"),
                     QStringLiteral("3,男子,10:02:00,0,N,,20,Club,")},
                    {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"), QStringLiteral("自動計時データ,2,,0:30:00,10:31:00"),
                     QStringLiteral("自動計時データ,3,,0:30:00,10:32:00")});
    // The start-list pattern itself holds a blank, so the fixed part of a name is put to the test
    // along with the part from the class.
    for (const NamedWriter& row :
         classPageWriters(QStringLiteral("r_*.htm"), QStringLiteral("s *.htm"), true)) {
        SCOPED_TRACE(row.name);
        const QString folder = run(row.write);
        const PageAsRead index = readPage(QDir(folder).filePath(QStringLiteral("index.htm")));
        // Each of the three classes is linked from the index.
        EXPECT_GE(index.targets.size(), 3) << index.targets.join(u' ').toStdString();
        EXPECT_EQ(brokenLinks(folder), QStringList());
    }
}

// Checks the pages by walking the links as a reader would, so a page that is written but linked to
// the wrong class is found as well.
TEST_F(HtmlPagesWriters, ClassesWhoseNamesMeetAsFilesEachKeepTheirPages)
{
    // Four classes whose half-width names make one file name once cleaned,
    // or differ only in letter case or width: one finished runner each.
    const QString classes[] = {QStringLiteral("一組"), QStringLiteral("二組"), QStringLiteral("三組"),
                               QStringLiteral("四組")};
    const QString runners[] = {QStringLiteral("走者一"), QStringLiteral("走者二"), QStringLiteral("走者三"),
                               QStringLiteral("走者四")};
    world.joinEvent({classes[0] + QStringLiteral(",0,ab"), classes[1] + QStringLiteral(",0,a?b"),
                     classes[2] + QStringLiteral(",0,AB"), classes[3] + QStringLiteral(",0,ａｂ")},
                    {QStringLiteral("1,一組,10:00:00,0,走者一,,20,Club,"), QStringLiteral("2,二組,10:01:00,0,走者二,,20,Club,"),
                     QStringLiteral("3,三組,10:02:00,0,走者三,,20,Club,"), QStringLiteral("4,四組,10:03:00,0,走者四,,20,Club,")},
                    {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"), QStringLiteral("自動計時データ,2,,0:30:00,10:31:00"),
                     QStringLiteral("自動計時データ,3,,0:30:00,10:32:00"), QStringLiteral("自動計時データ,4,,0:30:00,10:33:00")});
    for (const NamedWriter& row :
         classPageWriters(QStringLiteral("result_*.htm"), QStringLiteral("startlist_*.htm"), false)) {
        SCOPED_TRACE(row.name);
        const QString folder = run(row.write);
        EXPECT_EQ(brokenLinks(folder), QStringList());
        // The pages a reader reaches from the index, as a browser that folds
        // letter case and width in file names would open them.
        QStringList reached;
        // Walks the folder from the index, page by page. Pages link back to one another, and the
        // look into reached is what ends the walk.
        QStringList queue{QStringLiteral("index.htm")};
        QSet<QString> folded;
        while (!queue.isEmpty()) {
            const QString name = queue.takeFirst();
            if (reached.contains(name))
                continue;
            reached << name;
            const PageAsRead page = readPage(QDir(folder).filePath(name));
            // Targets that lead to no file give no value and are left out here; broken ones have
            // already been reported above.
            for (const QString& target : page.targets)
                if (const auto file = linkedFile(QDir(folder).filePath(name), target))
                    queue << QFileInfo(*file).fileName();
        }
        QStringList written = QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files);
        for (const QString& name : written) {
            SCOPED_TRACE(name.toStdString());
            // Half width and lower case together imitate the strictest system: "AB" and "ａｂ" both
            // become "ab", so two such files in one folder would be one there.
            const QString key = CbasGeneral::ToHalfWidth(name).toLower();
            EXPECT_FALSE(folded.contains(key)) << "two files a folding system would take for one";
            folded.insert(key);
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(runners[i].toStdString());
            // The runner stands on a page of its own class, and of no other.
            bool found = false;
            // Goes through the pages reached by links and not through those written: a class whose
            // page exists but is linked from nowhere leaves found false.
            for (const QString& name : reached) {
                const QString text = readPage(QDir(folder).filePath(name)).text;
                if (!text.contains(runners[i]))
                    continue;
                found = true;
                // Caption and runner must agree, and the loop after it makes sure that no second
                // class was written into the same page.
                EXPECT_TRUE(text.contains(classes[i])) << name.toStdString();
                for (int j = 0; j < 4; ++j) {
                    if (j != i) {
                        EXPECT_FALSE(text.contains(runners[j])) << name.toStdString();
                    }
                }
            }
            EXPECT_TRUE(found);
        }
    }
}

// Checks the charset the way a browser uses it: read from the page itself and applied to its
// bytes.
TEST_F(HtmlPagesWriters, EveryPageDeclaresTheCharsetOfItsBytes)
{
    world.joinFixture();
    struct Row {
        const char* name;
        Writer write;
        const char* page;
        const char* text; // what the page shows once decoded
    } const rows[] = {
        {"result pages", writer<frmOutputHtml>({{}, QStringLiteral("result_*.htm"), false, true}), "result_m21a.htm",
         "山田 一郎"},
        {"start-list pages", writer<frmStartListHtml>({{}, QStringLiteral("s_*.htm"), true, false, true}), "s_m21a.htm",
         "山田"},
        {"compact result pages", writer<frmOutputChtml>({}), "m21a_s1.htm", "男子Ａ"},
        {"compact start-list pages", writer<frmStartListChtml>({{}, QString(), true}), "m21a_sl1.htm", "男子Ａ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = run(row.write);
        const QStringList pages = QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files);
        ASSERT_FALSE(pages.isEmpty());
        // Goes through the index and the other pages too, not just the class page of the row,
        // since a page without a declaration is left to the reader's guess.
        for (const QString& name : pages) {
            SCOPED_TRACE(name.toStdString());
            const PageAsRead page = readPage(QDir(folder).filePath(name));
            EXPECT_FALSE(page.charset.isEmpty());
            EXPECT_TRUE(page.decoded);
        }
        // Bytes may decode without error under a wrong charset and still give other characters, so
        // one page of each writer is also compared with text known to be on it.
        const PageAsRead shown = readPage(QDir(folder).filePath(QString::fromLatin1(row.page)));
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(row.text))) << shown.text.toStdString();
    }
}

// A failed page is counted and skipped. The writer goes on, and the number of failures stays at
// the number of pages really missing.
TEST_F(HtmlPagesWriters, AFileThatCannotBeMadeIsPassedOver)
{
    world.joinFixture();
    QTemporaryDir dir;
    // A folder in the place of one page: that page alone fails.
    for (const char* blocked : {"result_m21a.htm", "m21a_s1.htm", "m21a_sl1.htm", "startlist_w21.htm"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(blocked)));
    // The writers share the folder, yet each has its own HtmlPageFiles, so a count of 1 belongs to
    // one writer. Of the four blocked names, one falls to each of them.
    HtmlPageFiles results(dir.path());
    frmOutputHtml::WritePages(world.mainData(), {dir.path(), QStringLiteral("result_*.htm"), false, true}, results);
    EXPECT_EQ(results.failureCount(), 1);
    HtmlPageFiles compact(dir.path());
    frmOutputChtml::WritePages(world.mainData(), {dir.path(), QString()}, compact);
    EXPECT_EQ(compact.failureCount(), 1);
    EXPECT_TRUE(compact.lastFailure().contains(QStringLiteral("m21a_s1.htm")));
    HtmlPageFiles starts(dir.path());
    frmStartListHtml::WritePages(world.mainData(), {dir.path(), QStringLiteral("startlist_*.htm"), false, true, true},
                                 starts);
    EXPECT_EQ(starts.failureCount(), 1);
    HtmlPageFiles compactStarts(dir.path());
    frmStartListChtml::WritePages(world.mainData(), {dir.path(), QString(), true}, compactStarts);
    EXPECT_EQ(compactStarts.failureCount(), 1);
    // filesIn lists files and no folders, so the folders put in the way cannot pass for written
    // pages.
    const auto written = filesIn(dir.path());
    for (const char* name : {"index.htm", "result_w21.htm", "m21a_l1.htm", "w21_s1.htm", "noret.htm",
                             "startlist_m21a.htm", "w21_sl1.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(written.count(QString::fromLatin1(name)));
    }
}

namespace {

// The files of a folder whose decoded text holds a text, by name: what a
// reader finds there, whatever the writer meant to name them.
QStringList filesHolding(const QString& folder, const QString& text)
{
    // An empty list means that the text reached no page at all; callers check for that before they
    // compare names.
    QStringList names;
    for (const auto& [name, bytes] : filesIn(folder))
        if (Cp932::decode(bytes).contains(text))
            names << name;
    return names;
}

// The part a pattern's "*" stands for in a file name made by it.
QString keyOf(const QString& fileName, const QString& prefix, const QString& suffix)
{
    // keyOf("result_ab.htm", "result_", ".htm") takes 13 - 7 - 4 = 2 characters from position 7,
    // which is "ab". A name that does not fit the pattern gives an empty string.
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return QString();
    return fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size());
}

} // namespace

// Pages are rewritten while the event runs, and links to them may already be in use. A name
// settled among the classes with results alone would move from 二組 to 一組 as soon as the latter has
// a finisher.
TEST_F(HtmlPagesWriters, APageKeepsItsNameWhenAClassItMeetsGetsItsFirstResult)
{
    // Two classes whose names meet as files; only the second has a finisher
    // at first, then the first gets one too.
    const QStringList classes{QStringLiteral("一組,0,ab"), QStringLiteral("二組,0,AB")};
    const QStringList starts{QStringLiteral("1,一組,10:00:00,0,走者一,,20,Club,"),
                             QStringLiteral("2,二組,10:01:00,0,走者二,,20,Club,")};
    const QString second = QStringLiteral("自動計時データ,2,,0:30:00,10:31:00");
    const QString first = QStringLiteral("自動計時データ,1,,0:30:00,10:30:00");
    const Writer results = writer<frmOutputHtml>({{}, QStringLiteral("result_*.htm"), false, true});
    const Writer startLists = writer<frmStartListHtml>({{}, QStringLiteral("startlist_*.htm"), false, true, true});
    const Writer compact = writer<frmOutputChtml>({});

    world.joinEvent(classes, starts, {second});
    // The name 二組 gets while it is the only class with a result. The folder is fresh, so exactly
    // one result page may hold its runner.
    const QStringList before = filesHolding(run(results), QStringLiteral("走者二"));
    ASSERT_EQ(before.size(), 1);
    // The same event again with one more record, written into another folder; the name must not
    // depend on files found from the run before.
    world.joinEvent(classes, starts, {second, first});
    const QString after = run(results);
    EXPECT_EQ(filesHolding(after, QStringLiteral("走者二")), before) << "a posted link now shows the other class";
    const QStringList firstPages = filesHolding(after, QStringLiteral("走者一"));
    ASSERT_EQ(firstPages.size(), 1);
    // 一組 comes first in the class list and would like the same name, but it has to give way to a
    // different one.
    EXPECT_NE(firstPages, before);
    EXPECT_EQ(brokenLinks(after), QStringList());

    // The start-list and compact pages of the class go by the same name.
    const QString key = keyOf(before.constFirst(), QStringLiteral("result_"), QStringLiteral(".htm"));
    // An empty key would make the comparisons below pass over the wrong names, so it ends the test
    // here.
    ASSERT_FALSE(key.isEmpty());
    // The start list has shown both classes from the start, so an equal name here means that all
    // writers settle names over the same set of classes.
    EXPECT_EQ(filesHolding(run(startLists), QStringLiteral("走者二")),
              QStringList{QStringLiteral("startlist_") + key + QStringLiteral(".htm")});
    const QStringList compactPages = filesHolding(run(compact), QStringLiteral("走者二"));
    EXPECT_TRUE(compactPages.contains(key + QStringLiteral("_s1.htm"))) << compactPages.join(u' ').toStdString();
}

// A class called like the index would overwrite it or be overwritten by it, depending on which is
// written last.
TEST_F(HtmlPagesWriters, NoClassTakesTheNameOfAWritersOwnPage)
{
    struct Row {
        const char* name;
        const char* key;
        Writer write;
    };
    // The clash is tried in several ways: by the key itself, by case and width that a disk may
    // fold, and by an empty key under "index*.htm", where the fixed part of the pattern already
    // spells the name. One row writes no index, and the class must keep off the name there too.
    const Row rows[] = {
        {"result pages", "index", writer<frmOutputHtml>({{}, QStringLiteral("*.htm"), false, true})},
        {"result pages, another case", "INDEX", writer<frmOutputHtml>({{}, QStringLiteral("*.htm"), true, true})},
        {"result pages, full width", "ｉｎｄｅｘ", writer<frmOutputHtml>({{}, QStringLiteral("*.htm"), false, true})},
        {"result pages, the pattern's own", "", writer<frmOutputHtml>({{}, QStringLiteral("index*.htm"), false, true})},
        {"start-list pages", "index", writer<frmStartListHtml>({{}, QStringLiteral("*.htm"), false, true, true})},
        {"start-list pages without an index", "index",
         writer<frmStartListHtml>({{}, QStringLiteral("*.htm"), true, false, true})},
        {"compact result pages", "index", writer<frmOutputChtml>({})},
        {"compact start-list pages", "index", writer<frmStartListChtml>({{}, QString(), true})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.joinEvent({QStringLiteral("本選,0,") + QString::fromUtf8(row.key), QStringLiteral("予選,0,q")},
                        {QStringLiteral("1,本選,10:00:00,0,走者一,,20,Club,"),
                         QStringLiteral("2,予選,10:01:00,0,走者二,,20,Club,")},
                        {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"),
                         QStringLiteral("自動計時データ,2,,0:30:00,10:31:00")});
        const QString folder = run(row.write);
        // The class is found by its runner, so the test need not know which name the writer chose
        // in place of the taken one.
        const QStringList pages = filesHolding(folder, QStringLiteral("走者一"));
        ASSERT_FALSE(pages.isEmpty());
        for (const QString& page : pages) {
            SCOPED_TRACE(page.toStdString());
            EXPECT_NE(CbasGeneral::ToHalfWidth(page).toLower(), QStringLiteral("index.htm"));
        }
        const auto written = filesIn(folder);
        // Some rows ask for no index, so its content is checked where the file exists. Two classes
        // call for at least two links.
        if (written.count(QStringLiteral("index.htm"))) {
            // The index is the writer's own, and it leads to the class.
            const PageAsRead index = readPage(QDir(folder).filePath(QStringLiteral("index.htm")));
            EXPECT_FALSE(index.text.contains(QStringLiteral("走者一")));
            EXPECT_GE(index.targets.size(), 2);
        }
        EXPECT_EQ(brokenLinks(folder), QStringList());
    }
}

TEST_F(HtmlPagesWriters, NamesApartOnlyInALoneSurrogateGetFilesOfTheirOwn)
{
    // A UTF-16 class file may hold a half of a surrogate pair alone; the
    // disk stores either half as the same replacement character.
    const QString high = QStringLiteral("a") + QChar(char16_t(0xD800));
    const QString low = QStringLiteral("a") + QChar(char16_t(0xDC00));
    world.joinEvent({QStringLiteral("一組,0,") + high, QStringLiteral("二組,0,") + low},
                    {QStringLiteral("1,一組,10:00:00,0,走者一,,20,Club,"),
                     QStringLiteral("2,二組,10:01:00,0,走者二,,20,Club,")},
                    {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"),
                     QStringLiteral("自動計時データ,2,,0:30:00,10:31:00")});
    for (const NamedWriter& row :
         classPageWriters(QStringLiteral("result_*.htm"), QStringLiteral("startlist_*.htm"), false)) {
        SCOPED_TRACE(row.name);
        const QString folder = run(row.write);
        const QStringList first = filesHolding(folder, QStringLiteral("走者一"));
        const QStringList second = filesHolding(folder, QStringLiteral("走者二"));
        // If both classes went to one file, the later page would replace the earlier one, and the
        // runner overwritten would be found nowhere. This check catches that case; the loop below
        // catches pages that mix the two.
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        for (const QString& page : first)
            EXPECT_FALSE(second.contains(page)) << page.toStdString() << " holds both classes";
        EXPECT_EQ(brokenLinks(folder), QStringList());
    }
}

namespace {

// The name a writer gave each class, read from the files that hold the
// class's runner: what the writer's pattern or ending leaves of the name.
struct NameReader {
    // Pairs a writer with the fixed parts of its file names, from which the name it gave a class
    // can be recovered.
    const char* name;
    Writer write;
    QStringList prefixes;
    // Several endings are tried in turn, as the compact results write a short and a long page for
    // a class.
    QStringList suffixes;
};

std::vector<NameReader> nameReaders()
{
    return {
        {"result pages", writer<frmOutputHtml>({{}, QStringLiteral("*.htm"), false, true}), {QString()},
         {QStringLiteral(".htm")}},
        {"start-list pages", writer<frmStartListHtml>({{}, QStringLiteral("sl_*.htm"), false, true, true}),
         {QStringLiteral("sl_")}, {QStringLiteral(".htm")}},
        {"compact result pages", writer<frmOutputChtml>({}), {QString()},
         {QStringLiteral("_s1.htm"), QStringLiteral("_l1.htm")}},
        {"compact start-list pages", writer<frmStartListChtml>({{}, QString(), true}), {QString()},
         {QStringLiteral("_sl1.htm")}},
    };
}

// Adds to names[i] the name the reader's writer gave class i, off every
// page that holds the class's runner ("走者Ａ", "走者Ｂ" ...).
void readClassNames(const QString& folder, const NameReader& reader, std::vector<QSet<QString>>& names)
{
    // Names are added to sets that the caller keeps over several writers, so a set that still has
    // one entry at the end means that all of them agreed.
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList pages = filesHolding(folder, QStringLiteral("走者%1").arg(QChar(char16_t(0xFF21 + i))));
        ASSERT_FALSE(pages.isEmpty());
        for (const QString& page : pages) {
            // The first prefix and ending that fit give the name: "index_3_s1.htm" with the ending
            // "_s1.htm" leaves "index_3". A page that fits none of them ends the reading, as its
            // name cannot be judged.
            QString name;
            for (const QString& prefix : reader.prefixes)
                for (const QString& suffix : reader.suffixes)
                    if (name.isEmpty())
                        name = keyOf(page, prefix, suffix);
            ASSERT_FALSE(name.isEmpty()) << page.toStdString();
            names[i].insert(name);
        }
    }
}

// A name as a disk or a browser that folds case and width takes it.
QString folded(const QString& name)
{
    // Form KC turns full-width letters and digits into the plain ones, and case folding does the
    // rest: "Ｍ２１" and "M21" both become "m21".
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

} // namespace

// Names are judged over all four writers at once: one name for a class wherever it appears, no
// name for two classes, and none that a writer needs for a page of its own.
TEST_F(HtmlPagesWriters, EveryWriterGivesAClassOneNameWhereClassNamesCollide)
{
    // Keys that meet one another, the writers' own pages or the suffixes
    // given to tell them apart, in every letter case and width, and halves
    // of surrogate pairs that the disk stores alike.
    const QStringList pool{QStringLiteral("index"), QStringLiteral("INDEX"), QStringLiteral("ｉｎｄｅｘ"),
                           QStringLiteral("index_2"), QStringLiteral("index2"), QStringLiteral("Index_3"),
                           QStringLiteral("noret"), QStringLiteral("M21"), QStringLiteral("m21"),
                           QStringLiteral("Ｍ２１"), QStringLiteral("M21_2"), QStringLiteral("a/b"),
                           QStringLiteral("a_b"), QStringLiteral("x") + QChar(char16_t(0xD800)),
                           QStringLiteral("x") + QChar(char16_t(0xDC00)), QStringLiteral("x") + QChar(0xFFFD)};
    // The first event is fixed so that the known clash is tried in any case; twelve drawn ones
    // follow it.
    std::vector<QStringList> events{
        {QStringLiteral("index"), QStringLiteral("M21"), QStringLiteral("index_2"), QStringLiteral("INDEX")}};
    // A fixed seed gives the same events on each run. The values are reduced by % and not by a
    // library distribution, whose results may differ between standard libraries.
    std::mt19937 random(131);
    for (int e = 0; e < 12; ++e) {
        QStringList keys;
        // Three to six classes an event. Keys are drawn with repetition, so two classes may carry
        // the very same key and must still be told apart.
        const int count = 3 + int(random() % 4);
        for (int i = 0; i < count; ++i)
            keys << pool[qsizetype(random() % quint32(pool.size()))];
        events.push_back(keys);
    }
    // Matched against the folded name. It covers index, index2 and further numbers as well as
    // noret, while "index_3" with its underscore is free for a class.
    static const QRegularExpression ownPage(QStringLiteral("^(index\\d*|noret)$"));
    for (const QStringList& keys : events) {
        SCOPED_TRACE(keys.join(u' ').toStdString());
        joinClassesKeyed(keys);
        // One set for each class, filled by the four readers in turn and judged after the last of
        // them.
        std::vector<QSet<QString>> names(size_t(keys.size()));
        for (const NameReader& reader : nameReaders()) {
            SCOPED_TRACE(reader.name);
            const QString folder = run(reader.write);
            EXPECT_EQ(brokenLinks(folder), QStringList());
            readClassNames(folder, reader, names);
        }
        QSet<QString> seen;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(i);
            const QStringList given(names[size_t(i)].cbegin(), names[size_t(i)].cend());
            // Two entries would mean that the writers disagree on the class, and the message lists
            // the names they gave.
            ASSERT_EQ(given.size(), 1) << "named apart: " << given.join(u' ').toStdString();
            const QString name = folded(given.constFirst());
            EXPECT_FALSE(ownPage.match(name).hasMatch()) << name.toStdString();
            EXPECT_FALSE(seen.contains(name)) << name.toStdString() << " names two classes";
            seen.insert(name);
        }
    }
    // The first event, as an organiser met it: one name each on every writer.
    world.joinEvent({QStringLiteral("組1,0,index"), QStringLiteral("組2,0,M21"), QStringLiteral("組3,0,index_2"),
                     QStringLiteral("組4,0,INDEX")},
                    {QStringLiteral("1,組1,10:00:00,0,走者一,,20,Club,"), QStringLiteral("2,組2,10:01:00,0,走者二,,20,Club,"),
                     QStringLiteral("3,組3,10:02:00,0,走者三,,20,Club,"), QStringLiteral("4,組4,10:03:00,0,走者四,,20,Club,")},
                    {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"), QStringLiteral("自動計時データ,4,,0:30:00,10:33:00")});
    // "index" is the writer's own page and "index_2" is the key of 組3, so 組1 becomes "index_3". 組3
    // has no finisher here, and its name is kept free all the same.
    const QString compact = run(writer<frmOutputChtml>({}));
    EXPECT_EQ(filesHolding(compact, QStringLiteral("走者一")), QStringList{QStringLiteral("index_3_l1.htm")} +
                                                                   QStringList{QStringLiteral("index_3_s1.htm")});
    // 組4 with "INDEX" meets the same names and also "index_3" by then, which leaves "index_4".
    EXPECT_EQ(filesHolding(run(writer<frmOutputHtml>({{}, QStringLiteral("*.htm"), false, true})), QStringLiteral("走者四")),
              QStringList{QStringLiteral("index_4.htm")});
}

// Keys that give no usable file name as they stand must still lead to a page, with no failure and
// with the same name on the four writers.
TEST_F(HtmlPagesWriters, EveryClassGetsAPageTheFileSystemTakesOnEveryWriter)
{
    // Keys that cleaning leaves empty, and keys longer than the 255 bytes a
    // file system takes for a name: two of them alike in their first 255.
    const QString longKanji = QString(120, QChar(u'長'));
    // The two long kanji keys differ in their last character alone, so cutting them to length
    // makes them equal and they have to be told apart after the cut.
    const QStringList keys{QStringLiteral("."), QStringLiteral(".."), longKanji, longKanji + QStringLiteral("x"),
                           QString(300, u'a'), QStringLiteral("m21")};
    joinClassesKeyed(keys);
    std::vector<QSet<QString>> names(size_t(keys.size()));
    for (const NameReader& reader : nameReaders()) {
        SCOPED_TRACE(reader.name);
        // Every page written: no failure for the operator to read.
        const QString folder = run(reader.write);
        EXPECT_EQ(brokenLinks(folder), QStringList());
        for (const auto& [file, bytes] : filesIn(folder)) {
            SCOPED_TRACE(file.toStdString());
            // Measured in UTF-8 bytes over the whole file name, with the prefix and the longest
            // ending a writer adds, not over the class's part alone.
            EXPECT_LE(file.toUtf8().size(), 255);
            // The ending has to survive the shortening, or a browser would not know the file for a
            // page. A leading dot would hide the file on Unix systems.
            EXPECT_TRUE(file.endsWith(QStringLiteral(".htm")));
            EXPECT_FALSE(file.startsWith(u'.'));
        }
        readClassNames(folder, reader, names);
    }
    // One name a class on every writer, and each its own.
    QSet<QString> seen;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        // Shortened names must agree between the writers even though their prefixes and endings
        // differ in length.
        ASSERT_EQ(names[size_t(i)].size(), 1);
        const QString name = folded(*names[size_t(i)].cbegin());
        EXPECT_FALSE(seen.contains(name)) << name.toStdString() << " names two classes";
        seen.insert(name);
    }
}

// The halves stand in the class captions this time and not in the keys, so it is the text of the
// pages that is tested.
TEST_F(HtmlPagesWriters, ACaptionWithAHalfOfASurrogatePairIsWrittenAsTheReplacementCharacter)
{
    // A UTF-16 class file may hold a half of a pair alone; HTML allows no
    // reference to one, where U+FFFD stands for it.
    world.joinEvent({QStringLiteral("一組") + QChar(char16_t(0xD800)) + QStringLiteral(",0,c1"),
                     QStringLiteral("二組") + QChar(char16_t(0xDC00)) + QStringLiteral("ｂ,0,c2")},
                    {QStringLiteral("1,一組") + QChar(char16_t(0xD800)) + QStringLiteral(",10:00:00,0,走者一,,20,Club,"),
                     QStringLiteral("2,二組") + QChar(char16_t(0xDC00)) + QStringLiteral("ｂ,10:01:00,0,走者二,,20,Club,")},
                    {QStringLiteral("自動計時データ,1,,0:30:00,10:30:00"), QStringLiteral("自動計時データ,2,,0:30:00,10:31:00")});
    // Takes decimal and hexadecimal references; the first group tells which of the two it is, the
    // second holds the digits.
    static const QRegularExpression reference(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    for (const NameReader& reader : nameReaders()) {
        SCOPED_TRACE(reader.name);
        const QString folder = run(reader.write);
        int replaced = 0;
        for (const auto& [name, bytes] : filesIn(folder)) {
            SCOPED_TRACE(name.toStdString());
            const QString text = Cp932::decode(bytes);
            auto it = reference.globalMatch(text);
            while (it.hasNext()) {
                const auto m = it.next();
                // "&#65533;" and "&#xFFFD;" are the same character, so both are brought to a
                // number before they are compared.
                const uint code = m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16);
                // D800 to DFFF is the whole range of surrogate halves, high and low, so a
                // reference to either kind is refused.
                EXPECT_FALSE(code >= 0xD800 && code <= 0xDFFF) << m.captured(0).toStdString();
                replaced += code == 0xFFFD ? 1 : 0;
            }
        }
        // Counted over the folder: two classes have a half in their caption, so fewer than two
        // marks would mean that one was dropped without a trace.
        EXPECT_GE(replaced, 2) << "each caption keeps a mark where its half stood";
    }
}
