/*
 * Drives the commentary window and its list views through their public calls, menu actions and
 * mouse events, on a fake network line. One fixture starts the whole program and raises the
 * server's events by hand; the other builds the window alone over an event of its own and records
 * what it asks its host to print, save or show. The tests on screens derive from the first, the
 * test of text fit from the second. Both work on the same small event of three classes and four
 * runners, and nearly all tests need the join first, since the views and their menu open up with
 * it. Times, ranks and row numbers expected below follow from that event's constants.
 */
#include "BroadcastViewInput.h"
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastResultRows.h>
#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastResult.h>
#include <common/Cp932.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/frmLogin.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/MenuHover.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/SavedPdfNotice.h>
#include <tests/support/WindowFit.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The status text expected before a join, and again once the line has dropped or been
// disconnected.
const QString NotConnected = QStringLiteral("ネットワークに接続していません");

// Reads the stored layout through a new config object on each call, not through the one the
// program holds, so the tests compare what has reached the store.
QString layout()
{
    return clsVezuvuConfigSystem().Value("BROADCAST", "POSITION");
}

// ASSERT_TRUE returns from this helper alone: a failed write marks the test as failed, but the
// test itself runs on.
void setLayout(const QString& text)
{
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("BROADCAST", "POSITION", text).ok());
}

// A view's parent widget is the MDI subwindow that frames it. The cast gives null for a view
// without such a parent, and the callers here use the result unchecked, so pass open views only.
QMdiSubWindow* frameOf(QWidget* view)
{
    return qobject_cast<QMdiSubWindow*>(view->parentWidget());
}

// The frame's place in the unit the layout is stored in. Position and size are converted one by
// one, so the result can be compared directly with the four numbers of a layout entry.
QRect twipsOf(QWidget* view)
{
    const QRect place = frameOf(view)->geometry();
    return QRect(basCommonGeneral::PixelsToTwips(place.x()), basCommonGeneral::PixelsToTwips(place.y()),
                 basCommonGeneral::PixelsToTwips(place.width()), basCommonGeneral::PixelsToTwips(place.height()));
}

// Name and course number. M21A and W21A share course 3, which gives the lists the joint choice
// "M21A/W21A" beside the single classes; M40 is alone on its course.
const QStringList Classes{"M21A,3", "W21A,3", "M40,5"};
// The fields follow the heading row that join() puts in front: id, class, start time, card number,
// name, reading, age, club. The ids and start times are what the results and row maps below refer
// to.
const QStringList Starts{
    "101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ", "102,M21A,10:01:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
    "201,W21A,10:02:00,0,伊藤 花子,,28,京都ＯＬＣ", "301,M40,10:00:00,0,高橋 四郎,,40,東京ＯＬＣ"};
// The times agree with the starts: 101 left at 10:00:00 and finished at 10:45:07 after 0:45:07,
// 201 left at 10:02:00 and finished at 10:52:00 after 0:50:00. Runners 102 and 301 have no result
// yet.
const QStringList Results{"自動計時データ,101,,0:45:07,10:45:07", "自動計時データ,201,,0:50:00,10:52:00"};

// The program as it starts, on a fake main line.
class frmBroadcastProgram : public ::testing::Test {
protected:
    // The program is destroyed here and not with the fixture, so that settle() runs after it has
    // gone and while the config scope still stands.
    void TearDown() override
    {
        m_program.reset();
        settle();
    }

    // Runs the program's own start-up with the fake line in place of the network. m_line can be
    // used from here on, because the factory fills it in. A test that needs a stored layout must
    // write it before this call.
    void start(const QStringList& arguments = {"server"})
    {
        basBroadcastMain::Options options;
        options.networkEnd = FakeMainLine::factory(&m_line);
        // A refused start becomes a test failure that carries the refusal's text.
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basBroadcastMain>(options);
        ASSERT_TRUE(m_program->Main(arguments));
        // The presenter is given each error window to show and deletes it instead, so no window
        // stays open during a test. It can be set only now, as Main() has to create the client
        // first.
        m_program->Client()->ErrorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
    }
    clsVezuvuNetworkSystem& line() { return *m_program->Client()->NetworkSystem(); }
    // The server's answer to the join: the event, then the end of the handshake.
    void join()
    {
        // The order matters: the reset comes first, then classes, starts and results, each
        // building on the one before, and the handshake ends last. Each list opens with a row that
        // is no data, a heading or the version. The rows are appended to local lists, so the
        // shared constants stay as they are.
        line().RaiseStatusChange("リセット", QString());
        QStringList classes{"クラス名,コース番号"};
        line().RaiseClassListArrival(classes << Classes);
        QStringList starts{"ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"};
        line().RaiseStartListArrival(starts << Starts);
        QStringList journal{"Version,1"};
        line().RaiseChangeDataArrival(journal << Results, 0);
        m_line->finishHandshake();
    }
    frmBroadcast* window() const { return m_program->MainForm(); }
    QList<frmBroadcastView*> views() const { return window()->Views(); }

