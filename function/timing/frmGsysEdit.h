#pragma once

#include "GsysEditModel.h"

#include <function/facade/FunctionWindow.h>

#include <QMessageBox>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;
class clsChangeManager;
class clsLockGsysNo;

// Goal time input: the operator types the runner ID and goal time of goal
// numbers by hand, each goal number locked at the server while it is edited,
// and sends them as "ゴール" records with one "GSYS有効範囲". What is typed
// stays in the grid until it is sent or discarded.
class frmGsysEdit : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmGsysEdit(basStandardFunction& refs, QWidget* parent = nullptr);
    ~frmGsysEdit() override;

    // Takes a lock handle (waiting for the server), builds the grid and fills
    // it. The window may be gone when this returns.
    void Form_Load();
    // Closes the window when the server gave no handle.
    void Form_Activate();
    // Fills every row not being edited from the goal-timer data.
    void RefreshData();
    // The line dropped: nothing is kept or asked, the window just goes.
    void NetworkError();

    qint32 lockHandle() const;
    GsysEditModel& model() { return m_model; }
    // Goal number of the top visible row.
    int topGoal() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupGrid();
    int ApplyEdits();
    void SendGoalRecords(const QStringList& records);
    void grdGsys_RowColChange();
    void placeEditor(bool reload);
    void keyEnter();
    void keyShiftEnter();
    void keyEscape();
    void enterID(int goalNum);
    void enterTime(int goalNum);
    void fillRow(int goalNum, const QString& leadIn);
    QString runnerText(qint32 id, const QString& leadIn) const;
    int currentGoal() const;
    int currentColumn() const;
    void setCurrent(int goalNum, int column);
    QMessageBox::StandardButton message(const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::Critical);
    // Runs a step that waits in a nested event loop (a lock request, a
    // message box): keys are ignored meanwhile, and false means the window
    // was closed (or deleted) meanwhile and must not be touched.
    bool waitFor(const std::function<void()>& step);

    GsysEditModel m_model;
    QTableView* m_grid = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_force = nullptr;
    QPushButton* m_cancel = nullptr;
    // Kept with the lock: the facade may make a new lock client meanwhile.
    std::shared_ptr<clsChangeManager> m_manager;
    std::unique_ptr<clsLockGsysNo> m_lock;
    int m_openTopGoal = 1;
    bool m_rowMoving = false;
    int m_waiting = 0;
    bool m_closed = false;
};
