/*
 * Drives the controller of the four list views through real Qt widgets, a fake function library
 * and events raised by the test. Choosing a type lays a view out (MakeDataGrid), while choosing an
 * option or receiving a matching event refills it (RefreshDataGrid), and the fake records both
 * with the view's name, type and option. A refill needs the connected flag set and the view marked
 * visible, so loadAndConnect brings the controller to that state and then clears the records. The
 * tests compare those records with the titles, combo boxes, context menu and stored settings,
 * which have to stay in step with the active view.
 */
#include "FakeConsoleFunction.h"

#include <console/commands/clsOptionControl.h>
#include <console/screen/clsMainGridControl.h>

#include <common/ui/ColorValue.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <tests/support/ConfigDirScope.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The data library's receiver, raised by the test.
class TestDataReceiver : public clsMainDataEventReceiver {
public:
    // Public, so the fixture can hold one as a plain member and emit the base class's signals by
    // hand.
    TestDataReceiver() = default;
};

// These texts serve both as options offered by the fake and as expected results. The first entry
// matters most, since a view without a usable option falls back to it.
const QString ClassOrder = QStringLiteral("クラス順");
const QString StartOrder = QStringLiteral("スタート順");
const QString AllClasses = QStringLiteral("全クラス");

// The main window's list-view area as the controller sees it, on a fake
// function library whose lists offer a few options.
class clsMainGridControlTest : public ::testing::Test {
protected:
    clsMainGridControlTest()
    {
        for (int v = 0; v < 4; ++v) {
            auto* grid = new QTableView(&m_picMain);
            // The object name is what identifies the view in the recorded calls, as in
            // "RefreshDataGrid(grdMain_2,5,W21A)".
            grid->setObjectName(QStringLiteral("grdMain_%1").arg(v));
            m_widgets.grdMain[v] = grid;
            m_widgets.lblGridTitle[v] = new QLabel(&m_picMain);
            m_widgets.shpGridTitle[v] = new QWidget(&m_picMain);
        }
        m_widgets.picMain = &m_picMain;
        m_widgets.cboKeyValue = new QComboBox(&m_bar);
        m_widgets.cboItemType = new QComboBox(&m_bar);
        m_widgets.mnuMainGridRightClick = &m_context;
        // The submenu and the separator below it are handed over separately, because both have to
        // disappear when a list has no options.
        m_widgets.mnuMainGridSelect = m_context.addMenu(QStringLiteral("表示クラス変更"));
        m_widgets.mnuMainGridDummy1 = m_context.addSeparator();
        m_widgets.mnuMainGridActiveFix = &m_activeFix;

        const QStringList classes{QStringLiteral("M21A"), QStringLiteral("W21A")};
        // The lists differ on purpose of the option rules: 2, 4, 6 and 7 offer both orders, 5 has
        // no start order, and 8 begins with all classes. Types without an entry here, such as 0, 1
        // and 10, have no options.
        for (int type : {2, 4, 6, 7})
            m_function.options[type] = QStringList{ClassOrder, StartOrder} + classes;
        m_function.options[5] = QStringList{ClassOrder} + classes;
        m_function.options[8] = QStringList{AllClasses} + classes;
        // The number of keys sets the number of rows. Type 5 has three, so its data rows run from
        // 0 to 2 and its last key is "103".
        m_function.keys[0] = QStringList{"10000001", "10000002"};
        m_function.keys[1] = QStringList{"7", "8", "9"};
        m_function.keys[5] = QStringList{"101", "102", "103"};
        m_function.keys[8] = QStringList{"101"};

        m_privateReceiver = m_events.NewReceiver(QStringLiteral("test"));
        // A second receiver that the controller is not given. It lets the test watch the events
        // the controller raises itself.
        m_raised = m_events.NewReceiver(QStringLiteral("watch"));
        QObject::connect(m_raised.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) {
                             if (key == u"MAINFORM_REFRESH")
                                 m_refreshEvents << value;
                         });

