#include "frmRelayMonitor.h"

#include "RelayWindowLayout.h"
#include "frmRelayTeamInfo.h"
#include "frmRelayTeamMonitor.h"

#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/relay/basRelay.h>
#include <relay/relaystart/RelayNetworkMenu.h>
#include <server/clientstart/basCommonClient.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include <cmath>

namespace {

const QString LayoutKey = QStringLiteral("RELAY_MONITOR");
const QString LayoutItem = QStringLiteral("POSITION");
const QString TeamMonitorName = QStringLiteral("frmRelayTeamMonitor");

int px(float twips)
{
    return basCommonGeneral::TwipsToPixels(int(std::lround(twips)));
}

} // namespace

frmRelayMonitor::frmRelayMonitor(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmRelayMonitor"));
    setWindowTitle(QStringLiteral("リレーモニター"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    m_barBottom = new QStatusBar(this);
    m_barBottom->setObjectName(QStringLiteral("barBottom"));
    setStatusBar(m_barBottom);
    buildMenus();

    m_views[TeamMonitorName] = [](frmRelayMonitor& owner) -> QWidget* {
        return new frmRelayTeamMonitor(owner.m_objects);
    };

    m_timRecordPosition.setObjectName(QStringLiteral("timRecordPosition"));
    m_timRecordPosition.setInterval(60000);
    connect(&m_timRecordPosition, &QTimer::timeout, this, &frmRelayMonitor::timRecordPosition_Timer);
    m_timRecordPosition.start();
    setWindowState(Qt::WindowMaximized);
}

frmRelayMonitor::~frmRelayMonitor() = default;

void frmRelayMonitor::buildMenus()
{
    m_mnuFile = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuPrint = m_mnuFile->addAction(QStringLiteral("成績印刷(&P)"));
    m_mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    m_mnuPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_mnuExport = m_mnuFile->addAction(QStringLiteral("ファイル出力(&E)"));
    m_mnuExport->setObjectName(QStringLiteral("mnuExport"));
    m_mnuExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    m_mnuNetwork = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = m_mnuNetwork->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = m_mnuNetwork->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));

    m_mnuWindow = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    m_mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    m_mnuWindowClass = m_mnuWindow->addAction(QStringLiteral("成績"));
    m_mnuWindowClass->setObjectName(QStringLiteral("mnuWindowClass"));
    m_mnuWindowSpeaker = m_mnuWindow->addAction(QStringLiteral("総合レポート"));
    m_mnuWindowSpeaker->setObjectName(QStringLiteral("mnuWindowSpeaker"));
    m_mnuWindowRankOrder = m_mnuWindow->addAction(QStringLiteral("順位情報"));
    m_mnuWindowRankOrder->setObjectName(QStringLiteral("mnuWindowRankOrder"));
    m_mnuWindowIntermediate = m_mnuWindow->addAction(QStringLiteral("中間情報"));
    m_mnuWindowIntermediate->setObjectName(QStringLiteral("mnuWindowIntermediate"));

    m_mnuAdjust = menuBar()->addMenu(QStringLiteral("ウインドウ(&W)"));
    m_mnuAdjust->setObjectName(QStringLiteral("mnuAdjust"));
    m_mnuArrange1 = m_mnuAdjust->addAction(QStringLiteral("上下に整列"));
    m_mnuArrange1->setObjectName(QStringLiteral("mnuArrange1"));
    m_mnuArrange2 = m_mnuAdjust->addAction(QStringLiteral("左右に整列"));
    m_mnuArrange2->setObjectName(QStringLiteral("mnuArrange2"));

    connect(m_mnuPrint, &QAction::triggered, this, [this] { openClassWindow(m_objects.printWindow); });
    connect(m_mnuExport, &QAction::triggered, this, [this] { openClassWindow(m_objects.fileWindow); });
    connect(m_mnuNetwork, &QMenu::aboutToShow, this, &frmRelayMonitor::SaveWindowPositions);
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &frmRelayMonitor::SaveWindowPositions);
    connect(m_mnuAdjust, &QMenu::aboutToShow, this, &frmRelayMonitor::fillWindowList);
    ConnectRelayNetworkMenu(this, m_mnuConnect, m_mnuDisconnect, m_client);
    connect(m_mnuWindowClass, &QAction::triggered, this, [this] { openView(TeamMonitorName); });
    connect(m_mnuWindowSpeaker, &QAction::triggered, this, [this] { openView(QStringLiteral("frmRelaySpeaker")); });
    connect(m_mnuWindowRankOrder, &QAction::triggered, this,
            [this] { openView(QStringLiteral("frmRelayRankOrder")); });
    connect(m_mnuWindowIntermediate, &QAction::triggered, this,
            [this] { openView(QStringLiteral("frmRelayIntermediate")); });
    connect(m_mnuArrange1, &QAction::triggered, this, &frmRelayMonitor::ArrangeHorizontal);
    connect(m_mnuArrange2, &QAction::triggered, this, &frmRelayMonitor::ArrangeVertical);
}

