/*
 * Gives a program one object through which it opens the library's windows, switches its services
 * and reads or writes its files. The setters store the program's system objects in m_refs and mark
 * one bit each; when the required bits are complete, the function objects are built on the event
 * receivers, and a later call of a required setter builds them anew. Members that need the main
 * line return without a message while it is down. Single windows are kept and shown again,
 * per-call windows are listed so that the destructor can delete them, and some tasks go to
 * companion programs instead.
 */
#include "clsVezuvuStandardFunction.h"

#include "basSearch.h"
#include "frmClockWindows.h"
#include "frmSystemStatus.h"

#include <function/edit/frmAbsent.h>
#include <function/edit/frmChangeClass.h>
#include <function/edit/frmChangeEntry.h>
#include <function/edit/frmChangeID.h>
#include <function/edit/frmDeleteID.h>
#include <function/edit/frmEditResult.h>
#include <function/edit/frmPinchRunner.h>
#include <function/edit/frmRunnerEdit.h>
#include <function/edit/frmRunnerOption.h>
#include <function/edit/frmClassEdit.h>
#include <function/edit/frmLapEdit.h>
#include <function/edit/frmLapSelect.h>
#include <function/edit/frmOpenEntry.h>

#include <common/CbasGeneral.h>
#include <common/ui/GridSheetModel.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <common/ui/frmDialog.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/grids/basMakeGrid.h>
#include <function/grids/clsEventLog.h>
#include <function/grids/frmLapView.h>
#include <function/publishing/frmWebServer.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <function/publishing/clsTelopServer.h>
#include <function/printing/clsLapPersonalPrint.h>
#include <function/printing/clsPrintPenaReport.h>
#include <function/printing/frmSelectPrinter.h>
#include <function/publishing/frmScreenSelect.h>
#include <function/publishing/frmOutputChtml.h>
#include <function/publishing/frmOutputHtml.h>
#include <function/publishing/frmStartListChtml.h>
#include <function/publishing/frmStartListHtml.h>
#include <function/publishing/screencontrol/frmProducer.h>
#include <function/edit/frmClassInfo.h>
#include <function/edit/frmPenaCheck.h>
#include <function/edit/frmProperty.h>
#include <function/edit/frmRunnerInfo.h>
#include <function/edit/frmRunnerList.h>
#include <data/ecard/Ecard250FrameAssembler.h>
#include <function/timing/clsEcardControl.h>
#include <function/timing/clsEcardPreRun.h>
#include <function/timing/frmEcard250.h>
#include <function/timing/frmEcardPreRunView.h>
#include <function/timing/basFileOutput.h>
#include <function/timing/basGsys.h>
#include <function/timing/basSportIdent.h>
#include <function/timing/frmSportIdentAutoLoad.h>
#include <function/timing/frmSportIdentStart.h>
#include <function/timing/clsEcardYomikae.h>
#include <function/timing/frmEcardCaution.h>
#include <function/timing/frmEcardInfo.h>
#include <function/timing/frmGsysEdit.h>
#include <function/printing/frmLabelPrint.h>
#include <function/printing/frmOpenSheet.h>
#include <function/printing/frmPrint.h>
#include <function/printing/frmPrintOption.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/history/HistoryObjects.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/history/clsHistoryServer.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/networkinfo/frmNetworkInfo.h>
#include <system/send/clsChangeManager.h>

#include <QDir>
#include <QLibrary>
#include <QTableView>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>

// Makes what needs no system object, so the facade can be used before any setter ran. The name
// data made here is the default that NameSystemObject may replace.
clsVezuvuStandardFunction::clsVezuvuStandardFunction(QObject* parent) : QObject(parent)
{
    m_refs.facade = this;
    m_ownNameSystem = std::make_unique<clsVezuvuNameDataSystem>();
    m_refs.nameSystem = m_ownNameSystem.get();
    m_refs.nameDatabase = m_ownNameSystem->NameDataBaseObject();
    m_refs.dialogHost = std::make_unique<frmDialog>();
    // The factories are only stored here. They read m_refs when a service is switched on, so the
    // service gets the objects that are set at that moment and not the null pointers of
    // construction time.
    m_refs.webServerService.setFactory([this] { return StartWebServer(); });
    m_refs.telopService.setFactory([this] { return std::make_unique<clsTelopServer>(m_refs); });
    m_refs.lapPersonalPrintService.setFactory([this] { return std::make_unique<clsLapPersonalPrint>(m_refs); });
    m_refs.penaReportService.setFactory([this] { return std::make_unique<clsPrintPenaReport>(m_refs); });
    // Owned here and lent by reference to the auto-load window, so what it holds outlasts a window
    // that was closed and made again.
    m_sportIdentAutoLoadMemory = std::make_unique<SportIdentAutoLoadMemory>();
}

// The body runs before the data members are destroyed, so m_refs is still whole while the windows
// go. Deleting a window that was never opened is a delete of null and does nothing.
clsVezuvuStandardFunction::~clsVezuvuStandardFunction()
{
    // The windows read the references; they go first.
    delete m_systemStatus;
    delete m_networkInfo;
    delete m_syncClock;
    delete m_setClock;
    delete m_gsysEdit;
    delete m_ecardCaution;
    delete m_absent;
    delete m_penaCheck;
    delete m_property;
    delete m_editResult;
    delete m_pinchRunner;
    delete m_ecard250;
    delete m_ecardPreRunView;
    delete m_openEntry;
    delete m_lapSelect;
    delete m_lapView;
    delete m_screenSelect;
    delete m_producer;
    delete m_outputHtml;
    delete m_startListHtml;
    delete m_outputChtml;
    delete m_startListChtml;
    delete m_selectPrinter;
    delete m_openSheet;
    delete m_labelPrint;
    delete m_sportIdentStart;
    delete m_sportIdentAutoLoad;
    // The list holds guarded pointers: a window that has already gone reads as null here, and
    // deleting null does nothing.
    for (const QPointer<QWidget>& window : std::as_const(m_perCallWindows))
        delete window.data();
}

