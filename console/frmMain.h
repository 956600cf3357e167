#pragma once

#include <console/commands/clsOptionControl.h>

#include <common/ui/CbasWinAPI.h>

#include <QDateTime>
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
class QTimer;
class ShapeWidget;
class clsExecuteControl;
class clsLayoutControl;
class clsMainData;
class clsMainDataEventReceiver;
class clsMainGridControl;
class clsNetwork;
class clsPanelControl;
class clsShortCutControl;
class clsNetworkEventReceiver;
class clsPrivateEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// The operator console's main window, the owner of every window of the
// console and the function library. It holds the list-view area with its
// four views, the panels, the menu bar and the list-view context menu, makes
// the controllers when it loads and hands their controls' events to them.
// Of its own it keeps the status line, the clocks, the search boxes, the
// check list of the event day, the manual and closing.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The program's objects, borrowed; given when the window loads.
    struct Objects {
        ConsoleFunction* function = nullptr;
        ConsoleConnection* connection = nullptr;
        // The main line: who the console is and where the check list's
        // confirmation goes.
        clsNetwork* network = nullptr;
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
        // Where the manual is looked for; empty: the program's folder.
        QString programFolder;
        // Opens the manual; empty: the desktop's application for it.
        CbasWinAPI::UrlOpener openUrl;
        // Tells the operator a file is missing; empty: a message box.
        std::function<void(const QString& text)> missingFile;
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

    // The connection's state in the status line and the network menu, and
    // the check list on the event day.
    void StatusRefresh();
    // The check list with the event's e-card settings; nothing while not
    // connected.
    void ShowCheckList();
    // The check list's confirm picture clicked.
    void ConfirmCheckList();
    // The e-card paragraph of the check list for the four flags of the
    // e-card classes: lift-up start, non-lift-up start, punching finish,
    // non-punching finish.
    static QString CheckListEcardText(bool liftUpStart, bool nonLiftUpStart, bool punchingFinish,
                                      bool nonPunchingFinish);
    // Opens Manual.pdf of the program's folder.
    void ShowManual();
    // One tick of the clock timer: the clocks are written when the second
    // has changed.
    void ClockTick();

    // Status line panel 1 to 3.
    QString statusPanel(int panel) const;
    QTimer* clockTimer() const { return m_clockTimer; }
    QLabel* clock() const { return m_lblNowTime; }
    QLabel* checkListClock() const { return m_lblCheckTime; }
    QWidget* checkList() const { return m_picCheckList; }
    QLabel* checkListEcardText() const { return m_lblCheckEcard; }
    QWidget* checkListConfirm() const { return m_imgCheckConfirm; }
    QPushButton* searchButton(int index) const { return m_cmbSearch.at(size_t(index)); }
    // A menu entry by its menu titles and text joined by "/", or null.
    QAction* menuEntry(const QString& path) const;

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
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainArea();
    void buildMenus();
    void buildShortCutPanel(QWidget* client);
    void buildInfoPanel(QWidget* client);
    void buildCheckList();
    void buildStatusLine();
    void wireStatusSources();
    void wireSearch(int index);
    bool onEventDay() const;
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
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QAction* m_mnuNetworkInfo = nullptr;
    QAction* m_mnuMessage = nullptr;
    QLabel* m_lblRole = nullptr;
    QLabel* m_lblComputer = nullptr;
    QTimer* m_clockTimer = nullptr;
    QDateTime m_lastClockTime;
    QWidget* m_picCheckList = nullptr;
    QLabel* m_lblCheckTime = nullptr;
    QLabel* m_lblCheckEcard = nullptr;
    QWidget* m_imgCheckConfirm = nullptr;
    QPushButton* m_cmdSetClock = nullptr;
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