    // Declared first, so it is in place before the program is made and is destroyed after it.
    ConfigDirScope m_config;
    // Null until start() runs; the fixture never deletes it.
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basBroadcastMain> m_program;
};

TEST_F(frmBroadcastProgram, ItStartsAndConnectsWithTheWholeCommandLine)
{
    // Two arguments must arrive as one connect call with the words joined by a space, "pc one".
    start({"pc", "one"});
    EXPECT_EQ(m_line->connects, QStringList{"pc one"});
    EXPECT_EQ(window()->windowTitle(), "実況情報ウインドウ - Vezuvu for Windows");
    EXPECT_TRUE(window()->isVisible());
    // The offscreen screen frames its windows as a window manager does:
    // the whole frame fills the work area.
    ASSERT_NE(window()->frameGeometry(), window()->geometry()) << "the window has a frame";
    EXPECT_EQ(window()->frameGeometry(), window()->screen()->availableGeometry()) << "the work area";
    EXPECT_TRUE(m_program->EventLog());
    EXPECT_TRUE(m_program->IntermediateData());
    EXPECT_EQ(window()->StatusText(), NotConnected);
    auto* viewMenu = window()->findChild<QMenu*>("mnuNewWindow");
    ASSERT_TRUE(viewMenu);
    EXPECT_FALSE(viewMenu->isEnabled());
    auto* info = window()->findChild<QAction*>("mnuVezuvuInfo");
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->isVisible());
    auto* timer = window()->findChild<QTimer*>("timRecordPosition");
    ASSERT_TRUE(timer);
    // In milliseconds, so the positions are recorded once a minute.
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_TRUE(timer->isActive());

    join();
    EXPECT_TRUE(viewMenu->isEnabled());
    EXPECT_EQ(window()->StatusText(), "サーバに接続中： Server");
    // The server stays named while the operator looks through the menus.
    HoverMenus(*window());
    EXPECT_TRUE(ShownStatusTexts(*window()->statusBar()).contains("サーバに接続中： Server"));
}

// The rows run in order on one window, and each starts from the text the row before has left. The
// two "change nothing" rows therefore expect the sorting text again: neither another item nor a
// value between 0% and 100% may replace it.
TEST_F(frmBroadcastProgram, StatusTextsFollowTheDataModel)
{
    start();
    struct Row {
        const char* name;
        QString item;
        QString value;
        QString text;
    };
    const Row rows[] = {
        {"reset", "リセット", "", "データ受信中です　しばらくおまちください"},
        {"sort starts", "データソート", "0%", "データを更新しています"},
        {"other items change nothing", "ゴール", "101", "データを更新しています"},
        {"other values change nothing", "データソート", "50%", "データを更新しています"},
        {"sort ends", "データソート", "100%", "サーバに接続中： Server"},
    };
    clsMainDataEventReceiver* model = m_program->Client()->DataEventReceiver();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        emit model->MainDataStatusChange(row.item, row.value);
        EXPECT_EQ(window()->StatusText(), row.text);
    }
}

