/*
 * Drives the relay monitor's main window and its team windows through a simulated connection, and
 * checks both what the operator sees and what is stored. The test world starts the program, join()
 * brings the connection up, live() feeds in result lines, and relayRefresh() makes the windows
 * take up the new data, so the steps have to come in that order. The layout of the child windows
 * travels through one configuration value, which is saved while connected and read back at the
 * first relay refresh after a connect.
 */
#include "RelayMonitorWorld.h"

#include <common/ui/StatusLine.h>
#include <relay/VezuvuRelayMonitor/RelayWindowLayout.h>
#include <relay/VezuvuRelayMonitor/frmRelayTeamInfo.h>
#include <relay/VezuvuRelayMonitor/frmRelayTeamMonitor.h>

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <relay/relaystart/basCommonRelay.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <tests/support/EventLoopWait.h>
#include <tests/support/MenuHover.h>
#include <tests/support/SavedPdfNotice.h>
#include <tests/support/ScreenSize.h>
#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

namespace {

using basCommonGeneral::TwipsToPixels;

// Key and item of the configuration value that holds the layout. It is one comma-separated text
// with five fields per window: form name, left, top, width and height in twips, as in
// "frmRelayTeamMonitor,150,300,9900,6000".
const QString LayoutKey = QStringLiteral("RELAY_MONITOR");
const QString LayoutItem = QStringLiteral("POSITION");

class frmRelayMonitorTest : public ::testing::Test {
protected:
    // The start is asserted here and not in a constructor because a fatal failure in SetUp keeps
    // the test body from running on a program that did not start.
    void SetUp() override { ASSERT_TRUE(world.start()); }

    frmRelayMonitor& window() { return *world.window(); }
    clsVezuvuConfigSystem& config() { return *world.program->client()->ConfigSystem(); }
    QString layout() { return config().Value(LayoutKey, LayoutItem); }
    // A failed write marks the test as failed but returns from this helper alone; the calling test
    // runs on.
    void setLayout(const QString& text) { ASSERT_TRUE(config().setValue(LayoutKey, LayoutItem, text)); }
    // The children's form names in the order of the window list.
    QStringList childNames()
    {
        QStringList names;
        // Creation order does not change when a window is activated, so the expected lists do not
        // depend on which child has the focus. Hidden frames are left out.
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (!frame->isHidden())
                names << frame->widget()->objectName();
        return names;
    }
    template<typename Child>
    QList<Child*> openChildren()
    {
        QList<Child*> found;
        // The cast gives null for a child of another class, so only visible windows of the
        // requested type are returned, oldest first.
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* child = qobject_cast<Child*>(frame->widget()); child && !frame->isHidden())
                found << child;
        return found;
    }
    // Joins and lets the first relay refresh restore the layout.
    void joinAndRefresh()
    {
        world.join();
        world.relayRefresh();
    }
    // Sends a runner's time as a live line: finish(1101, "0:45:12") becomes
    // "計セン記録変更,1101,0:45:12,*". It does not refresh the relay data; call world.relayRefresh()
    // afterwards before looking at a grid.
    void finish(qint32 id, const QString& time) { world.live({QStringLiteral("計セン記録変更,%1,%2,*").arg(id).arg(time)}); }

    // A new world comes with each test, because the framework builds a fresh fixture object per
    // test.
    RelayMonitorWorld world;
};

