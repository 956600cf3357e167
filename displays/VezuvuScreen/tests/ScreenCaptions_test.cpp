/*
 * Checks how captions are queued, timed, drawn and replaced, together with the information caption
 * and the clock. The tests queue captions on the rig, fire the timers themselves and then read the
 * queue, the tick second, the pixels of the surface and the list of presented areas. Ticks come
 * after StartTelop, except that an emergency caption starts the captions by itself. The tick
 * second belongs to the caption at the front and goes back to 0 when that one leaves.
 */
#include "ScreenTestRig.h"

#include <gtest/gtest.h>

namespace {

class VezuvuScreenCaptionsTest : public ::testing::Test, public ScreenRig {
protected:
    static clsTelopData caption(const QString& text, qint32 timeLong = 15, qint32 timeShort = 5, bool blink = false,
                                bool run = false)
    {
        clsTelopData telop;
        telop.Value = text;
        // Red sits in the lowest byte of the colour: 0x0000FF is drawn as QColor(255, 0, 0).
        telop.Color = 0x0000FF;
        telop.TimeLong = timeLong;
        telop.TimeShort = timeShort;
        telop.Blink = blink;
        telop.Run = run;
        return telop;
    }

    // Ticks a second apart until the first caption leaves; the tick second
    // it had reached when it left.
    int secondsUntilRemoved(const std::function<void(int tickSecond)>& onTick = {})
    {
        // The queue must not be empty here. A removal is noticed by the front text changing, so
        // captions queued together need different texts.
        const QString first = captions.queue().first().Value;
        for (int ticks = 0; ticks < 200; ++ticks) {
            // Read before the tick, because the removing tick sets the tick second back to 0: a
            // caption at 16 that leaves on the next tick gives 17.
            const int before = captions.tickSecond();
            if (!telopTick(1001))
                return -1;
            if (captions.queue().isEmpty() || captions.queue().first().Value != first)
                return before + 1;
            if (onTick)
                onTick(captions.tickSecond());
        }
        return -1;
    }

    int bandPresents() const { return int(display.presented.count(ScreenSurface::Band)); }
    int infoPresents() const { return int(display.presented.count(ScreenSurface::InfoArea)); }

    bool areaHolds(const QRect& area, const std::function<bool(const QColor&)>& test) const
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (test(surface.form().pixelColor(x, y)))
                    return true;
            }
        }
        return false;
    }
};

