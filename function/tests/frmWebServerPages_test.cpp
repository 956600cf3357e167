/*
 * Asks the built-in web server for pages by path and compares the HTML it would send. Some tests
 * compare whole pages with files on disk, others cut out the part between navigation and foot,
 * since the rest repeats the requested path. Data reaches the pages through the fixture's main
 * data, live records and status events, and a page is built from the state at the time of the
 * request. Joining the event loads the data and empties the commentary, so it has to come before a
 * page with content is requested.
 */
#include "WebServerWorld.h"

#include <common/Cp932.h>
#include <system/history/clsHistoryChangeData.h>
#include <tests/support/SourceTree.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The end of the navigation and the start of the foot. Both must match the server's output to the
// blank and line break, or tableOf() finds nothing.
const QString HeadEnd = QStringLiteral("<br> \r\n<br> \r\n");
const QString FootStart = QStringLiteral("<br> \r\n&nbsp;Vezuvu for Windows Ver.");

// What stands between the navigation and the foot.
QString tableOf(const QString& page)
{
    // The first end of the navigation and the last start of the foot are taken, so similar line
    // breaks inside the content do not shorten the result.
    const qsizetype from = page.indexOf(HeadEnd);
    const qsizetype to = page.lastIndexOf(FootStart);
    // A missing foot gives -1, which is below any valid start, so the second test covers that case
    // as well. The returned marker text makes a comparison fail readably.
    if (from < 0 || to < from)
        return QStringLiteral("<no table>");
    return page.mid(from + HeadEnd.size(), to - from - HeadEnd.size());
}

} // namespace

// Gives each test a server with the event already joined. table() leaves out the refresh address,
// which differs between paths, so two paths can be compared by content.
class WebServerPagesTest : public ::testing::Test {
protected:
    void SetUp() override { world.joinEvent(); }
    QString table(const QString& path) { return tableOf(world.page(path)); }

    WebServerWorld world;
};

// Each page of the fixture as a browser gets it, byte for byte, from the
// files in webpages/ (the version stands there as @VERSION@).
TEST_F(WebServerPagesTest, EveryPageAndIndexAsWritten)
{
    // The minor number is filled to two digits: 2 and 3 give "2.03".
    const QString version = QStringLiteral("%1.%2").arg(VEZUVU_VERSION_MAJOR).arg(VEZUVU_VERSION_MINOR, 2, 10, QChar(u'0'));
    // The empty path and /index.htm share one expected file; the difference in their refresh
    // address is made up for in the loop.
    const std::pair<const char*, const char*> pages[] = {
        {"", "index"},
        {"/index.htm", "index"},
        {"/classlist.htm", "classlist"},
        {"/startlist.htm", "startlist"},
        {"/startlist.htm?status=1", "startlist-1"},
        {"/startlist.htm?status=2", "startlist-2"},
        {"/resultlist.htm", "resultlist"},
        {"/resultlist.htm?status=1", "resultlist-1"},
        {"/intermediate.htm", "intermediate"},
        {"/intermediate.htm?status=1,1", "intermediate-1-1"},
        {"/noreturn.htm", "noreturn"},
        {"/history.htm", "history"},
        {"/speaker.htm", "speaker"},
    };
    for (const auto& [path, file] : pages) {
        SCOPED_TRACE(path);
        QFile golden(SourceTree::path(QStringLiteral(VEZUVU_WEB_PAGES "/")) + QString::fromUtf8(file) + QStringLiteral(".htm"));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        QString expected = QString::fromUtf8(golden.readAll()).replace(QStringLiteral("@VERSION@"), version);
        // The empty path is served as the counts page but refreshes itself.
        if (QByteArray(path).isEmpty())
            expected.replace(QStringLiteral("URL=/index.htm"), QStringLiteral("URL="));
        EXPECT_EQ(world.page(QString::fromUtf8(path)), expected);
    }
}