// Takes a window the caller has just made, lists it for the destructor and then loads the runner
// into it.
void clsVezuvuStandardFunction::OpenRunnerWindow(RunnerChangeWindow* window, qint32 id)
{
    // Entries of windows that have gone are dropped at each opening, so the list does not grow
    // with every window ever opened.
    m_perCallWindows.removeAll(nullptr);
    m_perCallWindows.append(window);
    // Last on purpose: the window is in the list before it does any work of its own, and it is not
    // touched here after DataSet returns.
    window->DataSet(id);
}

// Setters ---------------------------------------------------------------

void clsVezuvuStandardFunction::ConfigSystemObject(clsVezuvuConfigSystem* config)
{
    // A null configuration is accepted and its bit is set all the same; ToolSetting and
    // StartWebServer then work with their defaults.
    m_refs.config = config;
    SetSystemFlag(ConfigFlag);
}

void clsVezuvuStandardFunction::DataSystemObject(clsVezuvuDataSystem* dataSystem)
{
    // The objects made by an earlier initialisation listen on the old
    // receiver; they go with it and the next initialisation makes them anew.
    m_refs.releaseFunctionObjects();
    // The old receiver is released after the function objects that were made on it have gone, and
    // before the new one takes its place.
    if (m_refs.dataEvent)
        m_refs.dataEvent->Release();
    m_refs.dataSystem = dataSystem;
    // Without a data system the pointers and the receiver become null together, and
    // InitFunctionObjects then stops before it makes anything.
    m_refs.mainData = dataSystem ? &dataSystem->MainDataObject() : nullptr;
    m_refs.openData = dataSystem ? &dataSystem->OpenDataObject() : nullptr;
    m_refs.dataEvent = dataSystem ? dataSystem->NewReceiver(basCommonGeneral::ExecutableName()) : nullptr;
    // Must stay the last step: it may run the initialiser at once, which reads the pointers and
    // the receiver set above.
    SetSystemFlag(DataFlag);
}

void clsVezuvuStandardFunction::EventSystemObject(clsVezuvuEventSystem* eventSystem)
{
    // The old receiver belongs to the old event system, so it is released before both are
    // replaced.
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
    // A null object is ignored, so the name data in use stays in place and its bit is not set.
    if (!nameSystem)
        return;
    m_refs.nameSystem = nameSystem;
    // The database is replaced together with its system, so the two references stay a pair. The
    // facade's own name data is kept alive until the facade goes.
    m_refs.nameDatabase = nameSystem->NameDataBaseObject();
    SetSystemFlag(NameFlag);
}

void clsVezuvuStandardFunction::NetworkSystemObject(clsVezuvuNetworkSystem* networkSystem)
{
    // The network window reads the network objects it was made with.
    delete m_networkInfo;
    // This also switches the web server off, and the initialiser does not switch it on again;
    // after a change of the network or data system the program has to do that itself.
    m_refs.releaseFunctionObjects();
    if (m_refs.networkEvent)
        m_refs.networkEvent->Release();
    m_refs.networkSystem = networkSystem;
    m_refs.network = networkSystem ? networkSystem->NetworkObject() : nullptr;
    // The lock client is bound to one network object, so it is made anew with each network and is
    // null without one.
    m_refs.changeManager = m_refs.network ? std::make_shared<clsChangeManager>(m_refs.network) : nullptr;
    m_refs.networkEvent = networkSystem ? networkSystem->NewReceiver(basCommonGeneral::ExecutableName()) : nullptr;
    // Bound before the bit is set: the initialiser may run inside
    // SetSystemFlag, and the first connection must find the handler there.
    if (m_refs.networkEvent)
        connect(m_refs.networkEvent.get(), &clsNetworkEventReceiver::NetworkConnect, this,
                &clsVezuvuStandardFunction::mNetworkEvent_NetworkConnect);
    SetSystemFlag(NetworkFlag);
}

// Takes the form as a QVariant holding a QObject pointer. A value that is no widget changes
// nothing: an earlier form stays and the bit is not set by this call.
void clsVezuvuStandardFunction::MainFormObject(const QVariant& mainForm)
{
    auto* form = qobject_cast<QWidget*>(mainForm.value<QObject*>());
    if (!form)
        return;
    // A QPointer, so it turns null by itself when the program deletes its main form before the
    // facade.
    m_refs.mainForm = form;
    SetSystemFlag(MainFormFlag);
}

// Bits are added and not taken back. Suppose the network setter is the last one missing: the
// initialiser runs inside that call. If the data setter is called again later, the mask is still
// complete, so the initialiser runs once more and builds on the new receiver. A flag outside
// AllSystemFlags is recorded but does not start it.
void clsVezuvuStandardFunction::SetSystemFlag(int flag)
{
    m_setMask |= flag;
    if ((flag & AllSystemFlags) != 0 && (m_setMask & AllSystemFlags) == AllSystemFlags)
        InitFunctionObjects();
}

