/*
 * Drives the page-drawing code with a small made-up event and checks each screen by its recorded
 * texts or by comparing pictures. The fixture wires data, surface, display, timers and rotation
 * together. A test fills classes, queues a page and then moves on either by step(), which calls
 * the drawing method directly, or by firing the page timer, which goes through the rotation. Step
 * results read 0 for more to come, 1 for the last screen and 2 for a page that has ended and drawn
 * nothing.
 */
#include "ScreenPages.h"
#include "ScreenTestRig.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData_p.h>
#include <data/text/basCommonData.h>
#include <tests/support/SourceTree.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Drawn texts in failure messages.
void PrintTo(const ScreenDrawnText& text, std::ostream* out)
{
    *out << "(" << text.x << ", " << text.y << ") font " << text.font << " colour " << text.color << " \""
         << text.text.toStdString() << "\"";
}

// One namespace a file: a unity build compiles several test files as one.
namespace ScreenPagesTests {

namespace {

// The number of pixels of two pictures that differ by more than a glyph's
// edge smoothing may (a channel by more than 64).
int differingPixels(const QImage& a, const QImage& b)
{
    // Pictures of unequal size count as wholly different: 800 by 600 gives 480000, far over the
    // limits used here, and b is not read outside its own area.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest of the three channel differences decides, so a change in one colour
            // alone counts; a difference of exactly 64 does not.
            const int most = qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
            count += most > 64 ? 1 : 0;
        }
    }
    return count;
}

// Compares the composition with its golden picture, allowing for a few
// pixels of difference in the glyphs' rendering; VEZUVU_UPDATE_GOLDEN=1
// writes the golden picture instead (to be looked at before it is committed).
void expectGoldenPicture(const QImage& form, const char* golden)
{
    const QString path = SourceTree::path(QStringLiteral(VEZUVU_SCREEN_GOLDEN "/")) + QString::fromLatin1(golden);
    const QImage picture = form.convertToFormat(QImage::Format_RGB32);
    // Only the presence of the variable counts, so setting it to 0 also overwrites the golden
    // picture and skips the comparison.
    if (qEnvironmentVariableIsSet("VEZUVU_UPDATE_GOLDEN")) {
        ASSERT_TRUE(picture.save(path, "PNG"));
        return;
    }
    const QImage expected(path);
    // A failed assertion leaves this helper only; the calling test goes on with its next picture.
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    EXPECT_EQ(expected.size(), QSize(800, 600));
    // Under half a percent of the picture.
    EXPECT_LT(differingPixels(picture, expected.convertToFormat(QImage::Format_RGB32)), 2400) << golden;
}

// Qt reads a picture by its contents, so a PNG under a ".gif" name serves.
void writePicture(const QString& path, const QColor& colour)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncating lets a test write the same name again with a shorter text. The file is closed on
    // return, before a page reads it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Also records where the half result page puts its browser.
class ScreenPagesDisplay : public ScreenRecordingDisplay {
public:
    // Keeps the file name only, as the temporary folder's path differs from run to run.
    void NavigateBrowser(const QString& path) override { navigated << path.section(u'/', -1); }
    void PlaceBrowser(const QRect& area) override { browser = area; }

    QStringList navigated;
    QRect browser;
};

// A small event, the screen's rotation on manual timers and the real page
// kinds drawing into the composition.
class ScreenPagesTest : public ::testing::Test {
public:
    // Members are built in the order they are declared, not in the order written here, which is
    // why folder stands before contents and rotation after everything it takes. Captions get a
    // fixed clock, so their output does not depend on the time of the run.
    ScreenPagesTest()
        : contents(folder.path())
        , pages([this]() -> const clsMainData* { return &mainData; })
        , captions(surface, display, telopTimer, clockTimer, [] { return QDateTime(QDate(2026, 5, 10), QTime(10, 0)); })
        , rotation(captions, display, surface, contents, pageTimer, pages)
    {
        // The timers never run by themselves: a test's fire() calls these functions directly, so
        // the order of page and caption ticks is the test's choice.
        pageTimer.timeout = [this] { rotation.timData_Timer(); };
        telopTimer.timeout = [this] { captions.timTelop_Timer(); };
        // The drawing code calls this before each row, empty rows included. It lets a test have a
        // command arrive in the middle of a screen, through duringRow.
        pages.letEventsRun = [this] {
            ++eventRuns;
            if (duringRow)
                duringRow();
        };
        pages.drawn = [this](const ScreenDrawnText& text) { drawn << text; };
    }

    void addClass(const QString& name) { mainData.AddClass(name); }

