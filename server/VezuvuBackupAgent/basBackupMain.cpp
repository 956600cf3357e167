/*
 * Starts the backup agent and owns what it runs on. Main takes the one-copy lock first, so a
 * second copy returns before it makes a folder or a window, then builds the client and a
 * BackupWriter that the window takes over. Disk errors from the writer go out through the client's
 * error system.
 */
#include "basBackupMain.h"

#include "frmBackupAgent.h"

#include <common/ConfigStore.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString Deliverable = QStringLiteral("VezuvuBackupAgent");

} // namespace

basBackupMain::basBackupMain(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basBackupMain::~basBackupMain()
{
    // The window refers to the client and its writer reports through it, so the window goes first.
    m_mainForm.reset();
    m_client.reset();
}

bool basBackupMain::Main(const QStringList& arguments)
{
    if (!m_instance.takeLock())
        return false;

    const QString programFolder = BackupWriter::writableFolder(
        m_options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.programFolder,
        QFileInfo(ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"))).absolutePath());
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    basCommonClient* client = m_client.get();
    auto writer = std::make_unique<BackupWriter>(programFolder, m_options.clock, [client](const QString& message) {
        if (client->ErrorSystem())
            client->ErrorSystem()->RaiseError(message, VEZUVU_ERROR_PRIVATE);
    });
    m_mainForm = std::make_unique<frmBackupAgent>(*m_client, std::move(writer));
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, QStringLiteral("バックアップエージェント"), m_options.refuse))
        return false;
    connect(m_mainForm.get(), &frmBackupAgent::unloaded, this, &basBackupMain::finished);

    // Showing the window runs Form_Load, which connects the arrivals to the writer, so it must
    // come before Connect.
    m_mainForm->show();
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}
