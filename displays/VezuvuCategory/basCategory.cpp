#include "basCategory.h"

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QMessageBox>

#include <cmath>
#include <exception>

namespace {

const QString Deliverable = QStringLiteral("VezuvuCategory");

} // namespace

basCategory::basCategory(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
    if (m_options.lapLibraryFolder.isEmpty())
        m_options.lapLibraryFolder = QCoreApplication::applicationDirPath();
}

basCategory::~basCategory()
{
    m_mainForm.reset();
    m_client.reset();
}

std::shared_ptr<Vantrel2::_clsVantrel2> basCategory::CreateLapDataSet(const QString& folder, QString* errorText)
{
    // A library that loads but breaks while making its data set counts as
    // missing. The library is never unloaded: QLibrary leaves it loaded.
    try {
        QLibrary library;
        return Vantrel2::CreateRootByName(library, folder, errorText);
    } catch (const std::exception& error) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(error.what());
        return nullptr;
    }
}

bool basCategory::IsLapLibraryUsable(const QString& versionText)
{
    bool ok = false;
    const double version = versionText.trimmed().toDouble(&ok);
    // Hundredths, so that 2.13 compares as 213 and not as 2.12999...
    return ok && std::llround(version * 100) > 212;
}

bool basCategory::Main(const QStringList& arguments)
{
    // 1. A second copy ends at once, without a word.
    if (!m_instance.takeLock())
        return false;

    // 2.
    if (!CheckLapLibrary()) {
        refuse(LapLibraryMissing());
        return false;
    }

    // 3.
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmCategory>();
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, frmCategory::Caption(), m_options.refuse))
        return false;

    CategoryHost host;
    host.mainData = m_client->MainDataObject();
    host.dataEvents = m_client->DataEventReceiver();
    host.network = m_client->NetworkObject();
    clsVezuvuClientSystem* system = m_client->ClientSystem();
    host.connectServer = [system](const QString& hostValue) { system->Connect(hostValue, true, QString()); };
    host.disconnectServer = [system] { system->Disconnect(); };
    const QString folder = m_options.lapLibraryFolder;
    host.createLapDataSet = [folder] { return CreateLapDataSet(folder); };
    host.chooseFile = m_options.chooseFile;
    m_mainForm->Form_Load(host);
    connect(m_mainForm.get(), &frmCategory::unloaded, this, &basCategory::finished);

    // 4. The whole command line is the connection value; an empty one
    // brings the login dialog. The value is handed on, never shown or kept.
    m_mainForm->show();
    system->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}

bool basCategory::CheckLapLibrary()
{
    // The check's data set is released at once: the window makes its own.
    try {
        const std::shared_ptr<Vantrel2::_clsVantrel2> probe = CreateLapDataSet(m_options.lapLibraryFolder);
        return probe && IsLapLibraryUsable(probe->Version(false));
    } catch (const std::exception&) {
        return false;
    }
}

void basCategory::refuse(const QString& text)
{
    if (m_options.refuse) {
        m_options.refuse(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, frmCategory::Caption(), text, QMessageBox::Ok);
    box.exec();
}