        clsMainGridControl::Sources sources;
        sources.function = &m_function;
        sources.config = &m_config;
        sources.events = &m_events;
        sources.dataReceiver = &m_data;
        sources.networkReceiver = &m_network;
        sources.privateReceiver = m_privateReceiver.get();
        // Passed as a function, so a test can change m_function.connected at any time and the
        // controller sees the new value when it next asks.
        sources.connected = [this] { return m_function.connected; };
        m_grid = std::make_unique<clsMainGridControl>(m_widgets, sources);
    }
    ~clsMainGridControlTest() override
    {
        // The controller holds a raw pointer to the private receiver, so it has to go before the
        // receivers are released.
        m_grid.reset();
        m_privateReceiver->Release();
        m_raised->Release();
    }

    // The main window's load with the default types, all views shown, then
    // the connection.
    void loadAndConnect(int active = 2)
    {
        // View 0 gets the class list, view 1 the history, view 2 the results and view 3 the start
        // list. With view 2 active by default, most tests begin on type 5 with "クラス順" chosen.
        const int types[] = {0, 1, 5, 2};
        for (int v = 0; v < 4; ++v)
            m_grid->InitMainGrid(v, types[v]);
        m_grid->setMainGridActiveIndex(active);
        for (int v = 0; v < 4; ++v)
            m_grid->setMainGridVisible(v, true);
        // Has to be set before the signals are raised, since a data refresh while not connected
        // refills nothing.
        m_function.connected = true;
        emit m_data.NetworkConnect();
        emit m_data.MainDataRefresh();
        // Drops what the load and the connection recorded, so a test sees just the effects of its
        // own steps.
        m_function.calls.clear();
        m_refreshEvents.clear();
    }
    QString setting(const QString& item) const { return m_config.Value(QStringLiteral("MAIN"), item); }
    QString title(int v) const { return m_widgets.lblGridTitle[v]->text(); }
    QStringList itemTexts() const
    {
        QStringList texts;
        for (int i = 0; i < m_widgets.cboItemType->count(); ++i)
            texts << m_widgets.cboItemType->itemText(i);
        return texts;
    }
    // Finds the entry by the type stored in its data, not by its position. The result is null when
    // the menu has no entry for the type, so a caller that triggers it must pass a type that has
    // one.
    QAction* typeEntry(int type) const
    {
        for (QAction* entry : m_grid->contextTypeItems())
            if (entry->data().toInt() == type)
                return entry;
        return nullptr;
    }
    void chooseType(int type)
    {
        // The combo's order is not the numeric one, so the type is looked up first: type 5 sits at
        // index 3. A type that is not offered gives -1, which clears the selection.
        m_widgets.cboKeyValue->setCurrentIndex(m_widgets.cboKeyValue->findData(type));
    }

    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    clsVezuvuEventSystem m_events;
    FakeConsoleFunction m_function;
    TestDataReceiver m_data;
    clsNetworkEventReceiver m_network;
    std::shared_ptr<clsPrivateEventReceiver> m_privateReceiver;
    std::shared_ptr<clsPrivateEventReceiver> m_raised;
    QStringList m_refreshEvents;
    QWidget m_picMain;
    QWidget m_bar;
    QMenu m_context;
    QAction m_activeFix{QStringLiteral("アクティブリストビューを固定")};
    clsMainGridControl::Widgets m_widgets;
    // Declared last, after the widgets and sources it is built on.
    std::unique_ptr<clsMainGridControl> m_grid;
};

TEST_F(clsMainGridControlTest, TheTypeComboOffersNineTypesInTheConsolesOrder)
{
    QList<int> types;
    for (int i = 0; i < m_widgets.cboKeyValue->count(); ++i)
        types << m_widgets.cboKeyValue->itemData(i).toInt();
    // Types 3 and 9 are not offered, and 1 comes after 8, which puts the history at index 7.
    EXPECT_EQ(types, (QList<int>{0, 2, 4, 5, 6, 7, 8, 1, 10}));
    EXPECT_EQ(m_widgets.cboKeyValue->itemText(7), QStringLiteral("操作履歴"));
    // -1 means that no view has been made active yet.
    EXPECT_EQ(m_grid->MainGridActiveIndex(), -1);
    EXPECT_FALSE(m_grid->MainGridActiveFix());
}

