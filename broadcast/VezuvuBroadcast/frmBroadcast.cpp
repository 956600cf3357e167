#include "frmBroadcast.h"

#include "frmBroadcastClock.h"
#include "frmBroadcastCountDown.h"
#include "frmBroadcastEstimate.h"
#include "frmBroadcastForkRelay.h"
#include "frmBroadcastGoalReport.h"
#include "frmBroadcastInformation.h"
#include "frmBroadcastIntermediate.h"
#include "frmBroadcastKakuteiReport.h"
#include "frmBroadcastResult.h"
#include "frmBroadcastRunnerReport.h"
#include "frmBroadcastSeed.h"
#include "frmBroadcastSelection.h"
#include "frmBroadcastStartlist.h"
#include "frmBroadcastTeam.h"
#include "frmBroadcastTimeWatcher.h"

#include <common/ui/CbasWinAPI.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/clsNetwork.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace {

const QString LayoutKey = QStringLiteral("BROADCAST");
const QString LayoutItem = QStringLiteral("POSITION");
const QString NotConnected = QStringLiteral("ネットワークに接続していません");
const QString ConnectedTo = QStringLiteral("サーバに接続中： ");
constexpr int LayoutSaveIntervalMs = 60000;

// One entry of the view menu, in the menu's order. A line without a kind
// is the menu's separator.
struct ViewEntry {
    const char* name;
    const char* caption;
    const char* kind;
    frmBroadcastView* (*make)(const BroadcastViewContext& context);
};

const ViewEntry ViewEntries[] = {
    {"mnuInformation", "総合レポート", "frmBroadcastInformation",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastInformation(context); }},

    {"mnuStartlist", "スタートリスト", "frmBroadcastStartlist",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastStartlist(context); }},

    {"mnuIntermediate", "中間通過リスト", "frmBroadcastIntermediate",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastIntermediate(context); }},

    {"mnuResult", "リザルトリスト", "frmBroadcastResult",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastResult(context); }},

    {"mnuVisualResult", "順位変動チャート", "frmBroadcastEstimate",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastEstimate(context); }},

    {"mnuViewDummy1", "", nullptr, nullptr},

    {"mnuSeed", "シード情報", "frmBroadcastSeed",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastSeed(context); }},

    {"mnuTeam", "チーム対抗情報", "frmBroadcastTeam",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastTeam(context); }},

    {"mnuSelection", "チーム内セレ情報", "frmBroadcastSelection",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastSelection(context); }},

    {"mnuCountDown", "優勝カウントダウン", "frmBroadcastCountDown",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastCountDown(context); }},

    {"mnuGoalReport", "ゴールレポート", "frmBroadcastGoalReport",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastGoalReport(context); }},

    {"mnuKakutei", "確定レポート", "frmBroadcastKakuteiReport",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastKakuteiReport(context); }},

    {"mnuRunnerTime", "個人タイムレポート", "frmBroadcastRunnerReport",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastRunnerReport(context); }},

    {"mnuTimeWatcher", "タイム計算", "frmBroadcastTimeWatcher",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastTimeWatcher(context); }},

    {"mnuForkRelay", "フォークリレー順位状況", "frmBroadcastForkRelay",
     [](const BroadcastViewContext& context) -> frmBroadcastView* { return new frmBroadcastForkRelay(context); }},

    {"mnuClock", "時計", "frmBroadcastClock",
     [](const BroadcastViewContext&) -> frmBroadcastView* { return new frmBroadcastClock(); }},
};

const ViewEntry* viewEntry(const QString& kind)
{
    for (const ViewEntry& entry : ViewEntries) {
        if (entry.kind && kind == QLatin1String(entry.kind))
            return &entry;
    }
    return nullptr;
}

int px(double twips)
{
    return basCommonGeneral::TwipsToPixels(int(twips));
}

int twips(int pixels)
{
    return basCommonGeneral::PixelsToTwips(pixels);
}

} // namespace

frmBroadcast::frmBroadcast(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmBroadcast"));
    setWindowTitle(Caption());
    resize(px(11205), px(7680));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    statusBar()->setObjectName(QStringLiteral("NetworkStatus"));
    statusBar()->setSizeGripEnabled(false);
    setStatus(NotConnected);
    buildMenus();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmBroadcast::subWindowActivated);
    m_timRecordPosition = new QTimer(this);
    m_timRecordPosition->setObjectName(QStringLiteral("timRecordPosition"));
    m_timRecordPosition->setInterval(LayoutSaveIntervalMs);
    connect(m_timRecordPosition, &QTimer::timeout, this, &frmBroadcast::SaveWindowPositions);
    m_timRecordPosition->start();
}