void frmRelayMonitor::Form_Load(basCommonClient& client, RelayMonitorObjects objects)
{
    m_client = &client;
    m_objects = std::move(objects);
    m_objects.openTeamInfo = [this](const QString& teamCode) { OpenTeamInfo(teamCode); };
    if (auto* data = client.DataEventReceiver()) {
        connect(data, &clsMainDataEventReceiver::NetworkConnect, this, &frmRelayMonitor::showConnected);
        connect(data, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmRelayMonitor::showDisconnected);
    }
    if (auto* events = client.PrivateEventReceiver())
        connect(events, &clsPrivateEventReceiver::PrivateEvent, this, &frmRelayMonitor::privateEvent);
    setViewEnabled();
    showDisconnected();
}

void frmRelayMonitor::setViewWindow(const QString& formName, ViewFunction make)
{
    m_views[formName] = std::move(make);
    setViewEnabled();
}

void frmRelayMonitor::setViewEnabled()
{
    // The views, files and printing that join later stay disabled until the
    // program hands over their windows.
    m_mnuWindowSpeaker->setEnabled(m_views.count(QStringLiteral("frmRelaySpeaker")) > 0);
    m_mnuWindowRankOrder->setEnabled(m_views.count(QStringLiteral("frmRelayRankOrder")) > 0);
    m_mnuWindowIntermediate->setEnabled(m_views.count(QStringLiteral("frmRelayIntermediate")) > 0);
    m_mnuPrint->setEnabled(bool(m_objects.printWindow));
    m_mnuExport->setEnabled(bool(m_objects.fileWindow));
}

void frmRelayMonitor::showConnected()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    for (QMenu* menu : {m_mnuWindow, m_mnuFile, m_mnuAdjust})
        menu->menuAction()->setEnabled(true);
    const clsNetwork* network = m_client ? m_client->NetworkObject() : nullptr;
    StatusLine::Show(*m_barBottom, (network ? network->ClientName(-1) : QString()) + QStringLiteral(" に接続しました"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    m_restorePending = true;
}

void frmRelayMonitor::showDisconnected()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    for (QMenu* menu : {m_mnuWindow, m_mnuFile, m_mnuAdjust})
        menu->menuAction()->setEnabled(false);
    StatusLine::Show(*m_barBottom, QStringLiteral("ネットワークに接続していません"));
    m_mdiArea->setBackground(QColor(204, 204, 204));
}

void frmRelayMonitor::privateEvent(const QString& key, const QString& value)
{
    if (key != RelayRefreshEvent || value != RelayRefreshData || !m_restorePending)
        return;
    // Cleared first: a refresh raised while the windows open must not
    // restore a second time.
    m_restorePending = false;
    RestoreWindowPositions();
}

void frmRelayMonitor::timRecordPosition_Timer()
{
    SaveWindowPositions();
}

QList<QMdiSubWindow*> frmRelayMonitor::children() const
{
    return m_mdiArea->subWindowList(QMdiArea::CreationOrder);
}

