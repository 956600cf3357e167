/*
 * Tests the rotation's queue and timing with scripted pages in place of real drawing. Each step
 * asked of a page is recorded as name and number, such as A#0, and the script supplies its result;
 * unless a test sets one, a page takes three steps. A test queues pages, starts the rotation and
 * fires the page and caption timers by hand, then looks at the queue, the pictures shown and the
 * next interval. The last fixture uses the real filler page instead.
 */
#include "ScreenTestRig.h"

#include <gtest/gtest.h>

namespace {

class VezuvuScreenRotationTest : public ::testing::Test, public ScreenRig {
protected:
    clsTelopData standing(const QString& text, qint32 timeLong = 15, qint32 timeShort = 5)
    {
        clsTelopData caption;
        caption.Value = text;
        caption.TimeLong = timeLong;
        caption.TimeShort = timeShort;
        return caption;
    }
    void addPages(const QStringList& names, bool repeat = false)
    {
        for (const QString& name : names)
            rotation.AddScreen(resultPage(name, repeat), 0);
    }
};

TEST_F(VezuvuScreenRotationTest, PrioritiesIntoAnEmptyAndABusyQueue)
{
    struct Row {
        const char* name;
        qint32 priority;
        QStringList emptyQueue;
        QStringList busyQueue;
    };
    // The busy queue has A on display and B waiting. High goes between them and emergency before
    // both. 7 matches none of the three priorities, so its page is dropped unless the queue is
    // empty.
    const QList<Row> rows = {
        {"normal", 0, {"N"}, {"A", "B", "N"}},
        {"high comes next", 1, {"N"}, {"A", "N", "B"}},
        {"emergency goes first", 2, {"N"}, {"N", "A", "B"}},
        {"another value only into an empty queue", 7, {"N"}, {"A", "B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rotation.ResetScreen();
        rotation.AddScreen(resultPage(QStringLiteral("N")), row.priority);
        EXPECT_EQ(queueNames(), row.emptyQueue);
        // Into an empty queue even an emergency page waits for Start.
        EXPECT_FALSE(rotation.running());
        EXPECT_FALSE(pageTimer.isActive());

        rotation.ResetScreen();
        addPages({QStringLiteral("A"), QStringLiteral("B")});
        rotation.StartScreen();
        // The first tick starts A, so there is progress that an emergency page has to discard and
        // the other priorities have to leave alone.
        ASSERT_TRUE(pageTimer.fire());
        ASSERT_TRUE(rotation.progress().has_value());
        // Cleared so that only pictures caused by the next call are seen.
        display.shown.clear();
        rotation.AddScreen(resultPage(QStringLiteral("N")), row.priority);
        EXPECT_EQ(queueNames(), row.busyQueue);
        if (row.priority == 2) {
            // Logo for a moment, then the emergency page 50 ms later.
            EXPECT_EQ(display.shown, QStringList{QStringLiteral("Logo.gif")});
            EXPECT_FALSE(rotation.progress().has_value());
            EXPECT_TRUE(rotation.running());
            EXPECT_EQ(pageTimer.interval(), 50);
            pages.steps.clear();
            ASSERT_TRUE(pageTimer.fire());
            EXPECT_EQ(pages.steps, QStringList{QStringLiteral("N#0")});
        } else {
            EXPECT_TRUE(display.shown.isEmpty());
            EXPECT_TRUE(rotation.progress().has_value());
        }
    }
}

TEST_F(VezuvuScreenRotationTest, ARepeatingPageComesBackAfterTheGap)
{
    rotation.AddScreen(resultPage(QStringLiteral("A"), true), 0);
    rotation.StartScreen();
    EXPECT_EQ(pageTimer.interval(), 50);
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_TRUE(captions.running());
    EXPECT_TRUE(captions.ClockVisible());
    ASSERT_TRUE(pageTimer.fire());
    // The third step ends the page. As it repeats, it stays in the queue; the clock is hidden and
    // the next tick is one gap away, 2 seconds here.
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(pages.steps, (QStringList{"A#0", "A#1", "A#2"}));
    EXPECT_EQ(queueNames(), QStringList{"A"});
    EXPECT_EQ(display.shown.last(), QStringLiteral("Logo.gif"));
    EXPECT_EQ(pageTimer.interval(), 2000);
    EXPECT_TRUE(pageTimer.isActive());
    EXPECT_FALSE(captions.ClockVisible());

    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(pages.steps.last(), QStringLiteral("A#0"));
    EXPECT_TRUE(captions.ClockVisible());
}

TEST_F(VezuvuScreenRotationTest, ChangeClearAndMenu)
{
    // Change ends the current page without asking it again.
    addPages({QStringLiteral("A"), QStringLiteral("B")});
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    // Change acts at once, without a tick. A was asked for one step, and no A#1 follows.
    rotation.StepScreen();
    EXPECT_EQ(pages.steps, QStringList{"A#0"});
    EXPECT_EQ(queueNames(), QStringList{"B"});
    EXPECT_EQ(display.shown.last(), QStringLiteral("Logo.gif"));
    EXPECT_TRUE(pageTimer.isActive());

    // Clear keeps only the page on display and stops it repeating.
    rotation.ResetScreen();
    pages.steps.clear();
    rotation.AddScreen(resultPage(QStringLiteral("A"), true), 0);
    addPages({QStringLiteral("B"), QStringLiteral("C")}, true);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    // A repeats, so dropping B and C is not enough: the request to finish makes the next tick take
    // A off as well, without asking it for another step.
    rotation.RemoveScreen();
    EXPECT_EQ(queueNames(), QStringList{"A"});
    EXPECT_TRUE(rotation.finishRequested());
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_TRUE(rotation.queue().isEmpty());
    EXPECT_EQ(pages.steps, QStringList{"A#0"});

    // Menu, then Change: the old page goes for good, the new ones rotate.
    rotation.ResetScreen();
    pages.steps.clear();
    rotation.setGap(0);
    rotation.AddScreen(resultPage(QStringLiteral("A"), true), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    rotation.RemoveScreen();
    addPages({QStringLiteral("B"), QStringLiteral("C")}, true);
    // A repeats, yet it does not go to the back of the queue, because Clear came first. The six
    // ticks are three steps each of B and C. Each moves to the back when done, so the queue goes
    // from B, C to C, B and then to B, C again.
    rotation.StepScreen();
    EXPECT_EQ(queueNames(), (QStringList{"B", "C"}));
    for (int tick = 0; tick < 6; ++tick)
        ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(pages.steps, (QStringList{"A#0", "B#0", "B#1", "B#2", "C#0", "C#1", "C#2"}));
    EXPECT_EQ(queueNames(), (QStringList{"B", "C"}));
}

TEST_F(VezuvuScreenRotationTest, EmptyQueuePolling)
{
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    // Right after Start an empty queue is looked at every 50 ms.
    EXPECT_EQ(pageTimer.interval(), 50);
    EXPECT_TRUE(display.shown.isEmpty());

    addPages({QStringLiteral("A")});
    // These three ticks are A's steps, and the third removes it. The tick after them finds the
    // queue empty and slows down to 1000 ms.
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_TRUE(rotation.queue().isEmpty());
    ASSERT_TRUE(pageTimer.fire());
    // After a page, every second.
    EXPECT_EQ(pageTimer.interval(), 1000);
    EXPECT_FALSE(rotation.pageOnDisplay());
    EXPECT_EQ(display.shown.last(), QStringLiteral("Logo.gif"));
    // Later looks at the empty queue must not put Logo.gif up again.
    const qsizetype shown = display.shown.size();
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(display.shown.size(), shown);
    EXPECT_EQ(pageTimer.interval(), 1000);
}

TEST_F(VezuvuScreenRotationTest, SuspendWaitsForTheCaptionOnDisplay)
{
    for (const bool withCaption : {false, true}) {
        SCOPED_TRACE(withCaption ? "caption on display" : "no caption");
        rotation.ResetScreen();
        pages.steps.clear();
        // Three steps, so A is not yet at its end when it is suspended after the first.
        pages.script = [](const clsScreenData&) { return QList<qint32>{0, 0, 1}; };
        addPages({QStringLiteral("A")});
        if (withCaption)
            captions.AddTelop(standing(QStringLiteral("Caption")), 0);
        rotation.StartScreen();
        ASSERT_TRUE(pageTimer.fire());
        if (withCaption) {
            // The first caption tick puts the caption on display; before it Suspend would have
            // nothing to wait for.
            ASSERT_TRUE(telopTick(50));
            ASSERT_TRUE(captions.onDisplay());
        }
        // Suspend only leaves a request. The next page tick carries it out, or puts it off while a
        // caption stands.
        rotation.SuspendScreen();
        display.shown.clear();
        ASSERT_TRUE(pageTimer.fire());
        if (withCaption) {
            // The page waits, looking every 300 ms, while the caption gets
            // its short time.
            EXPECT_TRUE(display.shown.isEmpty());
            EXPECT_EQ(pageTimer.interval(), 300);
            EXPECT_TRUE(rotation.pageOnDisplay());
            int ticks = 0;
            // The limit of 100 keeps a caption that never leaves from hanging the test. ticks is
            // not counted up once the caption has gone, so it equals the ticks fired: 6 for a
            // short time of 5.
            while (captions.onDisplay() && ticks++ < 100)
                ASSERT_TRUE(telopTick(1001));
            EXPECT_EQ(ticks, 6);
            ASSERT_TRUE(pageTimer.fire());
        }
        EXPECT_EQ(display.shown, QStringList{"Logo.gif"});
        EXPECT_FALSE(pageTimer.isActive());
        EXPECT_FALSE(captions.ClockVisible());
        EXPECT_FALSE(rotation.progress().has_value());
        EXPECT_EQ(queueNames(), QStringList{"A"});

        // The suspended page keeps its place but has lost its progress, so it begins again at step
        // 0 instead of going on with step 1.
        rotation.StartScreen();
        ASSERT_TRUE(pageTimer.fire());
        EXPECT_EQ(pages.steps.last(), QStringLiteral("A#0"));
    }
}

TEST_F(VezuvuScreenRotationTest, StopDuringACaptionAndSkip)
{
    addPages({QStringLiteral("A")});
    captions.AddTelop(standing(QStringLiteral("Caption")), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(telopTick(50));
    ASSERT_TRUE(captions.onDisplay());
    display.presented.clear();
    // Unlike Suspend, Stop does not wait: the caption goes at once, its band is redrawn and both
    // timers stop. Page and caption stay queued for the next start.
    rotation.StopScreen();
    EXPECT_FALSE(captions.onDisplay());
    EXPECT_TRUE(display.presented.contains(ScreenSurface::Band));
    EXPECT_EQ(display.shown.last(), QStringLiteral("Logo.gif"));
    EXPECT_EQ(captions.queue().size(), 1);
    EXPECT_FALSE(telopTimer.isActive());
    EXPECT_FALSE(pageTimer.isActive());

    // Skip does nothing while the rotation is stopped...
    pages.steps.clear();
    rotation.SkipScreen();
    EXPECT_TRUE(pages.steps.isEmpty());
    // ...but shows the next step at once while a page waits for it.
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    // Sets by hand the state of a page that waits for Skip: timer stopped and flag raised.
    pageTimer.stop();
    rotation.setWaitingForSkip(true);
    rotation.SkipScreen();
    EXPECT_EQ(pages.steps, (QStringList{"A#0", "A#1"}));
    EXPECT_FALSE(rotation.waitingForSkip());
}

TEST_F(VezuvuScreenRotationTest, NoGapCarriesCaptionsAcrossPages)
{
    rotation.setGap(0);
    addPages({QStringLiteral("A"), QStringLiteral("B")});
    captions.AddTelop(standing(QStringLiteral("Caption"), 60, 60), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(telopTick(50));
    // A's second and third steps. The third ends it, and as another page follows, the caption may
    // stand across the change.
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(pageTimer.fire());
    // A ended while the caption stands: B follows 50 ms later.
    EXPECT_EQ(queueNames(), QStringList{"B"});
    EXPECT_EQ(pageTimer.interval(), 50);
    EXPECT_TRUE(captions.running());
    EXPECT_TRUE(captions.onDisplay());
    EXPECT_FALSE(display.shown.contains(QStringLiteral("Logo.gif")));
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(pages.steps.last(), QStringLiteral("B#0"));

    // The last page waits for the caption.
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(pageTimer.fire());
    // With no page behind B, the captions are told to end, and B is held in the queue until the
    // one on display has gone.
    EXPECT_FALSE(captions.running());
    EXPECT_EQ(queueNames(), QStringList{"B"});
    EXPECT_EQ(pageTimer.interval(), 300);
    EXPECT_TRUE(rotation.finishRequested());
}

TEST_F(VezuvuScreenRotationTest, AnEmergencyPageArrivingDuringAStepIsNotEnded)
{
    // A's second step reports 2, the end of the page, in the same step in which E is put in front.
    // Applied to whatever is at the front by then, that result would remove E.
    pages.script = [](const clsScreenData& page) {
        return page.result->SelectedClass == QStringLiteral("A") ? QList<qint32>{0, 2} : QList<qint32>{0, 1};
    };
    addPages({QStringLiteral("A"), QStringLiteral("B")});
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    pages.duringStep = [](ScreenRotation& rotation) {
        rotation.AddScreen(ScreenRig::resultPage(QStringLiteral("E")), 2);
    };
    ASSERT_TRUE(pageTimer.fire());
    // Otherwise each further step would queue another E.
    pages.duringStep = nullptr;
    // A stays queued behind E, although it had just reported its end.
    EXPECT_EQ(queueNames(), (QStringList{"E", "A", "B"}));
    EXPECT_TRUE(rotation.running());
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(pages.steps.last(), QStringLiteral("E#0"));
}

TEST_F(VezuvuScreenRotationTest, GapsOutOfRange)
{
    rotation.setGap(-5);
    EXPECT_EQ(rotation.gap(), 0);
    rotation.setGap(100);
    EXPECT_EQ(rotation.gap(), 100);
    addPages({QStringLiteral("A")});
    rotation.StartScreen();
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(pageTimer.fire());
    // The gap is held in seconds and the timer counts milliseconds, so 100 becomes 100000 once A
    // has ended.
    EXPECT_EQ(pageTimer.interval(), 100000);
    rotation.setGap(std::numeric_limits<qint32>::max());
    EXPECT_GT(rotation.gap(), 0);
    // Multiplied in 64 bits so that the check itself cannot overflow; the gap in milliseconds has
    // to fit the timer's int.
    EXPECT_LE(qint64(rotation.gap()) * 1000, std::numeric_limits<int>::max());
}

TEST_F(VezuvuScreenRotationTest, ResetEmptiesBothQueues)
{
    addPages({QStringLiteral("A"), QStringLiteral("B")});
    captions.AddTelop(standing(QStringLiteral("one")), 0);
    // Two captions, so that one is on display and one still waits when the reset comes.
    captions.AddTelop(standing(QStringLiteral("two")), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_TRUE(telopTick(50));
    rotation.ResetScreen();
    EXPECT_TRUE(rotation.queue().isEmpty());
    EXPECT_TRUE(captions.queue().isEmpty());
    EXPECT_FALSE(pageTimer.isActive());
    EXPECT_FALSE(telopTimer.isActive());
    EXPECT_FALSE(captions.ClockVisible());
    EXPECT_FALSE(rotation.running());
}

} // namespace

namespace {

// The filler page with the program's own steps.
class VezuvuScreenFillerPageTest : public ::testing::Test {
protected:
    // Only the page timer is connected. The tests here do not look at captions or clock texts, so
    // the real time will do.
    VezuvuScreenFillerPageTest()
        : contents(folder.path())
        , captions(surface, display, telopTimer, clockTimer, [] { return QDateTime::currentDateTime(); })
        , rotation(captions, display, surface, contents, pageTimer, pages)
    {
        pageTimer.timeout = [this] { rotation.timData_Timer(); };
    }

    QTemporaryDir folder;
    ScreenSurface surface;
    ScreenRecordingDisplay display;
    ScreenManualTimer pageTimer;
    ScreenManualTimer telopTimer;
    ScreenManualTimer clockTimer;
    ScreenBasicPages pages;
    ScreenContents contents;
    ScreenCaptions captions;
    ScreenRotation rotation;
};

TEST_F(VezuvuScreenFillerPageTest, HoldsTheScreenUntilAnotherPageIsQueued)
{
    rotation.AddScreen(std::make_shared<clsScreenData>(), 0);
    rotation.StartScreen();
    ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(display.shown, QStringList{"Main.gif"});
    EXPECT_EQ(pageTimer.interval(), 1000);
    // With the first, these make six ticks, yet Main.gif was shown once: the filler stays queued
    // and only looks for another page.
    for (int tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(pageTimer.fire());
    EXPECT_EQ(rotation.queue().size(), 1);
    EXPECT_EQ(display.shown, QStringList{"Main.gif"});

    rotation.AddScreen(ScreenRig::resultPage(QStringLiteral("A")), 0);
    // Changing over takes more than one tick: this one removes the filler and shows Logo.gif,
    // which leaves A at the front, not yet drawn.
    ASSERT_TRUE(pageTimer.fire());
    ASSERT_EQ(rotation.queue().size(), 1);
    EXPECT_EQ(rotation.queue().first()->DataType, SCREEN_RESULT);
    EXPECT_EQ(display.shown.last(), QStringLiteral("Logo.gif"));
}

} // namespace
