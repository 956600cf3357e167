#include "clsVezuvuStandardFunction.h"

#include "basSearch.h"
#include "frmClockWindows.h"
#include "frmSystemStatus.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <common/ui/frmDialog.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/edit/frmClassInfo.h>
#include <function/edit/frmPenaCheck.h>
#include <function/edit/frmProperty.h>
#include <function/edit/frmRunnerInfo.h>
#include <function/edit/frmRunnerList.h>
#include <function/timing/clsEcardControl.h>
#include <function/timing/clsEcardYomikae.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

clsVezuvuStandardFunction::clsVezuvuStandardFunction(QObject* parent) : QObject(parent)
{
    m_refs.facade = this;
    m_ownNameSystem = std::make_unique<clsVezuvuNameDataSystem>();
    m_refs.nameSystem = m_ownNameSystem.get();
    m_refs.nameDatabase = m_ownNameSystem->NameDataBaseObject();
    m_refs.dialogHost = std::make_unique<frmDialog>();
}

clsVezuvuStandardFunction::~clsVezuvuStandardFunction()
{
    // The windows read the references; they go first.
    delete m_systemStatus;
    delete m_syncClock;
    delete m_setClock;
    delete m_penaCheck;
    delete m_property;
    for (const QPointer<QWidget>& window : std::as_const(m_perCallWindows))
        delete window;
}

// Setters ---------------------------------------------------------------

void clsVezuvuStandardFunction::ConfigSystemObject(clsVezuvuConfigSystem* config)
{
    m_refs.config = config;
    SetSystemFlag(ConfigFlag);
}

void clsVezuvuStandardFunction::DataSystemObject(clsVezuvuDataSystem* dataSystem)
{
    // The objects made by an earlier initialisation listen on the old
    // receiver; they go with it and the next initialisation makes them anew.
    m_refs.releaseFunctionObjects();
    if (m_refs.dataEvent)
        m_refs.dataEvent->Release();
    m_refs.dataSystem = dataSystem;
    m_refs.mainData = dataSystem ? &dataSystem->MainDataObject() : nullptr;
    m_refs.openData = dataSystem ? &dataSystem->OpenDataObject() : nullptr;
    m_refs.dataEvent = dataSystem ? dataSystem->NewReceiver(basCommonGeneral::ExecutableName()) : nullptr;
    SetSystemFlag(DataFlag);
}

void clsVezuvuStandardFunction::EventSystemObject(clsVezuvuEventSystem* eventSystem)
{
    if (m_refs.privateEvent)
        m_refs.privateEvent->Release();
    m_refs.eventSystem = eventSystem;
    m_refs.privateEvent = eventSystem ? eventSystem->NewReceiver(basCommonGeneral::ExecutableName()) : nullptr;
    SetSystemFlag(EventFlag);
}

void clsVezuvuStandardFunction::ErrorSystemObject(clsVezuvuErrorSystem* errors)
{
    m_refs.errors = errors;
    SetSystemFlag(ErrorFlag);
}

void clsVezuvuStandardFunction::NameSystemObject(clsVezuvuNameDataSystem* nameSystem)
{
    if (!nameSystem)
        return;
    m_refs.nameSystem = nameSystem;
    m_refs.nameDatabase = nameSystem->NameDataBaseObject();
    SetSystemFlag(NameFlag);
}

void clsVezuvuStandardFunction::NetworkSystemObject(clsVezuvuNetworkSystem* networkSystem)
{
    m_refs.releaseFunctionObjects();
    if (m_refs.networkEvent)
        m_refs.networkEvent->Release();
    m_refs.networkSystem = networkSystem;
    m_refs.network = networkSystem ? networkSystem->NetworkObject() : nullptr;
    m_refs.networkEvent = networkSystem ? networkSystem->NewReceiver(basCommonGeneral::ExecutableName()) : nullptr;
    // Bound before the bit is set: the initialiser may run inside
    // SetSystemFlag, and the first connection must find the handler there.
    if (m_refs.networkEvent)
        connect(m_refs.networkEvent.get(), &clsNetworkEventReceiver::NetworkConnect, this,
                &clsVezuvuStandardFunction::mNetworkEvent_NetworkConnect);
    SetSystemFlag(NetworkFlag);
}

