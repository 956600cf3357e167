#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class RelayTeamModel;
class basCommonClient;
class clsRelayClassData;
class clsRelayData;
class clsRelayTeamData;

// "リレー設定": the relay configuration program's main window. It shows
// the teams of one relay class with the runner of each leg, opens the
// windows that edit a team, and runs the consistency check. It changes no
// data: the windows it opens send change records.
class frmRelayConfig : public QMainWindow {
    Q_OBJECT
public:
    using MessageBoxFunction =
        std::function<void(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text)>;
    // Makes a team window (not yet shown) for a team; the window deletes
    // itself when it closes.
    using TeamWindowFunction = std::function<QWidget*(QWidget* owner, const std::shared_ptr<clsRelayTeamData>& team)>;
    // Makes one of the operation menu's windows (not yet shown).
    using WindowFunction = std::function<QWidget*(QWidget* owner)>;

    // The windows the main window opens; one left empty opens nothing.
    struct Windows {
        TeamWindowFunction teamConfig;
        TeamWindowFunction teamOrder;
        WindowFunction restart;
        WindowFunction entryCode;
        WindowFunction entryCodeCheck;
    };

    explicit frmRelayConfig(QWidget* parent = nullptr);
    ~frmRelayConfig() override;

    // Attaches the window to the program's receivers and sets the
    // disconnected state. The client start-up and the relay start-up have
    // run; both objects outlive the window.
    void Form_Load(basCommonClient& client, std::shared_ptr<clsRelayData> relayData);
    void setWindows(Windows windows) { m_windows = std::move(windows); }
    // How a message box is shown; tests record it instead.
    void setMessageBox(MessageBoxFunction messageBox) { m_messageBox = std::move(messageBox); }

    // The relay class in the team grid; nullptr when none is chosen.
    std::shared_ptr<clsRelayClassData> CurrentClass() const { return m_currentClass; }
    void ShowTeams();
    void RefreshCautionLabel();

    void cmdTeamConfig_Click();
    void cmdTeamOrder_Click();
    void mnuTest_Click();

    QWidget* picMain() const { return m_picMain; }
    QWidget* picClassData() const { return m_picClassData; }
    QComboBox* cboClassList() const { return m_cboClassList; }
    QLabel* lblErrorCaution() const { return m_lblErrorCaution; }
    QTableView* grdTeam() const { return m_grdTeam; }
    RelayTeamModel* teamModel() const { return m_teamModel; }
    QPushButton* cmdTeamAdd() const { return m_cmdTeamAdd; }
    QPushButton* cmdTeamConfig() const { return m_cmdTeamConfig; }
    QPushButton* cmdTeamDelete() const { return m_cmdTeamDelete; }
    QPushButton* cmdTeamOrder() const { return m_cmdTeamOrder; }
    QStatusBar* barBottom() const { return m_barBottom; }
    QAction* mnuConnect() const { return m_mnuConnect; }
    QAction* mnuDisconnect() const { return m_mnuDisconnect; }
    QAction* mnuTest() const { return m_mnuTest; }
    QAction* mnuRestart() const { return m_mnuRestart; }
    QAction* mnuEntryCode() const { return m_mnuEntryCode; }
    QAction* mnuEntryCodeCheck() const { return m_mnuEntryCodeCheck; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void Form_Resize();
    void FillClassList();
    void cboClassList_Click(int index);
    void lblErrorCaution_Click();
    void openTeamWindow(const TeamWindowFunction& make);
    void openWindow(const WindowFunction& make);
    void showDisconnected();
    void showConnected();
    void privateEvent(const QString& key, const QString& value);

    basCommonClient* m_client = nullptr;
    std::shared_ptr<clsRelayData> m_relayData;
    std::shared_ptr<clsRelayClassData> m_currentClass;
    Windows m_windows;
    MessageBoxFunction m_messageBox;
    // The note count shown last; the label turns bold when it changes.
    int m_shownNoteCount = 0;

    QWidget* m_inner = nullptr;
    QWidget* m_picMain = nullptr;
    QComboBox* m_cboClassList = nullptr;
    QLabel* m_lblErrorCaution = nullptr;
    QWidget* m_picClassData = nullptr;
    QTableView* m_grdTeam = nullptr;
    RelayTeamModel* m_teamModel = nullptr;
    QPushButton* m_cmdTeamAdd = nullptr;
    QPushButton* m_cmdTeamConfig = nullptr;
    QPushButton* m_cmdTeamDelete = nullptr;
    QPushButton* m_cmdTeamOrder = nullptr;
    QStatusBar* m_barBottom = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QAction* m_mnuTest = nullptr;
    QAction* m_mnuRestart = nullptr;
    QAction* m_mnuEntryCode = nullptr;
    QAction* m_mnuEntryCodeCheck = nullptr;
};
