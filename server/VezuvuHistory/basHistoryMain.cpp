/*
 * Builds the agent in a fixed order and takes it down in the reverse one. The lock comes first,
 * then the client and its window, then the recorders, which need the objects that the started
 * client hands out. The connection is asked for last, when the recorders and the window already
 * listen. The window's closing is passed on as finished.
 */
#include "basHistoryMain.h"

#include "HistoryCommandLine.h"
#include "clsNetworkLog.h"
#include "frmHistory.h"

#include <system/client/clsVezuvuClientSystem.h>
#include <system/history/HistoryObjects.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/history/clsHistoryServer.h>

#include <QCoreApplication>
#include <QMessageBox>

namespace {

const QString Deliverable = QStringLiteral("VezuvuHistory");

} // namespace

// m_instance reads the lock folder from m_options, not from the parameter, which has been moved
// from by then; m_options must therefore stay declared before it.
basHistoryMain::basHistoryMain(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

// Users go before what they use: the window holds the client by reference and both recorders by
// pointer, the history server was given both recorders by reference, and everything was built on
// the client's objects.
basHistoryMain::~basHistoryMain()
{
    m_mainForm.reset();
    m_historyServer.reset();
    m_changeDataHistory.reset();
    m_networkHistory.reset();
    m_networkLog.reset();
    m_client.reset();
}

bool basHistoryMain::Main(const QStringList& arguments)
{
    if (!m_instance.takeLock()) {
        refuse(m_instance.refusal(QStringLiteral("すでに起動しています"), arguments));
        return false;
    }

    const QString programFolder =
        m_options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.programFolder;
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmHistory>(*m_client, programFolder, m_options.clock);
    m_client->setMainForm(m_mainForm.get());
    const Status started = m_client->InitClientSystem(*basCommonClient::Registration(Deliverable));
    if (!started) {
        refuse(started.error());
        return false;
    }

    HistoryObjects objects;
    objects.network = m_client->NetworkObject();
    objects.networkReceiver = m_client->NetworkEventReceiver();
    objects.eventSystem = m_client->EventSystem();
    objects.clock = m_options.clock;
    m_networkLog = std::make_unique<clsNetworkLog>(objects);
    m_networkHistory = std::make_unique<clsHistoryNetwork>(objects);
    m_changeDataHistory = std::make_unique<clsHistoryChangeData>(objects);
    m_historyServer = std::make_unique<clsHistoryServer>(objects, *m_networkHistory, *m_changeDataHistory);
    // Must come before the window shows, since showing it connects the handler that reads these
    // recorders.
    m_mainForm->setHistories(m_networkHistory.get(), m_changeDataHistory.get());
    connect(m_mainForm.get(), &frmHistory::unloaded, this, &basHistoryMain::finished);

    // Showing the window runs its load step, which connects its handlers and chooses the logs, so
    // Connect comes after it in both branches.
    const HistoryCommandLine line = HistoryCommandLine::parse(arguments);
    if (line.minimised) {
        m_mainForm->showMinimized();
        m_client->ClientSystem()->Connect(line.connectionValue, true, QStringLiteral("履歴記録エージェント起動中"));
    } else {
        m_mainForm->show();
        m_client->ClientSystem()->Connect(line.connectionValue, true, QString());
    }
    return true;
}

void basHistoryMain::refuse(const QString& text) const
{
    if (m_options.refuse) {
        m_options.refuse(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("履歴記録エージェント"), text, QMessageBox::Ok);
    box.exec();
}