TEST_F(VezuvuScreenCaptionsTest, StandingCaptionTimes)
{
    struct Row {
        const char* name;
        qint32 timeLong;
        qint32 timeShort;
        int secondQueuedAt; // 0: none
        int removedAt;
    };
    // A caption leaves once the tick second reaches its time plus 2: 15 gives 17, 5 gives 7 and 0
    // gives 2. The short time counts as soon as another caption waits, so one that arrives at 10,
    // already past 7, ends the first at the next tick, 11.
    const QList<Row> rows = {
        {"alone: long time", 15, 5, 0, 17},
        {"another waits: short time", 15, 5, 3, 7},
        {"another arrives past the short time", 15, 5, 10, 11},
        {"zero times: its second tick", 0, 0, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row can end with Second still queued; without the reset it would stand in front of the
        // next row's First.
        captions.ResetTelop();
        captions.AddTelop(caption(QStringLiteral("First"), row.timeLong, row.timeShort), 0);
        captions.StartTelop();
        const int removedAt = secondsUntilRemoved([&](int second) {
            if (second == row.secondQueuedAt)
                captions.AddTelop(caption(QStringLiteral("Second")), 0);
        });
        EXPECT_EQ(removedAt, row.removedAt);
        EXPECT_EQ(captions.tickSecond(), 0);
    }
}

TEST_F(VezuvuScreenCaptionsTest, DrawingBlinkingAndOutline)
{
    captions.AddTelop(caption(QStringLiteral("Blink"), 30, 30, true), 0);
    captions.StartTelop();
    ASSERT_TRUE(telopTick(50));
    // The first tick puts the caption on display and slows the timer to 200 for a standing text; a
    // running one keeps 50.
    EXPECT_EQ(telopTimer.interval(), 200);
    // Coloured text (red) with a black outline over the dark blue band.
    EXPECT_TRUE(areaHolds(ScreenSurface::Band, [](const QColor& c) { return c == QColor(255, 0, 0); }));
    EXPECT_TRUE(areaHolds(ScreenSurface::Band, [](const QColor& c) { return c == QColor(0, 0, 0); }));
    EXPECT_TRUE(areaHolds(ScreenSurface::Band, [](const QColor& c) { return c == QColor(0, 0, 64); }));

    QString pattern;
    for (int tick = 0; tick < 8; ++tick) {
        ASSERT_TRUE(telopTick(1001));
        pattern += captions.lastDrawnX() ? u'x' : u'.';
    }
    // Tick seconds 2 to 9: hidden on every third.
    EXPECT_EQ(pattern, QStringLiteral("x.xx.xx."));
}

TEST_F(VezuvuScreenCaptionsTest, RunningCaptionCrossesTheBand)
{
    // A fixed text width makes the path independent of the installed fonts: 292 gives a scroll
    // width of 300.
    surface.measure = [](int, const QString&) { return 292; };
    captions.AddTelop(caption(QStringLiteral("Running"), 15, 5, false, true), 0);
    captions.StartTelop();
    ASSERT_TRUE(telopTick(50));
    EXPECT_EQ(captions.scrollX(), 800);
    EXPECT_EQ(captions.scrollWidth(), 300);
    EXPECT_EQ(telopTimer.interval(), 50);
    QList<int> drawn;
    while (!captions.queue().isEmpty() && drawn.size() < 1000) {
        ASSERT_TRUE(telopTick(50));
        if (captions.lastDrawnX())
            drawn << *captions.lastDrawnX();
    }
    // From 795 to -300 in steps of 5 there are 1095 / 5 + 1 = 220 drawings, and the removing tick
    // adds the last position once more.
    ASSERT_EQ(drawn.size(), 221);
    EXPECT_EQ(drawn.first(), 795);
    EXPECT_EQ(drawn.at(219), -300);
    // The tick that removes it draws nothing new.
    EXPECT_EQ(drawn.at(220), -300);
}

TEST_F(VezuvuScreenCaptionsTest, EmergencyInterruptsAndTheCaptionStartsAgain)
{
    captions.AddTelop(caption(QStringLiteral("Normal"), 15, 5), 0);
    // The other captions use priority 0 to wait, 1 to come next and 2 to interrupt; 9 is none of
    // these, so the caption is dropped.
    captions.AddTelop(caption(QStringLiteral("Ignored")), 9);
    EXPECT_EQ(captions.queue().size(), 1);
    captions.StartTelop();
    for (int tick = 0; tick < 4; ++tick)
        ASSERT_TRUE(telopTick(1001));
    ASSERT_EQ(captions.tickSecond(), 4);
    const int bands = bandPresents();
    // The interruption takes effect without a tick: the band is presented again, the tick second
    // falls from 4 to 0 and the interval returns to 50. Normal stays queued behind the emergency
    // caption.
    captions.AddTelop(caption(QStringLiteral("Emergency"), 0, 0), 2);
    EXPECT_GT(bandPresents(), bands);
    EXPECT_EQ(captions.tickSecond(), 0);
    EXPECT_TRUE(captions.running());
    EXPECT_EQ(telopTimer.interval(), 50);
    ASSERT_EQ(captions.queue().size(), 2);
    EXPECT_EQ(captions.queue().first().Value, QStringLiteral("Emergency"));

    ASSERT_TRUE(telopTick(50));
    EXPECT_EQ(captions.tickSecond(), 1);
    EXPECT_EQ(secondsUntilRemoved(), 2);
    // Normal starts from its beginning: the tick second is 1 here, not 5 as it would be if it went
    // on from 4.
    ASSERT_TRUE(telopTick(200));
    EXPECT_EQ(captions.queue().first().Value, QStringLiteral("Normal"));
    EXPECT_EQ(captions.tickSecond(), 1);

    // An emergency caption starts the captions even when they were stopped.
    captions.StopTelop();
    EXPECT_FALSE(telopTimer.isActive());
    captions.AddTelop(caption(QStringLiteral("Emergency")), 2);
    EXPECT_TRUE(telopTimer.isActive());
    EXPECT_TRUE(captions.running());
}

TEST_F(VezuvuScreenCaptionsTest, ClearTelopKeepsTheFirst)
{
    for (const char* text : {"one", "two", "three"})
        captions.AddTelop(caption(QString::fromLatin1(text)), 0);
    captions.AddTelop(caption(QStringLiteral("next")), 1);
    EXPECT_EQ(captions.queue().at(1).Value, QStringLiteral("next"));
    // The waiting captions go whatever their priority, "next" included; only the one at the front
    // is spared.
    captions.RemoveTelop();
    ASSERT_EQ(captions.queue().size(), 1);
    EXPECT_EQ(captions.queue().first().Value, QStringLiteral("one"));
}

TEST_F(VezuvuScreenCaptionsTest, InformationCaptionAndClock)
{
    captions.setClockVisible(true);
    EXPECT_EQ(clockTimer.interval(), 200);
    captions.setInfo(QStringLiteral("Info"), 0x00FF00);
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(infoPresents(), 1);
    EXPECT_EQ(display.presented.count(ScreenSurface::ClockArea), 1);
    EXPECT_TRUE(areaHolds(ScreenSurface::InfoArea, [](const QColor& c) { return c == QColor(0, 255, 0); }));
    EXPECT_TRUE(areaHolds(ScreenSurface::ClockArea, [](const QColor& c) { return c == QColor(221, 255, 238); }));
    // Unchanged: not drawn again.
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(infoPresents(), 1);
    now = now.addSecs(1);
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(display.presented.count(ScreenSurface::ClockArea), 2);

    // A caption takes the band; the information caption comes back after it.
    captions.AddTelop(caption(QStringLiteral("Caption"), 0, 0), 0);
    captions.StartTelop();
    ASSERT_TRUE(telopTick(50));
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(infoPresents(), 1);
    captions.SuspendTelop();
    ASSERT_TRUE(telopTick(200));
    ASSERT_FALSE(captions.onDisplay());
    // The caption has covered the information text, so the text must be presented again although
    // it has not changed, which makes the count 2.
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(infoPresents(), 2);
    EXPECT_TRUE(areaHolds(ScreenSurface::InfoArea, [](const QColor& c) { return c == QColor(0, 255, 0); }));

    // Info without a value clears it.
    captions.setInfo(QString(), 0);
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(infoPresents(), 3);
    EXPECT_FALSE(areaHolds(ScreenSurface::InfoArea, [](const QColor& c) { return c == QColor(0, 255, 0); }));

    // Switched off: both parts painted over, and drawn again when back.
    captions.setClockVisible(false);
    EXPECT_FALSE(clockTimer.isActive());
    EXPECT_EQ(infoPresents(), 4);
    captions.setClockVisible(true);
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(infoPresents(), 5);
}

TEST_F(VezuvuScreenCaptionsTest, FrozenUnderAnHtmlPage)
{
    captions.setClockVisible(true);
    captions.AddTelop(caption(QStringLiteral("Caption")), 0);
    captions.StartTelop();
    display.html = true;
    // The ticks still succeed but change nothing, and the caption timer stays active, so the
    // caption can begin at tick second 1 once the page has gone, without another StartTelop.
    ASSERT_TRUE(telopTick(50));
    ASSERT_TRUE(clockTimer.fire());
    EXPECT_EQ(captions.tickSecond(), 0);
    EXPECT_FALSE(captions.onDisplay());
    EXPECT_TRUE(display.presented.isEmpty());
    EXPECT_TRUE(telopTimer.isActive());

    display.html = false;
    ASSERT_TRUE(telopTick(50));
    EXPECT_EQ(captions.tickSecond(), 1);
    EXPECT_TRUE(captions.onDisplay());
}

} // namespace