frmBroadcast::~frmBroadcast()
{
    // The area reports activations while its windows go with it, when this
    // object is no longer a frmBroadcast.
    disconnect(m_mdi, nullptr, this, nullptr);
}

void frmBroadcast::buildMenus()
{
    m_mnuNetwork = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = m_mnuNetwork->addAction(QStringLiteral("接続"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = m_mnuNetwork->addAction(QStringLiteral("切断"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));
    m_mnuVezuvuInfo = m_mnuNetwork->addAction(QStringLiteral("計センシステム情報"));
    m_mnuVezuvuInfo->setObjectName(QStringLiteral("mnuVezuvuInfo"));
    m_mnuVezuvuInfo->setVisible(false);
    connect(m_mnuNetwork, &QMenu::aboutToShow, this, [this] {
        const bool connected = m_host.network && m_host.network->Connected();
        m_mnuConnect->setEnabled(!connected);
        m_mnuDisconnect->setEnabled(connected);
    });
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        // An empty host always brings up the login dialog.
        if (m_host.connectServer)
            m_host.connectServer(QString());
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (m_host.disconnectServer)
            m_host.disconnectServer();
    });
    connect(m_mnuVezuvuInfo, &QAction::triggered, this, [this] {
        if (m_host.showVezuvuStatus)
            m_host.showVezuvuStatus();
    });

    m_mnuNewWindow = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    m_mnuNewWindow->setObjectName(QStringLiteral("mnuNewWindow"));
    m_mnuNewWindow->setEnabled(false);
    for (const ViewEntry& entry : ViewEntries) {
        if (!entry.kind) {
            m_mnuNewWindow->addSeparator()->setObjectName(QString::fromLatin1(entry.name));
            continue;
        }
        QAction* action = m_mnuNewWindow->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.name));
        const QString kind = QString::fromLatin1(entry.kind);
        connect(action, &QAction::triggered, this, [this, kind] { OpenView(kind); });
    }
    connect(m_mnuNewWindow, &QMenu::aboutToShow, this, &frmBroadcast::SaveWindowPositions);

    m_mnuWindow = menuBar()->addMenu(QStringLiteral("ウインドウ(W)"));
    m_mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &frmBroadcast::fillWindowMenu);
    fillWindowMenu();
}

void frmBroadcast::fillWindowMenu()
{
    SaveWindowPositions();
    m_mnuWindow->clear();
    const struct {
        const char* name;
        const char* caption;
        int rows;
    } tilings[] = {{"mnuSeiretu", "横一列に並べる", 1}, {"mnuSeiretu2", "横二列に並べる", 2},
                   {"mnuSeiretu3", "横三列に並べる", 3}};
    for (const auto& tiling : tilings) {
        QAction* action = m_mnuWindow->addAction(QString::fromUtf8(tiling.caption));
        action->setObjectName(QString::fromLatin1(tiling.name));
        const int rows = tiling.rows;
        connect(action, &QAction::triggered, this, [this, rows] { TileWindows(rows); });
    }
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (!windows.isEmpty())
        m_mnuWindow->addSeparator();
    for (QMdiSubWindow* window : windows) {
        QAction* action = m_mnuWindow->addAction(window->windowTitle());
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
        const QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdi->setActiveSubWindow(target);
        });
    }
}

void frmBroadcast::setHost(const BroadcastHost& host)
{
    if (m_hostSet)
        return;
    m_hostSet = true;
    m_host = host;
    if (clsMainDataEventReceiver* events = m_host.views.dataEvent) {
        connect(events, &clsMainDataEventReceiver::MainDataStatusChange, this, &frmBroadcast::statusChange);
        connect(events, &clsMainDataEventReceiver::NetworkConnect, this, &frmBroadcast::networkConnect);
        connect(events, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmBroadcast::networkDisconnect);
    }
}

void frmBroadcast::Form_Load()
{
    CbasWinAPI::FitToWorkArea(*this);
}

QStringList frmBroadcast::ViewKinds()
{
    QStringList kinds;
    for (const ViewEntry& entry : ViewEntries) {
        if (entry.kind)
            kinds << QString::fromLatin1(entry.kind);
    }
    return kinds;
}