TEST_F(clsMainGridControlTest, TheLoadLaysTheViewsOutAndTheConnectionFillsThem)
{
    const int types[] = {0, 1, 5, 2};
    for (int v = 0; v < 4; ++v)
        m_grid->InitMainGrid(v, types[v]);
    m_grid->setMainGridActiveIndex(2);
    // The layout is made even without a connection. Types 0 and 1 have no options and pass an
    // empty one, while 5 and 2 start with their first entry.
    EXPECT_EQ(m_function.callsOf(QStringLiteral("MakeDataGrid")),
              (QStringList{"MakeDataGrid(grdMain_0,0,)", "MakeDataGrid(grdMain_1,1,)",
                           "MakeDataGrid(grdMain_2,5,クラス順)", "MakeDataGrid(grdMain_3,2,クラス順)"}));
    EXPECT_FALSE(m_grid->rowKeys(0).has_value()) << "no keys while not connected";
    EXPECT_EQ(title(2), QStringLiteral("記録一覧 - クラス順"));
    EXPECT_EQ(title(3), QStringLiteral("スタートリスト - クラス順"));
    EXPECT_EQ(setting(QStringLiteral("GRID_ACTIVE")), QStringLiteral("2"));
    // The title band's colour goes with the list type: this one belongs to type 5, and a view
    // changed to type 6 is expected to show 0x00800080.
    EXPECT_EQ(ColorValue::toQColor(0x00804040), m_widgets.shpGridTitle[2]->palette().color(QPalette::Window));

    for (int v = 0; v < 4; ++v)
        m_grid->setMainGridVisible(v, true);
    m_function.calls.clear();
    m_function.connected = true;
    emit m_data.NetworkConnect();
    EXPECT_EQ(m_refreshEvents, QStringList{QStringLiteral("START")});
    emit m_data.MainDataRefresh();
    // The list still holds the START from the connection. The data refresh adds a START and a
    // FINISH of its own, which makes three entries.
    EXPECT_EQ(m_refreshEvents, (QStringList{"START", "START", "FINISH"}));
    EXPECT_EQ(m_function.callsOf(QStringLiteral("RefreshDataGrid")),
              (QStringList{"RefreshDataGrid(grdMain_0,0,)", "RefreshDataGrid(grdMain_2,5,クラス順)",
                           "RefreshDataGrid(grdMain_3,2,クラス順)"}))
        << "the history waits for its own event";
    // The keys are there once the refill has run; before the connection the same kind of query
    // gave no value at all, not an empty list.
    EXPECT_EQ(m_grid->rowKeys(2), (QStringList{"101", "102", "103"}));
    EXPECT_FALSE(m_picMain.isHidden());
    QAbstractItemModelTester tester(m_widgets.grdMain[2]->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
}

TEST_F(clsMainGridControlTest, TheOptionValueIsKeptTakenFirstOrEmptiedAcrossTypes)
{
    loadAndConnect();
    // The operator picks a class of the result list.
    m_widgets.cboItemType->setCurrentIndex(m_widgets.cboItemType->findText(QStringLiteral("W21A")));
    EXPECT_EQ(m_grid->MainGridItem(2), QStringLiteral("W21A"));
    // A new option refills the existing layout, so no MakeDataGrid may appear beside this call.
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("RefreshDataGrid(grdMain_2,5,W21A)")});

    struct Row {
        const char* name;
        int type;
        QString item;
        bool enabled;
    };
    // The rows depend on their order, as each starts with the option the previous one left. "W21A"
    // survives types 2 and 8, type 0 empties it, type 6 then takes its first entry "クラス順", type 4
    // lists that too and keeps it, and type 10 empties it again.
    const Row rows[] = {
        {"the start list also lists the class", 2, QStringLiteral("W21A"), true},
        {"the report lists it too", 8, QStringLiteral("W21A"), true},
        {"the class list has no options", 0, QString(), false},
        {"from nothing the first entry", 6, ClassOrder, true},
        {"start order is not in the results", 4, ClassOrder, true},
        {"the network list has none either", 10, QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_function.calls.clear();
        chooseType(row.type);
        EXPECT_EQ(m_grid->MainGridTypeOf(2), row.type);
        EXPECT_EQ(m_grid->MainGridItem(2), row.item);
        EXPECT_EQ(m_widgets.cboItemType->isEnabled(), row.enabled);
        // A submenu's visibility is held by its menu action, so that is what is asked here.
        EXPECT_EQ(m_widgets.mnuMainGridSelect->menuAction()->isVisible(), row.enabled);
        EXPECT_EQ(m_widgets.mnuMainGridDummy1->isVisible(), row.enabled);
        EXPECT_EQ(setting(QStringLiteral("GRID_TYPE_2")), QString::number(row.type));
        // Changing the type of a visible view makes exactly one layout call and no separate
        // refill. The first row expects "MakeDataGrid(grdMain_2,2,W21A)".
        EXPECT_EQ(m_function.calls,
                  QStringList{QStringLiteral("MakeDataGrid(grdMain_2,%1,%2)").arg(row.type).arg(row.item)});
        // A type missing from the fake's table yields an optional without a value, which is read
        // as an empty list.
        EXPECT_EQ(itemTexts(), m_function.options.value(row.type).value_or(QStringList()));
        // The context menu's entries and check mark follow.
        EXPECT_EQ(m_grid->contextClassItems().size(), itemTexts().size() + 1);
        // Starts at 1 because entry 0 is not one of the options. Option n of the list is therefore
        // entry n: type 2 has four options and five entries.
        for (qsizetype n = 1; n < m_grid->contextClassItems().size(); ++n) {
            EXPECT_EQ(m_grid->contextClassItems()[n]->isChecked(), m_grid->contextClassItems()[n]->text() == row.item);
        }
        // A type may have no menu entry, in which case there is nothing to compare. If type 10 has
        // one, it is expected to be unchecked even though the view shows that type.
        if (QAction* entry = typeEntry(row.type)) {
            EXPECT_EQ(entry->isChecked(), row.type != 10);
        }
    }
}

