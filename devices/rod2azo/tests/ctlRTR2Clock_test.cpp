/*
 * Checks the clock control's two text forms, its click behaviour and its starting look. The text
 * form is tested through a static function; the clicks are tested on a live control whose timer is
 * fired by hand and whose time comes from a test variable, so no real time has to pass.
 */
#include "ctlRTR2Clock.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

void click(QWidget& widget)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    // The press lists the left button as held, the release lists none, as Qt reports a real click.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

TEST(ctlRTR2Clock, ShowsTheMinuteOfTheDayOrTheTime)
{
    struct Row {
        const char* name;
        QTime time;
        QString minutes;
        QString hms;
    };
    // The short form counts minutes since midnight without padding: 12:34:05 gives 12 * 60 + 34 =
    // 754, so "754:05".
    const Row rows[] = {
        {"just after midnight", QTime(0, 0, 7), "0:07", "00:00:07"},
        {"midday", QTime(12, 34, 5), "754:05", "12:34:05"},
        {"the last second of the day", QTime(23, 59, 59), "1439:59", "23:59:59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ctlRTR2Clock::clockText(row.time, false), row.minutes);
        EXPECT_EQ(ctlRTR2Clock::clockText(row.time, true), row.hms);
    }
}

// A click turns the form over from the next tick on; two clicks between
// ticks leave it as it was.
TEST(ctlRTR2Clock, ClicksChangeTheFormAtTheNextTick)
{
    ctlRTR2Clock clock;
    clock.resize(90, 25);
    clock.timer().setManual(true);
    // The time source captures this variable by reference, so assigning to it changes what the
    // next tick reads.
    QTime now(0, 0, 7);
    clock.setTimeSource([&] { return now; });

    clock.timer().fire();
    EXPECT_EQ(clock.text(), QStringLiteral("0:07"));

    click(clock);
    EXPECT_EQ(clock.text(), QStringLiteral("0:07")) << "not before the tick";
    now = QTime(23, 59, 59);
    clock.timer().fire();
    EXPECT_EQ(clock.text(), QStringLiteral("23:59:59"));

    click(clock);
    // If the label swallowed this click, only one change would count and the tick would show
    // "1439:59".
    click(*clock.findChild<QLabel*>()); // the label leaves its clicks to the control
    clock.timer().fire();
    EXPECT_EQ(clock.text(), QStringLiteral("23:59:59"));
}

TEST(ctlRTR2Clock, StartsGreyWithButtonTextAndTheHostsFont)
{
    QWidget host;
    QFont hostFont = host.font();
    hostFont.setPointSize(17);
    host.setFont(hostFont);
    // The host's font must be set before this line, because the test expects the child to start
    // with the host's 17 points.
    ctlRTR2Clock clock(&host);
    EXPECT_EQ(clock.BackColor(), QColor(224, 224, 224));
    EXPECT_EQ(clock.ForeColor(), QApplication::palette().color(QPalette::ButtonText));
    EXPECT_EQ(clock.Font().pointSize(), 17);
    EXPECT_TRUE(clock.timer().isActive()) << "the clock runs from the start";

    QStringList changed;
    QObject::connect(&clock, &ctlRTR2Clock::propertyChanged, [&](const QString& name) { changed << name; });
    clock.setBackColor(Qt::white);
    clock.setForeColor(Qt::blue);
    EXPECT_EQ(clock.ForeColor(), QColor(Qt::blue));
    // Each setter reports its property name once, in the order of the calls.
    EXPECT_EQ(changed, (QStringList{"BackColor", "ForeColor"}));
}

} // namespace
