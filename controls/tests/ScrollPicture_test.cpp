/*
 * Tests a scrolling picture control on shown widgets: where it places its viewport and bars, how
 * bar values become canvas offsets, where focus and mouse events go, and how a book page previews
 * in it. Canvas sizes and offsets are in twips while widget geometry is in pixels, so helpers
 * convert between the two. The usual order is to size the canvas, call RefreshPosition to bring
 * ranges and position up to date, and then move the bars.
 */
#include <controls/ScrollPicture/ScrollPicture.h>
#include <controls/ScrollPicture/ScrollPictureCanvas.h>

#include <common/print/CclsPrintBook.h>
#include <common/print/PrintDevice.h>
#include <common/ui/basCommonGeneral.h>

#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

// One namespace a file: a unity build compiles several test files as one.
namespace ScrollPictureTests {

namespace {

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// A control of 5070 x 3900 twips: its viewport is 4815 x 3645.
class ScrollPictureTest : public ::testing::Test {
protected:
    ScrollPictureTest()
    {
        picture.resize(px(5070), px(3900));
        picture.show();
    }

    ScrollPictureCanvas& canvas() { return *picture.PictureBoxObject(); }
    // Converted back from the real pixel width, so a canvas sized from it overhangs the viewport
    // by a known number of twips.
    int viewWidth() { return basCommonGeneral::PixelsToTwips(picture.viewport()->width()); }
    int viewHeight() { return basCommonGeneral::PixelsToTwips(picture.viewport()->height()); }