void clsVezuvuStandardFunction::MainFormObject(const QVariant& mainForm)
{
    auto* form = qobject_cast<QWidget*>(mainForm.value<QObject*>());
    if (!form)
        return;
    m_refs.mainForm = form;
    SetSystemFlag(MainFormFlag);
}

void clsVezuvuStandardFunction::SetSystemFlag(int flag)
{
    m_setMask |= flag;
    if ((flag & AllSystemFlags) != 0 && (m_setMask & AllSystemFlags) == AllSystemFlags)
        InitFunctionObjects();
}

void clsVezuvuStandardFunction::InitFunctionObjects()
{
    m_refs.releaseFunctionObjects();
    // A setter handed a null object still sets its bit; the objects that
    // need it cannot be made then.
    if (!m_refs.dataEvent || !m_refs.networkEvent || !m_refs.mainData)
        return;
    m_refs.ecardYomikae = std::make_unique<clsEcardYomikae>(*m_refs.dataEvent);
    m_refs.ecardControl = std::make_unique<clsEcardControl>(*m_refs.networkEvent, *m_refs.dataEvent,
                                                            *m_refs.mainData, m_refs.errors, m_refs.eventSystem);
    m_refs.ecardSubstitution = m_refs.ecardYomikae.get();
    m_refs.ecardSettings = m_refs.ecardControl.get();
}

void clsVezuvuStandardFunction::mNetworkEvent_NetworkConnect(const QString& hostValue)
{
    m_refs.hostValue = hostValue;
}

void clsVezuvuStandardFunction::StartCompanion(const QString& baseName, QStringList arguments, bool withHost)
{
    const MainLine::ConnectionValue connection = MainLine::parseClientConnection(m_refs.hostValue);
    // Before the first connection there is no host: the program then starts
    // without one and asks for it itself.
    if (withHost && !connection.host.isEmpty())
        arguments << connection.host;
    ProgramLaunch launch;
    launch.program = QDir(m_refs.programFolder).absoluteFilePath(baseName);
    launch.arguments = arguments;
    launch.password = connection.password;
    const Status started = m_refs.starter ? m_refs.starter(launch) : ProgramLaunching::startDetached(launch);
    if (!started)
        m_refs.raiseError(baseName + QStringLiteral(" を実行できません"));
}

QString clsVezuvuStandardFunction::ToolSetting(const QString& item, const QString& emptyDefault)
{
    if (!m_refs.config)
        return emptyDefault;
    const QString key = QStringLiteral("TOOL");
    QString value = m_refs.config->Value(key, item);
    if (value.isEmpty()) {
        m_refs.config->setValue(key, item, emptyDefault);
        value = emptyDefault;
    }
    return value;
}

namespace {

// A single-instance window closed in this turn of the event loop is still
// there until its deletion runs; showing it again would show a window that
// is about to go, so it counts as closed. Closing takes the delete-on-close
// flag off before it schedules the deletion.
bool isOpen(const QWidget* window)
{
    return window && window->testAttribute(Qt::WA_DeleteOnClose);
}

} // namespace

// Members ---------------------------------------------------------------
// A member whose window or service is not part of the library yet checks
// the line where it must and stops there.