frmBroadcastView* frmBroadcast::OpenView(const QString& kind)
{
    const ViewEntry* entry = viewEntry(kind);
    if (!entry)
        return nullptr;
    frmBroadcastView* view = entry->make(m_host.views);
    view->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* window = m_mdi->addSubWindow(view, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                          | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(window->sizeHint());
    window->show();
    return view;
}

QList<frmBroadcastView*> frmBroadcast::Views() const
{
    QList<frmBroadcastView*> views;
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* view = qobject_cast<frmBroadcastView*>(window->widget()))
            views << view;
    }
    return views;
}

void frmBroadcast::SaveWindowPositions()
{
    if (!m_layoutLive || !m_host.network || !m_host.network->Connected() || !m_host.config)
        return;
    QList<BroadcastLayout::WindowPlace> places;
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        auto* view = qobject_cast<frmBroadcastView*>(window->widget());
        const QString kind = view ? view->WindowKind() : window->widget() ? window->widget()->objectName() : QString();
        const QRect place = window->geometry();
        places << BroadcastLayout::WindowPlace{kind, double(twips(place.x())), double(twips(place.y())),
                                               double(twips(place.width())), double(twips(place.height()))};
    }
    m_host.config->setValue(LayoutKey, LayoutItem, BroadcastLayout::SaveText(places));
}

void frmBroadcast::RestoreWindowPositions()
{
    if (!m_host.config)
        return;
    for (const BroadcastLayout::WindowPlace& place :
         BroadcastLayout::RestoreList(m_host.config->Value(LayoutKey, LayoutItem))) {
        frmBroadcastView* view = OpenView(place.kind);
        if (!view)
            continue;
        if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
            window->setGeometry(px(place.left), px(place.top), px(place.width), px(place.height));
    }
}

void frmBroadcast::TileWindows(int rows)
{
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    QStringList stamps;
    for (QMdiSubWindow* window : windows) {
        window->showNormal();
        auto* view = qobject_cast<frmBroadcastView*>(window->widget());
        stamps << (view ? view->Tag : QString());
    }
    const QSize client = m_mdi->viewport()->size();
    const QList<BroadcastLayout::Cell> cells =
        BroadcastLayout::TileCells(int(windows.size()), rows, twips(client.width()), twips(client.height()));
    const QList<int> order = BroadcastLayout::TileOrder(stamps);
    for (int k = 0; k < order.size() && k < cells.size(); ++k) {
        const BroadcastLayout::Cell& cell = cells.at(k);
        windows.at(order.at(k))->setGeometry(px(cell.left), px(cell.top), px(cell.width), px(cell.height));
    }
}

void frmBroadcast::subWindowActivated(QMdiSubWindow* window)
{
    // The area also reports the same window again when the main window
    // comes back to the front; only a change of child counts.
    if (!window || window == m_lastActivated)
        return;
    m_lastActivated = window;
    auto* view = qobject_cast<frmBroadcastView*>(window->widget());
    if (view && view->TakesStamp())
        view->Tag = m_counter.Next();
}

void frmBroadcast::statusChange(const QString& item, const QString& value)
{
    QString text;
    if (item == u"リセット")
        text = QStringLiteral("データ受信中です　しばらくおまちください");
    else if (item == u"データソート" && value == u"0%")
        text = QStringLiteral("データを更新しています");
    else if (item == u"データソート" && value == u"100%")
        text = serverText();
    else
        return;
    setStatus(text);
    statusBar()->repaint();
}

void frmBroadcast::networkConnect()
{
    m_mnuNewWindow->setEnabled(true);
    setStatus(serverText());
    RestoreWindowPositions();
    m_layoutLive = true;
}

void frmBroadcast::networkDisconnect()
{
    m_layoutLive = false;
    m_mnuNewWindow->setEnabled(false);
    setStatus(NotConnected);
}

void frmBroadcast::setStatus(const QString& text)
{
    StatusLine::Show(*statusBar(), text);
}

QString frmBroadcast::StatusText() const
{
    return StatusLine::Text(*statusBar());
}

QString frmBroadcast::serverText() const
{
    return ConnectedTo + (m_host.network ? m_host.network->ClientName(-1) : QString());
}

void frmBroadcast::closeEvent(QCloseEvent* event)
{
    m_mdi->closeAllSubWindows();
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}
