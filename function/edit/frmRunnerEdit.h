#pragma once

#include "RunnerChangeLock.h"

#include <function/facade/FunctionWindow.h>

#include <QMessageBox>

class NameSearchHolder;
class QCheckBox;
class QLabel;
class QPushButton;
class ResultEditPanel;
class clsRunnerData;

// Corrects one runner's result under the runner's lock: the results-centre
// value and addition, absence, penalty cancel, the lateness confirmation,
// a substitute and the reference flag. OK sends the records that differ
// from what the window showed; the data change when the server relays them.
class frmRunnerEdit : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmRunnerEdit(basStandardFunction& refs, QWidget* parent = nullptr);

    // Fills, locks and shows the window; an ID that no runner has shows
    // nothing.
    void DataSet(qint32 id);
    // Marks the runner absent without showing the window; only the question
    // whether a result should give way can appear.
    void Absent(qint32 id);

    qint32 LockHandle() const { return m_lock.handle(); }

private:
    const clsRunnerData* runner() const;
    // False when no runner has the ID.
    bool fill();
    bool lockRunner();
    void refuse();
    void absentClick();
    void penaCancelClick();
    void pinchClick();
    void referClick();
    void okClick();
    // Validates, sends and closes; false when the value was refused.
    bool commit();
    void send();
    void openNameSearch();
    void nameSelected(const QString& namae, const QString& shozoku);
    bool askAbsent();
    int message(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Unload() override;

    RunnerChangeLock m_lock;
    qint32 m_id = 0;
    bool m_locked = false;
    QLabel* m_lblInfo = nullptr;
    ResultEditPanel* m_panel = nullptr;
    QPushButton* m_cmbAbsent = nullptr;
    QPushButton* m_cmdEcardPenaCancel = nullptr;
    QLabel* m_lblChikokuKakunin = nullptr;
    QCheckBox* m_chkChikokuKakunin = nullptr;
    QLabel* m_lblCaution = nullptr;
    QPushButton* m_cmdOKclose = nullptr;
    NameSearchHolder* m_nameSelect = nullptr;
};