// Walks through disconnected, connected and disconnected again. The last step expects the same
// menu states and status text as the first, so a disconnect has to undo what the connect enabled.
TEST_F(frmRelayMonitorTest, MenusStatusAndBackgroundFollowTheConnection)
{
    EXPECT_EQ(window().windowTitle(), "リレーモニター");
    EXPECT_TRUE(window().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(world.line->connects, QStringList{"server"});
    EXPECT_EQ(window().mnuPrint()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(window().mnuExport()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window().timRecordPosition()->interval(), 60000);
    // The timer already runs before any connect. That is harmless to the stored layout only
    // because its handler writes nothing while disconnected, which a later test checks.
    EXPECT_TRUE(window().timRecordPosition()->isActive());
    // The order of the flags is connect, disconnect, then the window, file and adjust menus.
    // Connect is the one entry that is on while the others are off.
    const auto state = [this] {
        return QList<bool>{window().mnuConnect()->isEnabled(), window().mnuDisconnect()->isEnabled(),
                           window().mnuWindow()->menuAction()->isEnabled(),
                           window().mnuFile()->menuAction()->isEnabled(),
                           window().mnuAdjust()->menuAction()->isEnabled()};
    };
    // The extra parentheses are needed: the preprocessor would otherwise take the commas inside
    // the braces as separators between macro arguments.
    EXPECT_EQ(state(), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(StatusLine::Text(*window().barBottom()), "ネットワークに接続していません");
    EXPECT_EQ(window().mdiArea()->background().color(), QColor(204, 204, 204));

    world.join();
    EXPECT_EQ(state(), (QList<bool>{false, true, true, true, true}));
    EXPECT_EQ(StatusLine::Text(*window().barBottom()), "Server に接続しました");
    // The server stays named while the operator looks through the menus.
    HoverMenus(window());
    EXPECT_TRUE(ShownStatusTexts(*window().barBottom()).contains("Server に接続しました"));
    EXPECT_EQ(window().mdiArea()->background(), window().palette().brush(QPalette::Dark));
    // The start-up wires every view, the result files and printing.
    for (QAction* view : {window().mnuWindowClass(), window().mnuWindowSpeaker(), window().mnuWindowRankOrder(),
                          window().mnuWindowIntermediate(), window().mnuPrint(), window().mnuExport()})
        EXPECT_TRUE(view->isEnabled()) << view->objectName().toStdString();

    world.disconnect();
    EXPECT_EQ(state(), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(StatusLine::Text(*window().barBottom()), "ネットワークに接続していません");
}

// The fixture's program already holds the lock folder, so a second program pointed at the same
// folder must return false from Main() and create no main form. The refuse callback fails the
// test, which means the second copy also has to end without a message.
TEST_F(frmRelayMonitorTest, ASecondCopyEndsAtOnce)
{
    basRelayMonitor::Options options;
    options.lockFolder = world.locks.path();
    options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    basRelayMonitor second(options);
    EXPECT_FALSE(second.Main({QStringLiteral("server")}));
    EXPECT_EQ(second.mainForm(), nullptr);
}

// Uses its own world instead of the fixture, whose SetUp has already started with the default
// connection value. The full value must reach the line, password included, while titles, status
// bar and configuration files must not contain the password.
TEST(frmRelayMonitorSecret, ThePasswordOfTheConnectionValueIsNeverShownOrStored)
{
    RelayMonitorWorld world;
    ASSERT_TRUE(world.start({QStringLiteral("server,hidden-word")}));
    EXPECT_EQ(world.line->connects, QStringList{"server,hidden-word"});
    world.join();
    world.relayRefresh();
    // Opening a child and saving the positions gives the search below a child title to look at and
    // makes the program write its configuration first.
    world.window()->OpenTeamMonitor();
    world.window()->SaveWindowPositions();
    QStringList shown{world.window()->windowTitle(), StatusLine::Text(*world.window()->barBottom())};
    for (const QWidget* widget : world.window()->findChildren<QWidget*>())
        shown << widget->windowTitle();
    EXPECT_FALSE(shown.join(u'|').contains(u"hidden-word")) << shown.join(u'|').toStdString();
    QDirIterator files(world.config.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened would read as empty and pass the search unnoticed, so the
        // open is asserted.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("hidden-word")) << file.fileName().toStdString();
    }
}

TEST_F(frmRelayMonitorTest, TheFirstRelayRefreshAfterAConnectRestoresTheKnownViewsAtTheirPlaces)
{
    // Four windows are stored but three are expected back: the team detail entry is skipped. The
    // blanks around 1500 are deliberate, as the speaker window must still land at 1500 twips.
    setLayout("frmRelayTeamMonitor,150,300,9900,6000,frmRelayTeamInfo,0,0,7200,3000,"
              "frmRelaySpeaker, 1500 ,450,4500,3000,frmRelayRankOrder,15,15,3000,3000");
    // A stand-in in place of the speaker shows that a view is restored by
    // the name it was wired under.
    window().setViewWindow("frmRelaySpeaker", [](frmRelayMonitor&) {
        // The object name has to be set by hand, since childNames() reports windows by it and a
        // plain QWidget has none.
        auto* view = new QWidget;
        view->setObjectName("frmRelaySpeaker");
        return view;
    });
    EXPECT_TRUE(window().mnuWindowSpeaker()->isEnabled());
    world.relayRefresh();
    EXPECT_TRUE(childNames().isEmpty()) << "nothing before a connect";

    // The connect's first main data refresh makes the relay model raise
    // its refresh.
    world.join();
    // The join already brought the first refresh, so the restore is used up at this point without
    // a call to relayRefresh().
    EXPECT_FALSE(window().restorePending());
    ASSERT_EQ(childNames(), (QStringList{"frmRelayTeamMonitor", "frmRelaySpeaker", "frmRelayRankOrder"}));
    const QList<QMdiSubWindow*> frames = window().mdiArea()->subWindowList(QMdiArea::CreationOrder);
    // The stored twips must come back as pixels. A twip is 1/1440 inch, so at 96 dpi 150 twips are
    // 10 pixels.
    EXPECT_EQ(frames[0]->geometry(),
              QRect(TwipsToPixels(150), TwipsToPixels(300), TwipsToPixels(9900), TwipsToPixels(6000)));
    EXPECT_EQ(frames[1]->geometry(),
              QRect(TwipsToPixels(1500), TwipsToPixels(450), TwipsToPixels(4500), TwipsToPixels(3000)));

    // Once per connect: later refreshes add nothing.
    world.relayRefresh();
    EXPECT_EQ(childNames().size(), 3);
}

// Covers the states in which a save would destroy a good layout: no connection, and a connection
// whose restore has not happened yet. It then shows that a save does work once the restore is
// done, even when the result is an empty text.
TEST_F(frmRelayMonitorTest, NothingIsSavedWhileDisconnectedOrWhileTheRestoreIsPending)
{
    const QString saved = "frmRelayTeamMonitor,150,300,9900,6000";
    setLayout(saved);
    // The timer and the opening of the two menus are the save triggers tried here. The signals are
    // emitted directly, so no menu has to pop up.
    const auto saveEveryWay = [this] {
        window().timRecordPosition_Timer();
        emit window().mnuNetwork()->aboutToShow();
        emit window().mnuWindow()->aboutToShow();
    };
    saveEveryWay();
    EXPECT_EQ(layout(), saved) << "disconnected";

    world.join();
    ASSERT_EQ(childNames(), QStringList{"frmRelayTeamMonitor"});
    // A connect whose relay data is not ready yet, with the area empty: the
    // empty area must not overwrite the layout waiting to be restored.
    for (QMdiSubWindow* frame : window().mdiArea()->subWindowList())
        frame->close();
    // Closed windows that are due for deletion go only when their deferred delete event is
    // handled. No event loop runs here to do that, so the events are sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Raises the connect event alone, without the data that join() brings, which leaves the
    // restore pending.
    emit world.program->client()->DataEventReceiver()->NetworkConnect();
    ASSERT_TRUE(window().restorePending());
    saveEveryWay();
    EXPECT_EQ(layout(), saved) << "connected, the restore pending";

    world.relayRefresh();
    ASSERT_EQ(childNames(), QStringList{"frmRelayTeamMonitor"});
    window().OpenTeamInfo("101");
    // This opens a second team monitor beside the restored one. At 96 dpi a pixel is 15 twips, and
    // the values are multiples of 15, so they survive the way to pixels and back: 300 twips become
    // 20 pixels and are saved as 300 again.
    window().OpenTeamMonitor()->parentWidget()->setGeometry(TwipsToPixels(300), TwipsToPixels(600),
                                                           TwipsToPixels(4500), TwipsToPixels(1500));
    emit window().mnuWindow()->aboutToShow();
    const QList<RelayWindowLayout::Entry> entries = RelayWindowLayout::Parse(layout());
    // The entries follow the order of opening: the restored monitor, the team detail, the new
    // monitor. Only the name of the detail is compared, because the test gave it no position.
    ASSERT_EQ(entries.size(), 3) << layout().toStdString();
    EXPECT_EQ(entries[0], (RelayWindowLayout::Entry{"frmRelayTeamMonitor", 150, 300, 9900, 6000}));
    EXPECT_EQ(entries[1].name, "frmRelayTeamInfo");
    EXPECT_EQ(entries[2], (RelayWindowLayout::Entry{"frmRelayTeamMonitor", 300, 600, 4500, 1500}));

    // A disconnect closes the team monitors; the layout saved before stays.
    const QString before = layout();
    world.disconnect();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    saveEveryWay();
    EXPECT_EQ(layout(), before);

    // With no child open while connected, the empty text is written.
    world.join();
    for (QMdiSubWindow* frame : window().mdiArea()->subWindowList())
        frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window().timRecordPosition_Timer();
    EXPECT_EQ(layout(), "");
}

// The save has to come before the disconnect, which closes the monitor and after which nothing is
// written.
TEST_F(frmRelayMonitorTest, AReconnectRestoresTheLayoutSavedBefore)
{
    joinAndRefresh();
    window().OpenTeamMonitor()->parentWidget()->setGeometry(TwipsToPixels(600), TwipsToPixels(300),
                                                           TwipsToPixels(9000), TwipsToPixels(4500));
    window().SaveWindowPositions();
    world.disconnect();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(childNames().isEmpty());

    joinAndRefresh();
    ASSERT_EQ(childNames(), QStringList{"frmRelayTeamMonitor"});
    EXPECT_EQ(window().mdiArea()->subWindowList().first()->geometry(),
              QRect(TwipsToPixels(600), TwipsToPixels(300), TwipsToPixels(9000), TwipsToPixels(4500)));
}

TEST_F(frmRelayMonitorTest, TilingAndTheWindowListCoverTheOpenChildren)
{
    joinAndRefresh();
    window().resize(1000, 800);
    // The window is shown before the area is measured, so that its layout has given the area its
    // real size.
    window().show();
    window().OpenTeamMonitor();
    window().OpenTeamMonitor();
    window().OpenTeamInfo("101");
    const QRect area = window().mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> frames = window().mdiArea()->subWindowList(QMdiArea::CreationOrder);

    window().mnuArrange1()->trigger();
    // Follows the edge from frame to frame. QRect::bottom() is the last row inside the frame,
    // hence the + 1. Three frames in an area 300 high would cover 0 to 99, 100 to 199 and 200 to
    // 299, and top would end at 300. A gap, an overlap or a lost rounding rest fails one of the
    // checks.
    int top = 0;
    for (QMdiSubWindow* frame : frames) {
        EXPECT_EQ(frame->geometry().top(), top);
        EXPECT_EQ(frame->geometry().width(), area.width());
        top = frame->geometry().bottom() + 1;
    }
    EXPECT_EQ(top, area.height());

    window().mnuArrange2()->trigger();
    // The same walk for columns, with right() as the last pixel column inside the frame.
    int left = 0;
    for (QMdiSubWindow* frame : frames) {
        EXPECT_EQ(frame->geometry().left(), left);
        EXPECT_EQ(frame->geometry().height(), area.height());
        left = frame->geometry().right() + 1;
    }
    EXPECT_EQ(left, area.width());

    // The window list is filled when the menu is about to open, so the signal has to be sent
    // before the actions are read.
    emit window().mnuAdjust()->aboutToShow();
    QStringList listed;
    for (QAction* action : window().mnuAdjust()->actions())
        if (!action->isSeparator())
            listed << action->text();
    // Five texts are the two arrange commands and the three open windows. The windows are numbered
    // from 1 with the number as the menu's access key, so the detail, opened third, is "&3".
    ASSERT_EQ(listed.size(), 5) << listed.join(u'|').toStdString();
    EXPECT_EQ(listed.mid(0, 2), (QStringList{"上下に整列", "左右に整列"}));
    EXPECT_EQ(listed[4], "&3 チーム情報");
    window().mnuAdjust()->actions().last()->trigger();
    EXPECT_EQ(window().mdiArea()->activeSubWindow(), frames[2]);
    // Opening it again lists the windows once.
    emit window().mnuAdjust()->aboutToShow();
    // Two commands, one separator and three windows make six. A larger number would mean that the
    // entries of the last opening were kept.
    EXPECT_EQ(window().mnuAdjust()->actions().size(), 6);
}

// The team result monitor and the team detail on the relay test event.
class frmRelayTeamMonitorTest : public frmRelayMonitorTest {
protected:
    void SetUp() override
    {
        // The base must run first, as there is nothing to join before the program has started.
        frmRelayMonitorTest::SetUp();
        joinAndRefresh();
    }
    // A monitor made as the main window makes it, with recorders for the
    // windows it opens.
    frmRelayTeamMonitor* monitor(bool closesOnDisconnect = true)
    {
        RelayMonitorObjects objects;
        basCommonClient& client = *world.program->client();
        objects.mainData = client.MainDataObject();
        // Without the data event receiver the monitor does not hear of a disconnect and stays
        // open, which one test needs in order to watch it over a reconnect.
        objects.dataEvents = closesOnDisconnect ? client.DataEventReceiver() : nullptr;
        objects.privateEvents = client.PrivateEventReceiver();
        objects.relayData = world.program->relay()->RelayDataObject();
        // The callbacks note the request in opened and create no window, so a test can compare
        // which windows were asked for, in what order and for which team or class.
        objects.openTeamInfo = [this](const QString& code) { opened << code; };
        objects.fileWindow = [this](QWidget*, const QString& className) {
            opened << "file " + className;
            return nullptr;
        };
        objects.printWindow = [this](QWidget*, const QString& className) {
            opened << "print " + className;
            return nullptr;
        };
        auto* made = new frmRelayTeamMonitor(objects);
        window().addChild(made);
        return made;
    }
    static QString cell(const frmRelayTeamMonitor& view, int row, int column)
    {
        return view.teamModel()->index(row, column).data().toString();
    }

    QStringList opened;
};

// Follows one monitor from no results to the first one. A single leg time is enough to bring up
// the four rows of team 101, while the other class, WR, still has nothing to show.
TEST_F(frmRelayTeamMonitorTest, AClassWithoutFinishedTeamsHidesTheGridUntilTheFirstFinish)
{
    frmRelayTeamMonitor* view = monitor();
    ASSERT_EQ(view->tabClass()->count(), 2);
    EXPECT_EQ(view->tabClass()->tabText(0), "MR");
    EXPECT_EQ(view->windowTitle(), "成績");
    EXPECT_TRUE(view->grdTeam()->isHidden());
    EXPECT_FALSE(view->cmdFile()->isEnabled());
    EXPECT_FALSE(view->cmdPrint()->isEnabled());

    // The refresh after the finish shows the grid; the buttons wait for a
    // click on the tab.
    finish(1101, "0:45:12");
    world.relayRefresh();
    EXPECT_FALSE(view->grdTeam()->isHidden());
    EXPECT_EQ(view->windowTitle(), "MR - 成績");
    EXPECT_EQ(view->teamModel()->rowCount(), 4);
    EXPECT_FALSE(view->cmdFile()->isEnabled());
    // Sends the tab bar's click signal directly. The current tab stays the same, so it is the
    // click itself, not a change of tab, that turns the buttons on.
    emit view->tabClass()->tabBarClicked(0);
    EXPECT_TRUE(view->cmdFile()->isEnabled());
    EXPECT_TRUE(view->cmdPrint()->isEnabled());
    view->cmdFile()->click();
    view->cmdPrint()->click();
    EXPECT_EQ(opened, (QStringList{"file MR", "print MR"}));
    // The twips are the least width: a column grows to its widest text.
    EXPECT_GE(view->grdTeam()->columnWidth(1), TwipsToPixels(2400));
    EXPECT_GE(view->grdTeam()->columnWidth(3), TwipsToPixels(1350));

    // WR has no finished team.
    view->tabClass()->setCurrentIndex(1);
    EXPECT_TRUE(view->grdTeam()->isHidden());
    EXPECT_FALSE(view->cmdFile()->isEnabled());
    EXPECT_FALSE(view->cmdPrint()->isEnabled());
}

TEST_F(frmRelayTeamMonitorTest, NoRefreshHoldsTheGridAndUntickingRedraws)
{
    finish(1101, "0:45:12");
    world.relayRefresh();
    frmRelayTeamMonitor* view = monitor();
    ASSERT_EQ(view->teamModel()->rowCount(), 4);
    // With the box ticked, the refresh below must leave the four rows of team 101 alone. Unticking
    // has to fetch the missed result by itself, as no further refresh follows.
    view->chkNoRefresh()->click();
    finish(1201, "0:40:00");
    world.relayRefresh();
    EXPECT_EQ(view->teamModel()->rowCount(), 4);
    view->chkNoRefresh()->click();
    ASSERT_EQ(view->teamModel()->rowCount(), 8);
    // Team 102 with 0:40:00 now stands above team 101 with 0:45:12, so the first row carries its
    // code.
    EXPECT_EQ(cell(*view, 0, 2), "102");

    // The choices redraw at once.
    view->chkPatternName()->click();
    EXPECT_EQ(cell(*view, 1, 3), "  0:40:00 (1) ");
    view->chkDetail()->click();
    EXPECT_EQ(view->teamModel()->columnCount(), 7);
}

// Two teams with four rows each give rows 0 to 3 for team 102, the faster one, and rows 4 to 7 for
// team 101. Rows -1 and 8 lie just outside the grid and must open nothing.
TEST_F(frmRelayTeamMonitorTest, DoubleClickingAnyRowOfATeamOpensThatTeamsDetail)
{
    finish(1101, "0:45:12");
    finish(1201, "0:40:00");
    world.relayRefresh();
    frmRelayTeamMonitor* view = monitor();
    for (int row = 0; row < 8; ++row)
        view->grdTeam_DblClick(row);
    view->grdTeam_DblClick(-1);
    view->grdTeam_DblClick(8);
    EXPECT_EQ(opened, (QStringList{"102", "102", "102", "102", "101", "101", "101", "101"}));

    // Through the main window, the detail opens as its child.
    frmRelayTeamMonitor* wired = window().OpenTeamMonitor();
    // Row 6 lies in the second block of four, so team 101 is expected. The signal is used here
    // because the connection from grid to main window is part of the check.
    emit wired->grdTeam()->doubleClicked(wired->teamModel()->index(6, 3));
    const auto details = openChildren<frmRelayTeamInfo>();
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0]->teamCode(), "101");
}

// Team 103 has no time yet, so its first leg is expected with record and rank empty. The result of
// team 101 must not appear in it.
TEST_F(frmRelayTeamMonitorTest, TheTeamDetailShowsEachLegAndOpensRunnerInformation)
{
    finish(1101, "0:45:12");
    world.relayRefresh();
    frmRelayTeamInfo* info = window().OpenTeamInfo("103");
    EXPECT_EQ(info->windowTitle(), "チーム情報");
    EXPECT_EQ(info->lblTeam()->text(), "103 MR 緑組");
    EXPECT_EQ(info->lblTeam()->textFormat(), Qt::PlainText);
    QTableWidget& grid = *info->grdMain();
    // The + 1 counts the header as a row: three legs and the header make four.
    ASSERT_EQ(grid.rowCount() + 1, 4);
    ASSERT_EQ(grid.columnCount(), 7);
    QStringList headers;
    for (int column = 0; column < 7; ++column)
        headers << grid.horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"走順", "ＩＤ", "氏名", "記録", "コース", "順位", "Ｅカード"}));
    QStringList first;
    for (int column = 0; column < 7; ++column)
        first << grid.item(0, column)->text();
    EXPECT_EQ(first, (QStringList{"1", "1301", "緑川 誠", "", "MR", "", "301301"}));

    // The handler counts the header as row 0, while the grid's own signal counts from the first
    // leg. So 0 opens nothing, 2 is the second leg with runner 1302, and the signal's row 2 is the
    // third leg with runner 1303.
    info->grdMain_DblClick(0);
    info->grdMain_DblClick(2);
    emit grid.cellDoubleClicked(2, 4);
    EXPECT_EQ(world.runnerInformation, (QList<qint32>{1302, 1303}));
}