    // finishers runners of the class in result order, ranked 1, 2, ...
    QList<qint32> addFinishers(const QString& className, int finishers)
    {
        // IDs run on through lastID, so several classes can be filled without a clash. Runner i
        // gets the result 0:(30+i):00, so the first has 31 minutes. The class must have been added
        // before.
        QList<qint32> ids;
        RunnerCollection order;
        for (int i = 1; i <= finishers; ++i) {
            const qint32 id = ++lastID;
            mainData.AddRunner(id, className, TimeValue::fromHms(10, 0, i), 0,
                               QStringLiteral("走者 %1").arg(id), QString(), 30, QStringLiteral("東京ＯＬＣ"),
                               mdePreEntry);
            clsRunnerDataPrivate* r = mainData.runner(id);
            r->matrix().SetKsenResult(QStringLiteral("0:%1:00").arg(30 + i));
            r->SetRank(i);
            order.add(mainData.Runners().item(QString::number(id)), QString::number(id));
            ids << id;
        }
        classOf(className)->SetResultOrder(order);
        return ids;
    }

    // starters of a start lane (also their class's start order).
    void addStarters(const QString& className, const QString& lane, int starters)
    {
        // The same starters go into two orders, bare IDs for the lane and runner entries for the
        // class, so one call serves start lists of either kind. Starter i leaves i minutes after
        // ten, the sixteenth at 10:16.
        Collection<qint32> laneOrder;
        RunnerCollection order;
        for (int i = 1; i <= starters; ++i) {
            const qint32 id = ++lastID;
            mainData.AddRunner(id, className, TimeValue::fromHms(10, i, 0), 0, QStringLiteral("選手 %1").arg(id),
                               QString(), 30, QStringLiteral("京都 ＯＬＣ"), mdePreEntry);
            laneOrder.add(id);
            order.add(mainData.Runners().item(QString::number(id)), QString::number(id));
        }
        mainData.AddLane(lane);
        mainData.lane(lane)->SetStartOrder(laneOrder);
        classOf(className)->SetStartOrder(order);
    }

    clsClassDataPrivate* classOf(const QString& name) { return mainData.classAt(mainData.ClassIndex(name)); }

    // Static, so the capture-free lambdas of the test table can call it. An empty selection means
    // all classes; otherwise it is a comma-separated text such as W40,M21.
    static ScreenRotation::Page resultPage(qint32 kind, const QString& selected = QString(), bool endless = false)
    {
        auto page = std::make_shared<clsScreenData>();
        page->DataType = kind;
        page->result = std::make_shared<clsScreenResultData>();
        page->result->Repeat = endless;
        page->result->AllClass = selected.isEmpty();
        page->result->SelectedClass = selected;
        return page;
    }
    static ScreenRotation::Page startListPage(bool lane, const QString& selected = QString())
    {
        auto page = std::make_shared<clsScreenData>();
        page->DataType = SCREEN_STARTLIST;
        page->startList = std::make_shared<clsScreenStartListData>();
        page->startList->Lane = lane;
        page->startList->AllClass = selected.isEmpty();
        page->startList->SelectedClass = selected;
        return page;
    }
    // PrepareSettings reads the definition file, so a test has to write the file before it calls
    // this. A name that does not resolve leaves the path empty.
    ScreenRotation::Page picturePage(const QString& definition, bool endless = false)
    {
        auto page = std::make_shared<clsScreenData>();
        page->DataType = SCREEN_PICTURE;
        page->picture = std::make_shared<clsScreenPictureData>();
        page->picture->Repeat = endless;
        page->picture->DefinitionFileName = definition;
        page->picture->DefinitionFilePath = contents.resolve(definition).value_or(QString());
        pages.PrepareSettings(*page, contents);
        return page;
    }

    // One step of the queue's first page, as its kind's step; the drawn
    // texts of the step replace those of the one before.
    qint32 step()
    {
        // Tests that fire the timer or call a page method themselves bypass this and have to clear
        // the list on their own.
        drawn.clear();
        // Needs a page in the queue, as currentPage() is followed without a check. The filler has
        // no case of its own and takes the default branch.
        switch (rotation.currentPage()->DataType) {
        case SCREEN_STARTLIST: return pages.ShowStartListPage(rotation);
        case SCREEN_RESULT: return pages.ShowResultPage(rotation);
        case SCREEN_RESULT_WITH_HTML: return pages.ShowResultWithHtmlPage(rotation);
        case SCREEN_PICTURE: return pages.ShowPicturePage(rotation);
        default: return pages.ShowFillerPage(rotation);
        }
    }

