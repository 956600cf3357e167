/*
 * Checks how a main window arranges its panels, splitters and split views, and how its shortcut
 * buttons and popup menus react, by triggering menu entries and sending mouse events. The layout
 * controllers hold twips while widgets report pixels, so the checks convert between the two and
 * allow for rounding in places. Choices are compared on several sides: the controller's value, the
 * value stored under MAIN, the check marks and the widgets themselves. Values a test stores before
 * load() decide the arrangement the window starts with.
 */
#include "FakeConsoleFunction.h"
#include "PanelTiling.h"

#include <console/frmMain.h>

#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <console/screen/LayoutGeometry.h>
#include <console/screen/ShapeWidget.h>
#include <console/screen/clsLayoutControl.h>
#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <console/screen/clsShortCutControl.h>
#include <console/screen/frmMenu.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using basCommonGeneral::PixelsToTwips;
using basCommonGeneral::TwipsToPixels;

// The main window loaded on a fake function library at a fixed size, as an
// operator sees it on the offscreen screen.
class frmMainPanelsTest : public ::testing::Test {
protected:
    // The resize has to follow Load(), which sets a size of its own. The connection is a callback,
    // so a test may flip the fake's flag after loading.
    void load(bool clientMode = false)
    {
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        objects.events = &m_events;
        objects.error = &m_error;
        objects.clientMode = clientMode;
        objects.connected = [this] { return m_function.connected; };
        m_window.Load(objects);
        // Loading fills the work area; these tests lay out a larger window.
        m_window.resize(1200, 800);
        m_window.show();
        QCoreApplication::processEvents();
    }
    // Values meant for the starting arrangement have to be stored before load().
    void store(const char* item, const QString& value)
    {
        m_config.setValue(QStringLiteral("MAIN"), QString::fromLatin1(item), value);
    }
    // Reads through the same config object the window was given, so it shows what the controllers
    // have written there.
    QString stored(const char* item) const
    {
        return m_config.Value(QStringLiteral("MAIN"), QString::fromLatin1(item));
    }
    // A menu entry of "レイアウト(&L)" by its submenu and text.
    QAction* entry(const QString& submenu, const QString& text) const
    {
        // Looks one level deep, at the direct entries of the named submenu, and compares texts
        // exactly. A miss is a non-fatal failure that returns null.
        for (QAction* top : m_window.layoutMenu()->actions()) {
            QMenu* menu = top->menu();
            if (!menu || top->text() != submenu)
                continue;
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    return action;
        }
        ADD_FAILURE() << submenu.toStdString() << " > " << text.toStdString();
        return nullptr;
    }
    // Returns the marked texts as a list, so no mark and two marks both differ from the single
    // mark a test expects. A submenu that does not exist gives an empty list too.
    QStringList checked(const QString& submenu) const
    {
        QStringList marked;
        for (QAction* top : m_window.layoutMenu()->actions())
            if (top->menu() && top->text() == submenu)
                for (QAction* action : top->menu()->actions())
                    if (action->isChecked())
                        marked << action->text();
        return marked;
    }
    int clientWidth() const { return m_window.centralWidget()->width(); }
    // The offscreen platform sends a moved cursor to the main window even
    // where the popup lies over it, so the move goes to the popup's row
    // itself.
    static void hover(QWidget* widget)
    {
        // The point is in the row's own coordinates and must lie inside it. sendEvent() delivers
        // at once, so the effect can be checked on the next line.
        const QPoint at(10, 10);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }

    // The window is declared last and so destroyed first, before the config, event, error and
    // function objects whose addresses it holds.
    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    clsVezuvuEventSystem m_events;
    clsVezuvuErrorSystem m_error;
    FakeConsoleFunction m_function;
    frmMain m_window;
};

