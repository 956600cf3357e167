/*
 * Checks the rank chart at two levels: the drawing commands of single cards, and the window that
 * shows them. The card tests build a chart straight from a small world of four runners and look up
 * rectangles and texts by position, colour and font. The window tests choose a class, click, press
 * F5, send a live finish or drop the line, then read the window's picture or its painted pixels.
 * The fixture replaces the program's clock, so running times are exact and move only when a test
 * changes them.
 */
#include "RankChartWorld.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastEstimate.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastEstimateChart.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/ScrollPicture/ScrollPicture.h>
#include <controls/ScrollPicture/ScrollPictureCanvas.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace frmBroadcastEstimateTests {

namespace {

using Command = RecordedPicture::Command;
using Kind = RecordedPicture::Kind;

const TimeValue Ten = hms(10, 0, 0);

// The chart is laid out in twips, but mouse positions and grabbed images are in pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// Looks for one command with this kind, colour and box. One is added to both sides because
// qFuzzyCompare works with a relative tolerance and is of no use near zero.
bool hasCommand(const RecordedPicture& picture, Kind kind, QRectF box, QColor color)
{
    for (const Command& command : picture.commands()) {
        if (command.kind == kind && command.color == color && qFuzzyCompare(command.x + 1, box.x() + 1)
            && qFuzzyCompare(command.y + 1, box.y() + 1) && qFuzzyCompare(command.width + 1, box.width() + 1)
            && qFuzzyCompare(command.height + 1, box.height() + 1))
            return true;
    }
    return false;
}

// Returns the first command with exactly this text, or nullptr, which callers must check before
// they read its position or font.
const Command* textCommand(const RecordedPicture& picture, const QString& text)
{
    for (const Command& command : picture.commands())
        if (command.kind == Kind::Text && command.text == text)
            return &command;
    return nullptr;
}

// Results 50 (seeded), 55 and 60 minutes; runner 201 has run 58:25 at noon,
// 3'25 more than the second, and stands between the second and the third.
void joinThreeAndOneOut(RankChartWorld& world)
{
    // Runner 201 therefore started at 11:01:35, which the finish record sent in a later test has
    // to fit.
    const TimeValue noon = hms(12, 0, 0);
    world.joinClass({{101, Ten, minutes(50)},
                     {102, Ten, minutes(55)},
                     {103, Ten, minutes(60)},
                     {201, noon - minutes(58, 25), {}}},
                    3, 0);
    // Seeding gives the leader's card the yellow and gold colours instead of a grey shade.
    world.seed(101, QStringLiteral("A"));
}

TEST(RankChartCards, GeometryOfAFinishedAndAStillOutCard)
{
    RankChartWorld world;
    joinThreeAndOneOut(world);
    BroadcastEstimateChart chart(world.mainData());
    ASSERT_TRUE(chart.Build(QStringLiteral("M21"), hms(12, 0, 0)));
    RecordedPicture picture;
    picture.setScaleWidth(BroadcastEstimateChart::PictureWidth);
    // The cards start at 360 and are 270 high, so y 660 falls in the second card, which spans 630
    // to 900.
    const clsRunnerData* selected = chart.Draw(picture, 1000, 360 + 300);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->ID(), 102);