TEST_F(clsMainGridControlTest, AListThatCannotBeBuiltCountsAsNoOptions)
{
    loadAndConnect();
    // nullopt stands for a failed list, as opposed to a list that is merely empty.
    m_function.options[5] = std::nullopt;
    // View 2 already shows type 5. Choosing it again still has to ask for the options anew,
    // otherwise "クラス順" would remain chosen.
    typeEntry(5)->trigger();
    EXPECT_EQ(m_grid->MainGridItem(2), QString());
    EXPECT_FALSE(m_widgets.cboItemType->isEnabled());
}

TEST_F(clsMainGridControlTest, TheContextMenusOptionEntryChoosesTheOption)
{
    loadAndConnect();
    // Entry 3 of the results' options is "W21A" (entry 1 "クラス順").
    m_grid->contextClassItems()[3]->trigger();
    EXPECT_EQ(m_grid->MainGridItem(2), QStringLiteral("W21A"));
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("RefreshDataGrid(grdMain_2,5,W21A)")});
    // The entry already chosen refills once more.
    m_function.calls.clear();
    // The second choice changes nothing in the option, yet it must not be skipped as a repeat.
    m_grid->contextClassItems()[3]->trigger();
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("RefreshDataGrid(grdMain_2,5,W21A)")});
    // Triggering a checkable QAction outside an exclusive group flips its check mark, so choosing
    // the same entry twice could leave it unchecked. The mark has to follow the option and not the
    // click.
    EXPECT_TRUE(m_grid->contextClassItems()[3]->isChecked());
    EXPECT_FALSE(m_grid->contextClassItems()[1]->isChecked());
}

