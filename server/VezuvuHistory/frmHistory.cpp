/*
 * Shows the two histories and writes them, together with the message traffic, to the logs. The
 * first show connects the client's events and fixes the log names; from then on events drive
 * everything. Private events bring history entries, which go to a list and to the history log,
 * while messages sent or received go to the command log alone. All writes pass through one method
 * that holds back repeated error reports. The lists and the window grow with the longest line.
 */
#include "frmHistory.h"

#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace {

// Twips of the window's design in the screen's pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// A connection line as a station of long names makes it: the lists are
// at least as wide at start.
const QString LongJoinLine =
    QStringLiteral("2026/12/31 23:59:59, 【接続】 [100]  ECARDREADER-PC10 (192.168.100.100) EcardReader");

// Takes a copy, so the caller's line keeps its bare commas: "a,b" is shown as "a, b" but logged as
// "a,b".
QString shownLine(QString line)
{
    return line.replace(u',', QStringLiteral(", "));
}

} // namespace

frmHistory::frmHistory(basCommonClient& client, const QString& programFolder, HistoryLog::Clock clock,
                       QWidget* parent)
    : QMainWindow(parent), m_client(client), m_programFolder(programFolder), m_clock(std::move(clock))
{
    setWindowTitle(QStringLiteral("履歴記録エージェント - Vezuvu for Windows"));

    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuNetworkConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuNetworkConnect->setObjectName(QStringLiteral("mnuNetworkConnect"));
    m_mnuNetworkDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    m_mnuNetworkDisconnect->setObjectName(QStringLiteral("mnuNetworkDisconnect"));
    // The client system is looked up at each click, as it may not exist yet when the window is
    // built. The empty connection value leads to the login dialog.
    connect(m_mnuNetworkConnect, &QAction::triggered, this, [this] {
        if (m_client.ClientSystem())
            m_client.ClientSystem()->Connect(QString(), true, QString());
    });
    connect(m_mnuNetworkDisconnect, &QAction::triggered, this, [this] {
        if (m_client.ClientSystem())
            m_client.ClientSystem()->Disconnect();
    });

    auto* central = new QWidget(this);
    QFont listFont(QStringLiteral("ＭＳ ゴシック"));
    listFont.setStyleHint(QFont::Monospace);
    m_lstNetwork = new QListWidget(central);
    m_lstNetwork->setObjectName(QStringLiteral("lstNetwork"));
    m_lstNetwork->setGeometry(px(120), px(120), px(7695), px(1500));
    m_lstNetwork->setFont(listFont);
    m_lstChangeData = new QListWidget(central);
    m_lstChangeData->setObjectName(QStringLiteral("lstChangeData"));
    // The top follows from the list above: 120 + 1500 + 120 = 1740 twips leaves the same gap
    // between the lists as at the edge.
    m_lstChangeData->setGeometry(px(120), px(1740), px(7695), px(2580));
    m_lstChangeData->setFont(listFont);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stbBottom"));
    m_panel1 = new QLabel(bar);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel2 = new QLabel(bar);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    bar->addWidget(m_panel1);
    bar->addWidget(m_panel2, 1);
    // Comes last, because it measures and resizes both lists and the central widget.
    widenLists(LongJoinLine);
}

frmHistory::~frmHistory() = default;

// The recorders are borrowed. With a null pointer a refill just empties the list.
void frmHistory::setHistories(const clsHistoryNetwork* networkHistory, const clsHistoryChangeData* changeDataHistory)
{
    m_networkHistory = networkHistory;
    m_changeDataHistory = changeDataHistory;
}

// A window can be shown more than once. Without the flag each further show would connect the
// handlers again, so that every message was logged twice, and would start new logs.
void frmHistory::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

// The base class decides first; a refused close leaves the other windows open and sends no signal.
// unloaded goes out last, after the other windows were told to close, because the program ends on
// it.
void frmHistory::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The login dialog, the wait window and any error window go with it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    emit unloaded();
}