    // The heading and the number of runner rows of the last step (rows
    // counted by their rank or start-time texts).
    QString heading() const
    {
        // The class or lane name at (238, 6) wins; the message at (160, 200) is looked for only
        // when there is no such text. A step that drew neither gives an empty string.
        for (const ScreenDrawnText& text : drawn)
            if (text.x == 238 && text.y == 6)
                return text.text;
        for (const ScreenDrawnText& text : drawn)
            if (text.x == 160 && text.y == 200)
                return text.text;
        return QString();
    }
    int rows() const
    {
        // x 60 is the rank of a result row; 20 and 420 are the start times of the left and right
        // columns. A half page draws each rank at 60 and again at 61, and only the first counts. A
        // start-list line with two starters counts twice.
        int count = 0;
        for (const ScreenDrawnText& text : drawn)
            count += (text.x == 60 || text.x == 20 || text.x == 420) ? 1 : 0;
        return count;
    }

    // Must stay ahead of contents, which takes its path. It is therefore also destroyed after it,
    // and the files last as long as the objects that use them.
    QTemporaryDir folder;
    ScreenContents contents;
    clsMainDataPrivate mainData;
    ScreenSurface surface;
    ScreenPagesDisplay display;
    ScreenManualTimer pageTimer;
    ScreenManualTimer telopTimer;
    ScreenManualTimer clockTimer;
    ScreenPages pages;
    ScreenCaptions captions;
    ScreenRotation rotation;
    QList<ScreenDrawnText> drawn;
    std::function<void()> duringRow;
    int eventRuns = 0;
    qint32 lastID = 0;
};