TEST_F(frmRelayTeamMonitorTest, ADisconnectClosesTheTeamMonitorButNotTheDetail)
{
    window().OpenTeamMonitor();
    window().OpenTeamInfo("101");
    world.disconnect();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(childNames(), QStringList{"frmRelayTeamInfo"});
}

// Checks that windows left open over a reconnect find their class and team anew. Anything kept
// from the old configuration would show here as stale rows or a class that no longer exists.
TEST_F(frmRelayTeamMonitorTest, AClassOrTeamGoneAfterARelayConfigurationChangeShowsNothing)
{
    finish(1101, "0:45:12");
    world.relayRefresh();
    // A monitor that outlives the disconnect, as the detail window does.
    frmRelayTeamMonitor* view = monitor(false);
    frmRelayTeamInfo* info = window().OpenTeamInfo("102");
    // Both grids are filled first; otherwise the zeros expected at the end would prove nothing.
    ASSERT_EQ(view->teamModel()->rowCount(), 4);
    ASSERT_EQ(info->grdMain()->rowCount(), 3);

    // The relay configuration renamed MR to MX and removed team 102 while
    // the monitor was away.
    QStringList option;
    // The line is taken by value because it is edited. Lines of team 102 are dropped, and in the
    // rest "101,MR,青組", for example, becomes "101,MX,青組".
    for (QString line : RelayEventFiles::lines("Option.dat")) {
        if (line.startsWith(u"102,"))
            continue;
        line.replace(QStringLiteral("MR,"), QStringLiteral("MX,"));
        option << line;
    }
    world.disconnect();
    world.join(option);
    world.relayRefresh();
    EXPECT_EQ(view->CurrentClass(), nullptr);
    EXPECT_TRUE(view->grdTeam()->isHidden());
    EXPECT_EQ(view->teamModel()->rowCount(), 0);
    EXPECT_FALSE(view->cmdFile()->isEnabled());
    // Clicking the tab must not bring the vanished class back.
    emit view->tabClass()->tabBarClicked(0);
    EXPECT_EQ(view->CurrentClass(), nullptr);
    EXPECT_EQ(info->grdMain()->rowCount(), 0);
    // Asking for the removed team again clears the heading as well as the rows.
    info->DataSet("102");
    EXPECT_EQ(info->lblTeam()->text(), "");
}

} // namespace