// Builds the function objects from the current references. It can run more than once in the life
// of a facade, so it starts by releasing what an earlier run made.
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
    m_refs.ecardPreRun = std::make_unique<clsEcardPreRun>(*m_refs.dataEvent, m_refs.eventSystem);
    // The runner search and the e-card setting check read through these two interface pointers.
    // They point into the objects just made, so they have to be set again after each rebuild.
    m_refs.ecardSubstitution = m_refs.ecardYomikae.get();
    m_refs.ecardSettings = m_refs.ecardControl.get();
    m_refs.eventLog = std::make_unique<clsEventLog>(*m_refs.dataEvent, *m_refs.mainData);
    m_refs.intermediateData = std::make_unique<clsIntermediateData>(
        *m_refs.dataEvent, *m_refs.networkEvent, *m_refs.mainData, m_refs.network, m_refs.eventSystem);
    m_refs.intermediateData->NoRaisePrivateEvent = true;
    // Only the program that keeps a history of its own (the console) says
    // so in its program type; the marker is compared as written.
    if (m_refs.networkSystem && m_refs.networkSystem->ProgramType().contains(QStringLiteral("<HISTORY>"))) {
        // The three history objects share the same line, receiver and event system through this
        // one struct.
        HistoryObjects objects;
        objects.network = m_refs.network;
        objects.networkReceiver = m_refs.networkEvent.get();
        objects.eventSystem = m_refs.eventSystem;
        m_refs.historyNetwork = std::make_unique<clsHistoryNetwork>(objects);
        m_refs.historyChangeData = std::make_unique<clsHistoryChangeData>(objects);
        // Made last, as it takes both recorders by reference. Other members test this pointer to
        // learn whether there is a history: when it is set, the recorders exist too.
        m_refs.historyServer =
            std::make_unique<clsHistoryServer>(objects, *m_refs.historyNetwork, *m_refs.historyChangeData);
    }
}

// Collects the pointers a grid fill reads. They are gathered anew for each fill, because a setter
// may have replaced the objects since the last one.
GridSources clsVezuvuStandardFunction::gridSources() const
{
    GridSources sources;
    sources.mainData = m_refs.mainData;
    sources.network = m_refs.network;
    sources.eventLog = m_refs.eventLog.get();
    // Null in a program that keeps no history.
    sources.history = m_refs.historyServer ? m_refs.historyChangeData.get() : nullptr;
    sources.mainForm = m_refs.mainForm;
    return sources;
}

// The factory behind the web server switch. It hands the server plain pointers to objects that
// m_refs owns or borrows, so the server must be gone before they are; releaseFunctionObjects
// therefore switches it off first.
std::unique_ptr<QObject> clsVezuvuStandardFunction::StartWebServer()
{
    WebServerSources sources;
    sources.mainData = m_refs.mainData;
    sources.network = m_refs.network;
    sources.intermediate = m_refs.intermediateData.get();
    sources.history = m_refs.historyServer ? m_refs.historyChangeData.get() : nullptr;
    sources.dataEvent = m_refs.dataEvent.get();
    sources.privateEvent = m_refs.privateEvent.get();
    auto server = std::make_unique<frmWebServer>(sources);
    // Port 80 is used both without a configuration and when the configuration has no PORT_WEB
    // entry.
    const QString portText = m_refs.config ? m_refs.config->Value2(QStringLiteral("NETWORK"),
                                                                   QStringLiteral("PORT_WEB"), QStringLiteral("80"))
                                           : QStringLiteral("80");
    // The range is tested before the cast to quint16, which would wrap: 70000 would turn into 4464
    // and the server would listen on a port nobody asked for. As the tests stop at the first
    // failure, Listen is tried only with a port from 1 to 65535.
    const std::optional<qint32> port = NumberText::toWholeNumber(portText);
    // A port that cannot be opened is told once; the service stays on
    // without serving, and switching it off and on tries again.
    if (!port || *port < 1 || *port > 65535 || !server->Listen(quint16(*port)))
        m_refs.messageBox(m_refs.mainForm, QMessageBox::Warning, QStringLiteral("エラー"),
                          QStringLiteral("簡易ウェブサーバを開始できません"), QMessageBox::Ok);
    return server;
}

// Remembers where the program is connected, for the companions started later. Each new connection
// replaces the value; a dropped line does not clear it.
void clsVezuvuStandardFunction::mNetworkEvent_NetworkConnect(const QString& hostValue)
{
    m_refs.hostValue = hostValue;
}

// Starts a program of the suite from the program folder. The host is appended after the caller's
// own arguments, and only when withHost asks for it.
void clsVezuvuStandardFunction::StartCompanion(const QString& baseName, QStringList arguments, bool withHost)
{
    // Splits the remembered value into host and password. The password travels in its own field of
    // the launch and is not put among the arguments.
    const MainLine::ConnectionValue connection = MainLine::parseClientConnection(m_refs.hostValue);
    // Before the first connection there is no host: the program then starts
    // without one and asks for it itself.
    if (withHost && !connection.host.isEmpty())
        arguments << connection.host;
    ProgramLaunch launch;
    // The path is built without looking whether the file is there; a missing program shows up as a
    // failed start below.
    launch.program = QDir(m_refs.programFolder).absoluteFilePath(baseName);
    launch.arguments = arguments;
    launch.password = connection.password;
    // An emptied starter falls back on the real one, since calling an empty std::function would
    // throw.
    const Status started = m_refs.starter ? m_refs.starter(launch) : ProgramLaunching::startDetached(launch);
    if (!started)
        m_refs.raiseError(baseName + QStringLiteral(" を実行できません"));
}