    ScrollPicture picture;
};

TEST_F(ScrollPictureTest, ResizingPlacesTheViewportAndTheBars)
{
    picture.resize(px(6000), px(4500));
    EXPECT_EQ(picture.viewport()->geometry(), QRect(0, 0, px(6000 - 255), px(4500 - 255)));
    EXPECT_EQ(picture.horizontalBar()->geometry(), QRect(0, px(4500 - 255), px(6000 - 255), px(255)));
    EXPECT_EQ(picture.verticalBar()->geometry(), QRect(px(6000 - 255), 0, px(255), px(4500 - 255)));
    EXPECT_EQ(picture.horizontalBar()->maximum(), 100) << "the bars keep their range until asked";
    EXPECT_EQ(picture.verticalBar()->pageStep(), 10);
}

TEST_F(ScrollPictureTest, ACanvasSmallerThanTheViewportDoesNotScroll)
{
    canvas().setSizeTwips(2000, 1000);
    // The bar still has its untouched range of 100 and accepts 40, so the refresh has to undo a
    // real offset.
    picture.horizontalBar()->setValue(40);
    picture.RefreshPosition();
    EXPECT_EQ(picture.horizontalBar()->maximum(), 0);
    EXPECT_EQ(picture.verticalBar()->maximum(), 0);
    EXPECT_EQ(canvas().pos(), QPoint(0, 0));
    // The page step is the viewport's width in bar units of five twips.
    EXPECT_EQ(picture.horizontalBar()->pageStep(), viewWidth() / 5);
}

TEST_F(ScrollPictureTest, OneBarUnitIsFiveTwips)
{
    // The overhang alone sets the range: 1000 / 5 = 200 units across and 3000 / 5 = 600 down.
    canvas().setSizeTwips(viewWidth() + 1000, viewHeight() + 3000);
    picture.RefreshPosition();
    EXPECT_EQ(picture.horizontalBar()->maximum(), 200);
    EXPECT_EQ(picture.verticalBar()->maximum(), 600);
    picture.horizontalBar()->setValue(200);
    EXPECT_EQ(picture.canvasLeft(), -1000);
    EXPECT_EQ(canvas().x(), px(-1000));
    picture.verticalBar()->setValue(7);
    EXPECT_EQ(picture.canvasTop(), -35);
}

TEST_F(ScrollPictureTest, ShrinkingTheCanvasPullsItBackIntoView)
{
    // Both maximums become 1000 / 5 = 200, which puts the horizontal bar at its end and the
    // vertical one short of it. The new overhangs of 500 and 2000 twips then give 100 and 400, so
    // only the horizontal value has to be cut back.
    canvas().setSizeTwips(viewWidth() + 1000, viewHeight() + 1000);
    picture.RefreshPosition();
    picture.horizontalBar()->setValue(200);
    picture.verticalBar()->setValue(150);
    canvas().setSizeTwips(viewWidth() + 500, viewHeight() + 2000);
    EXPECT_EQ(picture.horizontalBar()->value(), 200) << "nothing moves before the host asks";
    picture.RefreshPosition();
    EXPECT_EQ(picture.horizontalBar()->value(), 100);
    EXPECT_EQ(picture.horizontalBar()->maximum(), 100);
    EXPECT_EQ(picture.canvasLeft(), -500) << "its right edge stays at the viewport's";
    EXPECT_EQ(picture.verticalBar()->value(), 150) << "a value under the new maximum stays";
    EXPECT_EQ(picture.verticalBar()->maximum(), 400);
}

TEST_F(ScrollPictureTest, AHugeCanvasNeverOverflowsTheBars)
{
    // The widest canvas a widget can be.
    canvas().resize(QWIDGETSIZE_MAX, 100);
    picture.RefreshPosition();
    const int maximum = picture.horizontalBar()->maximum();
    EXPECT_GT(maximum, 0);
    picture.horizontalBar()->setValue(maximum);
    EXPECT_LT(picture.canvasLeft(), 0);
    // An offset that wrapped round in the multiplication by five would turn positive or lie
    // further left than the canvas is wide.
    EXPECT_GE(picture.canvasLeft(), -canvas().widthTwips());
}

TEST_F(ScrollPictureTest, TheBarsHandTheFocusToTheCanvas)
{
    QWidget host;
    picture.setParent(&host);
    // Changing the parent hides a widget, so it has to be shown again.
    picture.show();
    auto* other = new QLineEdit(&host);
    other->move(0, px(4000));
    host.show();
    // Widgets get keyboard focus only in the active window; without this the focus checks below
    // could not hold.
    QApplication::setActiveWindow(&host);
    canvas().setSizeTwips(20000, 20000);
    picture.RefreshPosition();

    for (QScrollBar* bar : {picture.horizontalBar(), picture.verticalBar()}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        other->setFocus();
        const int before = bar->value();
        // Three pixels in from the lower right corner is the far end of either bar, so the click
        // moves the value up from its start.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 3, bar->height() - 3));
        EXPECT_GT(bar->value(), before) << "the click scrolled";
        EXPECT_FALSE(bar->hasFocus());
        // The focus goes back to the line edit, so the next check cannot pass on what the click
        // left behind.
        other->setFocus();
        bar->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(canvas().hasFocus());
    }
    // The picture is a member of the fixture, but a parent deletes its children. It must leave the
    // host before the host goes out of scope.
    picture.setParent(nullptr);
}

TEST_F(ScrollPictureTest, TheHostGetsTheCanvasMouseEventsInTwips)
{
    QSignalSpy down(&canvas(), &ScrollPictureCanvas::MouseDown);
    QSignalSpy up(&canvas(), &ScrollPictureCanvas::MouseUp);
    QTest::mousePress(&canvas(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseRelease(&canvas(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
    ASSERT_EQ(down.size(), 1);
    // The right button arrives as 2 and Shift as 1, followed by x and y in twips.
    EXPECT_EQ(down.at(0).at(0).toInt(), 2);
    EXPECT_EQ(down.at(0).at(1).toInt(), 1);
    EXPECT_FLOAT_EQ(down.at(0).at(2).toFloat(), float(basCommonGeneral::PixelsToTwips(10)));
    EXPECT_FLOAT_EQ(down.at(0).at(3).toFloat(), float(basCommonGeneral::PixelsToTwips(20)));
    EXPECT_EQ(up.size(), 1);
}

TEST_F(ScrollPictureTest, AHostPaintsItsOwnFigureOverThePartInView)
{
    canvas().setSizeTwips(3000, 3000);
    QRect painted;
    QObject::connect(&canvas(), &ScrollPictureCanvas::Paint, &canvas(), [&painted](QPainter* p, const QRect& r) {
        p->fillRect(QRect(5, 5, 10, 10), Qt::red);
        painted = r;
    });
    const QImage shot = canvas().grab().toImage();
    // The point lies inside the square, which covers pixels 5 to 14 both ways.
    EXPECT_EQ(shot.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(painted, canvas().rect());
}

TEST_F(ScrollPictureTest, ABookPageShownInTheCanvasScrollsToItsFarCorner)
{
    TestFiles::TempFolder folder;
    PrintDevice printer;
    // Writing to a PDF in a temporary folder keeps the test independent of an installed printer.
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(folder.file(QStringLiteral("preview.pdf")));
    CclsPrintBook book(&printer);
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    book.SetVirtualSize(190, 277);
    book.DrawBox(0, 0, 190, 277, 0, 1, false);
    // The colour carries red in its lowest byte, so 0x0000FF is red. The box fills the last 20
    // units before the far corner at 190, 277.
    book.DrawBox(170, 257, 20, 20, 0x0000FF, 1, true);
    book.setPreviewZoomRatio(1);

    ASSERT_TRUE(book.ShowPreview(canvas(), 1));
    // An A4 sheet at its real size on a 96 DPI screen.
    const QSize sheet = canvas().image().size();
    EXPECT_EQ(canvas().size(), sheet);
    // The sheet must be wider than the viewport, or there would be nothing to scroll.
    EXPECT_GT(canvas().widthTwips(), viewWidth());

    picture.RefreshPosition();
    picture.horizontalBar()->setValue(picture.horizontalBar()->maximum());
    picture.verticalBar()->setValue(picture.verticalBar()->maximum());
    const QRect onView = canvas().geometry();
    // One pixel of play allows for rounding between bar units, twips and pixels.
    EXPECT_LE(std::abs(onView.right() - (picture.viewport()->width() - 1)), 1);
    EXPECT_LE(std::abs(onView.bottom() - (picture.viewport()->height() - 1)), 1);

    // The red box of the page's far corner is what the viewport shows there.
    const QImage view = picture.viewport()->grab().toImage();
    // Seen from the sheet's far corner, a margin of 10 mm comes first and the 20 mm box after it.
    // A point 15 mm in is therefore inside the box, 5 mm past its edge.
    const QPoint corner(view.width() - 1 - int(15 * canvas().pixelsPerMillimetre()),
                        view.height() - 1 - int(15 * canvas().pixelsPerMillimetre()));
    EXPECT_EQ(view.pixelColor(corner), QColor(Qt::red));
}

} // namespace

} // namespace ScrollPictureTests
