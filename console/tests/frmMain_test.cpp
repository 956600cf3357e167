/*
 * Loads the main window without a line or data model and checks what it makes of its stored
 * settings, its menus and its lists. A test stores settings or prepares the fake function library,
 * calls load(), and then compares the window's controls, the settings written back or the calls
 * noted. Tests that need several loads build further windows on the same m_config.
 */
#include "FakeConsoleFunction.h"

#include <console/frmMain.h>

#include <console/commands/clsExecuteControl.h>
#include <console/screen/clsLayoutControl.h>
#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The main window's frame loaded on a fake function library with the
// settings a test stores first.
class frmMainTest : public ::testing::Test {
protected:
    // Settings and the fake's keys have to be in place before this call. No receivers are passed,
    // so these tests act on the window directly.
    void load()
    {
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        objects.events = &m_events;
        objects.error = &m_error;
        objects.connected = [this] { return m_function.connected; };
        // Answers yes to every question and keeps its text, so a test can count the questions and
        // see what a yes leads to.
        objects.question = [this](const QString& text) {
            m_asked << text;
            return true;
        };
        m_window.Load(objects);
    }
    void store(const char* key, const char* item, const QString& value)
    {
        m_config.setValue(QString::fromLatin1(key), QString::fromLatin1(item), value);
    }
    QString stored(const char* key, const char* item) const
    {
        return m_config.Value(QString::fromLatin1(key), QString::fromLatin1(item));
    }

    // Declared before m_config, so it is constructed before the settings and destroyed after them.
    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    clsVezuvuEventSystem m_events;
    clsVezuvuErrorSystem m_error;
    FakeConsoleFunction m_function;
    QStringList m_asked;
    // Declared last and so destroyed first, while the objects it was given pointers to still
    // exist.
    frmMain m_window;
};

// The four views start with types 0, 1, 5 and 2. View 2 is active and holds type 5, which is why
// the combo box shows the results list.
TEST_F(frmMainTest, AFirstStartShowsTheDefaultListsWithTheResultsActive)
{
    load();
    clsMainGridControl* grid = m_window.gridControl();
    EXPECT_EQ((QList<int>{grid->MainGridTypeOf(0), grid->MainGridTypeOf(1), grid->MainGridTypeOf(2),
                          grid->MainGridTypeOf(3)}),
              (QList<int>{0, 1, 5, 2}));
    EXPECT_EQ(grid->MainGridActiveIndex(), 2);
    EXPECT_FALSE(grid->MainGridActiveFix());
    EXPECT_EQ(m_window.keyValueCombo()->currentText(), QStringLiteral("記録一覧"));
    EXPECT_TRUE(m_window.mainArea()->isHidden()) << "not connected";
    for (QAction* entry : m_window.hiddenEntries())
        EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(stored("MAIN", "SHOW_HIDDEN_MENU"), QStringLiteral("0")) << "written at every load";
}

TEST_F(frmMainTest, AFirstStartLaysOutThePanelsAsANewUserSeesThem)
{
    load();
    // The positions and isVisible mean something once the window is shown and its layout has run.
    m_window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window.panelControl()->LeftPanel(), 1);
    EXPECT_EQ(m_window.panelControl()->RightPanel(), 1);
    EXPECT_EQ(m_window.panelControl()->TopPanel(), 0);
    EXPECT_EQ(m_window.panelControl()->BottomPanel(), 1);
    EXPECT_TRUE(m_window.shortCutPanel()->isVisible());
    EXPECT_TRUE(m_window.infoPanel()->isVisible());
    EXPECT_TRUE(m_window.controlBar()->isVisible());
    EXPECT_GT(m_window.infoPanel()->x(), m_window.shortCutPanel()->x());
    EXPECT_GT(m_window.controlBar()->y(), m_window.shortCutPanel()->y());
    EXPECT_EQ(m_window.layoutControl()->MainGridCount(), 0) << "three views, the upper row divided";
    EXPECT_EQ(m_window.shortCutSetList()->currentText(), QStringLiteral("標準"));

    store("MAIN", "PANEL_LEFT", QStringLiteral("abc"));
    // A second window is needed because the setting is read in Load. It is not shown, so its panel
    // is tested with isHidden; isVisible would be false whatever was stored.
    frmMain again;
    frmMain::Objects objects;
    objects.function = &m_function;
    objects.config = &m_config;
    again.Load(objects);
    EXPECT_EQ(again.panelControl()->LeftPanel(), 0) << "letters read as 0";
    EXPECT_TRUE(again.shortCutPanel()->isHidden());
}