// Makes a whole data set of the library just to see whether that works, and drops it again. A
// caller that goes on to use the data set should call createLapRoot itself, as the two import
// members do.
bool clsVezuvuStandardFunction::LapLibraryLoads() const
{
    return m_refs.createLapRoot() != nullptr;
}

// Reads one item of the TOOL section. An empty item is written back with the default, so the next
// read finds a value there; without a configuration the default is returned and nothing is stored.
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
    // This works only for windows that carry WA_DeleteOnClose from the start. A window made
    // without the flag would count as closed at each call, and a second one would be opened beside
    // it.
    return window && window->testAttribute(Qt::WA_DeleteOnClose);
}

} // namespace

// Members ---------------------------------------------------------------
// A member whose window or service is not part of the library yet checks
// the line where it must and stops there.

void clsVezuvuStandardFunction::ShowVezuvuStatus()
{
    // No check of the line here: the status window can be opened before the first connection and
    // after the line has dropped.
    if (!m_systemStatus)
        m_systemStatus = new frmSystemStatus(m_refs);
    basCommonGeneral::ShowForm(m_systemStatus, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowOpenEntry()
{
    if (!m_refs.connected())
        return;
    if (!m_openEntry)
        m_openEntry = new frmOpenEntry(m_refs);
    m_openEntry->showWindow();
}

void clsVezuvuStandardFunction::ShowNetworkInfomation()
{
    if (!m_refs.connected())
        return;
    if (!m_networkInfo) {
        m_networkInfo = new frmNetworkInfo(m_refs.network, m_refs.networkEvent.get());
        // With this flag closing deletes the window, so a later call makes a fresh one from the
        // network objects current then.
        m_networkInfo->setAttribute(Qt::WA_DeleteOnClose);
    }
    basCommonGeneral::ShowForm(m_networkInfo, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowLapAnalisisView()
{
    if (!m_refs.connected())
        return;
    // If the old window is just closing, the pointer is simply moved to a new one; the old window
    // is still removed by the deletion it has already scheduled.
    if (!isOpen(m_lapView))
        m_lapView = new frmLapView(m_refs);
    m_lapView->showWindow();
}

void clsVezuvuStandardFunction::ShowEcardCaution()
{
    if (!m_refs.connected())
        return;
    // The event goes out at each call, also when the window is already open, and before anything
    // is shown.
    if (m_refs.eventSystem)
        m_refs.eventSystem->RaisePrivateEvent(QStringLiteral("SHOW_ECARD_CAUTION"), QString());
    // A handler of the event may have dropped the line or the objects.
    if (!m_refs.connected() || !m_refs.mainData || !m_refs.ecardControl)
        return;
    if (!m_ecardCaution)
        m_ecardCaution = new frmEcardCaution(m_refs);
    basCommonGeneral::ShowForm(m_ecardCaution, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowSportIdentStartCheck()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_sportIdentStart))
        m_sportIdentStart = new frmSportIdentStart(m_refs);
    basCommonGeneral::ShowForm(m_sportIdentStart, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowGsysEdit()
{
    if (!m_refs.connected())
        return;
    // A window that exists is only brought to the front. Form_Load and Form_Activate belong to the
    // first opening and are not run again.
    if (m_gsysEdit) {
        basCommonGeneral::ShowForm(m_gsysEdit, 0, m_refs.mainForm);
        m_gsysEdit->activateWindow();
        return;
    }
    // The pointer is stored before loading starts. A second call that comes in during the wait
    // then finds this window and does not make another.
    m_gsysEdit = new frmGsysEdit(m_refs);
    // Loading waits for the server's lock handle; the line may drop and the
    // window go meanwhile.
    m_gsysEdit->Form_Load();
    if (!m_gsysEdit || !m_refs.connected())
        return;
    basCommonGeneral::ShowForm(m_gsysEdit, 0, m_refs.mainForm);
    m_gsysEdit->Form_Activate();
}

void clsVezuvuStandardFunction::ShowLabelPrint()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_labelPrint))
        m_labelPrint = new frmLabelPrint(m_refs);
    m_labelPrint->showWindow();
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
    // Works without the main line, unlike the synchronised clock above.
    if (!m_setClock)
        m_setClock = new frmSetClock(m_refs);
    basCommonGeneral::ShowForm(m_setClock, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowSportIdentAutoLoad()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_sportIdentAutoLoad))
        m_sportIdentAutoLoad = new frmSportIdentAutoLoad(m_refs, *m_sportIdentAutoLoadMemory);
    // Without an owner: the watch goes on while the main form is minimised.
    basCommonGeneral::ShowForm(m_sportIdentAutoLoad, 0, nullptr);
}

// Nothing means that the line is down; an empty list means that the line is up but no client is a
// screen. Callers can tell the two apart.
std::optional<QStringList> clsVezuvuStandardFunction::GetScreenClient()
{
    if (!m_refs.connected())
        return std::nullopt;
    QStringList names;
    auto look = [&](qint32 index) {
        if (m_refs.network->ClientProgramType(index).contains(QStringLiteral("<SCREEN>")))
            names << m_refs.network->ClientName(index);
    };
    // Index -1 is asked first, so its name leads the list; 1 to 100 follow in order, and 0 is not
    // asked.
    look(-1);
    for (qint32 index = 1; index <= 100; ++index)
        look(index);
    return names;
}

void clsVezuvuStandardFunction::ShowRunnerOption(qint32 id, const QString& key)
{
    if (!m_refs.connected())
        return;
    newWindow<frmRunnerOption>()->DataSet(id, key);
}

void clsVezuvuStandardFunction::ShowRunnerInfomation(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmRunnerInfo>()->DataSet(id);
}

void clsVezuvuStandardFunction::ShowRunnerEdit(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmRunnerEdit>()->DataSet(id);
}

void clsVezuvuStandardFunction::ShowRunnerLapEdit(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmLapEdit>()->DataSet(id);
}

void clsVezuvuStandardFunction::RunnerAbsent(qint32 id)
{
    if (!m_refs.connected())
        return;
    // Uses the runner edit window, but enters through Absent instead of DataSet.
    newWindow<frmRunnerEdit>()->Absent(id);
}

void clsVezuvuStandardFunction::ShowRunnerEntryEdit(qint32 id)
{
    if (!m_refs.connected())
        return;
    // Each call makes a new window, even for a runner who already has one open.
    OpenRunnerWindow(new frmChangeEntry(m_refs), id);
}

void clsVezuvuStandardFunction::ShowEcardInfomation(qint32 id)
{
    if (!m_refs.connected())
        return;
    auto* window = new frmEcardInfo(m_refs, m_refs.mainForm);
    // The same listing that OpenRunnerWindow does, repeated here for this window. A change to how
    // per-call windows are kept has to be made in both places.
    m_perCallWindows.removeAll(nullptr);
    m_perCallWindows.append(window);
    window->DataSet(id);
}

void clsVezuvuStandardFunction::ShowRunnerIDEdit(qint32 id)
{
    if (!m_refs.connected())
        return;
    OpenRunnerWindow(new frmChangeID(m_refs), id);
}

void clsVezuvuStandardFunction::ShowRunnerClassEdit(qint32 id)
{
    if (!m_refs.connected())
        return;
    OpenRunnerWindow(new frmChangeClass(m_refs), id);
}

void clsVezuvuStandardFunction::ShowAbsentInput()
{
    if (!m_refs.connected())
        return;
    // Here the pointer alone decides, without isOpen: the same window is used again for as long as
    // it exists.
    if (!m_absent)
        m_absent = new frmAbsent(m_refs);
    m_absent->showWindow();
}

void clsVezuvuStandardFunction::ShowResultEdit()
{
    if (!m_refs.connected())
        return;
    if (!m_editResult)
        m_editResult = new frmEditResult(m_refs);
    m_editResult->showWindow();
}

void clsVezuvuStandardFunction::ShowDeleteID(qint32 id)
{
    if (!m_refs.connected())
        return;
    OpenRunnerWindow(new frmDeleteID(m_refs), id);
}

void clsVezuvuStandardFunction::ShowEcardPreRunInfomation()
{
    // The line alone is not enough: the pre-run object is missing until the initialiser has made
    // it, and again after a setter released the function objects.
    if (!m_refs.connected() || !m_refs.ecardPreRun)
        return;
    if (!isOpen(m_ecardPreRunView))
        m_ecardPreRunView = new frmEcardPreRunView(m_refs);
    basCommonGeneral::ShowForm(m_ecardPreRunView, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowPrintOpenSheet()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_openSheet))
        m_openSheet = new frmOpenSheet(m_refs);
    m_openSheet->showWindow();
}