namespace {

// The label returns its text unchanged whether or not it renders markup, so the text check alone
// is not enough. The plain text format is what keeps Qt from showing the name in bold.
TEST(frmRelayTeamInfoPlainText, ATeamNameIsShownAsTypedNeverAsMarkup)
{
    RelayMonitorWorld world;
    ASSERT_TRUE(world.start());
    QStringList option = RelayEventFiles::lines("Option.dat");
    for (QString& line : option)
        line.replace(QStringLiteral("101,MR,青組"), QStringLiteral("101,MR,<b>青組</b>"));
    world.join(option);
    frmRelayTeamInfo* info = world.window()->OpenTeamInfo("101");
    EXPECT_EQ(info->lblTeam()->text(), "101 MR <b>青組</b>");
    EXPECT_EQ(info->lblTeam()->textFormat(), Qt::PlainText);
}

// The monitor on the screens operators have, on the line, told of a PDF
// file saved in a folder of every length a path may have.
class frmRelayMonitorNotice : public ::testing::TestWithParam<ScreenSize::Screen> {
protected:
    // The monitor opens maximised: the manager gives it what it asks.
    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked; }};
    // Declared after the window manager, so the manager exists before the program's window and is
    // destroyed after it.
    RelayMonitorWorld world;
};

INSTANTIATE_TEST_SUITE_P(Screens, frmRelayMonitorNotice, ::testing::ValuesIn(SavedPdfNotice::Screens),
                         ScreenSize::ParamName);

TEST_P(frmRelayMonitorNotice, ANoticeOfAnyLengthLeavesTheWindowAsTheOperatorGaveIt)
{
    // If the screen is not set up for this run, the test ends before any window is made.
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ASSERT_TRUE(world.start());
    world.join();
    world.relayRefresh();
    // The size given by the manager is what the notices are measured against, so the test waits
    // until the window has been framed.
    ASSERT_TRUE(waitUntil([&] { return m_manager.framed(*world.window()); }));
    SavedPdfNotice::ExpectEveryNoticeKeepsTheWindow(*world.window());
}

} // namespace
