#pragma once

#include "ScoreMonitorObjects.h"

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QFileDialog;
class QListWidget;
class QMenu;
class QStatusBar;
class QTableView;
class ScoreGridModel;

// "スコアモニタ": the classes of the event on the left, the selected class's
// scores in a grid on the right, following the connection and every new
// calculation of the scores. Its file menu writes the score text, the
// participant list and the printed list.
class frmScoreMonitor : public QMainWindow {
    Q_OBJECT
public:
    explicit frmScoreMonitor(QWidget* parent = nullptr);
    ~frmScoreMonitor() override;

    // Binds the window to the program's objects and applies the
    // disconnected state.
    void Form_Load(ScoreMonitorObjects objects);

    // Shows the selected class's list; keeps the grid as it is when no
    // class is selected or the class has no list.
    void RefreshGrid();
    // The score text file, asked for with the save dialog.
    void SaveScoreText();
    // A new print dialog, owned by this window.
    QWidget* OpenPrintDialog();

    QStatusBar* barBottom() const { return m_barBottom; }
    QWidget* picMain() const { return m_picMain; }
    QListWidget* lstClass() const { return m_lstClass; }
    QTableView* grdMain() const { return m_grdMain; }
    ScoreGridModel* gridModel() const { return m_model; }
    QFileDialog* dlgSave() const { return m_dlgSave; }
    QAction* mnuPrintResult() const { return m_mnuPrintResult; }
    QAction* mnuFileText() const { return m_mnuFileText; }
    QAction* mnuFileCsv() const { return m_mnuFileCsv; }
    QAction* mnuConnect() const { return m_mnuConnect; }
    QAction* mnuDisconnect() const { return m_mnuDisconnect; }

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void showConnected();
    void showDisconnected();
    void privateEvent(const QString& key, const QString& value);
    void grdMain_DblClick(const QModelIndex& index);
    qint32 selectedClassIndex() const;

    ScoreMonitorObjects m_objects;

    QStatusBar* m_barBottom = nullptr;
    QWidget* m_picMain = nullptr;
    QListWidget* m_lstClass = nullptr;
    QTableView* m_grdMain = nullptr;
    ScoreGridModel* m_model = nullptr;
    QFileDialog* m_dlgSave = nullptr;
    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuNetwork = nullptr;
    QAction* m_mnuPrintResult = nullptr;
    QAction* m_mnuFileText = nullptr;
    QAction* m_mnuFileCsv = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
};