void clsVezuvuStandardFunction::PrintPersonalLap(qint32 id)
{
    if (!m_refs.connected())
        return;
    // The job goes through the printer selection window, which both personal print members share.
    SelectPrinterWindow()->PrintPersonalLap(id);
}

void clsVezuvuStandardFunction::PrintPenaReport(qint32 id)
{
    if (!m_refs.connected())
        return;
    SelectPrinterWindow()->PrintPenaReport(id);
}

// Makes the printer selection window at first need and returns the same one afterwards. It does
// not check the line; its callers have done that.
frmSelectPrinter* clsVezuvuStandardFunction::SelectPrinterWindow()
{
    if (!m_selectPrinter)
        m_selectPrinter = new frmSelectPrinter(m_refs);
    return m_selectPrinter;
}

void clsVezuvuStandardFunction::ShowSaveResultChtml()
{
    if (!m_refs.connected())
        return;
    // A new window opens through its own showWindow; one that is already open is only brought up
    // again by ShowForm. The two HTML members below follow the same pattern where they test
    // isOpen.
    if (!isOpen(m_outputChtml)) {
        m_outputChtml = new frmOutputChtml(m_refs);
        m_outputChtml->showWindow();
        return;
    }
    basCommonGeneral::ShowForm(m_outputChtml, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowSaveResultHtml()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_outputHtml)) {
        m_outputHtml = new frmOutputHtml(m_refs);
        m_outputHtml->showWindow();
        return;
    }
    basCommonGeneral::ShowForm(m_outputHtml, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowSaveStartListChtml()
{
    if (!m_refs.connected())
        return;
    if (!m_startListChtml)
        m_startListChtml = new frmStartListChtml(m_refs);
    m_startListChtml->showWindow();
}

void clsVezuvuStandardFunction::ShowSaveStartListHtml()
{
    if (!m_refs.connected())
        return;
    if (!isOpen(m_startListHtml)) {
        m_startListHtml = new frmStartListHtml(m_refs);
        m_startListHtml->showWindow();
        return;
    }
    basCommonGeneral::ShowForm(m_startListHtml, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowScreenController(const QString& screenName)
{
    if (!m_refs.connected())
        return;
    // Read before the screen name is looked at, so the item gets its default in the configuration
    // even when the call ends in the selection window.
    const QString setting = ToolSetting(QStringLiteral("SCREEN_CONTROL"), QStringLiteral("FALSE"));
    // Reading the configuration lets events run; the line may have gone.
    if (!m_refs.connected())
        return;
    if (screenName.isEmpty()) {
        ShowScreenSelect();
        return;
    }
    // The comparison is exact. "True" opens the built-in window, while the default "FALSE", and
    // also "TRUE" or "true", start the companion program.
    if (setting == u"True") {
        ShowBuildinScreenController(screenName);
        return;
    }
    // The one companion that is started without the host: it gets the screen name as its argument.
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
    // Events may run while the setting is read, but no second check is needed here: the built-in
    // window checks the line itself, and the companion start uses the remembered host value.
    if (ToolSetting(QStringLiteral("EMIT_250"), QStringLiteral("False")) == u"True") {
        ShowBuildinEcard250PreRunReader();
        return;
    }
    StartCompanion(QStringLiteral("VezuvuEmit"), {QStringLiteral("-p")}, true);
}

void clsVezuvuStandardFunction::ShowBuildinScreenController(const QString& screenName)
{
    if (!m_refs.connected())
        return;
    if (screenName.isEmpty()) {
        ShowScreenSelect();
        return;
    }
    if (!isOpen(m_producer)) {
        // This window is not given m_refs, so its message boxes are routed through the lambda
        // below to the facade's replaceable function. The lambda captures this, which holds
        // because the destructor deletes the window while the facade is still there.
        m_producer = new frmProducer;
        m_producer->setMessageBox(
            [this](QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
                // Calling an empty std::function would throw, so a message is dropped when no
                // function is set.
                if (m_refs.messageBox)
                    m_refs.messageBox(owner, icon, title, text, QMessageBox::Ok);
            });
    }
    // The name is handed over at each call, so one window serves whichever screen was asked for
    // last.
    m_producer->DataSet(screenName, m_refs.mainForm);
}

// Does not check the line itself; both callers in this file have done so before they come here.
void clsVezuvuStandardFunction::ShowScreenSelect()
{
    if (!isOpen(m_screenSelect))
        m_screenSelect = new frmScreenSelect(m_refs);
    m_screenSelect->showWindow();
}

void clsVezuvuStandardFunction::ShowBuildinEcard250Reader()
{
    ShowEcard250Window(false);
}

void clsVezuvuStandardFunction::ShowBuildinEcard250PreRunReader()
{
    ShowEcard250Window(true);
}

// One window serves both reading modes. Besides the line it needs the main data and the e-card
// object, which a setter may have released while the line stayed up.
void clsVezuvuStandardFunction::ShowEcard250Window(bool preRun)
{
    if (!m_refs.connected() || !m_refs.mainData || !m_refs.ecardControl)
        return;
    // Made at the first opening and then kept by the facade. Each window gets it by reference, so
    // it must outlive them and carries its state from one window to the next.
    if (!m_ecard250Frames)
        m_ecard250Frames = std::make_unique<Ecard250FrameAssembler>();
    // Remembered before the window is made, since afterwards isOpen could no longer tell a new
    // window from an old one.
    const bool load = !isOpen(m_ecard250);
    if (load)
        m_ecard250 = new frmEcard250(m_refs, *m_ecard250Frames);
    // Set at each call, so calling the other member switches an open window to the other mode.
    m_ecard250->setPreRunMode(preRun);
    basCommonGeneral::ShowForm(m_ecard250, 0, m_refs.mainForm);
    // Runs once per window, after the mode is set and the window is shown.
    if (load)
        m_ecard250->Form_Load();
}

// Places the window at the given position or, when either value is -1, in the middle of the
// primary screen. Note the order of the parameters: top comes before left.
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
            // On a 1920 by 1080 screen whose corner is at 0,0, a window of 400 by 300 goes to
            // (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. Adding the corner keeps this
            // right for a screen that does not start at 0,0.
            m_penaCheck->move(area.x() + (area.width() - m_penaCheck->width()) / 2,
                              area.y() + (area.height() - m_penaCheck->height()) / 2);
        }
    } else {
        // The position arrives in twips and is turned into pixels. move takes the horizontal value
        // first, so left and top change places here.
        m_penaCheck->move(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top));
    }
    basCommonGeneral::ShowForm(m_penaCheck, 0, m_refs.mainForm);
}