    const QColor black(0, 0, 0);
    struct Row {
        const char* name;
        Kind kind;
        QRectF box;
        QColor color;
    };
    // The boxes follow from the card grid: tops at 360, 630 and 900, left edge 600. The gold part
    // is the lowest 60 of 270, so it starts at 570. The red frame lies 15 inside the card on each
    // side. The still-out card is 210 high and centred on 900, the edge between second and third,
    // so its top is 900 - 105 = 795.
    const Row rows[] = {
        {"leader's shadow 15 twips off", Kind::FillRect, {615, 375, 3300, 270}, black},
        {"seeded: yellow", Kind::FillRect, {600, 360, 3300, 270}, QColor(255, 255, 170)},
        {"seeded: gold lower part", Kind::FillRect, {600, 570, 3300, 60}, QColor(255, 238, 119)},
        {"second: the darker shade", Kind::FillRect, {600, 630, 3300, 270}, QColor(224, 224, 224)},
        {"third: the lighter shade again", Kind::FillRect, {600, 900, 3300, 270}, QColor(238, 238, 238)},
        {"hit card: red inner frame", Kind::DrawRect, {615, 645, 3270, 240}, QColor(255, 0, 0)},
        {"hit card: grey frame", Kind::DrawRect, {600, 630, 3300, 270}, QColor(160, 160, 160)},
        {"still-out shadow outline", Kind::DrawRect, {4815, 810, 1500, 210}, black},
        {"still-out card centred on the second's lower edge", Kind::FillRect, {4800, 795, 1500, 210},
         QColor(238, 238, 238)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(hasCommand(picture, row.kind, row.box, row.color));
    }
    EXPECT_FALSE(hasCommand(picture, Kind::DrawRect, {615, 375, 3270, 240}, QColor(255, 0, 0))) << "leader not hit";

    // The gap is 58:25 less 55:00. The text is right-aligned, so the test checks its right edge,
    // 30 inside the card, and allows a small error for the measured text width.
    const Command* gap = textCommand(picture, QStringLiteral("+3'25\""));
    ASSERT_NE(gap, nullptr) << "3'25 behind the selected runner";
    EXPECT_EQ(gap->color, QColor(0, 0, 128));
    EXPECT_NEAR(gap->x + gap->width, 4800 + 1470, 0.01) << "right edge";
    EXPECT_EQ(gap->y, 825);
    EXPECT_EQ(picture.fontOf(*gap).size, 9);
    // The two wide characters take four columns and the digits three, so three blanks fill the
    // ten.
    const Command* name = textCommand(picture, QStringLiteral("選手201   "));
    ASSERT_NE(name, nullptr) << "the name fitted to 10 columns";
    EXPECT_EQ(name->x, 4830);

    const Command* leader = textCommand(picture, QStringLiteral("選手101"));
    ASSERT_NE(leader, nullptr) << "blanks removed";
    EXPECT_EQ(leader->x, 1080);
    EXPECT_EQ(picture.fontOf(*leader).name, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(picture.fontOf(*leader).size, 12);

    // A click at 0, 0 hits no card, and the still-out card then shows its running time in place of
    // a gap.
    RecordedPicture unselected;
    chart.Draw(unselected, 0, 0);
    EXPECT_NE(textCommand(unselected, QStringLiteral("0:58:25")), nullptr) << "no selection: the running time";

    // Against a slower runner the gap is a lead.
    RecordedPicture ahead;
    // y 960 lies in the third card: 58:25 less 60:00 is -1:35.
    chart.Draw(ahead, 1000, 360 + 600);
    EXPECT_NE(textCommand(ahead, QStringLiteral("-1'35\"")), nullptr) << "ahead of the third";
}

TEST(RankChartCards, TheSymbolArrowsUseTheSmallFace)
{
    RankChartWorld world;
    joinThreeAndOneOut(world);
    BroadcastEstimateChart chart(world.mainData());
    ASSERT_TRUE(chart.Build(QStringLiteral("M21"), hms(12, 0, 0)));
    RecordedPicture picture;
    chart.Draw(picture, 0, 0);
    // Counts the arrow texts in the whole picture, so an extra symbol would also upset the total.
    // The class has three prize places and no qualifying places, hence two symbols.
    int arrows = 0;
    for (const Command& command : picture.commands()) {
        if (command.kind != Kind::Text || command.text != QStringLiteral(">"))
            continue;
        ++arrows;
        const PrintFont& font = picture.fontOf(command);
        EXPECT_EQ(font.name, QStringLiteral("Small Fonts"));
        EXPECT_EQ(font.size, 6);
        EXPECT_TRUE(font.bold);
        EXPECT_LT(command.x + command.width, 600) << "left of the column";
    }
    EXPECT_EQ(arrows, 2 * 2 * 2) << "two arrows, shadow and face, for 優勝 and 入賞";
}

// Opens the window on the world above at noon. The context holds plain pointers into the world, so
// the world has to outlive the window.
class frmBroadcastEstimateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reads m_now at each call, so a test moves the time by assigning to it.
        ProgramClock::setSystemTimeSource([this] { return QDateTime(QDate(2026, 5, 3), m_now); });
        joinThreeAndOneOut(world);
        context.mainData = &world.mainData();
        context.dataEvent = world.dataEvents.get();
        m_view = new frmBroadcastEstimate(context);
        m_view->show();
    }
    void TearDown() override
    {
        // The window goes before the clock is given back. If it has already deleted itself the
        // pointer is null and delete does nothing.
        delete m_view;
        ProgramClock::setSystemTimeSource({});
    }
    QComboBox* classes() { return m_view->findChild<QComboBox*>("cboClass"); }
    ScrollPicture* picMain() { return m_view->findChild<ScrollPicture*>("picMain"); }
    ScrollPictureCanvas* canvas() { return picMain()->PictureBoxObject(); }
    // Acts like a user's choice: the index alone would not emit activated.
    void choose(const QString& name)
    {
        const int entry = classes()->findText(name);
        ASSERT_GE(entry, 0);
        classes()->setCurrentIndex(entry);
        emit classes()->activated(entry);
    }
    bool shows(const QString& text) { return textCommand(m_view->Picture(), text) != nullptr; }

    QTime m_now = QTime(12, 0, 0);
    RankChartWorld world;
    BroadcastViewContext context;
    // Becomes null when the window is deleted, which the disconnection test relies on.
    QPointer<frmBroadcastEstimate> m_view;
};