// The line reports connected while the data loads and the views are still
// closed: a save then would wipe the layout.
TEST_F(frmBroadcastProgram, TheLayoutIsSavedOnlyOnceRestoredAndSurvivesTheDisconnection)
{
    // Five fields for each view: its name, then left, top, width and height. The entry in the
    // middle is a view that is not restored, which shows that the ones around it keep their own
    // places.
    const QString saved = "frmBroadcastResult,0,0,4200,3000,frmBroadcastForkRelay,4200,0,9000,3000,"
                          "frmBroadcastResult,4200,3000,4200,3000";
    setLayout(saved);
    start();
    window()->SaveWindowPositions();
    EXPECT_EQ(layout(), saved) << "not connected";

    // Only the flag is set, so the line reports a connection while no list has arrived and no view
    // has been opened.
    m_line->connected = true; // handshake done, data not in
    window()->SaveWindowPositions();
    // Emits the signal the menu gives before it opens, without opening it, so that whatever hangs
    // on the window menu runs too early as well.
    window()->findChild<QMenu*>("mnuWindow")->aboutToShow();
    EXPECT_EQ(layout(), saved) << "nothing restored yet";

    join();
    ASSERT_EQ(views().size(), 2) << "the fork relay standings are not brought back";
    EXPECT_EQ(twipsOf(views()[0]), QRect(0, 0, 4200, 3000));
    EXPECT_EQ(twipsOf(views()[1]), QRect(4200, 3000, 4200, 3000));
    // Restoring brings back kind and place but no choice: the class box is filled, yet nothing is
    // selected and the grid stays hidden. The four entries are M21A, W21A, M40 and the joint
    // M21A/W21A.
    for (frmBroadcastView* view : views()) {
        auto* list = static_cast<frmBroadcastListView*>(view);
        EXPECT_FALSE(list->GridShown());
        EXPECT_EQ(list->findChild<QComboBox*>("cboClass")->currentIndex(), -1);
        EXPECT_EQ(list->findChild<QComboBox*>("cboClass")->count(), 4);
    }

    // With the views restored, saving writes what is open now. The entry that was not brought back
    // drops out, so fifteen fields become ten.
    window()->SaveWindowPositions();
    EXPECT_EQ(layout(), "frmBroadcastResult,0,0,4200,3000,frmBroadcastResult,4200,3000,4200,3000");

    m_line->dropLine();
    settle();
    EXPECT_TRUE(views().isEmpty());
    EXPECT_EQ(window()->StatusText(), NotConnected);
    EXPECT_FALSE(window()->findChild<QMenu*>("mnuNewWindow")->isEnabled());
    // Saved twice with no view open, first off the line and then with the line reporting a
    // connection again. Neither may replace the ten fields with an empty layout, so having
    // restored once does not permit saving for good.
    window()->SaveWindowPositions();
    m_line->connected = true;
    window()->SaveWindowPositions();
    EXPECT_EQ(layout(), "frmBroadcastResult,0,0,4200,3000,frmBroadcastResult,4200,3000,4200,3000");
}

TEST_F(frmBroadcastProgram, TheNetworkMenuOffersWhatTheLineAllows)
{
    start();
    auto* menu = window()->findChild<QMenu*>("mnuNetwork");
    auto* connectItem = window()->findChild<QAction*>("mnuConnect");
    auto* disconnectItem = window()->findChild<QAction*>("mnuDisconnect");
    // The items are enabled or disabled as the menu is about to open, so the signal has to be
    // emitted again after each change of the line.
    menu->aboutToShow();
    EXPECT_TRUE(connectItem->isEnabled());
    EXPECT_FALSE(disconnectItem->isEnabled());
    connectItem->trigger();
    // The one call counted here is the one start() made; the item itself must not connect.
    EXPECT_EQ(m_line->connects.size(), 1) << "the connect item goes through the login dialog";
    frmLogin* login = nullptr;
    // The test holds no pointer to the dialog, so it looks through all widgets for a visible one.
    // Hidden ones do not count.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = qobject_cast<frmLogin*>(widget); found && found->isVisible())
            login = found;
    ASSERT_NE(login, nullptr);
    login->close();

    join();
    menu->aboutToShow();
    EXPECT_FALSE(connectItem->isEnabled());
    EXPECT_TRUE(disconnectItem->isEnabled());
    disconnectItem->trigger();
    settle();
    EXPECT_EQ(m_line->disconnects, 1);
    EXPECT_EQ(window()->StatusText(), NotConnected);
}

