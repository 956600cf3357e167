#include "basScoreMonitor.h"

#include "clsScoreData.h"
#include "frmScoreMonitor.h"

#include <devices/functionstart/basCommonFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>

namespace {

const QString Deliverable = QStringLiteral("VezuvuScoreMonitor");
const QString Caption = QStringLiteral("スコアモニタ");

} // namespace

basScoreMonitor::basScoreMonitor() : basScoreMonitor(Options()) {}

basScoreMonitor::basScoreMonitor(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basScoreMonitor::~basScoreMonitor()
{
    m_mainForm.reset();
    m_scoreData.reset();
    m_function.reset();
    m_client.reset();
}

bool basScoreMonitor::Main(const QStringList& arguments)
{
    // 1. A second copy ends at once, without a word.
    if (!m_instance.takeLock())
        return false;

    // 2. and 3.
    m_mainForm = std::make_unique<frmScoreMonitor>();
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, Caption, m_options.refuse))
        return false;

    // 4.
    m_function = std::make_unique<basCommonFunction>(basCommonFunction::ClientHost(m_mainForm.get(), *m_client));
    m_function->InitStandardFunction();

    // 5. Before the connection, so that the option data sent on joining
    // reaches the points table.
    m_scoreData = std::make_unique<clsScoreData>(*m_client->DataEventReceiver(), *m_client->NetworkEventReceiver(),
                                                 *m_client->MainDataObject(), m_client->EventSystem());

    // 6.
    clsVezuvuStandardFunction* facade = m_function->StandardFunction();
    clsVezuvuClientSystem* clientSystem = m_client->ClientSystem();
    ScoreMonitorObjects objects;
    objects.mainData = m_client->MainDataObject();
    objects.dataEvents = m_client->DataEventReceiver();
    objects.privateEvents = m_client->PrivateEventReceiver();
    objects.network = m_client->NetworkObject();
    objects.errors = m_client->ErrorSystem();
    objects.scoreList = ScoreRows::EngineLists(*objects.mainData, *m_scoreData);
    if (m_options.showRunnerInformation) {
        objects.showRunnerInformation = m_options.showRunnerInformation;
    } else {
        objects.showRunnerInformation = [facade](qint32 id) {
            if (facade)
                facade->ShowRunnerInfomation(id);
        };
    }
    // The library asks for the file name and writes the participant list,
    // whose option columns carry the score fields.
    objects.saveResultCsv = [facade] {
        if (facade)
            facade->SaveResultCsv(QString());
    };
    objects.connectServer = [clientSystem] { clientSystem->Connect(QString(), true, QString()); };
    objects.disconnectServer = [clientSystem] { clientSystem->Disconnect(); };
    objects.chooseFile = m_options.chooseFile;
    objects.printDevice = m_options.printDevice;
    m_mainForm->Form_Load(std::move(objects));
    connect(m_mainForm.get(), &frmScoreMonitor::closed, this, &basScoreMonitor::finished);
    m_mainForm->show();

    // 7. The whole command line is the connection value; a host given
    // without its password takes the one handed over in VEZUVU_PASSWORD.
    // The value is handed on and never shown, logged or kept.
    clientSystem->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}