void frmHistory::Form_Load()
{
    if (clsNetworkEventReceiver* receiver = m_client.NetworkEventReceiver()) {
        connect(receiver, &clsNetworkEventReceiver::NetworkConnect, this, &frmHistory::RefreshStatus);
        connect(receiver, &clsNetworkEventReceiver::NetworkDisconnect, this, &frmHistory::RefreshStatus);
        connect(receiver, &clsNetworkEventReceiver::NetworkCommandReceived, this, &frmHistory::commandReceived);
        connect(receiver, &clsNetworkEventReceiver::NetworkCommandSent, this, &frmHistory::commandSent);
    }
    if (clsPrivateEventReceiver* receiver = m_client.PrivateEventReceiver())
        connect(receiver, &clsPrivateEventReceiver::PrivateEvent, this, &frmHistory::privateEvent);
    m_lstNetwork->clear();
    m_lstChangeData->clear();
    RefreshStatus();
    prepareLogs();
}

// The history log is created at once, so it exists even when no entry ever comes. The command log
// only gets its name here; its file appears with the first message written.
void frmHistory::prepareLogs()
{
    const QString folder = CbasGeneral::AddPathDelimiter(m_programFolder) + QStringLiteral("Log");
    if (!CbasGeneral::IsFolderExist(folder))
        QDir().mkpath(folder);
    const HistoryLog::Clock clock = [this] { return now(); };
    m_historyLogName = HistoryLog::chooseLogName(folder, QStringLiteral("History"), clock);
    const Status created = HistoryLog::createEmpty(m_historyLogName);
    if (!created && m_client.ErrorSystem()) {
        // Set before the error is raised, so that the next write that fails does not report the
        // same trouble again.
        m_historyLogFailed = true;
        m_client.ErrorSystem()->RaiseError(created.error(), VEZUVU_ERROR_PRIVATE);
    }
    m_commandLogName = HistoryLog::chooseLogName(folder, QStringLiteral("Network"), clock);
}

// Network may be null; that counts as not connected. Exactly one of the two menu entries is
// enabled at a time.
void frmHistory::RefreshStatus()
{
    clsNetwork* network = m_client.NetworkObject();
    const bool connected = network && network->Connected();
    m_panel1->setText(connected ? QStringLiteral("クライアント") : QStringLiteral("未接続"));
    m_panel2->setText(connected ? QStringLiteral("接続先： ") + network->ClientName(-1) : QString());
    m_mnuNetworkConnect->setEnabled(!connected);
    m_mnuNetworkDisconnect->setEnabled(connected);
}

// Head and contents go in one call, so a block is written whole or not at all. The contents count
// as one line here, though they may hold line breaks of their own.
void frmHistory::commandReceived(qint32 clientIndex, const QString& dataType, const QString& dataContents)
{
    writeLog(m_commandLogName,
             {HistoryLog::receivedHead(now(), clientIndex, dataType), HistoryLog::receivedContents(dataType, dataContents)},
             m_commandLogFailed);
}

void frmHistory::commandSent(qint32 clientIndex, const QString& dataContents)
{
    writeLog(m_commandLogName, {HistoryLog::sentHead(now(), clientIndex), HistoryLog::sentContents(dataContents)},
             m_commandLogFailed);
}

// The NEW events add one entry to list and log; a START status reloads the whole list from its
// recorder. Other keys and other status values are ignored.
void frmHistory::privateEvent(const QString& key, const QString& value)
{
    if (key == u"HISTORY_NETWORK_NEW") {
        addListLine(m_lstNetwork, value);
        writeLog(m_historyLogName, {QStringLiteral("Network,") + value}, m_historyLogFailed);
    } else if (key == u"HISTORY_CHANGEDATA_NEW") {
        addListLine(m_lstChangeData, value);
        writeLog(m_historyLogName, {QStringLiteral("ChangeData,") + value}, m_historyLogFailed);
    } else if (key == u"HISTORY_NETWORK_STATUS" && value == u"START") {
        refill(m_lstNetwork, m_networkHistory ? *m_networkHistory->HistoryData() : QStringList(),
               QStringLiteral("Network,"));
    } else if (key == u"HISTORY_CHANGEDATA_STATUS" && value == u"START") {
        refill(m_lstChangeData, m_changeDataHistory ? *m_changeDataHistory->HistoryExpression() : QStringList(),
               QStringLiteral("ChangeData,"));
    }
}