// The program started on a laptop's or an old desktop's screen, under a
// window manager that answers the window's first size a pixel off, as at a
// fractional desktop scale, before it tells the frame.
class frmBroadcastFrame : public frmBroadcastProgram, public ::testing::WithParamInterface<ScreenSize::Screen> {
protected:
    // Waits until the manager has told the window its frame, and then until the geometry has come
    // to rest. Sizes read earlier could still change. As in any helper, a failed ASSERT ends only
    // this function.
    void startFramed()
    {
        start();
        ASSERT_TRUE(LineTest::waitUntil([this] { return m_manager.framed(*window()); }));
        ASSERT_TRUE(ScreenSize::Settled(*window()));
    }

    // Answers one pixel taller than asked: a request for 1000 x 700 comes back as 1000 x 701. A
    // window that took the first answer as final would miss the work area by that pixel.
    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 0, 1); }};

    // The window's foot and its status line, where the commentator looks
    // for them, without maximising.
    void expectFootOnScreen()
    {
        // The frame is held to the work area, the status line to the whole screen. The status line
        // is mapped to global coordinates first, because its own geometry is relative to the
        // window.
        const QRect screen = window()->screen()->geometry();
        EXPECT_TRUE(window()->screen()->availableGeometry().contains(window()->frameGeometry()));
        const QStatusBar* status = window()->statusBar();
        EXPECT_TRUE(status->isVisible());
        EXPECT_TRUE(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())))
            << "the status line at " << status->mapToGlobal(QPoint(0, 0)).y() << ", " << status->height()
            << " px high";
    }
};

const ScreenSize::Screen Screens[] = {{QSize(1024, 768)}, {QSize(1366, 768)}, {QSize(1366, 768), 150}};

INSTANTIATE_TEST_SUITE_P(Screens, frmBroadcastFrame, ::testing::ValuesIn(Screens), ScreenSize::ParamName);

TEST_P(frmBroadcastFrame, TheWholeFrameAndTheStatusLineStandOnTheScreen)
{
    // If the screen cannot be had, the test ends here without checking anything.
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    startFramed();
    join();
    ASSERT_NE(window()->frameGeometry(), window()->geometry()) << "the window has a frame";
    EXPECT_EQ(window()->frameGeometry(), window()->screen()->availableGeometry()) << "the work area";
    // The window fills the work area by its size alone; its state must remain normal.
    EXPECT_FALSE(window()->isMaximized());
    EXPECT_EQ(window()->StatusText(), "サーバに接続中： Server");
    expectFootOnScreen();
}

TEST_P(frmBroadcastFrame, TheCommentatorsPlaceAndSizeAndMaximisingAreKept)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    startFramed();
    join();
    // move() places the frame, while resize() sets the area inside it. That is why the checks
    // below compare the frame's corner but the window's own size.
    const QRect chosen(37, 23, 801, 577);
    window()->move(chosen.topLeft());
    window()->resize(chosen.size());
    ASSERT_TRUE(ScreenSize::Settled(*window()));
    // Minimised and shown again, as from the task bar.
    window()->showMinimized();
    ASSERT_TRUE(ScreenSize::Settled(*window()));
    window()->showNormal();
    ASSERT_TRUE(ScreenSize::Settled(*window()));
    EXPECT_EQ(window()->frameGeometry().topLeft(), chosen.topLeft());
    EXPECT_EQ(window()->size(), chosen.size());

    window()->showMaximized();
    ASSERT_TRUE(ScreenSize::Settled(*window()));
    // Hiding and showing again must not bring back the start-up placement in place of the
    // maximised state.
    window()->hide();
    window()->show();
    ASSERT_TRUE(ScreenSize::Settled(*window()));
    EXPECT_TRUE(window()->isMaximized());
    EXPECT_TRUE(ScreenSize::FillsMaximised(window()->frameGeometry(), window()->screen()->availableGeometry()));
    expectFootOnScreen();
}

