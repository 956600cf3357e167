/*
 * Drives a button control with hand-made mouse events and directly called timer ticks, then checks
 * its look, the signals it raises, the pixels it paints, where its captions go and what it stores.
 * The fixture owns a host window and keeps a pointer position of its own, which the button learns
 * through the window query instead of from the real cursor. A mouse step therefore sets that
 * position before it sends the event, and a tick step sets it before it calls the handler. The
 * arrangement and storage tests need no host window.
 */
#include <controls/FloatButton/FloatButton.h>
#include <controls/FloatButton/FloatButtonArrange.h>
#include <controls/PropertyBag.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QLabel& label(FloatButton& button, const char* name)
{
    auto* found = button.findChild<QLabel*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// Besides naming the look, each call checks that the caption set on show agrees with the button's
// state. Visibility is asked relative to the button, so the answer does not depend on whether its
// window is on screen. Pressed is tested first and so wins whatever GetMouseOn says.
QString lookOf(FloatButton& button)
{
    const bool onMouseLabels = label(button, "lblCaptionOnMouse0").isVisibleTo(&button);
    EXPECT_EQ(onMouseLabels, button.GetMouseOn()) << "the caption set shown follows the look";
    if (button.Pressed())
        return QStringLiteral("pressed");
    return button.GetMouseOn() ? QStringLiteral("mouse-on") : QStringLiteral("normal");
}

// A host window with the button and a window beside it; the pointer is
// wherever the test puts it, and the button asks for the widget there.
class FloatButtonHost : public ::testing::Test {
protected:
    enum class Where { Button, Caption, Beside, Cover };

    void SetUp() override { build(); }

    // A new host, button and bag: a table row starts from a placed control.
    void build()
    {
        // Replacing the host destroys the old one with its child widgets, so button and beside are
        // stale until they are set again below. The event list is cleared only after that, which
        // drops whatever the old control raised.
        host = std::make_unique<QWidget>();
        events.clear();
        host->resize(400, 200);
        button = new FloatButton(host.get());
        bag = new PropertyBag(host.get());
        button->InitProperties(*bag);
        button->setGeometry(0, 0, 163, 163);
        // The neighbour covers x from 200 to 299, clear of the button, whose last pixel column is
        // 162.
        beside = new QWidget(host.get());
        beside->setGeometry(200, 0, 100, 100);
        // widgetAt finds only visible widgets, so the host has to be shown before the query can
        // give an answer.
        host->show();
        // The lambda reads pointer when it is called, so a test moves the pointer by assigning the
        // member and never has to install a new query.
        button->setWindowQuery([this] { return QApplication::widgetAt(host->mapToGlobal(pointer)); });
        connect(button, &FloatButton::Click, [this] { events << QStringLiteral("Click"); });
        connect(button, &FloatButton::MouseIn, [this] { events << QStringLiteral("MouseIn"); });
        connect(button, &FloatButton::MouseOut, [this] { events << QStringLiteral("MouseOut"); });
    }

    void connect(FloatButton* sender, void (FloatButton::*signal)(), std::function<void()> slot)
    {
        // With the host as context object, Qt drops the connection when the host is destroyed, so
        // a rebuilt fixture gets no events through old connections.
        QObject::connect(sender, signal, host.get(), std::move(slot));
    }

    // Gives the host coordinates of a place. Asking for Cover is not a plain lookup: each call
    // puts another small window over the button, and it stays until the host is replaced.
    QPoint pointAt(Where where)
    {
        switch (where) {
        case Where::Button: return QPoint(80, 40);
        // No mapping is done here; this relies on the button sitting at the host's origin.
        case Where::Caption: return label(*button, "lblCaption0").geometry().center();
        case Where::Cover: {
            auto* cover = new QWidget(host.get());
            // Spans 60 to 99 across and 20 to 59 down, so the point (80, 40) that is returned hits
            // the cover and not the button.
            cover->setGeometry(60, 20, 40, 40);
            cover->show();
            return QPoint(80, 40);
        }
        case Where::Beside: break;
        }
        // Reached for Beside: the middle of the neighbour, which starts at x = 200 and is 100
        // wide.
        return QPoint(250, 50);
    }

    // Sends the event straight to the button even if the place lies outside it, which is how Qt
    // delivers the moves and the release of a drag that began on a widget. For Beside the local
    // position is (250, 50), beyond the button's 163 pixels.
    void mouse(QEvent::Type type, Qt::MouseButton which, Where where)
    {
        // Set before the event is sent, so that a query made while the button handles it sees the
        // same place.
        pointer = pointAt(where);
        const QPointF local = button->mapFrom(host.get(), pointer);
        // Only a press reports a held button. A release has already let go of it, and a move
        // reports none even in the middle of a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(which) : Qt::NoButton;
        QMouseEvent event(type, local, button->mapToGlobal(local), which, held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }

    std::unique_ptr<QWidget> host;
    FloatButton* button = nullptr;
    PropertyBag* bag = nullptr;
    QWidget* beside = nullptr;
    QPoint pointer;
    QStringList events;
};

// Each row plays a sequence of steps on a fresh control and checks the look and the raised signals
// after every step, so a failure points at the step where the behaviour first differs.
TEST_F(FloatButtonHost, EventsGiveLooksAndRaisedEvents)
{
    enum class Act { Press, Release, Move, Tick };
    struct Step {
        Act act;
        Qt::MouseButton which;
        Where where;
        const char* look;
        // All signals raised since the row began, joined by commas, not just those of this step.
        const char* raised;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    const auto L = Qt::LeftButton;
    const auto R = Qt::RightButton;
    const auto N = Qt::NoButton;
    // Taken together the rows say that leaving needs two ticks with the pointer off the control:
    // the first changes nothing, the second raises MouseOut, and a third adds nothing. Ticks
    // during a press do not count towards the two, so after three of them and a release two more
    // are still needed. A press without an earlier move raises MouseIn as well.
    const Row rows[] = {
        {"a right click never shows the pressed look",
         {{Act::Move, N, Where::Button, "mouse-on", "MouseIn"},
          {Act::Press, R, Where::Button, "mouse-on", "MouseIn"},
          {Act::Release, R, Where::Button, "mouse-on", "MouseIn,Click"}}},
        {"press, drag off and release: Click, then MouseOut at the second tick",
         {{Act::Press, L, Where::Button, "pressed", "MouseIn"},
          {Act::Move, N, Where::Beside, "pressed", "MouseIn"},
          {Act::Release, L, Where::Beside, "mouse-on", "MouseIn,Click"},
          {Act::Tick, N, Where::Beside, "mouse-on", "MouseIn,Click"},
          {Act::Tick, N, Where::Beside, "normal", "MouseIn,Click,MouseOut"},
          {Act::Tick, N, Where::Beside, "normal", "MouseIn,Click,MouseOut"}}},
        {"two moves give one MouseIn",
         {{Act::Move, N, Where::Button, "mouse-on", "MouseIn"},
          {Act::Move, N, Where::Button, "mouse-on", "MouseIn"}}},
        {"resting on a caption or the surface keeps the mouse-on look",
         {{Act::Move, N, Where::Caption, "mouse-on", "MouseIn"},
          {Act::Tick, N, Where::Caption, "mouse-on", "MouseIn"},
          {Act::Tick, N, Where::Caption, "mouse-on", "MouseIn"},
          {Act::Tick, N, Where::Button, "mouse-on", "MouseIn"},
          {Act::Tick, N, Where::Button, "mouse-on", "MouseIn"}}},
        {"a window placed over the control ends it at the next check",
         {{Act::Move, N, Where::Button, "mouse-on", "MouseIn"},
          {Act::Tick, N, Where::Cover, "mouse-on", "MouseIn"},
          {Act::Tick, N, Where::Cover, "normal", "MouseIn,MouseOut"}}},
        {"ticks do nothing while pressed",
         {{Act::Press, L, Where::Button, "pressed", "MouseIn"},
          {Act::Move, N, Where::Beside, "pressed", "MouseIn"},
          {Act::Tick, N, Where::Beside, "pressed", "MouseIn"},
          {Act::Tick, N, Where::Beside, "pressed", "MouseIn"},
          {Act::Tick, N, Where::Beside, "pressed", "MouseIn"},
          {Act::Release, L, Where::Beside, "mouse-on", "MouseIn,Click"},
          {Act::Tick, N, Where::Beside, "mouse-on", "MouseIn,Click"},
          {Act::Tick, N, Where::Beside, "normal", "MouseIn,Click,MouseOut"}}},
        {"a second press while pressed changes nothing",
         {{Act::Press, L, Where::Button, "pressed", "MouseIn"},
          {Act::Press, R, Where::Button, "pressed", "MouseIn"},
          {Act::Release, R, Where::Button, "mouse-on", "MouseIn,Click"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build();
        // A failed ASSERT ends the whole test, so the remaining rows are not run either.
        ASSERT_EQ(lookOf(*button), QStringLiteral("normal"));
        int n = 0;
        for (const Step& step : row.steps) {
            // The trace shows the step's index within its row, counted from 0.
            SCOPED_TRACE(n++);
            switch (step.act) {
            case Act::Press: mouse(QEvent::MouseButtonPress, step.which, step.where); break;
            case Act::Release: mouse(QEvent::MouseButtonRelease, step.which, step.where); break;
            case Act::Move: mouse(QEvent::MouseMove, step.which, step.where); break;
            case Act::Tick:
                pointer = pointAt(step.where);
                // Calling the handler directly makes the tick happen at once, without an event
                // loop or any waiting.
                button->timMouseTick();
                break;
            }
            EXPECT_EQ(lookOf(*button), QLatin1String(step.look));
            EXPECT_EQ(events.join(QLatin1Char(',')), QLatin1String(step.raised));
        }
    }
}

// The timer is idle until a move brings the pointer in and stops again once the leave is settled.
// At 25 ms a tick and two ticks for a leave, the mouse-on look outlasts the pointer by roughly 25
// to 50 ms.
TEST_F(FloatButtonHost, LeaveTimerRunsFromTheFirstMoveUntilThePointerHasLeft)
{
    auto* timer = button->findChild<QTimer*>(QStringLiteral("timMouse"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    mouse(QEvent::MouseMove, Qt::NoButton, Where::Button);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 25);
    pointer = pointAt(Where::Beside);
    button->timMouseTick();
    button->timMouseTick();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(FloatButtonHost, StyleOneWhenPressedLooksLikeMouseOn)
{
    // Colours are numbers with red in the lowest byte: 0x0000FF set below is painted as
    // QColor(0xFF, 0, 0).
    button->setBackColor(0xFFFFFF);
    button->setStyle(fbsRoundButton);
    button->setBorderWidthOnMouse(3);
    button->setBorderColorOnMouse(0x0000FF);
    // The three images are taken in the order normal, mouse-on, pressed, because each look is
    // reached from the one before.
    const QImage normal = button->grab().toImage();
    mouse(QEvent::MouseMove, Qt::NoButton, Where::Button);
    const QImage mouseOn = button->grab().toImage();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Where::Button);
    ASSERT_TRUE(button->Pressed());
    const QImage pressed = button->grab().toImage();
    EXPECT_NE(normal, mouseOn);
    EXPECT_EQ(pressed, mouseOn);
    // One pixel in from the left edge lies inside a border 3 wide, and half-way down keeps clear
    // of the rounded corners.
    EXPECT_EQ(mouseOn.pixelColor(1, 80), QColor(0xFF, 0, 0)) << "the mouse-on border, red";
    EXPECT_EQ(normal.pixelColor(1, 80), QColor(0xCC, 0xCC, 0xCC)) << "no border: the fill to the edge";
}

TEST_F(FloatButtonHost, DrawModeCombinesTheBodyWithTheSurface)
{
    struct Row {
        const char* name;
        qint32 drawMode;
        QColor expected;
    };
    // Fill 0xCCCCCC over a white surface.
    const Row rows[] = {
        {"13 copies the pen", 13, QColor(0xCC, 0xCC, 0xCC)},
        {"7 xors the pen", 7, QColor(0x33, 0x33, 0x33)},
        {"6 inverts the surface", 6, QColor(0, 0, 0)},
        {"11 leaves the surface", 11, QColor(0xFF, 0xFF, 0xFF)},
        {"1 is black", 1, QColor(0, 0, 0)},
    };
    button->setBackColor(0xFFFFFF);
    button->setStyle(fbsRectangleButton);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        button->setDrawMode(row.drawMode);
        EXPECT_EQ(button->grab().toImage().pixelColor(10, 10), row.expected);
    }
    EXPECT_THROW(button->setDrawMode(17), std::invalid_argument);
    // The refused 17 leaves the mode of the table's last row in place, so this value depends on
    // the order of the rows.
    EXPECT_EQ(button->DrawMode(), 1);
}

TEST_F(FloatButtonHost, StyleFourTileInTheBorderColourWithThePictureOnTheFill)
{
    button->setBackColor(0xFFFFFF);
    button->setFillColor(0x00FF00);
    button->setBorderColor(0x000000);
    button->setBorderWidth(2);
    button->setStyle(fbsIconRectangleButton);
    const QImage image = button->grab().toImage();
    const QColor black(0, 0, 0);
    const QColor green(0, 0xFF, 0);
    // With a pen 2 wide the tile starts at pixel 2, so pixel 1 still shows the white surface.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "inset by the pen width";
    EXPECT_EQ(image.pixelColor(2, 2), black);
    EXPECT_EQ(image.pixelColor(20, 100), black);
    EXPECT_EQ(image.pixelColor(161, 60), black);
    // The 48-pixel picture centred in the 2445-twip tile starts at pixel 57.
    EXPECT_EQ(image.pixelColor(56, 60), black);
    EXPECT_EQ(image.pixelColor(57, 57), green) << "the picture's clear corner shows the fill";
    // The picture's 48 pixels run from 57 to 104, since 57 + 48 - 1 = 104; pixel 105 is tile
    // again.
    EXPECT_EQ(image.pixelColor(104, 104), green);
    EXPECT_EQ(image.pixelColor(105, 60), black);
    // The picture's own colour is left open: the centre only has to differ from both the fill and
    // the tile.
    const QColor disc = image.pixelColor(81, 81);
    EXPECT_NE(disc, green);
    EXPECT_NE(disc, black);
}

// The normal look has border width 0 and sets no pen width of its own, so its inset depends on
// what was shown before: 1 on a new control, 2 once the mouse-on look with its width of 2 has been
// up. The same normal look therefore paints differently the second time.
TEST_F(FloatButtonHost, StyleThreeKeepsThePenWidthOfTheLastBorderedLook)
{
    button->setBackColor(0xFFFFFF);
    button->setFillColor(0x00FF00);
    button->setBorderWidth(0);
    button->setBorderWidthOnMouse(2);
    button->setStyle(fbsIconRoundButton);
    const QColor green(0, 0xFF, 0);
    EXPECT_EQ(button->grab().toImage().pixelColor(1, 80), green) << "a new control's pen is 1 wide";

    // No image is taken while the mouse-on look is up, so the new pen width has to be picked up by
    // the change of look itself.
    mouse(QEvent::MouseMove, Qt::NoButton, Where::Button);
    pointer = pointAt(Where::Beside);
    button->timMouseTick();
    button->timMouseTick();
    ASSERT_FALSE(button->GetMouseOn());
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 80), QColor(Qt::white)) << "inset by 2 after the bordered look";
    EXPECT_EQ(image.pixelColor(2, 80), green);
}

TEST_F(FloatButtonHost, StyleZeroStacksTheCaptionsAtTheBottom)
{
    // The setters count captions from 1 and the labels from 0, so caption 1 is shown by
    // lblCaption0.
    button->setCaption1(QStringLiteral("受付"));
    button->setCaption2(QStringLiteral("開始"));
    button->setStyle(fbsIconButton);
    // 163 pixels are 2445 twips.
    EXPECT_EQ(label(*button, "lblCaption1").geometry().top() * 15, 2250);
    // Each line is 195 twips high, or 13 pixels: the second starts at 2445 - 195 = 2250 and the
    // first at 2250 - 195 = 2055.
    EXPECT_EQ(label(*button, "lblCaption0").geometry().top() * 15, 2055);
    EXPECT_EQ(label(*button, "lblCaptionOnMouse0").geometry().top() * 15, 2055);
    EXPECT_EQ(label(*button, "lblCaption0").width(), 163);

    // Without a second line the first drops into its place at the bottom, in both caption sets.
    button->setCaption2(QString());
    EXPECT_EQ(label(*button, "lblCaption0").geometry().top() * 15, 2445 - 195);
    EXPECT_EQ(label(*button, "lblCaptionOnMouse0").geometry().top() * 15, 2445 - 195);
}

// Tests the arrangement as a calculation on plain boxes in twips, with no widget involved. The
// function writes positions into the boxes it is given, and its return value tells whether it
// arranged them.
TEST(FloatButtonArrange, PlacesCaptionsByStyleAndSize)
{
    struct Row {
        const char* name;
        qint32 style;
        int width;
        int height;
        QString caption2;
        // Expected return value. In the rows where it is false, both lines keep the tops they
        // started with.
        bool complete;
        int left0;
        int top0;
        int left1;
        int top1;
        bool visible1;
    };
    const QString two = QStringLiteral("2");
    // Worked by hand: style 6 at height 1000 puts the lines at 1000 - 195 = 805 and 805 - 195 =
    // 610, and style 1 centres the first at (1000 - 195) / 2, cut down to 402. The pairs at 300
    // and 301 mark the limit: a height of 300 is still refused.
    const Row rows[] = {
        {"style 0 at 2445", fbsIconButton, 2445, 2445, two, true, 0, 2055, 0, 2250, true},
        {"style 0 without a second line", fbsIconButton, 2445, 2445, QString(), true, 0, 2250, 0, 1380, false},
        {"style 6 as style 0", fbsIconButtonLeftAlign, 2000, 1000, two, true, 0, 610, 0, 805, true},
        {"style 5 at 300 moves nothing", fbsIconBox, 2445, 300, two, false, 0, 1200, 0, 1380, true},
        {"style 5 at 301", fbsIconBox, 2445, 301, two, true, 361, 0, 421, 225, true},
        {"style 3 at 300 moves nothing", fbsIconRoundButton, 2445, 300, two, false, 0, 1200, 0, 1380, true},
        {"style 1 centres the first line", fbsRoundButton, 2445, 1000, two, true, 0, 402, 0, 1380, true},
        {"style 7 does nothing", 7, 2445, 2445, two, false, 0, 1200, 0, 1380, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FloatButtonArrangement parts;
        for (size_t n = 0; n < 2; ++n)
            for (FloatButtonCaptionBox* box : {&parts.caption[n], &parts.captionOnMouse[n]}) {
                box->text = n == 0 ? QStringLiteral("1") : row.caption2;
                // Starting tops that no arranged result in the table repeats for the same line by
                // being moved, so a top of 1200 or 1380 afterwards shows a line that was left
                // alone.
                box->top = n == 0 ? 1200 : 1380;
                box->textHeight = 195;
            }
        EXPECT_EQ(ArrangeFloatButton(row.style, row.width, row.height, parts), row.complete);
        EXPECT_EQ(parts.caption[0].left, row.left0);
        EXPECT_EQ(parts.caption[0].top, row.top0);
        EXPECT_EQ(parts.caption[1].left, row.left1);
        EXPECT_EQ(parts.caption[1].top, row.top1);
        EXPECT_EQ(parts.caption[1].visible, row.visible1);
        EXPECT_EQ(parts.captionOnMouse[0].top, parts.caption[0].top) << "both looks line up";
    }
}

// Two sets of defaults exist: those used for a missing entry when reading, and those a new control
// starts with. Writing has to compare with the first set, or a new control's border width of 0
// would be left out and come back as 1.
TEST(FloatButtonStored, ReadDefaultsDifferFromANewInstance)
{
    PropertyBag empty;
    FloatButton read;
    read.ReadProperties(empty);
    EXPECT_EQ(read.BorderWidth(), 1);
    EXPECT_EQ(read.BorderWidthOnMouse(), 2);
    EXPECT_EQ(read.BorderColorOnMouse(), 0x800000);
    EXPECT_EQ(read.ForeColorOnMouse1(), 0xA00000);
    EXPECT_EQ(read.Picture(), FloatButton::DefaultPicture(0));

    PropertyBag bag;
    FloatButton fresh;
    fresh.InitProperties(bag);
    EXPECT_EQ(fresh.BorderWidth(), 0);
    fresh.WriteProperties(bag);
    EXPECT_TRUE(bag.contains(QStringLiteral("BorderWidth")));
    // The fallback of 1 is what a missing entry would give, so reading 0 proves that the value was
    // stored.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("BorderWidth"), 1).toInt(), 0);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("ForeColorOnMouse2"), 0xA00000).toInt(), 0x800000);
    EXPECT_FALSE(bag.contains(QStringLiteral("Picture"))) << "the built-in picture is the default";
    EXPECT_FALSE(bag.contains(QStringLiteral("Caption1")));

    FloatButton again;
    // Completes the round trip: the new control's values come back instead of the reading defaults
    // checked at the top.
    again.ReadProperties(bag);
    EXPECT_EQ(again.BorderWidth(), 0);
    EXPECT_EQ(again.BorderWidthOnMouse(), 0);
    EXPECT_EQ(again.BorderColorOnMouse(), 0);
    EXPECT_EQ(again.ForeColorOnMouse1(), 0x800000);
}

TEST(FloatButtonStored, WhichSetsNotifyTheHost)
{
    PropertyBag bag;
    FloatButton button;
    button.InitProperties(bag);
    // The spy starts after InitProperties, so nothing reported during the set-up is counted.
    QSignalSpy changed(&bag, &PropertyBag::propertyChanged);

    button.setCaption1(button.Caption1());
    button.setBorderWidth(button.BorderWidth());
    EXPECT_EQ(changed.size(), 0) << "an equal caption or width is not news";
    button.setFont1(button.Font1());
    button.setPicture(QImage());
    ASSERT_EQ(changed.size(), 2);
    // The outer index picks the notice and the inner one its first argument, the name of the
    // property.
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Font1")) << "a font set always notifies";
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("Picture"));
    EXPECT_EQ(button.Picture(), FloatButton::DefaultPicture(0)) << "no picture puts the built-in one back";
}

// The bag holds text where a number belongs, a number where a font belongs and a draw mode beyond
// the range. Reading must get past each of them without throwing and still apply the good entries.
TEST(FloatButtonStored, AnEntryThatCannotBeAppliedIsSkipped)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption1"), QStringLiteral("<b>受付</b>"), QString());
    bag.WriteProperty(QStringLiteral("BorderWidth"), QStringLiteral("太い"), 1);
    bag.WriteProperty(QStringLiteral("Font1"), 12, QVariant());
    bag.WriteProperty(QStringLiteral("Style"), 2, 0);
    bag.WriteProperty(QStringLiteral("DrawMode"), 40, 13);
    FloatButton button;
    button.ReadProperties(bag);
    // 0 is what the control had before reading; a missing entry would have given 1.
    EXPECT_EQ(button.BorderWidth(), 0) << "kept";
    EXPECT_EQ(button.DrawMode(), 13) << "kept";
    EXPECT_EQ(button.Style(), fbsRectangleButton) << "read on after a bad entry";
    EXPECT_EQ(button.Caption1(), QStringLiteral("<b>受付</b>"));
    // Plain text makes the tags appear as typed. A QLabel left to detect the format by itself
    // would show this caption in bold.
    EXPECT_EQ(button.findChild<QLabel*>(QStringLiteral("lblCaption0"))->textFormat(), Qt::PlainText);
}

} // namespace