void frmRelayMonitor::SaveWindowPositions()
{
    const clsNetwork* network = m_client ? m_client->NetworkObject() : nullptr;
    clsVezuvuConfigSystem* config = m_client ? m_client->ConfigSystem() : nullptr;
    if (!network || !network->Connected() || !config || m_restorePending)
        return;
    QList<RelayWindowLayout::Entry> entries;
    for (QMdiSubWindow* frame : children()) {
        const QWidget* child = frame->widget();
        if (!child || frame->isHidden())
            continue;
        const QRect place = frame->geometry();
        entries.append(RelayWindowLayout::Entry{child->objectName(), float(basCommonGeneral::PixelsToTwips(place.x())),
                        float(basCommonGeneral::PixelsToTwips(place.y())),
                        float(basCommonGeneral::PixelsToTwips(place.width())),
                        float(basCommonGeneral::PixelsToTwips(place.height()))});
    }
    config->setValue(LayoutKey, LayoutItem, RelayWindowLayout::Format(entries));
}

void frmRelayMonitor::RestoreWindowPositions()
{
    const clsVezuvuConfigSystem* config = m_client ? m_client->ConfigSystem() : nullptr;
    if (!config)
        return;
    for (const RelayWindowLayout::Entry& entry : RelayWindowLayout::Parse(config->Value(LayoutKey, LayoutItem))) {
        // The team detail window and names of views this program does not
        // have are skipped with their numbers.
        const auto view = m_views.find(entry.name);
        if (view == m_views.end() || !view->second)
            continue;
        QWidget* child = view->second(*this);
        if (!child)
            continue;
        QMdiSubWindow* frame = addChild(child);
        frame->setGeometry(px(entry.left), px(entry.top), px(entry.width), px(entry.height));
    }
}

QMdiSubWindow* frmRelayMonitor::addChild(QWidget* child)
{
    QMdiSubWindow* frame = m_mdiArea->addSubWindow(child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setObjectName(child->objectName() + QStringLiteral("Frame"));
    frame->resize(frame->sizeHint().expandedTo(child->size()));
    frame->show();
    return frame;
}

void frmRelayMonitor::openView(const QString& formName)
{
    const auto view = m_views.find(formName);
    if (view == m_views.end() || !view->second)
        return;
    if (QWidget* child = view->second(*this))
        addChild(child);
}

frmRelayTeamMonitor* frmRelayMonitor::OpenTeamMonitor()
{
    auto* child = new frmRelayTeamMonitor(m_objects);
    addChild(child);
    return child;
}

frmRelayTeamInfo* frmRelayMonitor::OpenTeamInfo(const QString& teamCode)
{
    auto* child = new frmRelayTeamInfo(m_objects);
    child->DataSet(teamCode);
    QMdiSubWindow* frame = addChild(child);
    // A detail window: no minimise or maximise button.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    frame->show();
    return child;
}

void frmRelayMonitor::openClassWindow(const RelayMonitorObjects::ClassWindowFunction& make)
{
    if (!make)
        return;
    if (QWidget* made = make(this, QString()))
        basCommonGeneral::ShowForm(made, 0, this);
}

void frmRelayMonitor::ArrangeHorizontal()
{
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : children())
        if (frame->isVisible() && !frame->isMinimized())
            frames << frame;
    if (frames.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int each = area.height() / int(frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        frames[i]->showNormal();
        const int bottom = i + 1 == frames.size() ? area.height() : (i + 1) * each;
        frames[i]->setGeometry(0, i * each, area.width(), bottom - i * each);
    }
}

void frmRelayMonitor::ArrangeVertical()
{
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : children())
        if (frame->isVisible() && !frame->isMinimized())
            frames << frame;
    if (frames.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int each = area.width() / int(frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        frames[i]->showNormal();
        const int right = i + 1 == frames.size() ? area.width() : (i + 1) * each;
        frames[i]->setGeometry(i * each, 0, right - i * each, area.height());
    }
}

void frmRelayMonitor::fillWindowList()
{
    for (QAction* action : m_windowListActions) {
        m_mnuAdjust->removeAction(action);
        delete action;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> frames = children();
    if (frames.isEmpty())
        return;
    m_windowListActions << m_mnuAdjust->addSeparator();
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    int number = 0;
    for (QMdiSubWindow* frame : frames) {
        // Captions come from event data: an ampersand is no mnemonic here.
        QString caption = frame->windowTitle();
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* action = m_mnuAdjust->addAction(QStringLiteral("&%1 %2").arg(++number).arg(caption));
        action->setCheckable(true);
        action->setChecked(frame == active);
        connect(action, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (frame)
                m_mdiArea->setActiveSubWindow(frame);
        });
        m_windowListActions << action;
    }
}