TEST_F(WebServerPagesTest, StatusArgumentsChooseAnIndexOrAList)
{
    struct Row {
        const char* name;
        const char* path;
        const char* samePageAs;
    };
    // The fixture has three classes, so 4 is the first number outside. An argument that names no
    // class, or for the intermediate page no valid class and point, falls back to the index. Where
    // one number is wanted, what follows the comma is dropped: "1,2" reads as 1.
    const Row rows[] = {
        {"start list, empty", "/startlist.htm?status=", "/startlist.htm"},
        {"start list, 0", "/startlist.htm?status=0", "/startlist.htm"},
        {"start list, not a number", "/startlist.htm?status=x", "/startlist.htm"},
        {"start list, one past the last class", "/startlist.htm?status=4", "/startlist.htm"},
        {"start list, a trailing comma", "/startlist.htm?status=1,", "/startlist.htm?status=1"},
        {"start list, blanks around", "/startlist.htm?status= 2 ", "/startlist.htm?status=2"},
        {"results, one past the last class", "/resultlist.htm?status=4", "/resultlist.htm"},
        {"results, 1,2 reads 1", "/resultlist.htm?status=1,2", "/resultlist.htm?status=1"},
        {"intermediate, a class without a point", "/intermediate.htm?status=1,", "/intermediate.htm"},
        {"intermediate, a point past the last", "/intermediate.htm?status=1,3", "/intermediate.htm"},
        {"intermediate, a class past the last", "/intermediate.htm?status=4,1", "/intermediate.htm"},
        {"intermediate, 0", "/intermediate.htm?status=0", "/intermediate.htm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(table(QString::fromUtf8(row.path)), table(QString::fromUtf8(row.samePageAs)));
    }
    // Without these checks the rows above would also pass if the argument were ignored and every
    // request gave the index.
    EXPECT_NE(table(QStringLiteral("/startlist.htm?status=1")), table(QStringLiteral("/startlist.htm")));
    EXPECT_NE(table(QStringLiteral("/intermediate.htm?status=1,2")), table(QStringLiteral("/intermediate.htm")));
    EXPECT_TRUE(table(QStringLiteral("/intermediate.htm?status=1,2")).contains(QStringLiteral("男子Ａ - B2")));
}

TEST_F(WebServerPagesTest, OfflineEveryPathGivesTheNotice)
{
    world.fake->DisConnect();
    for (const char* path : {"", "/classlist.htm", "/speaker.htm", "/startlist.htm?status=1"}) {
        SCOPED_TRACE(path);
        const QString page = world.page(QString::fromUtf8(path));
        EXPECT_EQ(tableOf(page),
                  QStringLiteral("<table border=\"0\" cellspacing=\"2\" cellpadding=\"4\" width=\"200\">\r\n"
                                 "<tr><td bgcolor=\"#804020\" colspan=\"2\"><font color=\"white\">オフラインです</font></td></tr>\r\n"
                                 "</table>\r\n"));
        // Offline, the page still refreshes to the path that was asked for, every 20 seconds, so a
        // browser left open gets its own page back once the event is joined again.
        EXPECT_TRUE(page.contains(QStringLiteral("content=\"20;URL=") + QString::fromUtf8(path) + u'"'));
    }
}

TEST_F(WebServerPagesTest, TheLatestFiftyOneLines)
{
    int minute = 0;
    // Captures the counter by reference: changing minute moves the clock, with no need to set a
    // new source.
    ProgramClock::setSystemTimeSource([&] { return QDateTime(QDate(2026, 5, 3), QTime(8, 0).addSecs(60 * minute)); });
    const auto rowsShown = [&](int lines) {
        // Leaving and joining again empties the commentary, so the second call does not count
        // lines of the first.
        world.fake->DisConnect();
        world.joinEvent();
        for (minute = 1; minute <= lines; ++minute)
            emit world.dataEvents->MainDataStatusChange(QStringLiteral("ゴール"), QStringLiteral("11"));
        // The server keeps all the lines; the limit applies when the page is made.
        EXPECT_EQ(world.server->SpeakerLines().size(), lines);
        const QString speaker = table(QStringLiteral("/speaker.htm"));
        // Returns the number of rows and the first five characters of the first row, which are its
        // time, to show which end of the list was cut.
        return std::make_pair(speaker.count(QStringLiteral("<tr>\r\n")),
                              speaker.section(QStringLiteral("<tr>\r\n<td bgcolor=\"#bbddff\" nowrap>"), 1, 1).left(5));
    };
    // Line 70 of 120 was added at 8:00 plus 70 minutes.
    EXPECT_EQ(rowsShown(120), std::make_pair(qsizetype(51), QStringLiteral("09:10")));
    EXPECT_EQ(rowsShown(50), std::make_pair(qsizetype(50), QStringLiteral("08:01")));
}

TEST_F(WebServerPagesTest, DataTextsAreEscapedOnEveryPage)
{
    // Runner 22 needs a passing time and a finish, or the name would not appear on the
    // intermediate and commentary pages checked below.
    world.live(QStringLiteral("中間情報,22,A1,10:30:00"));
    emit world.dataEvents->MainDataStatusChange(QStringLiteral("ゴール"), QStringLiteral("22"));
    for (const char* path : {"/startlist.htm?status=2", "/resultlist.htm?status=2", "/intermediate.htm?status=2,1",
                             "/speaker.htm"}) {
        SCOPED_TRACE(path);
        const QString page = world.page(QString::fromUtf8(path));
        EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;&amp;&quot;")));
        // Finding the escaped form is not enough; the raw tag must not appear anywhere else on the
        // page either.
        EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
    }
    for (const char* path : {"/startlist.htm?status=3", "/noreturn.htm"}) {
        SCOPED_TRACE(path);
        // 128512 is 0x1F600, a character beyond the 16-bit range. It has to go out as one decimal
        // reference, not as two for its surrogate halves, while the full-width letter before it
        // stays as it is.
        EXPECT_TRUE(world.page(QString::fromUtf8(path)).contains(QStringLiteral("Ａ&#128512;")));
    }
    // The requested path is itself written into the refresh tag, so its quote and angle brackets
    // must be escaped or they would end the attribute.
    EXPECT_TRUE(world.page(QStringLiteral("/x\"><script>"))
                    .contains(QStringLiteral("content=\"20;URL=/x&quot;&gt;&lt;script&gt;\" > ")));
}

TEST_F(WebServerPagesTest, CommentaryOfFinishesAndPasses)
{
    const QString prefix = QStringLiteral("10:05,");
    emit world.dataEvents->MainDataStatusChange(QStringLiteral("ゴール"), QStringLiteral("12"));
    emit world.dataEvents->MainDataStatusChange(QStringLiteral("ゴール"), QStringLiteral("13"));
    // Number 99 and the status 確定 on the next line both add nothing to the commentary.
    emit world.dataEvents->MainDataStatusChange(QStringLiteral("ゴール"), QStringLiteral("99"));
    emit world.dataEvents->MainDataStatusChange(QStringLiteral("確定"), QStringLiteral("12"));
    // The split is counted from the runner's start: 10:15:00 with 0:13:00 shown means a start at
    // 10:02:00. The passing of 13 has no readable time and gives no line.
    world.live(QStringLiteral("中間情報,12,A1,10:15:00"));
    world.live(QStringLiteral("中間情報,13,A1,abc"));
    EXPECT_EQ(world.server->SpeakerLines(),
              (QStringList{
                  QStringLiteral("10:05,【フィニッシュ】  (012) 男子Ａ   佐藤 二郎   大阪ＯＬＣ   00:35:00   現在3位"),
                  QStringLiteral("10:05,【フィニッシュ】  (013) 男子Ａ   鈴木 三郎   京都ＯＬＣ   DNQ"),
                  QStringLiteral("10:05,【中間: A1】  (012) 男子Ａ  佐藤 二郎   大阪ＯＬＣ  0:13:00  現在2位"),
              }));
    world.fake->DisConnect();
    // A finish reported while offline is ignored, so the count stays at three; joining again then
    // clears the list.
    emit world.dataEvents->MainDataStatusChange(QStringLiteral("ゴール"), QStringLiteral("12"));
    EXPECT_EQ(world.server->SpeakerLines().size(), 3);
    world.joinEvent();
    EXPECT_TRUE(world.server->SpeakerLines().isEmpty());
}

TEST_F(WebServerPagesTest, HistoryShowsTheLatestEntriesWithWholeComments)
{
    int minute = 0;
    HistoryObjects objects;
    objects.network = world.fake;
    objects.networkReceiver = world.networkEvents.get();
    // The history stamps its entries with this clock, which follows the loop counter below by
    // reference.
    objects.clock = [&] { return QDateTime(QDate(2026, 5, 3), QTime(8, 0).addSecs(60 * minute)); };
    clsHistoryChangeData history(objects);
    // A second server is set up by hand because this test needs its own history. It is declared
    // after the history it points to and is therefore destroyed first.
    WebServerSources sources;
    sources.mainData = &world.mainData();
    sources.network = world.fake;
    sources.history = &history;
    frmWebServer server(sources);
    // The comment text holds a comma on purpose: what follows "11," must appear whole, not end at
    // "0:30:00".
    for (minute = 1; minute <= 120; ++minute)
        world.line.RaiseStatusChange(QStringLiteral("OperationLog"),
                                     QStringLiteral("3;11,【記録変更】 (011) <b> 0:30:00, then 0:31:00"));
    const QString page = tableOf(server.MakePage(QStringLiteral("/history.htm")));
    // The same limit as for the commentary: entries 70 to 120 are shown, oldest first.
    EXPECT_EQ(page.count(QStringLiteral("<tr>\r\n")), 51);
    // Entry 70 of 120 was stamped at 8:00 plus 70 minutes.
    EXPECT_TRUE(page.startsWith(QStringLiteral(
        "<table border=\"0\" cellspacing=\"2\" cellpadding=\"2\" width=\"200\">\r\n"
        "<tr><td bgcolor=\"#206080\" colspan=\"2\"><font color=\"white\">操作履歴</font></td></tr>\r\n"
        "<tr>\r\n<td bgcolor=\"#bbddff\" nowrap>09:10</td>\r\n"
        "<td bgcolor=\"#eeeeee\" nowrap>【記録変更】 (011) &lt;b&gt; 0:30:00, then 0:31:00</td>\r\n</tr>")))
        << page.left(400).toStdString();
    // The anchor stands behind the table, next to the newest entry, so a link to it leads to the
    // end of the list.
    EXPECT_TRUE(page.endsWith(QStringLiteral("</tr></table><a name=\"latest\">&nbsp;</a>")));
}