TEST_F(frmMainPanelsTest, TheInformationPanelMovesBetweenTheSidesWithItsLogo)
{
    load();
    clsPanelControl* panels = m_window.panelControl();
    EXPECT_EQ(panels->LeftPanel(), 1);
    EXPECT_EQ(panels->RightPanel(), 1);
    EXPECT_EQ(panels->BottomPanel(), 1);
    EXPECT_TRUE(m_window.shortCutPanel()->isVisible());
    EXPECT_TRUE(m_window.infoPanel()->isVisible());
    EXPECT_EQ(m_window.infoPanel()->geometry().right(), clientWidth() - 1) << "docked at the right edge";
    EXPECT_TRUE(m_window.logo()->isVisible());

    // On the left 0 is nothing, 1 the shortcut buttons and 2 the information panel; on the right 0
    // is nothing and 1 the information panel. Each step starts from the arrangement the one before
    // it left.
    struct Step {
        const char* name;
        QString submenu;
        QString text;
        int left;
        int right;
        bool logo;
        bool infoAtLeft;
    };
    // There is one information panel, so putting it on one side clears the other: the first step
    // turns 1 and 1 into 2 and 0, the second into 0 and 1. Putting the shortcut buttons back
    // leaves the right side alone.
    const Step steps[] = {
        {"information panel to the left", QStringLiteral("左パネル"), QStringLiteral("情報パネル"), 2, 0, false, true},
        {"and back to the right", QStringLiteral("右パネル"), QStringLiteral("情報パネル"), 0, 1, true, false},
        {"shortcut buttons on the left again", QStringLiteral("左パネル"), QStringLiteral("ショートカットボタン"), 1, 1,
         true, false},
        {"no right panel", QStringLiteral("右パネル"), QStringLiteral("なし"), 1, 0, true, false},
    };
    // Both lists are indexed by the panel code, so the text at that index is the one entry that
    // must be marked.
    const QString leftTexts[] = {QStringLiteral("なし"), QStringLiteral("ショートカットボタン"), QStringLiteral("情報パネル")};
    const QString rightTexts[] = {QStringLiteral("なし"), QStringLiteral("情報パネル")};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        entry(step.submenu, step.text)->trigger();
        EXPECT_EQ(panels->LeftPanel(), step.left);
        EXPECT_EQ(panels->RightPanel(), step.right);
        EXPECT_EQ(stored("PANEL_LEFT"), QString::number(step.left)) << "written on each change";
        EXPECT_EQ(stored("PANEL_RIGHT"), QString::number(step.right));
        EXPECT_EQ(checked(QStringLiteral("左パネル")), QStringList{leftTexts[step.left]});
        EXPECT_EQ(checked(QStringLiteral("右パネル")), QStringList{rightTexts[step.right]});
        EXPECT_EQ(m_window.shortCutPanel()->isVisible(), step.left == 1);
        EXPECT_EQ(m_window.infoPanel()->isVisible(), step.left == 2 || step.right == 1);
        // The last step shows no information panel, so its logo and side values are not compared.
        if (m_window.infoPanel()->isVisible()) {
            EXPECT_EQ(m_window.logo()->isVisible(), step.logo);
            EXPECT_EQ(m_window.infoPanel()->x() == 0, step.infoAtLeft);
        }
        // The main area stands between the panels. The information panel
        // is at least as wide as designed, wider where its captions need.
        const int infoWidth = m_window.infoPanel()->width();
        EXPECT_GE(infoWidth, TwipsToPixels(LayoutGeometry::InfoPanelWidth));
        // The left edge of the main area equals the width of whatever stands on the left, and is 0
        // with no panel there.
        const int left = step.left == 1   ? TwipsToPixels(LayoutGeometry::ShortCutPanelWidth)
                         : step.left == 2 ? infoWidth
                                          : 0;
        EXPECT_EQ(m_window.mainArea()->x(), left);
        const int right = step.right == 1 ? infoWidth : 0;
        // QRect::right() is x plus width minus 1, hence the added 1. One pixel of difference is
        // allowed for rounding.
        EXPECT_NEAR(m_window.mainArea()->geometry().right() + 1, clientWidth() - right, 1);
    }
}

