#pragma once

#include <console/commands/clsOptionControl.h>

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class ConsoleConnection;
class ConsoleFunction;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class clsExecuteControl;
class clsMainDataEventReceiver;
class clsMainGridControl;
class clsNetworkEventReceiver;
class clsPrivateEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// The operator console's main window, the owner of every window of the
// console and the function library. It holds the list-view area with its
// four views, the control bar's two combos, the list-view context menu and
// the option menu, makes the controllers when it loads and hands their
// controls' events to them.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The program's objects, borrowed; given when the window loads.
    struct Objects {
        ConsoleFunction* function = nullptr;
        ConsoleConnection* connection = nullptr;
        clsVezuvuConfigSystem* config = nullptr;
        clsVezuvuEventSystem* events = nullptr;
        clsVezuvuErrorSystem* error = nullptr;
        clsMainDataEventReceiver* dataReceiver = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
        clsPrivateEventReceiver* privateReceiver = nullptr;
        std::function<bool()> connected;
        // Asks the operator the printer question of the automatic prints;
        // empty: a message box.
        clsOptionControl::Question question;
    };

    // Made before the system objects, loaded after them.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load: the controllers made and wired, then the list views and
    // options restored from the configuration.
    void Load(const Objects& objects);

    clsMainGridControl* gridControl() const { return m_grid.get(); }
    clsExecuteControl* executeControl() const { return m_execute.get(); }
    clsOptionControl* optionControl() const { return m_options.get(); }
    QTableView* grid(int view) const { return m_grdMain.at(size_t(view)); }
    QWidget* mainArea() const { return m_picMain; }
    QComboBox* keyValueCombo() const { return m_cboKeyValue; }
    QComboBox* itemTypeCombo() const { return m_cboItemType; }
    QMenu* gridContextMenu() const { return m_mnuMainGridRightClick; }
    QAction* activeFixEntry() const { return m_mnuMainGridActiveFix; }
    // The option menu's entries of the switches, by clsOptionControl::Switch.
    QAction* optionEntry(clsOptionControl::Switch which) const;
    const std::array<QAction*, clsOptionControl::HiddenEntryCount>& hiddenEntries() const { return m_hidden; }

private:
    void buildMainArea();
    void buildMenus();
    void restoreLayout();

    Objects m_objects;
    QWidget* m_picMain = nullptr;
    std::array<QTableView*, 4> m_grdMain{};
    std::array<QLabel*, 4> m_lblGridTitle{};
    std::array<QWidget*, 4> m_shpGridTitle{};
    QComboBox* m_cboKeyValue = nullptr;
    QComboBox* m_cboItemType = nullptr;
    QMenu* m_mnuMainGridRightClick = nullptr;
    QMenu* m_mnuMainGridSelect = nullptr;
    QAction* m_mnuMainGridDummy1 = nullptr;
    QAction* m_mnuMainGridActiveFix = nullptr;
    clsOptionControl::MenuEntries m_optionEntries;
    std::array<QAction*, clsOptionControl::HiddenEntryCount> m_hidden{};

    std::unique_ptr<clsMainGridControl> m_grid;
    std::unique_ptr<clsExecuteControl> m_execute;
    std::unique_ptr<clsOptionControl> m_options;
};
