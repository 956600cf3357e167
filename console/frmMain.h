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
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class ShapeWidget;
class clsExecuteControl;
class clsLayoutControl;
class clsMainData;
class clsMainDataEventReceiver;
class clsMainGridControl;
class clsPanelControl;
class clsShortCutControl;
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
        // The event the information panel counts.
        const clsMainData* mainData = nullptr;
        // A client offers the terminal shortcut set too.
        bool clientMode = false;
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

    clsPanelControl* panelControl() const { return m_panels.get(); }
    clsLayoutControl* layoutControl() const { return m_layout.get(); }
    clsShortCutControl* shortCutControl() const { return m_shortCut.get(); }

    // The status line's third panel: progress and help texts.
    QString Info() const;
    void setInfo(const QString& text);
    // Refills the shortcut set list and chooses its first entry, the
    // standard set.
    void InitShortCutMenu();

    // The panels' widgets, for the controllers' callers and the tests.
    QWidget* controlBar() const { return m_picControlBar; }
    QWidget* shortCutPanel() const { return m_picLeftButton; }
    QWidget* infoPanel() const { return m_picPanelInfo; }
    QLabel* logo() const { return m_imgLogo; }
    QLineEdit* searchBox(int index) const { return m_txtSearch.at(size_t(index)); }
    QComboBox* shortCutSetList() const { return m_cboMenuType; }
    QWidget* shortCutButton(int index) const { return m_imgButton.at(size_t(index)); }
    QLabel* shortCutLabel(int index) const { return m_lblButton.at(size_t(index)); }
    QWidget* splitter(int index) const { return m_imgSplitter.at(size_t(index)); }
    QWidget* dragBar() const { return m_picSplitter; }
    QLabel* infoValue(int row) const;
    QLabel* cautionNotice() const { return m_lblEcardCaution; }
    QLabel* noteNotice() const { return m_lblSystemNote; }
    QMenu* layoutMenu() const { return m_mnuLayout; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainArea();
    void buildMenus();
    void buildShortCutPanel(QWidget* client);
    void buildInfoPanel(QWidget* client);
    void buildLayoutMenu();
    void createPanelControllers();
    void restoreLayout();
    void fitToWindow();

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

    QWidget* m_client = nullptr;
    QWidget* m_picControlBar = nullptr;
    std::array<QLineEdit*, 2> m_txtSearch{};
    std::array<QPushButton*, 2> m_cmbSearch{};
    std::array<QWidget*, 2> m_imgSplitter{};
    QWidget* m_picSplitter = nullptr;
    QWidget* m_picLeftButton = nullptr;
    std::array<ShapeWidget*, 6> m_shpButton{};
    std::array<ShapeWidget*, 6> m_shpButtonShadow{};
    std::array<QWidget*, 6> m_imgButton{};
    std::array<QLabel*, 6> m_lblButton{};
    QComboBox* m_cboMenuType = nullptr;
    QWidget* m_picPanelInfo = nullptr;
    QLabel* m_lblNowTime = nullptr;
    std::array<QLabel*, 14> m_infoValues{};
    QLabel* m_lblEcardCaution = nullptr;
    QLabel* m_imgEcardCaution = nullptr;
    QLabel* m_lblSystemNote = nullptr;
    QLabel* m_imgSystemNote = nullptr;
    QLabel* m_imgLogo = nullptr;
    QLabel* m_lblInfo = nullptr;
    QMenu* m_mnuLayout = nullptr;
    std::array<QAction*, 6> m_mnuMainGrid{};
    QAction* m_mnuMainGridTitleVisible = nullptr;
    std::array<QAction*, 3> m_mnuLeftPanel{};
    std::array<QAction*, 2> m_mnuRightPanel{};
    std::array<QAction*, 2> m_mnuTopPanel{};
    std::array<QAction*, 2> m_mnuBottomPanel{};

    std::unique_ptr<clsMainGridControl> m_grid;
    std::unique_ptr<clsPanelControl> m_panels;
    std::unique_ptr<clsLayoutControl> m_layout;
    std::unique_ptr<clsShortCutControl> m_shortCut;
    std::unique_ptr<clsExecuteControl> m_execute;
    std::unique_ptr<clsOptionControl> m_options;
};