TEST_F(ScreenPagesTest, StepResultsOfTheListPages)
{
    struct Step {
        qint32 result;
        QString heading;
        int rows;
    };
    struct Row {
        const char* name;
        // Gets the fixture passed in because the table's lambdas capture nothing. It runs before
        // page, so the data is there when the page is queued.
        std::function<void(ScreenPagesTest&)> event;
        std::function<ScreenRotation::Page()> page;
        QList<Step> steps;
    };
    const QString none = QStringLiteral("成績速報は現在ありません");
    const Row table[] = {
        {"16 finishers: 15 and 1 rows, the last screen of the last class says so",
         [](ScreenPagesTest& t) {
             t.addClass("M21");
             t.addFinishers("M21", 16);
         },
         [] { return resultPage(SCREEN_RESULT); },
         {{0, "M21", 15}, {1, "M21", 1}, {2, "", 0}}},
        {"two selected classes apart, in class-list order",
         [](ScreenPagesTest& t) {
             // The classes are added as W21, M21, M40, W40 and selected as W40,M21. M21 stands
             // earlier in the class list and is drawn first; the two unselected classes are passed
             // over.
             for (const char* name : {"W21", "M21", "M40", "W40"}) {
                 t.addClass(name);
                 t.addFinishers(name, 2);
             }
         },
         [] { return resultPage(SCREEN_RESULT, QStringLiteral("W40,M21")); },
         {{0, "M21", 2}, {0, "W40", 2}, {2, "", 0}}},
        {"a class name with a blank cannot be selected",
         [](ScreenPagesTest& t) {
             // The selection M,21 reads as the two names M and 21. Neither is a class, so the
             // message comes although "M 21" has three finishers.
             t.addClass("M 21");
             t.addFinishers("M 21", 3);
         },
         // The command turned the blank into a separator.
         [] { return resultPage(SCREEN_RESULT, QStringLiteral("M,21")); },
         {{1, none, 0}, {2, "", 0}}},
        {"an endless page without results shows the message for one step",
         [](ScreenPagesTest& t) { t.addClass("M21"); },
         [] { return resultPage(SCREEN_RESULT, QString(), true); },
         {{1, none, 0}, {2, "", 0}}},
        {"an endless page with results cycles",
         [](ScreenPagesTest& t) {
             // After W21 the page goes back to M21, so no step reports 1: an endless page with
             // results has no last screen.
             t.addClass("M21");
             t.addClass("W21");
             t.addFinishers("M21", 1);
             t.addFinishers("W21", 1);
         },
         [] { return resultPage(SCREEN_RESULT, QString(), true); },
         {{0, "M21", 1}, {0, "W21", 1}, {0, "M21", 1}, {0, "W21", 1}}},
        {"half results: 19 rows a screen",
         [](ScreenPagesTest& t) {
             t.addClass("M21");
             t.addFinishers("M21", 20);
         },
         [] { return resultPage(SCREEN_RESULT_WITH_HTML); },
         {{0, "M21", 19}, {1, "M21", 1}, {2, "", 0}}},
        {"start list by start lane: 15 + 15 a screen",
         [](ScreenPagesTest& t) {
             // 30 of the 31 starters fill both columns of the first screen, which leaves one for
             // the second. The heading is the lane's name, not the class's.
             t.addClass("M21");
             t.addStarters("M21", "Lane A", 31);
         },
         [] { return startListPage(true); },
         {{0, "Lane A", 30}, {1, "Lane A", 1}, {2, "", 0}}},
        {"start list by class without starters",
         [](ScreenPagesTest& t) { t.addClass("M21"); },
         [] { return startListPage(false); },
         {{1, "まだありません", 0}, {2, "", 0}}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ScreenPagesTest& t = *this;
        // All rows share one fixture, so data and queue are emptied and IDs begin at 1 again
        // before each.
        mainData.Clear();
        rotation.ResetScreen();
        lastID = 0;
        row.event(t);
        rotation.AddScreen(row.page(), 0);
        for (const Step& expected : row.steps) {
            const qint32 result = step();
            EXPECT_EQ(result, expected.result);
            // Result 2 means the page had nothing left, so the heading given in the table for such
            // a step is not compared.
            if (result != 2) {
                EXPECT_EQ(heading(), expected.heading);
                EXPECT_EQ(rows(), expected.rows);
            } else {
                EXPECT_TRUE(drawn.isEmpty());
            }
        }
    }
}

TEST_F(ScreenPagesTest, AClassEmptiedBetweenTwoStepsIsLeftOut)
{
    addClass("M21");
    addClass("W21");
    // 16 finishers are one more than a screen holds, so after the first step the page still stands
    // inside M21.
    addFinishers("M21", 16);
    addFinishers("W21", 2);
    rotation.AddScreen(resultPage(SCREEN_RESULT), 0);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(heading(), QStringLiteral("M21"));
    // The class loses its finishers before its second screen.
    classOf("M21")->SetResultOrder(RunnerCollection());
    // The next class from its first row: its one screen is the event's last.
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(heading(), QStringLiteral("W21"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(step(), 2);
}

TEST_F(ScreenPagesTest, AnEndlessPageCyclesOnceResultsArrive)
{
    addClass("M21");
    rotation.AddScreen(resultPage(SCREEN_RESULT, QString(), true), 0);
    rotation.StartScreen();
    // Without results even an endless page shows the message for 12 seconds and then leaves the
    // queue instead of looking again.
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(heading(), QStringLiteral("成績速報は現在ありません"));
    EXPECT_EQ(pageTimer.interval(), 12000);
    // The message stays one step, then the page ends.
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_TRUE(rotation.queue().isEmpty());
    addFinishers("M21", 1);

    // The first page has gone, so results that arrive later need a new page. With one class of one
    // screen, each tick draws M21 again; clearing drawn before each tick keeps an old heading from
    // passing the check.
    rotation.AddScreen(resultPage(SCREEN_RESULT, QString(), true), 0);
    rotation.StartScreen();
    for (int tick = 0; tick < 5; ++tick) {
        drawn.clear();
        ASSERT_TRUE(pageTimer.fire());
        EXPECT_EQ(heading(), QStringLiteral("M21")) << tick;
    }
    EXPECT_EQ(rotation.queue().size(), 1);
}

TEST_F(ScreenPagesTest, TheFillerAloneAndWithAPageBehindIt)
{
    writePicture(folder.filePath(QStringLiteral("Main.gif")), Qt::darkBlue);
    rotation.AddScreen(std::make_shared<clsScreenData>(), 0);
    // Three steps put Main.gif up only once, while the timer is set to look again every second.
    // The filler ends once a page stands behind it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(step(), 0);
    EXPECT_EQ(display.shown, QStringList{QStringLiteral("Main.gif")});
    EXPECT_EQ(pageTimer.interval(), 1000);
    rotation.AddScreen(resultPage(SCREEN_RESULT), 0);
    EXPECT_EQ(step(), 2);
}

TEST_F(ScreenPagesTest, ARunnerTheEventNoLongerHoldsLeavesItsRowEmpty)
{
    addClass("M21");
    const QList<qint32> ids = addFinishers("M21", 3);
    // The class's result order still lists this runner, so the row is kept free rather than closed
    // up: ranks stand at y 74 and 134, and the place at 104 stays empty.
    mainData.runners().remove(QString::number(ids.at(1)));
    rotation.AddScreen(resultPage(SCREEN_RESULT), 0);
    EXPECT_EQ(step(), 1);
    QList<int> ys;
    for (const ScreenDrawnText& text : drawn)
        if (text.x == 60)
            ys << text.y;
    EXPECT_EQ(ys, (QList<int>{74, 134}));
}

TEST_F(ScreenPagesTest, DrawnTextsOfAResultScreen)
{
    addClass("M21");
    // The long name set below loses its blank and then has eight wide characters of two columns
    // each; 14 columns leave seven of them. The club is cut to eight wide characters, which is 16
    // columns.
    const QList<qint32> ids = addFinishers("M21", 2);
    // 16 columns of name: the shadow is fitted to 14 like the name.
    mainData.runner(ids.at(0))->SetEntry(ids.at(0), QStringLiteral("M21"), 1, TimeValue::fromHms(10, 0, 1), 0,
                                         QStringLiteral("長谷川 久美子さん"), QString(), 30,
                                         QStringLiteral("とても長い名前の所属クラブ"), mdePreEntry);
    rotation.AddScreen(resultPage(SCREEN_RESULT), 0);
    ASSERT_EQ(step(), 1);
    // These texts come from the shared formatting functions, so the list below checks position,
    // font, colour and order. What rank and time actually read is checked on its own further down.
    const clsRunnerData& first = *mainData.runner(ids.at(0));
    const QString rank = basCommonData::FormatRunnerField(mainData, first, 21);
    const QString time = basCommonData::FormatRunnerField(mainData, first, 5);
    const QString mark = basCommonData::StatusMark(mainData, first, 4);
    // Colours are packed with the first value in the lowest byte: 255, 255 and 128 give 0x80FFFF.
    const qint32 numbers = 255 | (255 << 8) | (128 << 16);
    const qint32 white = 0xFFFFFF;
    // The order counts, since later texts cover earlier ones. Title and class come first, then a
    // row's black shadows of name and club, 2 pixels right and 1 down, and then the texts
    // themselves.
    const QList<ScreenDrawnText> expected = {
        {8, 12, 4, 204 | (255 << 8) | (204 << 16), QStringLiteral("成績速報")},
        {238, 6, 3, 255 | (204 << 8) | (255 << 16), QStringLiteral("M21")},
        {134, 75, 1, 0, QStringLiteral("長谷川久美子さ")},
        {522, 75, 1, 0, QStringLiteral("とても長い名前の")},
        {40, 81, 7, white, mark},
        {60, 74, 6, numbers, rank},
        {132, 74, 1, white, QStringLiteral("長谷川久美子さ")},
        {330, 74, 6, numbers, time},
        {520, 74, 1, white, QStringLiteral("とても長い名前の")},
    };
    ASSERT_GE(drawn.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(drawn.at(i), expected.at(i)) << i << " " << drawn.at(i).text.toStdString();
    EXPECT_EQ(rank, QStringLiteral("   1"));
    EXPECT_EQ(time.trimmed(), QStringLiteral("31'00\""));
    // The second row, 30 pixels lower; nothing past it.
    EXPECT_EQ(drawn.size(), expected.size() + 7);
    // A row takes seven texts: two shadows, mark, rank, name, time and club. Offset 3 is therefore
    // the second row's rank, at 74 + 30 = 104.
    EXPECT_EQ(drawn.at(expected.size() + 3).y, 104);
    // Events ran before each of the 15 rows.
    EXPECT_EQ(eventRuns, 15);
}

TEST_F(ScreenPagesTest, DrawnTextsOfAHalfResultScreen)
{
    writeText(folder.filePath(QStringLiteral("Top.htm")), "<html>Top</html>");
    addClass("M21");
    const QList<qint32> ids = addFinishers("M21", 1);
    auto page = resultPage(SCREEN_RESULT_WITH_HTML);
    page->result->HtmlSource = contents.folder() + QStringLiteral("Top.htm");
    rotation.AddScreen(page, 0);
    ASSERT_EQ(step(), 1);
    EXPECT_EQ(display.navigated, QStringList{QStringLiteral("Top.htm")});
    EXPECT_EQ(display.browser, QRect(400, 160, 360, 270));
    const clsRunnerData& first = *mainData.runner(ids.at(0));
    const QString rank = basCommonData::FormatRunnerField(mainData, first, 21);
    const QString time = basCommonData::FormatRunnerField(mainData, first, 5);
    const qint32 numbers = 255 | (255 << 8) | (128 << 16);
    const QString name = QStringLiteral("走者1");
    // Rank, name and time are each drawn twice, one pixel apart, which thickens them. Only the
    // name has a shadow, and a half page has no club column.
    const QList<ScreenDrawnText> expected = {
        {8, 12, 4, 204 | (255 << 8) | (204 << 16), QStringLiteral("成績速報")},
        {238, 6, 3, 255 | (204 << 8) | (255 << 16), QStringLiteral("M21")},
        {134, 69, 9, 0, name},
        {40, 72, 7, 0xFFFFFF, basCommonData::StatusMark(mainData, first, 4)},
        {60, 68, 8, numbers, rank},
        {61, 68, 8, numbers, rank},
        {132, 68, 9, 0xFFFFFF, name},
        {133, 68, 9, 0xFFFFFF, name},
        {280, 68, 8, numbers, time},
        {281, 68, 8, numbers, time},
    };
    EXPECT_EQ(drawn, expected);
    // Only the left 360 pixels were drawn and shown.
    EXPECT_EQ(display.presented.last(), QRect(0, 0, 360, 529));
    // The page ends: the browser is parked again.
    EXPECT_EQ(step(), 2);
    // The browser stays through the last screen and moves only in the step that ends the page; x
    // 1499 lies outside the 800-pixel picture.
    EXPECT_EQ(display.browser, QRect(1499, -1, 816, 612));
}

TEST_F(ScreenPagesTest, DrawnTextsOfAStartListScreen)
{
    addClass("M21");
    // Class and lane share a name here, but the page goes by class. 16 starters on 15 lines begin
    // the second column, 400 pixels to the right of the first.
    addStarters("M21", "M21", 16);
    rotation.AddScreen(startListPage(false), 0);
    ASSERT_EQ(step(), 1);
    const qint32 numbers = 255 | (255 << 8) | (128 << 16);
    // The blank is dropped and the club padded to 16 columns: five wide characters take 10 and six
    // spaces the rest. Names are padded to 10 columns in the same way.
    const QString club = QStringLiteral("京都ＯＬＣ      ");
    // Row 1: the first starter left, the sixteenth right.
    const QList<ScreenDrawnText> expected = {
        {8, 12, 4, 204 | (255 << 8) | (204 << 16), QStringLiteral("スタートリスト")},
        {238, 6, 3, 255 | (204 << 8) | (255 << 16), QStringLiteral("M21")},
        {20, 74, 0, numbers, QStringLiteral("10:01")},
        {92, 74, 1, 0xFFFFFF, QStringLiteral("選手1     ")},
        {237, 79, 2, 0xFFFFFF, club},
        {238, 79, 2, 0xFFFFFF, club},
        {420, 74, 0, numbers, QStringLiteral("10:16")},
        {492, 74, 1, 0xFFFFFF, QStringLiteral("選手16    ")},
        {637, 79, 2, 0xFFFFFF, club},
        {638, 79, 2, 0xFFFFFF, club},
    };
    // A starter takes four texts: time, name and the club twice, one pixel apart. Two headings,
    // two starters in row 1 and one in each of the 14 rows after it make 2 + 8 + 56 = 66 texts.
    ASSERT_GE(drawn.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(drawn.at(i), expected.at(i)) << i << " " << drawn.at(i).text.toStdString();
    // Rows 2 to 15 hold the left column only.
    EXPECT_EQ(drawn.size(), expected.size() + 14 * 4);
}

TEST_F(ScreenPagesTest, GoldenPictures)
{
    addClass("M21");
    const QList<qint32> ids = addFinishers("M21", 16);
    mainData.runner(ids.at(2))->SetStatus(rdsChecked);
    addStarters("M21", "Lane A", 20);
    // A deep copy taken before anything is drawn, so later drawing on the surface cannot change
    // it.
    const QImage blank = surface.form().copy();

    rotation.AddScreen(resultPage(SCREEN_RESULT), 0);
    ASSERT_EQ(step(), 0);
    // Text was drawn at all: a good share of the page differs from the blank.
    EXPECT_GT(differingPixels(surface.form(), blank), 4000);
    expectGoldenPicture(surface.form(), "result.png");

    // step() takes the queue's front page, so the result page has to go before the start list can
    // be drawn.
    rotation.ResetScreen();
    rotation.AddScreen(startListPage(true), 0);
    ASSERT_EQ(step(), 1);
    // This check also works while golden pictures are being written, when no comparison takes
    // place.
    EXPECT_GT(differingPixels(surface.form(), blank), 4000);
    expectGoldenPicture(surface.form(), "startlist.png");
}

TEST_F(ScreenPagesTest, ACommandDuringAStepKeepsItsWord)
{
    addClass("M21");
    // 40 finishers make screens of 15, 15 and 10. The commands arrive during the second, which
    // reports 0 when left alone.
    addFinishers("M21", 40);
    rotation.AddScreen(resultPage(SCREEN_RESULT), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(rotation.progress());
    EXPECT_EQ(rotation.progress()->Class.ClassPageIndex, 1);

    // "Stop" while the second screen is drawn: the screen is finished, but
    // the page starts again from its beginning.
    int row = 0;
    // Stops in the third of 15 rows. The step still has to draw all its rows, but it must not
    // store its advanced position over the progress that Stop has cleared.
    duringRow = [this, &row] {
        if (++row == 3)
            rotation.StopScreen();
    };
    drawn.clear();
    EXPECT_EQ(pages.ShowResultPage(rotation), 0);
    EXPECT_EQ(rows(), 15);
    EXPECT_FALSE(rotation.progress());

    // An emergency page taking the queue's front meanwhile: the step still
    // draws its own page, and the emergency page starts afresh.
    duringRow = nullptr;
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    auto emergency = resultPage(SCREEN_RESULT, QStringLiteral("W21"));
    row = 0;
    // Puts the emergency page in front before the first row. W21 is not a class of this event, so
    // the heading M21 can only come from the page the step began with.
    duringRow = [&] {
        if (++row == 1)
            rotation.AddScreen(emergency, 2);
    };
    drawn.clear();
    EXPECT_EQ(pages.ShowResultPage(rotation), 0);
    EXPECT_EQ(heading(), QStringLiteral("M21"));
    EXPECT_EQ(rows(), 15);
    EXPECT_EQ(rotation.currentPage(), emergency);
    EXPECT_FALSE(rotation.progress());
}

TEST_F(ScreenPagesTest, DefinitionFiles)
{
    // The comment line and the blank line make no entries, so three of the five lines count.
    writeText(folder.filePath(QStringLiteral("Menu.txt")),
              "# the morning loop\r\n\r\nSponsor.gif,5\r\n$News.htm,-1\r\nMap.jpg\r\n");
    auto page = picturePage(QStringLiteral("Menu.txt"));
    const clsScreenPictureData& menu = *page->picture;
    ASSERT_EQ(menu.DataCount(), 3);
    // Entries are numbered from 1. A "$" stays in front of the full path, and a missing time is
    // stored as 0, which becomes 12 seconds when the entry is shown.
    EXPECT_EQ(menu.PictureFileName(1), contents.folder() + QStringLiteral("Sponsor.gif"));
    EXPECT_EQ(menu.PictureFileName(2), u'$' + contents.folder() + QStringLiteral("News.htm"));
    EXPECT_EQ(menu.PictureFileName(3), contents.folder() + QStringLiteral("Map.jpg"));
    EXPECT_EQ(menu.TimeCount(1), 5);
    EXPECT_EQ(menu.TimeCount(2), -1);
    EXPECT_EQ(menu.TimeCount(3), 0);

    struct Row {
        const char* name;
        QByteArray line;
        QString file;
        qint32 time;
    };
    // The upper limit keeps milliseconds within an int: 2147483 seconds are 2147483000 ms, under
    // 2147483647, and one second more would not fit. A name that leads outside the folder loses
    // its path, but the entry keeps its place and time.
    const Row rows[] = {
        {"halves to even", "a.gif,2.5", contents.folder() + "a.gif", 2},
        {"non-numeric", "a.gif,soon", contents.folder() + "a.gif", 0},
        {"other negative times count as 12", "a.gif,-5", contents.folder() + "a.gif", 12},
        {"far too long is held at the timer's limit", "a.gif,99999999999", contents.folder() + "a.gif", 2147483},
        {"outside the folder shows as missing", "..\\..\\secret.gif,3", QString(), 3},
        {"an absolute HTML page too", "$/etc/passwd.htm,3", QString(), 3},
        {"code page 932", "\x8E\xCA\x90\x5E.gif,4", contents.folder() + QStringLiteral("写真.gif"), 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(folder.filePath(QStringLiteral("One.txt")), row.line);
        auto one = picturePage(QStringLiteral("One.txt"));
        ASSERT_EQ(one->picture->DataCount(), 1);
        EXPECT_EQ(one->picture->PictureFileName(1), row.file);
        EXPECT_EQ(one->picture->TimeCount(1), row.time);
    }

    // Read when the command arrives: a later change leaves the page as it was.
    writeText(folder.filePath(QStringLiteral("Menu.txt")), "Other.gif,9\r\n");
    EXPECT_EQ(menu.DataCount(), 3);
    EXPECT_EQ(picturePage(QStringLiteral("Missing.txt"))->picture->DataCount(), 0);
}

TEST_F(ScreenPagesTest, PictureStepping)
{
    writePicture(folder.filePath(QStringLiteral("Main.gif")), Qt::darkBlue);
    writePicture(folder.filePath(QStringLiteral("Sponsor.gif")), Qt::red);
    writePicture(folder.filePath(QStringLiteral("Map.jpg")), Qt::green);
    writeText(folder.filePath(QStringLiteral("News.htm")), "<html>News</html>");
    writeText(folder.filePath(QStringLiteral("Menu.txt")),
              "# the morning loop\r\n\r\nSponsor.gif,5\r\n$News.htm,-1\r\nMap.jpg\r\n$Lost.gif,7\r\n");
    auto page = picturePage(QStringLiteral("Menu.txt"));
    rotation.setGap(0);
    rotation.AddScreen(page, 0);
    rotation.StartScreen();

    // The first tick puts up Main.gif and then the first entry, whose 5 seconds become 5000 ms.
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(display.shown, (QStringList{"Main.gif", "Sponsor.gif"}));
    EXPECT_EQ(pageTimer.interval(), 5000);
    EXPECT_TRUE(pageTimer.isActive());

    // A time of -1 stops the timer and sets the waiting flag, so the fire() after it returns
    // false.
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(display.shown.last(), QStringLiteral("News.htm"));
    EXPECT_FALSE(pageTimer.isActive());
    EXPECT_TRUE(rotation.waitingForSkip());
    // Only Skip goes on.
    EXPECT_FALSE(pageTimer.fire());
    // Skip shows the next entry at once, without a tick, and the timer runs again. Map.jpg has no
    // time of its own and gets 12 seconds.
    rotation.SkipScreen();
    EXPECT_EQ(display.shown.last(), QStringLiteral("Map.jpg"));
    EXPECT_EQ(pageTimer.interval(), 12000);

    // A "$" picture is looked for under a name no file has (the window then
    // keeps its background) for the entry's time.
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(display.shown.last(), QStringLiteral("Lost.gif"));
    EXPECT_EQ(page->picture->PictureFileName(4), u'$' + contents.folder() + QStringLiteral("Lost.gif"));
    EXPECT_EQ(pageTimer.interval(), 7000);
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_TRUE(rotation.queue().isEmpty());

    // With Repeat the list starts again at its first entry.
    writeText(folder.filePath(QStringLiteral("Two.txt")), "Sponsor.gif,3\r\nMap.jpg,4\r\n");
    rotation.AddScreen(picturePage(QStringLiteral("Two.txt"), true), 0);
    rotation.StartScreen();
    QList<int> times;
    // Five ticks over two entries give 3, 4, 3, 4 and 3 seconds, so going back to the first entry
    // takes no tick of its own.
    for (int tick = 0; tick < 5; ++tick) {
        ASSERT_TRUE(pageTimer.fire());
        times << pageTimer.interval();
    }
    EXPECT_EQ(times, (QList<int>{3000, 4000, 3000, 4000, 3000}));

    // A page that waited for Skip, ended by "Change": the timed picture of
    // the next page waits for nothing.
    rotation.ResetScreen();
    writeText(folder.filePath(QStringLiteral("Wait.txt")), "$News.htm,-1\r\n");
    rotation.AddScreen(picturePage(QStringLiteral("Wait.txt")), 0);
    rotation.AddScreen(picturePage(QStringLiteral("Two.txt")), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_TRUE(rotation.waitingForSkip());
    // Change arrives while the waiting flag is set. The flag has to go with the page that set it,
    // or it would carry over to Sponsor.gif, which has a time.
    rotation.StepScreen();
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(display.shown.last(), QStringLiteral("Sponsor.gif"));
    EXPECT_FALSE(rotation.waitingForSkip());
}

TEST_F(ScreenPagesTest, AMissingDefinitionFileShowsMainForTwelveSeconds)
{
    writePicture(folder.filePath(QStringLiteral("Main.gif")), Qt::darkBlue);
    // A page without entries still gets one screen and then ends. The step starts the timer
    // itself, though the rotation was never started here.
    rotation.AddScreen(picturePage(QStringLiteral("Missing.txt")), 0);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(display.shown.last(), QStringLiteral("Main.gif"));
    EXPECT_EQ(pageTimer.interval(), 12000);
    EXPECT_TRUE(pageTimer.isActive());
    EXPECT_EQ(step(), 2);
}

} // namespace

} // namespace ScreenPagesTests
