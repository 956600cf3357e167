#pragma once

#include "RelayMonitorObjects.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class basCommonClient;
class frmRelayTeamInfo;
class frmRelayTeamMonitor;

// "リレーモニター": the relay monitor's main window. Its client area holds
// the view windows (team results, team details, and the views that join
// later); it follows the connection, keeps their layout under
// RELAY_MONITOR/POSITION and restores it once the relay data is ready after
// each connect.
class frmRelayMonitor : public QMainWindow {
    Q_OBJECT
public:
    // Makes a view window of one kind (not yet shown), for the layout
    // restore and the view menu.
    using ViewFunction = std::function<QWidget*(frmRelayMonitor& owner)>;

    explicit frmRelayMonitor(QWidget* parent = nullptr);
    ~frmRelayMonitor() override;

    // Attaches the window to the program's client and shared objects and
    // sets the disconnected state. Both outlive the window. The open-team
    // call of the objects is the window's own.
    void Form_Load(basCommonClient& client, RelayMonitorObjects objects);

    // A view kind by its form name ("frmRelaySpeaker", ...): from then on
    // the layout restore opens it and its view menu entry is enabled. The
    // team result monitor is known from the start.
    void setViewWindow(const QString& formName, ViewFunction make);

    // Child windows, opened in the client area and shown.
    frmRelayTeamMonitor* OpenTeamMonitor();
    frmRelayTeamInfo* OpenTeamInfo(const QString& teamCode);
    QMdiSubWindow* addChild(QWidget* child);

    void SaveWindowPositions();
    void RestoreWindowPositions();
    bool restorePending() const { return m_restorePending; }
    // The shared objects as Form_Load set them, for the views made later.
    const RelayMonitorObjects& objects() const { return m_objects; }

    // Tiles the children one above the other, or side by side, in the
    // order of the window list.
    void ArrangeHorizontal();
    void ArrangeVertical();

    // The layout timer's tick (every 60 s).
    void timRecordPosition_Timer();

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QStatusBar* barBottom() const { return m_barBottom; }
    QTimer* timRecordPosition() { return &m_timRecordPosition; }
    QMenu* mnuFile() const { return m_mnuFile; }
    QMenu* mnuNetwork() const { return m_mnuNetwork; }
    QMenu* mnuWindow() const { return m_mnuWindow; }
    QMenu* mnuAdjust() const { return m_mnuAdjust; }
    QAction* mnuPrint() const { return m_mnuPrint; }
    QAction* mnuExport() const { return m_mnuExport; }
    QAction* mnuConnect() const { return m_mnuConnect; }
    QAction* mnuDisconnect() const { return m_mnuDisconnect; }
    QAction* mnuWindowClass() const { return m_mnuWindowClass; }
    QAction* mnuWindowSpeaker() const { return m_mnuWindowSpeaker; }
    QAction* mnuWindowRankOrder() const { return m_mnuWindowRankOrder; }
    QAction* mnuWindowIntermediate() const { return m_mnuWindowIntermediate; }
    QAction* mnuArrange1() const { return m_mnuArrange1; }
    QAction* mnuArrange2() const { return m_mnuArrange2; }

private:
    void buildMenus();
    void showConnected();
    void showDisconnected();
    void privateEvent(const QString& key, const QString& value);
    void fillWindowList();
    void openView(const QString& formName);
    void openClassWindow(const RelayMonitorObjects::ClassWindowFunction& make);
    QList<QMdiSubWindow*> children() const;
    void setViewEnabled();

    basCommonClient* m_client = nullptr;
    RelayMonitorObjects m_objects;
    std::map<QString, ViewFunction> m_views;
    // Set by every connect; the first relay refresh after it restores the
    // layout. Nothing is saved meanwhile: the empty window area would
    // overwrite the layout waiting to be restored.
    bool m_restorePending = false;

    QMdiArea* m_mdiArea = nullptr;
    QStatusBar* m_barBottom = nullptr;
    QTimer m_timRecordPosition;
    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuNetwork = nullptr;
    QMenu* m_mnuWindow = nullptr;
    QMenu* m_mnuAdjust = nullptr;
    QAction* m_mnuPrint = nullptr;
    QAction* m_mnuExport = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QAction* m_mnuWindowClass = nullptr;
    QAction* m_mnuWindowSpeaker = nullptr;
    QAction* m_mnuWindowRankOrder = nullptr;
    QAction* m_mnuWindowIntermediate = nullptr;
    QAction* m_mnuArrange1 = nullptr;
    QAction* m_mnuArrange2 = nullptr;
    QList<QAction*> m_windowListActions;
};