void clsVezuvuStandardFunction::ShowInputPinchRunner()
{
    if (!m_refs.connected())
        return;
    if (!m_pinchRunner)
        m_pinchRunner = new frmPinchRunner(m_refs);
    m_pinchRunner->showWindow();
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
    ShowPrintDialog(0);
}

void clsVezuvuStandardFunction::ShowPrintNoReturnList()
{
    if (!m_refs.connected())
        return;
    ShowPrintDialog(3);
}

void clsVezuvuStandardFunction::ShowPrintPrizeList()
{
    if (!m_refs.connected())
        return;
    ShowPrintDialog(2);
}

void clsVezuvuStandardFunction::ShowPrintLapList()
{
    if (!m_refs.connected())
        return;
    ShowPrintDialog(1);
}

void clsVezuvuStandardFunction::ShowPrintLapAnalysis()
{
    if (!m_refs.connected())
        return;
    ShowPrintDialog(4);
}

void clsVezuvuStandardFunction::ShowLapSelect()
{
    if (!m_refs.connected())
        return;
    if (!m_lapSelect)
        m_lapSelect = new frmLapSelect(m_refs);
    m_lapSelect->showWindow();
}

// A missing line gives the same empty text as a search without a match, so callers cannot tell the
// two apart.
QString clsVezuvuStandardFunction::SearchRunner(const QString& expression)
{
    if (!m_refs.connected() || !m_refs.mainData)
        return QString();
    return basSearch::FindRunners(expression, *m_refs.mainData, m_refs.ecardSubstitution);
}