TEST_F(clsMainGridControlTest, AFixedActiveViewStaysWhenAnotherIsPressed)
{
    loadAndConnect();
    // The trigger flips the fix; a second one further down releases it.
    m_activeFix.trigger();
    EXPECT_TRUE(m_grid->MainGridActiveFix());
    EXPECT_TRUE(m_activeFix.isChecked());
    // The setting keeps true as -1 and false as 0, so code that reads it must not expect 1.
    EXPECT_EQ(setting(QStringLiteral("GRID_ACTIVE_FIX")), QStringLiteral("-1"));

    // The press goes to the viewport, because that is the widget of a QTableView that receives
    // mouse events over its cells.
    QTest::mousePress(m_widgets.grdMain[0]->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_grid->MainGridActiveIndex(), 2);
    // The context menu then acts on the fixed view.
    typeEntry(6)->trigger();
    EXPECT_EQ(m_grid->MainGridTypeOf(2), 6);
    // View 0 was the one pressed, so its unchanged type shows that the menu followed the active
    // view and not the mouse.
    EXPECT_EQ(m_grid->MainGridTypeOf(0), 0);

    m_activeFix.trigger();
    EXPECT_EQ(setting(QStringLiteral("GRID_ACTIVE_FIX")), QStringLiteral("0"));
    // The same press as before, now with the fix released: the active index, its setting, the type
    // combo and the menu's check marks all move to view 0.
    QTest::mousePress(m_widgets.grdMain[0]->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_grid->MainGridActiveIndex(), 0);
    EXPECT_EQ(setting(QStringLiteral("GRID_ACTIVE")), QStringLiteral("0"));
    EXPECT_EQ(m_widgets.cboKeyValue->currentText(), QStringLiteral("クラスリスト"));
    EXPECT_TRUE(typeEntry(0)->isChecked());
    EXPECT_FALSE(typeEntry(6)->isChecked());
}

TEST_F(clsMainGridControlTest, AnActiveViewOutsideTheFourIsNotTaken)
{
    // Starting from view 1 makes a clamped value visible: 7 forced into range would give 3, and -1
    // would give 0. -1 must not bring back the state without an active view either.
    loadAndConnect(1);
    m_grid->setMainGridActiveIndex(7);
    m_grid->setMainGridActiveIndex(-1);
    EXPECT_EQ(m_grid->MainGridActiveIndex(), 1);
}

TEST_F(clsMainGridControlTest, ATypeChangeOnAHiddenViewWaitsUntilItShows)
{
    loadAndConnect();
    m_widgets.grdMain[2]->hide();
    // The controller is told separately from the widget's own hide(), and refills depend on what
    // it is told here.
    m_grid->setMainGridVisible(2, false);
    chooseType(6);
    // The setting and the colour of the title band change at once, while the layout and the title
    // text are held back.
    EXPECT_EQ(setting(QStringLiteral("GRID_TYPE_2")), QStringLiteral("6"));
    EXPECT_EQ(ColorValue::toQColor(0x00800080), m_widgets.shpGridTitle[2]->palette().color(QPalette::Window));
    EXPECT_TRUE(m_function.callsOf(QStringLiteral("MakeDataGrid")).isEmpty());
    EXPECT_EQ(title(2), QStringLiteral("記録一覧 - クラス順")) << "the title waits too";

    emit m_data.MainDataRefresh();
    // The text passed to callsOf includes the view's name, so refills of the other, visible views
    // do not count.
    EXPECT_TRUE(m_function.callsOf(QStringLiteral("RefreshDataGrid(grdMain_2")).isEmpty());
    m_widgets.grdMain[2]->show();
    m_grid->setMainGridVisible(2, true);
    emit m_data.MainDataRefresh();
    // The refill uses type 6, chosen while the view was hidden, and not the type 5 it was last
    // filled with.
    EXPECT_EQ(m_function.callsOf(QStringLiteral("RefreshDataGrid(grdMain_2")),
              QStringList{QStringLiteral("RefreshDataGrid(grdMain_2,6,クラス順)")});
    // The records have not been cleared since the load, so this covers the whole time from the
    // type change to the refill.
    EXPECT_TRUE(m_function.callsOf(QStringLiteral("MakeDataGrid")).isEmpty()) << "no new layout";
}