// The window and its views over an event of its own, with the print and
// save dialogs and the runner information recorded.
class frmBroadcastViews : public ::testing::Test {
protected:
    // The host is filled in completely before setHost(), and the event joins last, when the window
    // is already shown. The views menu therefore opens up through the data events, as it does in
    // the program.
    void SetUp() override
    {
        // The clock reads m_now at each call, so a test moves the time by assigning to it.
        ProgramClock::setSystemTimeSource([this] { return QDateTime(QDate(2026, 5, 3), m_now); });
        m_host.views.mainData = &world.mainData();
        m_host.views.dataEvent = world.dataEvents.get();
        m_host.views.errors = &world.errors;
        m_host.views.showRunnerInformation = [this](qint32 id) { m_shown << id; };
        m_host.views.print = [this](const QString& block, std::optional<float>) { m_printed << block; };
        m_host.views.chooseFile = [this](QFileDialog& dialog, int mode, const QString&, const QString& filter) {
            // Keeps the proposed file name without its folder. It is recorded before the answer is
            // given, so a cancelled dialog leaves its proposal here too.
            m_proposed << dialog.selectedFiles().value(0).section('/', -1);
            EXPECT_EQ(mode, 1) << "asks before replacing, never requires the file";
            EXPECT_EQ(filter, "CSV形式 (*.csv)|*.csv");
            // An empty name stands for a cancelled dialog.
            return m_chosen;
        };
        m_host.network = world.fake;
        m_host.config = &m_configSystem;
        m_window.setHost(m_host);
        m_window.resize(1000, 700);
        m_window.show();
        world.join(Classes, Starts, Results);
    }
    void TearDown() override
    {
        // The source is shared by the whole process and captures this fixture, so it must be taken
        // out before the fixture is destroyed.
        ProgramClock::setSystemTimeSource({});
        settle();
    }
    // Opens one more result list through the menu. The new view is the last in Views(), and the
    // cast relies on this action opening that kind of view.
    frmBroadcastResult* open()
    {
        auto* action = m_window.findChild<QAction*>("mnuResult");
        EXPECT_TRUE(action);
        action->trigger();
        return static_cast<frmBroadcastResult*>(m_window.Views().last());
    }

    ConfigDirScope m_config;
    clsVezuvuConfigSystem m_configSystem;
    BroadcastWorld world;
    BroadcastHost m_host;
    // Declared after the config, the world and the host it works with, so it is destroyed before
    // them.
    frmBroadcast m_window;
    QTime m_now{12, 0, 0};
    QList<qint32> m_shown;
    QStringList m_printed;
    QStringList m_proposed;
    QString m_chosen;
};

TEST_F(frmBroadcastViews, TwoListsShowTwoChoicesAndBothFollowTheData)
{
    frmBroadcastResult* men = open();
    frmBroadcastResult* course = open();
    // Attached before anything is chosen, so it watches the model through the choice and the live
    // rebuild; an inconsistent change ends the run at once.
    QAbstractItemModelTester tester(course->findChild<QTableView*>("grdBroadcast")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(men->windowTitle(), "成績");
    EXPECT_FALSE(men->GridShown());

    pick(men, "cboClass", "M21A");
    pick(course, "cboClass", "M21A/W21A");
    EXPECT_EQ(men->windowTitle(), "M21A - 成績");
    EXPECT_EQ(course->windowTitle(), "M21A/W21A - 成績");
    EXPECT_EQ(frameOf(course)->windowTitle(), "M21A/W21A - 成績");
    EXPECT_TRUE(men->GridShown());
    // The row map counts rows from 1 and gives the runner's id, while the rows list counts from 0.
    EXPECT_EQ(men->Rows().rowMap, (QMap<int, qint32>{{1, 101}}));
    EXPECT_EQ(course->Rows().rowMap, (QMap<int, qint32>{{1, 101}, {2, 201}}));
    // Runner 201 is second on the course with 0:50:00 against 0:45:07, and first in W21A, hence
    // the class rank in brackets.
    EXPECT_EQ(course->Rows().rows[1].cells[BroadcastResultRows::Rank], "  2 (W21A1)");

    // A live finish: both lists rebuild, the newcomer highlighted.
    m_now = QTime(10, 53, 0);
    // Runner 102 started at 10:01:00 and takes 0:44:00, which beats 0:45:07 and moves to the top
    // of both lists.
    world.live("自動計時データ,102,,0:44:00,10:45:00");
    EXPECT_EQ(men->Rows().rowMap, (QMap<int, qint32>{{1, 102}, {2, 101}}));
    EXPECT_EQ(course->Rows().rowMap, (QMap<int, qint32>{{1, 102}, {2, 101}, {3, 201}}));
    // The highlight goes by the finish time against the clock, not by when the result arrived. At
    // 10:53 runner 102, in at 10:45, is 8 minutes old and plain; runner 201, in at 10:52, is
    // highlighted.
    EXPECT_FALSE(course->Rows().rows[0].background.isValid()) << "finished 8 minutes ago";
    EXPECT_TRUE(course->Rows().rows[2].background.isValid()) << "finished a minute ago";
    auto* grid = course->findChild<QTableView*>("grdBroadcast");
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // Model row 2 is row 3 of the map, runner 201.
    EXPECT_EQ(grid->model()->index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 221, 255));
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), "差");
}