TEST_F(frmBroadcastEstimateTest, ShowsNothingUntilASingleClassIsChosen)
{
    QStringList entries;
    for (int i = 0; i < classes()->count(); ++i)
        entries << classes()->itemText(i);
    EXPECT_EQ(entries, (QStringList{"M21", "W21"})) << "the shared course is no choice";
    EXPECT_EQ(classes()->currentIndex(), -1);
    EXPECT_EQ(m_view->windowTitle(), "成績予測");
    EXPECT_EQ(m_view->findChild<QLabel*>("Label1")->text(), "[F5] 画面更新");
    EXPECT_FALSE(picMain()->isVisible());
    auto* timer = m_view->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 5000);
    EXPECT_TRUE(timer->isActive());
    // Fires the timer by name instead of waiting five seconds; the signal is private to QTimer and
    // cannot be emitted from here.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(m_view->Picture().commands().empty()) << "the timer keeps an empty chart empty";

    choose("M21");
    EXPECT_EQ(m_view->windowTitle(), "M21 - 順位状況");
    EXPECT_TRUE(picMain()->isVisible());
    EXPECT_EQ(canvas()->widthTwips(), 18000);
    // Only the three finished cards count towards the height: 3 × 270 + 720 = 1530. The runner
    // still out adds nothing.
    EXPECT_EQ(canvas()->heightTwips(), 3 * 270 + 720);
    EXPECT_TRUE(shows("0:58:25"));

    choose("W21");
    EXPECT_TRUE(m_view->Picture().commands().empty()) << "nobody back in W21";
    EXPECT_TRUE(picMain()->isVisible()) << "keeps its visibility";
}

TEST_F(frmBroadcastEstimateTest, AClickSelectsACardAndIsKeptUntilTheNext)
{
    choose("M21");
    // The same point as in the geometry test, now passed through the canvas as pixels.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(px(1000), px(660)));
    EXPECT_EQ(m_view->SelectedRunnerID(), 102);
    EXPECT_TRUE(shows("+3'25\""));

    // The point stays: a later refresh still selects the card under it.
    m_now = QTime(12, 0, 5);
    // Five seconds later the runner has been out 58:30, so the gap to 55:00 grows to 3'30 without
    // a new click.
    QTest::keyClick(m_view, Qt::Key_F5);
    EXPECT_EQ(m_view->SelectedRunnerID(), 102);
    EXPECT_TRUE(shows("+3'30\"")) << "F5 redraws with the time now";

    // x 300 is left of the column at 600, so the selection is cleared and the running time comes
    // back.
    QTest::mouseClick(canvas(), Qt::RightButton, {}, QPoint(px(300), px(660)));
    EXPECT_EQ(m_view->SelectedRunnerID(), 0) << "any button; beside the cards selects nobody";
    EXPECT_TRUE(shows("0:58:30"));
}

TEST_F(frmBroadcastEstimateTest, AFinishArrivingRedrawsTheChart)
{
    choose("M21");
    // Marks name cards from 0. Runner 201 is past 55 minutes and can still beat only the third, so
    // the second card is final and the third has one runner counted at it.
    EXPECT_EQ(chartMarks(m_view->Picture()).lines, (QStringList{"1:←確定", "2:↑1人"}));
    // The start at 11:01:35 plus 58:00 gives the finish time 11:59:35.
    world.live(QStringLiteral("自動計時データ,201,,0:58:00,11:59:35"));
    EXPECT_FALSE(shows("0:58:25")) << "no longer out";
    EXPECT_TRUE(shows("選手201"));
    // With everybody back the last of now four cards is final, and the picture grows by one card.
    EXPECT_EQ(chartMarks(m_view->Picture()).lines, (QStringList{"3:←確定"}));
    EXPECT_EQ(canvas()->heightTwips(), 4 * 270 + 720);
}

TEST_F(frmBroadcastEstimateTest, ThePartInViewIsPaintedFromTheCommands)
{
    choose("M21");
    // Grabbing renders the canvas itself, so this checks the painting and not only the recorded
    // commands.
    const QImage shot = canvas()->grab(QRect(0, 0, px(6000), px(1500))).toImage();
    EXPECT_EQ(QColor(shot.pixel(px(300), px(200))), QColor(0, 0, 96)) << "background";
    // Points inside the cards above their texts' ink.
    EXPECT_EQ(QColor(shot.pixel(px(2000), px(390))), QColor(255, 255, 170)) << "seeded leader";
    EXPECT_EQ(QColor(shot.pixel(px(2000), px(915))), QColor(238, 238, 238)) << "third card";
    // x 4805 is between the card's left edge at 4800 and its name at 4830.
    EXPECT_EQ(QColor(shot.pixel(px(4805), px(990))), QColor(238, 238, 238)) << "still-out card";
}

TEST_F(frmBroadcastEstimateTest, AReconnectionRefillsTheListAndADisconnectionCloses)
{
    choose("M21");
    world.line.RaiseNetworkConnect();
    // The list is filled again with the same two classes, but the choice made before is lost.
    EXPECT_EQ(classes()->currentIndex(), -1);
    EXPECT_EQ(classes()->count(), 2);
    world.line.RaiseNetworkDisconnect();
    // The window is deleted through a deferred delete, which is not carried out while the test
    // runs without an event loop, so it is flushed here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_view.isNull());
}

} // namespace

} // namespace frmBroadcastEstimateTests
