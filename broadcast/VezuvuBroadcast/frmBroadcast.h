#pragma once

#include "BroadcastLayout.h"
#include "frmBroadcastView.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class clsNetwork;
class clsVezuvuConfigSystem;

// What the commentary window works with, as the start-up made it; all
// borrowed and kept for the program's run.
struct BroadcastHost {
    BroadcastViewContext views;
    clsNetwork* network = nullptr;
    clsVezuvuConfigSystem* config = nullptr;
    // The client system's Connect with the wait window and an empty caption,
    // and its Disconnect.
    std::function<void(const QString& hostValue)> connectServer;
    std::function<void()> disconnectServer;
    std::function<void()> showVezuvuStatus;
};

// The commentary window: a multi-document window whose view menu opens any
// number of live views, which it saves and brings back as a layout, and
// tiles in one, two or three rows by their activation order.
class frmBroadcast : public QMainWindow {
    Q_OBJECT
public:
    explicit frmBroadcast(QWidget* parent = nullptr);
    ~frmBroadcast() override;

    // Attaches to the data model's events; once, before the window shows.
    void setHost(const BroadcastHost& host);

    // Sizes the window to the screen's work area unless it is minimised or
    // maximised.
    void Form_Load();

    // A new view of a kind that the program builds; null for any other kind.
    frmBroadcastView* OpenView(const QString& kind);
    // The kinds the view menu offers, in its order.
    static QStringList ViewKinds();

    // Writes the layout while it reflects what the commentator arranged:
    // only between a restore after the data came in and the disconnection.
    void SaveWindowPositions();
    void RestoreWindowPositions();
    // Rows 1, 2 or 3.
    void TileWindows(int rows);

    // The views in creation order.
    QList<frmBroadcastView*> Views() const;
    QMdiArea* mdiArea() const { return m_mdi; }
    QString StatusText() const;
    BroadcastLayout::ActivationCounter& activationCounter() { return m_counter; }

    static QString Caption() { return QStringLiteral("実況情報ウインドウ - Vezuvu for Windows"); }

signals:
    // The window closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void fillWindowMenu();
    void statusChange(const QString& item, const QString& value);
    void networkConnect();
    void networkDisconnect();
    void setStatus(const QString& text);
    QString serverText() const;
    void subWindowActivated(QMdiSubWindow* window);

    BroadcastHost m_host;
    QMdiArea* m_mdi = nullptr;
    QMenu* m_mnuNetwork = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QAction* m_mnuVezuvuInfo = nullptr;
    QMenu* m_mnuNewWindow = nullptr;
    QMenu* m_mnuWindow = nullptr;
    QTimer* m_timRecordPosition = nullptr;
    BroadcastLayout::ActivationCounter m_counter;
    QPointer<QMdiSubWindow> m_lastActivated;
    // The layout on screen is the commentator's: set after the restore of a
    // connection, cleared at the disconnection. While the line is up but the
    // data not yet in, the views are closed and a save would wipe the layout.
    bool m_layoutLive = false;
    bool m_hostSet = false;
};