TEST_F(frmBroadcastViews, DoubleClickOpensTheRunnerOfTheRow)
{
    frmBroadcastResult* view = open();
    view->ShowRunnerAt(1);
    EXPECT_TRUE(m_shown.isEmpty()) << "nothing chosen, no row map";

    pick(view, "cboClass", "M21A/W21A");
    auto* grid = view->findChild<QTableView*>("grdBroadcast");
    // Model row 1 is the second row, which the map gives as runner 201. The centre of the cell
    // must lie within the viewport, or the clicks would not reach it.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    ASSERT_TRUE(grid->viewport()->rect().contains(cell.center()))
        << cell.x() << "," << cell.y() << " in " << grid->viewport()->width() << "x" << grid->viewport()->height();
    // A single click must open nothing: after both clicks exactly one runner has been shown.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(m_shown, QList<qint32>{201});

    // The joint list has two rows, so row 9 is not in the map.
    view->ShowRunnerAt(9);
    EXPECT_EQ(m_shown, QList<qint32>{201}) << "a row without an entry does nothing";
}

TEST_F(frmBroadcastViews, PrintAndSaveHandOverTheListAndDoNothingWhileNothingIsChosen)
{
    frmBroadcastResult* view = open();
    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_TRUE(m_proposed.isEmpty());

    pick(view, "cboClass", "M21A/W21A");
    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0],
              BroadcastText::PrintBlock("M21A/W21A - 成績", view->Rows(), BroadcastResultRows::PrintColumns()));
    // The comparison above builds its expected text with the same function, so this one pins the
    // opening lines to literal text.
    EXPECT_TRUE(m_printed[0].startsWith("M21A/W21A - 成績\r\n確定"));

    QTemporaryDir dir;
    m_chosen = QString(); // cancelled
    QTest::mouseClick(view->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    // The name comes from the window title: the slash, which a file name cannot hold, turns into
    // an underscore, and the spaces around the dash go. The single entry also shows that the
    // earlier click proposed nothing.
    EXPECT_EQ(m_proposed, QStringList{"M21A_W21A-成績.csv"});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    m_chosen = dir.filePath("course.csv");
    QTest::mouseClick(view->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    QFile file(m_chosen);
    // Opened without text mode, so encoding and line ends are compared byte for byte.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), BroadcastText::CsvBytes("M21A/W21A - 成績", view->Rows()));
    EXPECT_TRUE(world.shownErrors.isEmpty());

    // The folder "gone" is never created, so the file cannot be opened for writing.
    m_chosen = dir.filePath("gone/course.csv");
    QTest::mouseClick(view->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    ASSERT_FALSE(world.shownErrors.isEmpty()) << "a failed write is reported";
    EXPECT_EQ(world.shownErrors[0], "ファイルに書き込めませんでした。");
    EXPECT_TRUE(world.shownErrors.contains(m_chosen)) << world.shownErrors.join('\n').toStdString();
}

TEST_F(frmBroadcastViews, TilingFollowsTheActivationOrder)
{
    frmBroadcastResult* a = open();
    frmBroadcastResult* b = open();
    frmBroadcastResult* c = open();
    QMdiArea* area = m_window.mdiArea();
    // Activated in another order than opened, so tiling by opening order would fail. Each
    // activation gives the view a higher Tag, leaving c lowest and b highest.
    for (frmBroadcastResult* view : {c, a, b})
        area->setActiveSubWindow(frameOf(view));
    EXPECT_LT(c->Tag.toInt(), a->Tag.toInt());
    EXPECT_LT(a->Tag.toInt(), b->Tag.toInt());

    m_window.findChild<QAction*>("mnuSeiretu2")->trigger();
    const QSize client = area->viewport()->size();
    // Half the area less 15 twips, rounded to a whole number with ties going to the even one:
    // 15000 twips give 7485, and 15015 give 7492 from 7492.5.
    const int w = int(std::nearbyint(basCommonGeneral::PixelsToTwips(client.width()) / 2.0 - 15));
    const int h = int(std::nearbyint(basCommonGeneral::PixelsToTwips(client.height()) / 2.0 - 15));
    const auto px = [](int twips) { return basCommonGeneral::TwipsToPixels(twips); };
    // Three views fill a grid of two by two in the order of their Tags: c top left, a beside it, b
    // below c, with the last cell left empty.
    EXPECT_EQ(frameOf(c)->geometry(), QRect(0, 0, px(w), px(h)));
    EXPECT_EQ(frameOf(a)->geometry(), QRect(px(w), 0, px(w), px(h)));
    EXPECT_EQ(frameOf(b)->geometry(), QRect(0, px(h), px(w), px(h)));
}

TEST_F(frmBroadcastViews, ADisconnectionClosesEveryView)
{
    frmBroadcastResult* view = open();
    pick(view, "cboClass", "M21A");
    world.fake->dropLine();
    settle();
    // Both lists are checked, since a view could be gone from the window's own list while its
    // empty frame stayed in the MDI area.
    EXPECT_TRUE(m_window.Views().isEmpty());
    EXPECT_TRUE(m_window.mdiArea()->subWindowList().isEmpty());
}

// Every view the view menu opens, on the event, at both screen densities:
// each with its first class chosen where it has a class list.
class frmBroadcastViewsFit : public WindowFit::AtParamDpi, public frmBroadcastViews,
                             public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmBroadcastViewsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

// What the view shows cut. What the rank chart draws on its scrolled
// canvas is checked by the chart's own tests.
std::string viewFaults(QWidget& view)
{
    // One fault to a line. An empty string means no fault, and a failing comparison prints the
    // faults themselves.
    return WindowFit::Faults(view).join(u'\n').toStdString();
}

TEST_P(frmBroadcastViewsFit, EveryViewShowsItsTextsWhole)
{
    auto* menu = m_window.findChild<QMenu*>("mnuNewWindow");
    ASSERT_TRUE(menu);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isEnabled() || action->text().isEmpty())
            continue;
        SCOPED_TRACE(action->text().toStdString());
        // Some items may open no view. Comparing the count tells them apart, and when it has grown
        // the last view is the new one.
        const qsizetype before = m_window.Views().size();
        action->trigger();
        if (m_window.Views().size() == before)
            continue;
        frmBroadcastView* view = m_window.Views().last();
        frameOf(view)->showMaximized();
        EXPECT_EQ(viewFaults(*view), "") << "nothing chosen";
        if (auto* classes = view->findChild<QComboBox*>("cboClass"); classes && classes->count() > 0) {
            // Setting the index in code does not emit activated(), which Qt sends for a user's
            // choice, so it is emitted by hand to make the view load the class.
            classes->setCurrentIndex(0);
            emit classes->activated(0);
            EXPECT_EQ(viewFaults(*view), "") << classes->currentText().toStdString();
            // The type box is tried only after a class has been chosen, and the view is then
            // checked once more with its first type.
            if (auto* types = view->findChild<QComboBox*>("cboType"); types && types->count() > 0) {
                types->setCurrentIndex(0);
                emit types->activated(0);
                EXPECT_EQ(viewFaults(*view), "") << types->currentText().toStdString();
            }
        }
    }
    // Last comes the window itself, with every view opened above still in it.
    EXPECT_EQ(WindowFit::Faults(m_window).join(u'\n').toStdString(), "");
}

// The commentary window on the screens operators have, on the line, told
// of a PDF file saved in a folder of every length a path may have.
class frmBroadcastNotice : public frmBroadcastFrame {};

// A suite of its own: it takes over the framed start, but the tests of frmBroadcastFrame are not
// run again on these screens.
INSTANTIATE_TEST_SUITE_P(Screens, frmBroadcastNotice, ::testing::ValuesIn(SavedPdfNotice::Screens),
                         ScreenSize::ParamName);

TEST_P(frmBroadcastNotice, ANoticeOfAnyLengthLeavesTheWindowAsTheOperatorGaveIt)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    startFramed();
    join();
    SavedPdfNotice::ExpectEveryNoticeKeepsTheWindow(*window());
}

} // namespace