TEST_F(clsMainGridControlTest, StoredTypesWithoutAnEntryShowTheFirstEntryOnlyWhenActive)
{
    // Types 3 and 9 are accepted on load although the type combo has no entry for them.
    m_grid->InitMainGrid(0, 3);
    m_grid->InitMainGrid(1, 9);
    // Making view 0 active brings the combo into play, which shows its first entry for the unknown
    // type. View 1 is never active, so it keeps a type without a name and its title stays empty.
    m_grid->setMainGridActiveIndex(0);
    EXPECT_EQ(m_widgets.cboKeyValue->currentText(), QStringLiteral("クラスリスト"));
    m_grid->setMainGridVisible(0, true);
    m_grid->setMainGridVisible(1, true);
    m_function.connected = true;
    m_grid->RefreshMainGrid(0);
    m_grid->RefreshMainGrid(1);
    EXPECT_EQ(title(0), QStringLiteral("クラスリスト"));
    EXPECT_EQ(title(1), QString());
}

TEST_F(clsMainGridControlTest, EachKindOfChangeRefreshesItsOwnViews)
{
    // Gives the views four types that react to different events: 10 to the clients, 1 to the
    // history, 9 to the data refresh and the connection, and 8 to the data refresh.
    m_grid->InitMainGrid(0, 10);
    m_grid->InitMainGrid(1, 1);
    m_grid->InitMainGrid(2, 9);
    m_grid->InitMainGrid(3, 8);
    m_grid->setMainGridActiveIndex(3);
    for (int v = 0; v < 4; ++v)
        m_grid->setMainGridVisible(v, true);
    m_function.calls.clear();

    struct Row {
        const char* name;
        std::function<void()> raise;
        QStringList refills;
    };
    // The order counts: the first row runs without a connection, the second sets the connected
    // flag, and the later rows rely on it staying set.
    const Row rows[] = {
        {"not connected: nothing", [this] { emit m_data.MainDataRefresh(); }, {}},
        {"data refresh: all but history and network",
         [this] {
             m_function.connected = true;
             emit m_data.MainDataRefresh();
         },
         {"RefreshDataGrid(grdMain_2,9,)", "RefreshDataGrid(grdMain_3,8,全クラス)"}},
        {"the clients changed", [this] { emit m_network.NetworkConstructionChange(); },
         {"RefreshDataGrid(grdMain_0,10,)"}},
        {"a history status",
         [this] { m_events.RaisePrivateEvent(QStringLiteral("HISTORY_CHANGEDATA_STATUS"), QStringLiteral("x")); },
         {"RefreshDataGrid(grdMain_1,1,)"}},
        {"a history refresh finished",
         [this] { m_events.RaisePrivateEvent(QStringLiteral("HISTORY_CHANGEDATA_REFRESH"), QStringLiteral("FINISH")); },
         {"RefreshDataGrid(grdMain_1,1,)"}},
        {"a history refresh started",
         [this] { m_events.RaisePrivateEvent(QStringLiteral("HISTORY_CHANGEDATA_REFRESH"), QStringLiteral("START")); },
         {}},
        {"connected: the lap views while the lap refresh is off", [this] { emit m_data.NetworkConnect(); },
         {"RefreshDataGrid(grdMain_2,9,)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_function.calls.clear();
        row.raise();
        // Layout calls are left out of the comparison. A row with an empty list demands that no
        // view is refilled, as with the START of a history refresh, where just the FINISH leads to
        // a refill.
        EXPECT_EQ(m_function.callsOf(QStringLiteral("RefreshDataGrid")), row.refills);
    }

    // With the lap refresh on, the connection leaves the lap views alone.
    clsOptionControl options(&m_function, &m_config, {});
    options.setLapRefresh(true);
    // The controller had no option object until now and treated the lap refresh as off, which is
    // why the last row refilled view 2.
    m_grid->setOptionControl(&options);
    m_function.calls.clear();
    emit m_data.NetworkConnect();
    EXPECT_TRUE(m_function.callsOf(QStringLiteral("RefreshDataGrid")).isEmpty());
    // The option object is local to this test, while the controller lives until the fixture is
    // destroyed. The pointer is taken back so it does not outlast the object.
    m_grid->setOptionControl(nullptr);

    // A reset or a lost line hides the area until the next data refresh.
    emit m_data.MainDataRefresh();
    EXPECT_FALSE(m_picMain.isHidden());
    emit m_data.MainDataStatusChange(QStringLiteral("リセット"), QString());
    EXPECT_TRUE(m_picMain.isHidden());
    // The area comes back through the data refresh alone, without another NetworkConnect.
    emit m_data.MainDataRefresh();
    EXPECT_FALSE(m_picMain.isHidden());
    emit m_data.NetworkDisconnect();
    EXPECT_TRUE(m_picMain.isHidden());
}

TEST_F(clsMainGridControlTest, AHistoryOrReportRefillShowsItsLastLineSelectedAtTheTop)
{
    loadAndConnect();
    // An empty value is enough, since a history status refills the view whatever text it carries.
    m_events.RaisePrivateEvent(QStringLiteral("HISTORY_CHANGEDATA_STATUS"), QString());
    QTableView* history = m_widgets.grdMain[1];
    EXPECT_EQ(history->currentIndex().row(), 2) << "the third of three rows";
    EXPECT_EQ(history->currentIndex().column(), 0);
    // The selection counts cells, so 3 stands for one row across three columns.
    EXPECT_EQ(history->selectionModel()->selectedIndexes().size(), 3) << "the whole row";
}

TEST_F(clsMainGridControlTest, ADoubleClickGivesTheKeyOfItsRow)
{
    EXPECT_EQ(m_grid->DblClick(2, 1), QString()) << "no keys before the connection";
    loadAndConnect();
    struct Row {
        const char* name;
        int view;
        int row;
        QString key;
    };
    // The row number counts the header as row 0, so data row n gives key n - 1: row 3 gives "103"
    // and row 4 lies past the end. A view or row out of range gives an empty string.
    const Row rows[] = {
        {"the header row", 2, 0, QString()},
        {"the first data row", 2, 1, QStringLiteral("101")},
        {"the last data row", 2, 3, QStringLiteral("103")},
        {"beyond the keys", 2, 4, QString()},
        {"a class", 0, 2, QStringLiteral("10000002")},
        {"a view that does not exist", 5, 1, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_grid->DblClick(row.view, row.row), row.key);
    }

    QStringList asked;
    QObject::connect(m_grid.get(), &clsMainGridControl::detailRequested, [&](const QString& key) { asked << key; });
    // The cell's rectangle is needed for the clicks, so the area is shown, the table gets a size
    // and pending events are processed before it is asked for.
    m_picMain.show();
    QTableView* results = m_widgets.grdMain[2];
    results->resize(300, 200);
    QCoreApplication::processEvents();
    // Model rows do not count a header: index 1 is the second data row, so the request must carry
    // "102", the key DblClick would give for row 2.
    const QRect cell = results->visualRect(results->model()->index(1, 0));
    ASSERT_TRUE(cell.isValid()) << cell.width() << "x" << cell.height();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, cell.center());
    // One entry after a single and a double click shows that the single click asks for nothing and
    // the double click asks once.
    EXPECT_EQ(asked, QStringList{QStringLiteral("102")});
}

} // namespace