// Chooses the window by the form of the expression: "12,15" opens the runner list, blanks alone
// only beep, "27" opens runner 27 and "10000003" opens a class.
void clsVezuvuStandardFunction::ShowDetailedDialog(const QString& expression)
{
    if (!m_refs.connected())
        return;
    // Tested first, because the number reading below would take just one value out of a list.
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
    // The value is passed on with the 10000000 still in it: the class window receives 10000003,
    // not 3.
    if (value >= 10000000)
        newWindow<frmClassInfo>()->DataSet(value);
    else
        newWindow<frmRunnerInfo>()->DataSet(value);
}

// Sets the grid up from scratch, layout and rows. Without the line the columns are still laid out,
// but no rows are filled in and nothing is returned.
std::optional<QStringList> clsVezuvuStandardFunction::MakeDataGrid(QTableView& targetGrid,
                                                                   VezuvuGridTypeConst gridType,
                                                                   const QString& optionValue)
{
    GridSheetModel& model = GridSheetModel::of(targetGrid);
    std::optional<QStringList> keys;
    {
        // Layout and rows in one reset: the view never shows the new columns
        // with the old rows.
        GridSheetModel::Fill fill(model);
        basMakeGrid::SetGridLayout(fill.sheet(), gridType);
        if (m_refs.connected())
            keys = basMakeGrid::FillDataGrid(fill.sheet(), gridType, optionValue, gridSources());
    }
    // Must come after the block: the reset ends when Fill is destroyed, and only then is the model
    // ready to be applied to the view.
    model.applyTo(targetGrid);
    return keys;
}

// Fills the rows again and leaves the layout as it is, so the grid must have gone through
// MakeDataGrid with the same type before. Without the line the old rows stay on show.
std::optional<QStringList> clsVezuvuStandardFunction::RefreshDataGrid(QTableView& targetGrid,
                                                                      VezuvuGridTypeConst gridType,
                                                                      const QString& optionValue)
{
    if (!m_refs.connected())
        return std::nullopt;
    GridSheetModel& model = GridSheetModel::of(targetGrid);
    std::optional<QStringList> keys;
    {
        GridSheetModel::Fill fill(model);
        keys = basMakeGrid::FillDataGrid(fill.sheet(), gridType, optionValue, gridSources());
    }
    model.applyTo(targetGrid);
    return keys;
}

