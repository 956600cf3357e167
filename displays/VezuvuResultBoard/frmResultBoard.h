#pragma once

#include "ResultBoardObjects.h"
#include "ResultBoardSheet.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class PrinterSetting;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QWidget;
class clsRelayTeamData;
class clsRunnerData;

// "速報ボード印刷": prints a result sheet for the quick-result board when a
// runner finishes, when a relay team's finish has been ranked, when an
// intermediate time arrives, and on demand for a typed ID. Which classes
// and ranks print, the print type and the printer are the window's
// controls; only the print type is stored.
class frmResultBoard : public QMainWindow {
    Q_OBJECT
public:
    explicit frmResultBoard(QWidget* parent = nullptr);
    ~frmResultBoard() override;

    // Attaches the window to the program's objects, selects the stored
    // print type and sets the disconnected state.
    void Form_Load(ResultBoardObjects objects);

    // Lays one sheet out in the chosen print type and prints or previews it.
    // Blanks are taken out of the name and the club; the time text is
    // written "h:nn:ss" when it reads as a time. False when nothing was
    // printed (a printer that failed, a preview closed without printing).
    bool PrintSheet(const QString& Name, const QString& TimeText, const QString& Club, const QString& InfoLine);
    // The first leg of the team's class that the runner runs; 0 when none.
    static int LegOfRunner(const clsRelayTeamData& Team, qint32 ID);

    // The relay goals waiting for the next relay refresh ("GOAL,<id>").
    const QStringList& relayGoalQueue() const { return m_relayGoalQueue; }

    // The window's controls, for tests that drive it as an operator does.
    QAction* mnuConnect() const { return m_mnuConnect; }
    QAction* mnuDisconnect() const { return m_mnuDisconnect; }
    QWidget* settingsPanel() const { return m_panel; }
    QStatusBar* barStatus() const { return m_barStatus; }
    PrinterSetting* cboPrinter() const { return m_cboPrinter; }
    QComboBox* cboPrintType() const { return m_cboPrintType; }
    QCheckBox* chkPrint(int index) const { return m_chkPrint[index]; }
    QLineEdit* txtRank(int index) const { return m_txtRank[index]; }
    QListWidget* lstClass(int index) const { return m_lstClass[index]; }
    QCheckBox* chkIntermediate() const { return m_chkIntermediate; }
    QCheckBox* chkPreview() const { return m_chkPreview; }
    QRadioButton* optManual(int index) const { return m_optManual[index]; }
    QLineEdit* txtID() const { return m_txtID; }
    QLineEdit* txtTime() const { return m_txtTime; }
    QLabel* lblInfo() const { return m_lblInfo; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    bool connected() const;
    void showConnected();
    void showDisconnected();
    void cboPrintType_Click();

    void mDataEvent_MainDataStatusChange(const QString& item, const QString& value);
    void mPrivateEvent_PrivateEvent(const QString& key, const QString& value);
    void RelayRefresh();
    void IntermediatePassage(const QString& value);
    void txtID_Change();
    void cmdPrint_Click();

    // The rank limit typed in txtRank, read as a number ("abc" is 0).
    double rankLimit(int index) const;
    bool isClassTicked(int classIndex) const;
    bool isRelayClassTicked(const QString& relayClassName) const;
    std::shared_ptr<clsRelayTeamData> teamOf(qint32 id) const;
    std::shared_ptr<clsRunnerData> runnerOf(qint32 id) const;
    static QString individualInfo(const clsRunnerData& runner);
    static QString relayInfo(qint32 id, const clsRelayTeamData& team);
    // The sheet of an automatic print: a failure goes to the status bar and
    // the notes, never a window that would hold the next sheets back.
    void printAutomatic(const QString& name, const QString& timeText, const QString& club, const QString& infoLine);
    bool printSheet(const ResultSheet& sheet, bool automatic);

    ResultBoardObjects m_objects;
    QStringList m_relayGoalQueue;
    bool m_loading = false;

    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QWidget* m_panel = nullptr;
    QStatusBar* m_barStatus = nullptr;
    PrinterSetting* m_cboPrinter = nullptr;
    QComboBox* m_cboPrintType = nullptr;
    QCheckBox* m_chkPrint[2] = {};
    QLineEdit* m_txtRank[2] = {};
    QListWidget* m_lstClass[2] = {};
    QCheckBox* m_chkIntermediate = nullptr;
    QCheckBox* m_chkPreview = nullptr;
    QRadioButton* m_optManual[2] = {};
    QLineEdit* m_txtID = nullptr;
    QLineEdit* m_txtTime = nullptr;
    QLabel* m_lblInfo = nullptr;
    QPushButton* m_cmdPrint = nullptr;
};