void frmHistory::widenLists(const QString& line)
{
    // Both lists as wide as the longest line either shows, in the lists'
    // font, up to what the screen has room for; a longer line scrolls.
    const int around = 2 * m_lstNetwork->frameWidth() +
                       m_lstNetwork->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_lstNetwork);
    // Stays without a limit when there is no screen. Otherwise both side margins and the window
    // frame come off: with 1366 pixels available, margins of 8 and a frame of 16 in all, the lists
    // may reach 1366 - 16 - 16 = 1334.
    int most = INT_MAX;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        most = screen->availableGeometry().width() - 2 * px(120) - (frameGeometry().width() - width());
    const int need = std::min(most, ColumnWidth::CellWidth(*m_lstNetwork, line) + around);
    // The network list's width stands for both, as they are always resized together. While no size
    // is recorded yet, even a line that fits goes on, so that the minimum size and the window size
    // below get set.
    if (need <= m_lstNetwork->width() && !CaptionFit::SizeSoFar(*this).isEmpty())
        return;
    // The lists only grow; a shorter line never narrows them.
    if (need > m_lstNetwork->width())
        for (QListWidget* list : {m_lstNetwork, m_lstChangeData})
            list->resize(need, list->height());
    QWidget* central = centralWidget();
    // right() and bottom() of a QRect name the last pixel inside it, hence the + 1: a list at 8
    // with width 513 has right() 520 and ends at 521.
    central->setMinimumSize(m_lstNetwork->geometry().right() + 1 + px(120),
                            m_lstChangeData->geometry().bottom() + 1 + px(120));
    resize(CaptionFit::SizeSoFar(*this).expandedTo(minimumSizeHint()));
}

// Widens first, so that the list has its new width when it scrolls. The new line is the last one,
// so the list scrolls as far as it can go and the line is in view.
void frmHistory::addListLine(QListWidget* list, const QString& line)
{
    widenLists(shownLine(line));
    list->addItem(shownLine(line));
    QListWidgetItem* item = list->item(list->count() - 1);
    list->setCurrentItem(item);
    list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

// Replaces the list but only appends to the log, where lines logged earlier stay. The lines go to
// the log in one write, with the file opened once. With no lines the list ends up empty and the
// log is left alone.
void frmHistory::refill(QListWidget* list, const QStringList& lines, const QString& logHead)
{
    list->clear();
    QStringList logLines;
    for (const QString& line : lines) {
        widenLists(shownLine(line));
        list->addItem(shownLine(line));
        logLines << logHead + line;
    }
    if (list->count() > 0) {
        QListWidgetItem* item = list->item(list->count() - 1);
        list->setCurrentItem(item);
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    if (!logLines.isEmpty())
        writeLog(m_historyLogName, logLines, m_historyLogFailed);
}

// The failed flag belongs to one log and is the caller's, so each log reports on its own. For the
// results good, bad, bad, good, bad, errors are raised at the second and the fifth write. An empty
// path means the log has no name yet, and the lines are dropped.
void frmHistory::writeLog(const QString& path, const QStringList& lines, bool& failed)
{
    if (path.isEmpty())
        return;
    const Status written = HistoryLog::appendLines(path, lines);
    if (written) {
        failed = false;
        return;
    }
    if (failed)
        return;
    // Set before raising, so that a write to the same log made while the error is being raised
    // cannot raise another one.
    failed = true;
    if (m_client.ErrorSystem())
        m_client.ErrorSystem()->RaiseError(written.error(), VEZUVU_ERROR_PRIVATE);
}

QDateTime frmHistory::now() const
{
    return m_clock ? m_clock() : ProgramClock::now();
}