// Needs the main data but not the line. An exception while the list is made is turned into the
// same empty result as missing data.
std::optional<QStringList> clsVezuvuStandardFunction::GetDataGridItemList(VezuvuGridTypeConst gridType)
{
    if (!m_refs.mainData)
        return std::nullopt;
    try {
        return basMakeGrid::MakeGridItemList(gridType, *m_refs.mainData);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void clsVezuvuStandardFunction::ShowClassInfo(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmClassInfo>()->DataSet(id);
}

void clsVezuvuStandardFunction::ShowClassEdit(qint32 id)
{
    if (!m_refs.connected())
        return;
    newWindow<frmClassEdit>()->DataSet(id);
}

void clsVezuvuStandardFunction::LoadSportIdentLap(const QString& fileName)
{
    if (!m_refs.connected() || m_refs.lapImportRunning)
        return;
    // With the lap analysis library the import runs through it; without it the library's own
    // reader takes the file. LoadLapFile has no such second way and raises an error instead.
    if (const std::shared_ptr<Vantrel2::_clsVantrel2> root = m_refs.createLapRoot())
        basSportIdent::ImportLapFile(m_refs, root, fileName);
    else
        basSportIdent::ReadSportIdentResult(m_refs, fileName);
}

void clsVezuvuStandardFunction::LoadGsysGoalData(const QString& fileName)
{
    if (!m_refs.connected())
        return;
    basGsys::ReadGsysGoalData(m_refs, fileName);
}

void clsVezuvuStandardFunction::LoadLapFile(const QString& fileName)
{
    if (!m_refs.connected() || m_refs.lapImportRunning)
        return;
    // The data set is made once and handed on to the import, so testing for the library and using
    // it are one step.
    const std::shared_ptr<Vantrel2::_clsVantrel2> root = m_refs.createLapRoot();
    if (!root) {
        m_refs.raiseError(QStringLiteral("didiva２がインストールされていません"));
        return;
    }
    basSportIdent::ImportLapFile(m_refs, root, fileName);
}

void clsVezuvuStandardFunction::SaveGsysStartList(const QString& fileName)
{
    if (!m_refs.connected())
        return;
    basGsys::WriteGsysStartList(m_refs, fileName);
}

void clsVezuvuStandardFunction::SaveResultText(const QString& fileName)
{
    if (!m_refs.connected())
        return;
    basFileOutput::WriteResultText(m_refs, fileName);
}

void clsVezuvuStandardFunction::SaveResultCsv(const QString& fileName)
{
    if (!m_refs.connected())
        return;
    basFileOutput::WriteResultCsv(m_refs, fileName);
}

void clsVezuvuStandardFunction::SaveNoReturnText(const QString& fileName)
{
    if (!m_refs.connected())
        return;
    basFileOutput::WriteNoReturnText(m_refs, fileName);
}

void clsVezuvuStandardFunction::SaveLapFile(const QString& fileName)
{
    if (!m_refs.connected())
        return;
    // Asked anew at each save. Both choices are members of the same type, so this binds to the
    // chosen writer without copying it.
    const auto& writer = LapLibraryLoads() ? m_refs.libraryLapFileWriter : m_refs.lapTextFileWriter;
    if (!writer)
        return;
    // A write that fails must reach the operator, who would otherwise take
    // a half-written or missing file to the lap analysis: whatever stops a
    // writer is reported in the writers' own words.
    Status written = Status::failure(LapFileWriteFailed);
    // An exception leaves written at the failure it started with, so the error below is raised for
    // it as well.
    try {
        written = writer(fileName);
    } catch (...) {
    }
    if (!written)
        m_refs.raiseError(written.error());
}

// Also the handler of the print window's OptionRequested signal, so the option window opens from
// there as well as from the program.
void clsVezuvuStandardFunction::ShowPrintOption()
{
    if (!isOpen(m_printOption))
        m_printOption = new frmPrintOption(m_refs);
    m_printOption->showWindow();
}

// The five print members share this one window and differ only in the number they pass: 0 results,
// 1 lap list, 2 prize list, 3 runners not returned, 4 lap analysis. A call with another number
// switches an open window over.
void clsVezuvuStandardFunction::ShowPrintDialog(int printMode)
{
    if (!isOpen(m_print)) {
        m_print = new frmPrint(m_refs);
        // Connected only when the window is new. Connecting at each call would make one request
        // open the options several times.
        connect(m_print, &frmPrint::OptionRequested, this, &clsVezuvuStandardFunction::ShowPrintOption);
    }
    m_print->setPrintMode(printMode);
}

void clsVezuvuStandardFunction::ShowBroadcast()
{
    if (!m_refs.connected())
        return;
    StartCompanion(QStringLiteral("VezuvuBroadcast"), {}, true);
}

bool clsVezuvuStandardFunction::HistoryService() const
{
    // There is no switch for the history: it is on when InitFunctionObjects found the marker in
    // the program type, and off again once the function objects are released.
    return m_refs.historyServer != nullptr;
}

void clsVezuvuStandardFunction::TelopService(bool on)
{
    // Switching on makes the object through the factory stored by the constructor.
    m_refs.telopService.set(on);
}

bool clsVezuvuStandardFunction::TelopService() const
{
    return m_refs.telopService.isOn();
}

void clsVezuvuStandardFunction::PrintPersonalLapService(bool on)
{
    m_refs.lapPersonalPrintService.set(on);
}

bool clsVezuvuStandardFunction::PrintPersonalLapService() const
{
    return m_refs.lapPersonalPrintService.isOn();
}

void clsVezuvuStandardFunction::WebServerService(bool on)
{
    m_refs.webServerService.set(on);
}

bool clsVezuvuStandardFunction::WebServerService() const
{
    // Tells that the service is switched on, not that it serves: it stays on when the port could
    // not be opened.
    return m_refs.webServerService.isOn();
}

void clsVezuvuStandardFunction::PrintPenaReportService(bool on)
{
    m_refs.penaReportService.set(on);
}

bool clsVezuvuStandardFunction::PrintPenaReportService() const
{
    return m_refs.penaReportService.isOn();
}

// Tells which kinds of start and finish occur among the classes that use e-cards, so a caller can
// see a mixture. With one class on lift-up start and punching finish and another on the other
// start but the same finish, the results are true, true, true, false.
void clsVezuvuStandardFunction::CheckEcardSetting(bool& liftUpStartExists, bool& nonLiftUpStartExists,
                                                  bool& punchingFinishExists, bool& nonPunchingFinishExists)
{
    // Cleared before the early return, so the caller gets four times false and not old values when
    // the data or the settings are missing.
    liftUpStartExists = nonLiftUpStartExists = punchingFinishExists = nonPunchingFinishExists = false;
    if (!m_refs.mainData || !m_refs.ecardSettings)
        return;
    const qint32 count = m_refs.mainData->ClassCount(mdcAll);
    // Classes are counted from 1, so the last index is the count itself.
    for (qint32 index = 1; index <= count; ++index) {
        const auto classData = m_refs.mainData->ClassData(index);
        // A class without e-cards has no bearing on the result. Each remaining class sets exactly
        // one start flag and one finish flag, as the conditional below picks the variable to be
        // set.
        if (!classData || !classData->UseEcard())
            continue;
        (m_refs.ecardSettings->IsLiftUpStart(index) ? liftUpStartExists : nonLiftUpStartExists) = true;
        (m_refs.ecardSettings->IsPunchingFinish(index) ? punchingFinishExists : nonPunchingFinishExists) = true;
    }
}