// Views run from 0 to 3, and a number outside them falls back to the default 2. Letters do not:
// they read as 0, which is a valid view. The value 2.6 gives 3, which tells rounding from both
// cutting off and the fallback, since those would give 2.
TEST_F(frmMainTest, StoredSettingsAreReadAsNumbers)
{
    struct Row {
        const char* name;
        QString active;
        int expected;
    };
    const Row rows[] = {
        {"a view", QStringLiteral("1"), 1},
        {"beyond the four views", QStringLiteral("4"), 2},
        {"below them", QStringLiteral("-1"), 2},
        {"rounded", QStringLiteral("2.6"), 3},
        {"letters read as 0", QStringLiteral("abc"), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store("MAIN", "GRID_ACTIVE", row.active);
        frmMain window;
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        window.Load(objects);
        EXPECT_EQ(window.gridControl()->MainGridActiveIndex(), row.expected);
    }
}

// True is stored as -1. Each value differs from what a first start shows, so a setting that was
// not read would be noticed.
TEST_F(frmMainTest, AStoredFixAndTypesAndTheLapRefreshComeBack)
{
    store("MAIN", "GRID_TYPE_0", QStringLiteral("8"));
    store("MAIN", "GRID_ACTIVE", QStringLiteral("0"));
    store("MAIN", "GRID_ACTIVE_FIX", QStringLiteral("-1"));
    store("MAIN", "SHOW_HIDDEN_MENU", QStringLiteral("-1"));
    // Stored as 1 rather than -1: off while the options are made, on once
    // the window has loaded, and -1 is written back.
    store("LAP", "REFRESH", QStringLiteral("1"));
    load();
    EXPECT_EQ(m_window.gridControl()->MainGridTypeOf(0), 8);
    EXPECT_EQ(m_window.gridControl()->MainGridActiveIndex(), 0);
    EXPECT_TRUE(m_window.gridControl()->MainGridActiveFix());
    EXPECT_TRUE(m_window.activeFixEntry()->isChecked());
    EXPECT_TRUE(m_window.optionControl()->LapRefresh());
    EXPECT_EQ(stored("LAP", "REFRESH"), QStringLiteral("-1"));
    for (QAction* entry : m_window.hiddenEntries())
        EXPECT_TRUE(entry->isVisible());
}

// Turning the service on calls the library first and then, after the yes, opens the printer
// options. Turning it off asks nothing, so m_asked stays at one entry.
TEST_F(frmMainTest, TheOptionMenuTurnsServicesOverAndAsksForThePrinter)
{
    load();
    QAction* personal = m_window.optionEntry(clsOptionControl::LapPersonalSwitch);
    // The load may have noted calls of its own, which must not count here.
    m_function.calls.clear();
    personal->trigger();
    EXPECT_TRUE(personal->isChecked());
    EXPECT_EQ(m_asked, QStringList{QStringLiteral("自動印刷に使用するプリンタを設定しますか？")});
    EXPECT_EQ(m_function.calls, (QStringList{"PrintPersonalLapService(1)", "ShowPrintOption()"}));
    personal->trigger();
    EXPECT_FALSE(personal->isChecked());
    EXPECT_EQ(m_asked.size(), 1);
}

TEST_F(frmMainTest, ADoubleClickOpensTheRowsDetail)
{
    // View 2 holds type 5 on a first start, so the keys go under 5. The fake is connected before
    // the load because the main area is hidden without a connection.
    m_function.keys[5] = QStringList{"101", "102"};
    m_function.connected = true;
    load();
    m_window.show();
    m_window.gridControl()->RefreshMainGrid(2);
    QTableView* results = m_window.grid(2);
    results->resize(300, 200);
    m_function.calls.clear();
    QCoreApplication::processEvents();
    const QPoint cell = results->visualRect(results->model()->index(0, 0)).center();
    // The mouse events go to the viewport, whose coordinates visualRect uses. The whole call list
    // is compared, so the single click before the double click must not open anything; row 0 gives
    // key 101.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("ShowDetailedDialog(101)")});
}

} // namespace