TEST_F(frmMainPanelsTest, TheControlBarMovesBetweenTopAndBottomAndTheSearchBoxStaysHidden)
{
    load();
    QWidget* bar = m_window.controlBar();
    QLineEdit* search = m_window.searchBox(1);
    const int clientHeight = m_window.centralWidget()->height();
    // bottom() is y plus height minus 1, so a bar that touches the lower edge ends at clientHeight
    // - 1.
    EXPECT_EQ(bar->geometry().bottom(), clientHeight - 1);
    // isHidden() tells whether the box itself is hidden, whatever the state of its parents.
    EXPECT_TRUE(search->isHidden());

    entry(QStringLiteral("上パネル"), QStringLiteral("コントロールバー"))->trigger();
    EXPECT_EQ(m_window.panelControl()->TopPanel(), 1);
    // The bar can stand in one place at a time, so choosing the top sets the bottom to 0.
    EXPECT_EQ(m_window.panelControl()->BottomPanel(), 0);
    EXPECT_EQ(bar->y(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(search->isHidden());
    EXPECT_EQ(m_window.mainArea()->y(), bar->height());
    EXPECT_EQ(stored("PANEL_TOP"), QStringLiteral("1"));
    EXPECT_EQ(stored("PANEL_BOTTOM"), QStringLiteral("0"));
    EXPECT_EQ(checked(QStringLiteral("下パネル")), QStringList{QStringLiteral("なし")});

    entry(QStringLiteral("下パネル"), QStringLiteral("コントロールバー"))->trigger();
    EXPECT_EQ(bar->geometry().bottom(), clientHeight - 1);
    EXPECT_TRUE(search->isHidden());
    // With the bar back at the bottom nothing is kept free above the main area.
    EXPECT_EQ(m_window.mainArea()->y(), 0);

    // Without a control bar the information panel offers its own search.
    entry(QStringLiteral("下パネル"), QStringLiteral("なし"))->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(search->isVisible());
    // The box stands 495 twips above the lower edge. At 96 dpi a pixel is 15 twips, so a height of
    // 600 pixels is 9000 twips, and 8505 of them put the box at pixel 567. Both sides go through
    // whole pixels and therefore round alike.
    EXPECT_EQ(PixelsToTwips(search->y()), PixelsToTwips(TwipsToPixels(PixelsToTwips(clientHeight) - 495)));
    EXPECT_EQ(m_window.mainArea()->height(), clientHeight);
}

// The window on the line at each screen density, where a pixel is a whole
// number of twips or not.
class frmMainPanelsTiling : public WindowFit::AtParamDpi,
                            public frmMainPanelsTest,
                            public ::testing::WithParamInterface<int> {};

// Each density runs as a test of its own. AtParamDpi is the first base class, so it is constructed
// before the window that frmMainPanelsTest holds and destroyed after it.
INSTANTIATE_TEST_SUITE_P(Dpi, frmMainPanelsTiling, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

TEST_P(frmMainPanelsTiling, EveryArrangementTilesTheClientAreaAtEverySize)
{
    m_function.connected = true;
    load();
    // A null submenu means that nothing is triggered and the starting arrangement is measured. The
    // texts are UTF-8, as the conversion below expects.
    struct Choice {
        const char* submenu;
        const char* text;
    };
    // From the first start's arrangement, each panel moved in turn.
    const Choice choices[] = {
        {nullptr, nullptr},
        {"上パネル", "コントロールバー"},
        {"左パネル", "情報パネル"},
        {"下パネル", "コントロールバー"},
        {"右パネル", "情報パネル"},
        {"下パネル", "なし"},
        {"右パネル", "なし"},
    };
    // The choices add up: each one is made on the arrangement left by those before it, so the
    // order of the table decides which combinations are measured.
    for (const Choice& choice : choices) {
        if (choice.submenu) {
            QAction* action = entry(QString::fromUtf8(choice.submenu), QString::fromUtf8(choice.text));
            ASSERT_TRUE(action);
            action->trigger();
        }
        SCOPED_TRACE(choice.submenu ? std::string(choice.submenu) + " " + choice.text : "the first start");
        for (int k = 0; k < 4; ++k) {
            // Four sizes in a row, from 1000 by 700 to 1003 by 703, give the conversion to twips
            // different remainders, so a gap or overlap of one pixel cannot hide behind one lucky
            // size.
            const QSize size(1000 + k, 700 + k);
            SCOPED_TRACE(RectText(QRect(QPoint(0, 0), size)));
            m_window.resize(size);
            // The layout has to be finished before the panels are measured.
            QCoreApplication::processEvents();
            ExpectPanelsTile(m_window);
        }
    }
}

TEST_F(frmMainPanelsTest, StoredValuesNoPanelHasAreKeptAndPutUpNothing)
{
    // The side panels know the codes 0 to 2 on the left and 0 to 1 on the right, and the splits
    // run from 0 to 5, so these numbers name nothing.
    store("PANEL_LEFT", QStringLiteral("7"));
    store("PANEL_RIGHT", QStringLiteral("3"));
    store("PANEL_BOTTOM", QStringLiteral("abc"));
    store("GRID_COUNT", QStringLiteral("9"));
    load();
    clsPanelControl* panels = m_window.panelControl();
    // A number out of range is neither corrected nor replaced by a default; it matches no panel
    // and no menu entry, so nothing is shown or marked.
    EXPECT_EQ(panels->LeftPanel(), 7);
    EXPECT_EQ(panels->RightPanel(), 3);
    EXPECT_EQ(panels->BottomPanel(), 0) << "letters read as 0";
    EXPECT_EQ(stored("PANEL_LEFT"), QStringLiteral("7"));
    EXPECT_FALSE(m_window.shortCutPanel()->isVisible());
    EXPECT_FALSE(m_window.infoPanel()->isVisible());
    EXPECT_TRUE(checked(QStringLiteral("左パネル")).isEmpty());
    EXPECT_TRUE(checked(QStringLiteral("右パネル")).isEmpty());
    // An unknown left code takes up no width.
    EXPECT_EQ(m_window.mainArea()->x(), 0);

    // An unknown split must not stop the loading: the number is kept and written back, and the
    // steps after it still run.
    clsLayoutControl* layout = m_window.layoutControl();
    EXPECT_EQ(layout->MainGridCount(), 9);
    EXPECT_EQ(stored("GRID_COUNT"), QStringLiteral("9")) << "written back";
    EXPECT_TRUE(checked(QStringLiteral("リストビュー分割")).isEmpty());
    // No view changed its visibility: they stand as they were made.
    for (int v = 0; v < 4; ++v)
        EXPECT_FALSE(m_window.gridControl()->MainGridVisible(v));
    // The title step still runs.
    EXPECT_EQ(stored("GRID_TITLE_VISIBLE"), QStringLiteral("-1"));
}

TEST_F(frmMainPanelsTest, SplittersAreDraggedWithTheMouseAndClampedOnRelease)
{
    m_function.connected = true;
    load();
    clsLayoutControl* layout = m_window.layoutControl();
    QWidget* across = m_window.splitter(0);
    ASSERT_TRUE(across->isEnabled());
    // Positions of the controller's bars are in twips, while the mouse positions below are pixels
    // relative to the pressed bar.
    const int start = layout->splitter(0).top;
    EXPECT_EQ(start, 3000);

    // Pressing starts the drag and shows a separate drag bar, which follows the mouse while the
    // splitter stays where it was.
    const QPoint middle(across->width() / 2, across->height() / 2);
    QTest::mousePress(across, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(layout->dragging());
    EXPECT_TRUE(m_window.dragBar()->isVisible());
    EXPECT_EQ(layout->dragBar(), layout->splitter(0)) << "laid exactly over the pressed bar";
    // Far above the area: the drag bar stops 120 from the edge; the bar
    // itself has not moved yet.
    QTest::mouseMove(across, QPoint(middle.x(), -across->y() - 500));
    // Two limits are at work: the drag bar may come within 120 of the edge, but on release the
    // splitter is set no nearer than 300, and that is the value stored.
    EXPECT_EQ(layout->dragBar().top, LayoutGeometry::DragMargin);
    EXPECT_EQ(layout->splitter(0).top, start);
    // Releasing ends the drag, hides the drag bar, moves the splitter and stores its position, in
    // contrast to the move before it, which changed the drag bar alone.
    QTest::mouseRelease(across, Qt::LeftButton, {}, QPoint(middle.x(), -across->y() - 500));
    EXPECT_FALSE(layout->dragging());
    EXPECT_FALSE(m_window.dragBar()->isVisible());
    EXPECT_EQ(layout->splitter(0).top, LayoutGeometry::ReleaseMargin);
    EXPECT_EQ(stored("GRID_HEIGHT"), QStringLiteral("300"));
    EXPECT_EQ(layout->splitter(1).height, 300 + LayoutGeometry::SplitterThickness)
        << "set to the new top, then placed again for the split";

    // Upright bar dragged far right.
    QWidget* upright = m_window.splitter(1);
    QTest::mousePress(upright, Qt::LeftButton, {}, QPoint(1, 10));
    // 5000 pixels lie far beyond the right edge, so the release limit decides the position and not
    // the mouse.
    QTest::mouseMove(upright, QPoint(5000, 10));
    QTest::mouseRelease(upright, Qt::LeftButton, {}, QPoint(5000, 10));
    const int W = PixelsToTwips(m_window.mainArea()->width());
    // With an area of 800 pixels at 15 twips each, W is 12000 and the bar ends near 11640. The
    // tolerance of 15 is one such pixel.
    EXPECT_NEAR(layout->splitter(1).left, W - 60 - 300, 15);
    EXPECT_EQ(stored("GRID_WIDTH"), QString::number(layout->splitter(1).left));

    // The window shrinks: the bar is pulled back to 150 from the edge.
    m_window.resize(700, 500);
    QCoreApplication::processEvents();
    // This limit of 150 is smaller than the 300 that holds on release, and it is measured against
    // the controller's own main width in twips.
    EXPECT_EQ(layout->splitter(1).left, layout->panelFrame().main.width - 150);
}

TEST_F(frmMainPanelsTest, TheSixLayoutsOnScreen)
{
    m_function.connected = true;
    load();
    ASSERT_TRUE(m_window.mainArea()->isVisible());
    clsLayoutControl* layout = m_window.layoutControl();
    // The index of a text is the code stored as GRID_COUNT, so the order must not change.
    const QString texts[] = {QStringLiteral("３分割（上段分割）"), QStringLiteral("３分割（右列分割）"),
                             QStringLiteral("４分割"),             QStringLiteral("分割なし"),
                             QStringLiteral("上下分割"),           QStringLiteral("左右分割")};
    for (bool titles : {true, false}) {
        // The title entry is a toggle, so it is triggered just when the present state differs from
        // the wanted one. The test thus works from either starting state.
        if (titles != layout->MainGridTitleVisible())
            m_window.findChild<QAction*>(QStringLiteral("mnuMainGridTitleVisible"))->trigger();
        for (int kind = 0; kind < 6; ++kind) {
            SCOPED_TRACE(texts[kind].toStdString() + (titles ? " titled" : " untitled"));
            entry(QStringLiteral("リストビュー分割"), texts[kind])->trigger();
            EXPECT_EQ(checked(QStringLiteral("リストビュー分割")), QStringList{texts[kind]});
            EXPECT_EQ(stored("GRID_COUNT"), QString::number(kind));
            // Layout work has to be done before the picture is taken, or the colours would be read
            // from the arrangement before.
            QCoreApplication::processEvents();
            const QImage shot = m_window.mainArea()->grab().toImage();
            // The dereference relies on the code being one of the six known splits.
            const LayoutGeometry::SplitKind split = *LayoutGeometry::splitKind(kind);
            // A splitter is enabled exactly when the split has that bar.
            EXPECT_EQ(m_window.splitter(0)->isEnabled(), split.bar0);
            EXPECT_EQ(m_window.splitter(1)->isEnabled(), split.bar1);
            for (int v = 0; v < 4; ++v) {
                SCOPED_TRACE(v);
                EXPECT_EQ(m_window.grid(v)->isVisible(), split.views[v]);
                EXPECT_EQ(m_window.gridControl()->MainGridVisible(v), split.views[v]);
                if (!split.views[v])
                    continue;
                const LayoutGeometry::Rect r = layout->viewRects()[v];
                // Left, top, width and height are each converted on their own. Working out the
                // width from a converted right edge could differ by a pixel.
                EXPECT_EQ(m_window.grid(v)->geometry(),
                          QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width), TwipsToPixels(r.height)));
                // Just inside the view's header: the header colour of the
                // title setting. Just above the view: its title bar when
                // titles show, else the area's background.
                const QPoint header(TwipsToPixels(r.left) + 4, TwipsToPixels(r.top) + 4);
                EXPECT_EQ(shot.pixelColor(header), ColorValue::toQColor(clsLayoutControl::HeaderColor(v, titles)));
                // The point lies 4 pixels above the view and 6 in from its right edge, within the
                // strip a title bar takes up.
                const QPoint above(TwipsToPixels(r.left) + TwipsToPixels(r.width) - 6, TwipsToPixels(r.top) - 4);
                // The bar's colour follows the type of grid the view holds, not the number of the
                // view.
                const QColor bar = ColorValue::toQColor(
                    clsMainGridControl::TitleBarColor(m_window.gridControl()->MainGridTypeOf(v)));
                // Without titles an upper view starts at 30 twips and a lower one beyond 2000, so
                // a top in between would mean that the space of the title was not given up.
                if (titles)
                    EXPECT_EQ(shot.pixelColor(above), bar);
                else
                    EXPECT_TRUE(r.top == 30 || r.top > 2000) << "moved up by the title's height";
            }
        }
    }
}

TEST_F(frmMainPanelsTest, TheSetListOffersTheTerminalSetOnlyToAClient)
{
    // A name alone is enough for a custom set to be offered; no button is stored for it here.
    store("CUSTOM_SHORTCUT_2", QStringLiteral("受付用"));
    struct Row {
        const char* name;
        bool client;
        QStringList texts;
    };
    const Row rows[] = {
        {"server", false, {"標準", "読込", "印刷", "受付用"}},
        {"client", true, {"標準", "端末", "読込", "印刷", "受付用"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row loads a window of its own, since the client mode is handed over in Load(). The
        // window is never shown, and the list must be complete without that.
        frmMain window;
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        objects.clientMode = row.client;
        window.Load(objects);
        QComboBox* sets = window.shortCutSetList();
        QStringList texts;
        for (int i = 0; i < sets->count(); ++i)
            texts << sets->itemText(i);
        EXPECT_EQ(texts, row.texts);
        // The item's data holds the type of the set, so it does not shift with the position:
        // custom set 2 is type 32 at index 3 on a server and at index 4 on a client.
        EXPECT_EQ(sets->itemData(sets->count() - 1).toInt(), 32);
        EXPECT_EQ(window.shortCutControl()->MainPanelType(), 15) << "the standard set chosen";
    }
}

TEST_F(frmMainPanelsTest, ButtonsHighlightUnderTheMouseAndRunTheirCommands)
{
    // The plain key holds the name of custom set 1; the keys with a second number hold its buttons
    // as code, caption and comment. They must be stored before load(), which reads them into the
    // list.
    store("CUSTOM_SHORTCUT_1", QStringLiteral("自分用"));
    store("CUSTOM_SHORTCUT_1_0", QStringLiteral("1013,速報,速報を印刷"));
    store("CUSTOM_SHORTCUT_1_1", QStringLiteral("10,準備,事前準備のグループ"));
    store("CUSTOM_SHORTCUT_1_2", QStringLiteral("abc,壊れ,"));
    m_function.connected = true;
    load();
    clsShortCutControl* shortCut = m_window.shortCutControl();
    EXPECT_EQ(m_window.shortCutLabel(0)->text(), QStringLiteral("事前準備"));
    // The standard set has five buttons, 0 to 4.
    EXPECT_TRUE(m_window.shortCutButton(4)->isVisible());
    EXPECT_FALSE(m_window.shortCutButton(5)->isVisible());

    // The mouse over button 2: highlighted, its comment in the status line;
    // over the panel's background: nothing.
    QTest::mouseMove(m_window.shortCutButton(2), QPoint(5, 5));
    // The hovered button is remembered by its index, and -1 stands for none.
    EXPECT_EQ(shortCut->currentButton(), 2);
    EXPECT_EQ(m_window.Info(), QStringLiteral("ＧＳＹＳ読込、ゴール時刻入力、記録変更、Ｅカード読込"));
    EXPECT_TRUE(m_window.shortCutLabel(2)->font().underline());
    // Three pixels in from the lower left corner the panel's background is hit and no button.
    QTest::mouseMove(m_window.shortCutPanel(), QPoint(3, m_window.shortCutPanel()->height() - 3));
    EXPECT_EQ(shortCut->currentButton(), -1);
    EXPECT_EQ(m_window.Info(), QString());
    EXPECT_FALSE(m_window.shortCutLabel(2)->font().underline());

    // The reading set: a command button runs at once.
    QComboBox* sets = m_window.shortCutSetList();
    // Setting the index from code is enough to switch the set; no click on the list is needed.
    sets->setCurrentIndex(sets->findText(QStringLiteral("読込")));
    EXPECT_EQ(m_window.shortCutLabel(0)->text(), QStringLiteral("Ｅカード"));
    m_function.calls.clear();
    QTest::mouseClick(m_window.shortCutButton(0), Qt::LeftButton);
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("ShowEcard250Reader()")});
    // A button with a command must not open the popup, unlike a button with a group.
    EXPECT_FALSE(shortCut->menu()->isVisible());

    // A custom set: a command, a group, and a button whose code is no number.
    sets->setCurrentIndex(sets->findText(QStringLiteral("自分用")));
    // Custom set 1 is type 31, as set 2 is 32.
    EXPECT_EQ(shortCut->MainPanelType(), 31);
    EXPECT_EQ(m_window.shortCutLabel(0)->text(), QStringLiteral("速報"));
    // Button 2 has the code "abc" and button 3 has no stored value; both stay hidden.
    EXPECT_FALSE(m_window.shortCutButton(2)->isVisible());
    EXPECT_FALSE(m_window.shortCutButton(3)->isVisible());
    QTest::mouseClick(m_window.shortCutButton(1), Qt::LeftButton);
    ASSERT_TRUE(shortCut->menu()->isVisible()) << "a custom button holding a group opens it";
    // The popup takes over the code stored in the button, 10, and its breadcrumb shows the group's
    // own name and not the button's caption "準備".
    EXPECT_EQ(shortCut->menu()->MenuType(), 10);
    EXPECT_EQ(shortCut->menu()->breadcrumb()->text(), QStringLiteral("> 事前準備"));
    // While the popup shows, the buttons highlight nothing.
    QTest::mouseMove(m_window.shortCutButton(0), QPoint(5, 5));
    // The clicked button stays the current one although the mouse is now over button 0.
    EXPECT_EQ(shortCut->currentButton(), 1);
}

TEST_F(frmMainPanelsTest, PopupRowsFollowTheConnectionAndNestedGroupsReplaceThemInPlace)
{
    // Client mode is needed here because the terminal set is not offered to a server.
    load(true);
    clsShortCutControl* shortCut = m_window.shortCutControl();
    frmMenu* menu = shortCut->menu();
    QComboBox* sets = m_window.shortCutSetList();
    sets->setCurrentIndex(sets->findText(QStringLiteral("端末")));
    ASSERT_EQ(shortCut->MainPanelType(), 11);

    // Not connected: only "サーバに接続" takes the mouse; connected, the
    // other way round.
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        // The flag is changed between openings, and the rows have to follow it each time the popup
        // is opened, without loading again.
        m_function.connected = connected;
        QTest::mouseClick(m_window.shortCutButton(0), Qt::LeftButton);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->breadcrumb()->text(), QStringLiteral("> ネットワーク"));
        EXPECT_EQ(menu->titleLabel(0)->text(), QStringLiteral("サーバに接続"));
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            // Without a connection row 0 gives true and rows 1 to 3 give false; with one, the
            // comparison turns all four around.
            const bool enabled = (r == 0) != connected;
            EXPECT_EQ(menu->clickArea(r)->isEnabled(), enabled);
            EXPECT_EQ(menu->face(r)->isVisible(), enabled) << "faceless while disabled";
        }
        // The group has four rows, so the fifth click area must stay hidden.
        EXPECT_FALSE(menu->clickArea(4)->isVisible());
        // The popup is closed at the end of each round so that the next click opens it anew with
        // the new state.
        QTest::mouseClick(menu->closeButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(menu->isVisible());
    }

    // The reception group, then its nested entry-change group in place.
    sets->setCurrentIndex(sets->findText(QStringLiteral("標準")));
    // The loop above ended with the connection on, and the rows of this group are opened in that
    // state.
    QTest::mouseClick(m_window.shortCutButton(1), Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->MenuType(), 12);
    // The position is kept to show below that the nested group does not move the popup.
    const QPoint place = menu->pos();
    EXPECT_EQ(menu->titleLabel(2)->text(), QStringLiteral("エントリー変更"));
    hover(menu->clickArea(2));
    EXPECT_EQ(menu->currentItem(), 2);
    EXPECT_TRUE(menu->titleLabel(2)->font().underline());
    // A row that holds a group keeps the popup open and swaps its contents, here from type 12 to
    // type 18, and the breadcrumb grows by the nested name.
    QTest::mouseClick(menu->clickArea(2), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->MenuType(), 18);
    EXPECT_EQ(menu->pos(), place) << "in the same window";
    EXPECT_EQ(menu->breadcrumb()->text(), QStringLiteral("> 当日受付 > エントリー変更"));
    EXPECT_EQ(menu->titleLabel(3)->text(), QStringLiteral("その他の変更"));
    EXPECT_TRUE(menu->clickArea(3)->isVisible());
    m_function.calls.clear();
    // A row that holds a command closes the popup and makes one call.
    QTest::mouseClick(menu->clickArea(0), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(menu->isVisible()) << "gone before the command's window";
    EXPECT_EQ(m_function.calls.size(), 1);
    // value(0) gives an empty string for an empty list, so a missing call fails the check without
    // reading past the end. The arguments are left open by comparing just the beginning.
    EXPECT_TRUE(m_function.calls.value(0).startsWith(QStringLiteral("ShowDeleteID"))) << m_function.calls.join(u',').toStdString();
}

TEST_F(frmMainPanelsTest, ACommentIsWrappedExactlyOnce)
{
    // A line's width as the menu draws it, at its fractional advance.
    const QFont font = frmMenu::MenuFont();
    const QFontMetricsF metrics(font);
    // The width is given in twips and the metrics measure pixels, so the limit is converted first.
    const int limit = TwipsToPixels(frmMenu::CommentWidth);
    const QString longComment = QStringLiteral("当日受付に使用する一覧用紙を印刷します。さらに長い説明がここに続き、"
                                               "三行目になるほど長くても二行にしかなりません");
    const QString wrapped = frmMenu::WrapComment(longComment, font, frmMenu::CommentWidth);
    // Even a text long enough for three lines gets a single break; what follows it stays in one
    // piece however wide it is.
    ASSERT_EQ(wrapped.count(QStringLiteral("\r\n")), 1);
    const QString first = wrapped.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_LE(metrics.horizontalAdvance(first), limit);
    // The break comes as late as possible: if the first line holds 20 characters, 20 fit and 21
    // would be too wide.
    EXPECT_GT(metrics.horizontalAdvance(longComment.left(first.size() + 1)), limit);
    EXPECT_EQ(first + wrapped.section(QStringLiteral("\r\n"), 1), longComment) << "the rest whole";
    // A text that fits comes back unchanged, without a break.
    EXPECT_EQ(frmMenu::WrapComment(QStringLiteral("短い説明"), font, frmMenu::CommentWidth), QStringLiteral("短い説明"));
}

TEST_F(frmMainPanelsTest, APopupNearTheBottomIsLiftedAboveTheStatusBar)
{
    m_function.connected = true;
    load();
    m_window.move(0, 0);
    // At 420 pixels the window is too low for the popup to open at its usual height beside button
    // 2.
    m_window.resize(1000, 420);
    QCoreApplication::processEvents();
    frmMenu* menu = m_window.shortCutControl()->menu();
    // Button 2 of the standard set: its popup would open below the window.
    QTest::mouseClick(m_window.shortCutButton(2), Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    const QRect main = m_window.frameGeometry();
    const int statusHeight = m_window.statusBar()->height();
    // The wanted top is the button's place on the screen plus 600 twips. It is passed along with
    // the window's top and height and the heights of the status bar and popup, all in twips, and
    // the result is turned back into pixels for the comparison.
    const int expected = LayoutGeometry::menuTop(PixelsToTwips(m_window.shortCutButton(2)->y() + main.top()) + 600,
                                                 PixelsToTwips(main.top()), PixelsToTwips(main.height()),
                                                 PixelsToTwips(statusHeight), PixelsToTwips(menu->height()));
    EXPECT_NEAR(menu->y(), TwipsToPixels(expected), 1);
    // This holds without the layout function: the popup's lower edge may not reach into the status
    // bar.
    EXPECT_LE(menu->geometry().bottom(), main.bottom() - statusHeight);

    // A window lower than the popup: its top, never above it.
    menu->hide();
    m_window.resize(1000, 200);
    // Moved down to 300, the window's top differs from the screen's, so a popup held at the wrong
    // one of the two would be noticed.
    m_window.move(0, 300);
    QCoreApplication::processEvents();
    QTest::mouseClick(m_window.shortCutButton(0), Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_NEAR(menu->y(), m_window.frameGeometry().top(), 1);
    // A screenshot of the open popup: the breadcrumb and the close label
    // stand below the last row.
    const QImage shot = menu->grab().toImage();
    // The popup shows four rows, so its height must be that of a frame for four.
    EXPECT_EQ(shot.height(), TwipsToPixels(LayoutGeometry::menuFrame(4).windowHeight));
    EXPECT_GT(menu->breadcrumb()->y(), menu->clickArea(3)->geometry().bottom());
    EXPECT_EQ(shot.pixelColor(menu->face(0)->geometry().center()),
              ColorValue::toQColor(0x00FF80FF)) << "an enabled row's face";
}

TEST_F(frmMainPanelsTest, ClickingANoticeOpensWhatItTellsOf)
{
    QStringList shown;
    // The presenter takes the place of showing the window. It notes the class name and deletes the
    // window it receives, so no window is left open.
    m_error.setWindowPresenter([&shown](QWidget* window, bool, QWidget*) {
        shown << QString::fromLatin1(window->metaObject()->className());
        delete window;
    });
    // The note is added before loading, so it is already there when its notice is clicked.
    m_error.AddNote(QStringLiteral("注意"));
    m_function.connected = true;
    load();
    // The notices show only with cautions and notes of the event; here they
    // are put up by hand.
    m_window.cautionNotice()->show();
    m_window.noteNotice()->show();
    m_function.calls.clear();
    // The two notices take different ways: the caution calls the function library and is seen in
    // the fake's list, while the note goes to the presenter set on the error system.
    QTest::mouseClick(m_window.cautionNotice(), Qt::LeftButton);
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("ShowEcardCaution()")});
    QTest::mouseClick(m_window.noteNotice(), Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{QStringLiteral("frmNoteView")});
}

} // namespace