void clsVezuvuStandardFunction::ShowVezuvuStatus()
{
    if (!m_systemStatus)
        m_systemStatus = new frmSystemStatus(m_refs);
    basCommonGeneral::ShowForm(m_systemStatus, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowOpenEntry()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowNetworkInfomation()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowLapAnalisisView()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowEcardCaution()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSportIdentStartCheck()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowGsysEdit()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowLabelPrint()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSyncClock()
{
    if (!m_refs.connected())
        return;
    if (!m_syncClock)
        m_syncClock = new frmSyncClock(m_refs);
    basCommonGeneral::ShowForm(m_syncClock, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowSetClock()
{
    if (!m_setClock)
        m_setClock = new frmSetClock(m_refs);
    basCommonGeneral::ShowForm(m_setClock, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowSportIdentAutoLoad()
{
    if (!m_refs.connected())
        return;
}

std::optional<QStringList> clsVezuvuStandardFunction::GetScreenClient()
{
    if (!m_refs.connected())
        return std::nullopt;
    QStringList names;
    auto look = [&](qint32 index) {
        if (m_refs.network->ClientProgramType(index).contains(QStringLiteral("<SCREEN>")))
            names << m_refs.network->ClientName(index);
    };
    look(-1);
    for (qint32 index = 1; index <= 100; ++index)
        look(index);
    return names;
}

void clsVezuvuStandardFunction::ShowRunnerOption(qint32, const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowRunnerInfomation(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmRunnerInfo>()->DataSet(id);
}

void clsVezuvuStandardFunction::ShowRunnerEdit(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowRunnerLapEdit(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::RunnerAbsent(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowRunnerEntryEdit(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowEcardInfomation(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowRunnerIDEdit(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowRunnerClassEdit(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowAbsentInput()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowResultEdit()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowDeleteID(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowEcardPreRunInfomation()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowPrintOpenSheet()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::PrintPersonalLap(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::PrintPenaReport(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSaveResultChtml()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSaveResultHtml()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSaveStartListChtml()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSaveStartListHtml()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowScreenController(const QString& screenName)
{
    if (!m_refs.connected())
        return;
    const QString setting = ToolSetting(QStringLiteral("SCREEN_CONTROL"), QStringLiteral("FALSE"));
    // Reading the configuration lets events run; the line may have gone.
    if (!m_refs.connected())
        return;
    if (screenName.isEmpty())
        return; // the screen choice window comes with its own issue
    if (setting == u"True")
        return; // the built-in live display control comes with its own issue
    StartCompanion(QStringLiteral("VezuvuProducer"), {screenName}, false);
}

void clsVezuvuStandardFunction::ShowEcard250Reader()
{
    if (!m_refs.connected())
        return;
    StartCompanion(QStringLiteral("VezuvuEcardReader"), {}, true);
}

void clsVezuvuStandardFunction::ShowEcard250PreRunReader()
{
    if (!m_refs.connected())
        return;
    if (ToolSetting(QStringLiteral("EMIT_250"), QStringLiteral("False")) == u"True")
        return; // the built-in Emit 250 reader comes with its own issue
    StartCompanion(QStringLiteral("VezuvuEmit"), {QStringLiteral("-p")}, true);
}

void clsVezuvuStandardFunction::ShowBuildinScreenController(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowBuildinEcard250Reader()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowBuildinEcard250PreRunReader()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowSetPenaCheckStatus(qint32 top, qint32 left)
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_penaCheck))
        m_penaCheck = new frmPenaCheck(m_refs);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (top == -1 || left == -1) {
        if (screen) {
            const QRect area = screen->geometry();
            m_penaCheck->move(area.x() + (area.width() - m_penaCheck->width()) / 2,
                              area.y() + (area.height() - m_penaCheck->height()) / 2);
        }
    } else {
        m_penaCheck->move(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top));
    }
    basCommonGeneral::ShowForm(m_penaCheck, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowInputPinchRunner()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowEventProperty()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_property))
        m_property = new frmProperty(m_refs);
    basCommonGeneral::ShowForm(m_property, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowPrintResult()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowPrintNoReturnList()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowPrintPrizeList()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowPrintLapList()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowPrintLapAnalysis()
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowLapSelect()
{
    if (!m_refs.connected())
        return;
}

QString clsVezuvuStandardFunction::SearchRunner(const QString& expression)
{
    if (!m_refs.connected() || !m_refs.mainData)
        return QString();
    return basSearch::FindRunners(expression, *m_refs.mainData, m_refs.ecardSubstitution);
}

void clsVezuvuStandardFunction::ShowDetailedDialog(const QString& expression)
{
    if (!m_refs.connected())
        return;
    if (expression.contains(u',')) {
        newWindow<frmRunnerList>()->DataSet(expression);
        return;
    }
    if (CbasGeneral::Trim(expression).isEmpty()) {
        m_refs.beep();
        return;
    }
    // A class is addressed by its index plus 10000000.
    const qint32 value = NumberText::leadingWholeNumber(expression);
    if (value >= 10000000)
        newWindow<frmClassInfo>()->DataSet(value);
    else
        newWindow<frmRunnerInfo>()->DataSet(value);
}

std::optional<QStringList> clsVezuvuStandardFunction::MakeDataGrid(QTableView&, VezuvuGridTypeConst, const QString&)
{
    if (!m_refs.connected())
        return std::nullopt;
    return std::nullopt;
}

std::optional<QStringList> clsVezuvuStandardFunction::RefreshDataGrid(QTableView&, VezuvuGridTypeConst,
                                                                      const QString&)
{
    if (!m_refs.connected())
        return std::nullopt;
    return std::nullopt;
}

std::optional<QStringList> clsVezuvuStandardFunction::GetDataGridItemList(VezuvuGridTypeConst)
{
    return std::nullopt;
}

void clsVezuvuStandardFunction::ShowClassInfo(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmClassInfo>()->DataSet(id);
}

void clsVezuvuStandardFunction::ShowClassEdit(qint32)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::LoadSportIdentLap(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::LoadGsysGoalData(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::LoadLapFile(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::SaveGsysStartList(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::SaveResultText(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::SaveResultCsv(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::SaveNoReturnText(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::SaveLapFile(const QString&)
{
    if (!m_refs.connected())
        return;
}

void clsVezuvuStandardFunction::ShowPrintOption() {}

void clsVezuvuStandardFunction::ShowBroadcast()
{
    if (!m_refs.connected())
        return;
    StartCompanion(QStringLiteral("VezuvuBroadcast"), {}, true);
}

bool clsVezuvuStandardFunction::HistoryService() const
{
    return false;
}

void clsVezuvuStandardFunction::TelopService(bool) {}

bool clsVezuvuStandardFunction::TelopService() const
{
    return false;
}

void clsVezuvuStandardFunction::PrintPersonalLapService(bool) {}

bool clsVezuvuStandardFunction::PrintPersonalLapService() const
{
    return false;
}

void clsVezuvuStandardFunction::WebServerService(bool) {}

bool clsVezuvuStandardFunction::WebServerService() const
{
    return false;
}

void clsVezuvuStandardFunction::PrintPenaReportService(bool) {}

bool clsVezuvuStandardFunction::PrintPenaReportService() const
{
    return false;
}

void clsVezuvuStandardFunction::CheckEcardSetting(bool& liftUpStartExists, bool& nonLiftUpStartExists,
                                                  bool& punchingFinishExists, bool& nonPunchingFinishExists)
{
    liftUpStartExists = nonLiftUpStartExists = punchingFinishExists = nonPunchingFinishExists = false;
    if (!m_refs.mainData || !m_refs.ecardSettings)
        return;
    const qint32 count = m_refs.mainData->ClassCount(mdcAll);
    for (qint32 index = 1; index <= count; ++index) {
        const auto classData = m_refs.mainData->ClassData(index);
        if (!classData || !classData->UseEcard())
            continue;
        (m_refs.ecardSettings->IsLiftUpStart(index) ? liftUpStartExists : nonLiftUpStartExists) = true;
        (m_refs.ecardSettings->IsPunchingFinish(index) ? punchingFinishExists : nonPunchingFinishExists) = true;
    }
}
