#pragma once

#include "basStandardFunction.h"

#include <function/grids/VezuvuGridTypeConst.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QTableView;
class frmNetworkInfo;
class RunnerChangeWindow;
class frmAbsent;
class frmEditResult;
class frmPinchRunner;
class frmEcardCaution;
class frmEcard250;
class frmEcardPreRunView;
class Ecard250FrameAssembler;
class frmGsysEdit;
class frmLapSelect;
class frmLapView;
class frmOpenEntry;
struct GridSources;
class frmPenaCheck;
class frmProducer;
class frmScreenSelect;
class frmProperty;
class frmSetClock;
class frmSyncClock;
class frmSystemStatus;
class frmOutputHtml;
class frmStartListHtml;
class frmOutputChtml;
class frmStartListChtml;
class frmSelectPrinter;
class frmOpenSheet;
class frmLabelPrint;
class frmPrint;
class frmPrintOption;
class frmSportIdentAutoLoad;
class frmSportIdentStart;
struct SportIdentAutoLoadMemory;

// The ID spaces of the suite's lists; published with the class, taken by
// none of its members.
enum VezuvuMultiTypeIDConst : qint32 {
    VEZUVU_ID_RUNNER = 0,
    VEZUVU_ID_HEAT = 1048576,
    VEZUVU_ID_LANE = 2097152,
    VEZUVU_ID_COURSE = 3145728,
    VEZUVU_ID_ALL = -2147483647,
    VEZUVU_ID_ORDER_START = -2147483646,
    VEZUVU_ID_ORDER_RESULT = -2147483645,
};

// The one public class of the function library: a program makes one, hands
// it its system objects and main form, and then opens the library's windows,
// starts companion programs, searches runners and switches services through
// its members. Members that need the main line do nothing, and return
// nothing, while it is down.
//
// The facade makes a name data object of its own, and by the name library's
// rule making one replaces the process's name database with an empty one. A
// program that wants names therefore creates its name data object and loads
// the names after creating the facade, then hands it over with
// NameSystemObject.
class clsVezuvuStandardFunction : public QObject {
    Q_OBJECT
public:
    // The bits of the set mask, one per object handed over.
    enum SystemFlag : int {
        ConfigFlag = 1,
        ErrorFlag = 2,
        EventFlag = 4,
        NetworkFlag = 8,
        DataFlag = 16,
        NameFlag = 32,
        MainFormFlag = 64,
        AllSystemFlags = 31,
    };

    explicit clsVezuvuStandardFunction(QObject* parent = nullptr);
    ~clsVezuvuStandardFunction() override;

    // Setters. The objects are borrowed and must outlive the facade. The
    // fifth of the five system objects runs the initialiser; the main form
    // and the name data never do.
    void ConfigSystemObject(clsVezuvuConfigSystem* config);
    void DataSystemObject(clsVezuvuDataSystem* dataSystem);
    void EventSystemObject(clsVezuvuEventSystem* eventSystem);
    void ErrorSystemObject(clsVezuvuErrorSystem* errors);
    void NameSystemObject(clsVezuvuNameDataSystem* nameSystem);
    void NetworkSystemObject(clsVezuvuNetworkSystem* networkSystem);
    // A variant holding a QObject*; anything that is not a widget is
    // ignored and the previous main form stays.
    void MainFormObject(const QVariant& mainForm);

    int SetMask() const { return m_setMask; }
    // The references the library's windows read.
    basStandardFunction& references() { return m_refs; }
    const basStandardFunction& references() const { return m_refs; }

    // Members in the published order.
    void ShowVezuvuStatus();
    void ShowOpenEntry();
    void ShowNetworkInfomation();
    void ShowLapAnalisisView();
    void ShowEcardCaution();
    void ShowSportIdentStartCheck();
    void ShowGsysEdit();
    void ShowLabelPrint();
    void ShowSyncClock();
    void ShowSetClock();
    void ShowSportIdentAutoLoad();
    // Names of the live display screens on the network; nothing while the
    // line is down (not an empty list).
    std::optional<QStringList> GetScreenClient();
    void ShowRunnerOption(qint32 id, const QString& key);
    void ShowRunnerInfomation(qint32 id);
    void ShowRunnerEdit(qint32 id);
    void ShowRunnerLapEdit(qint32 id);
    void RunnerAbsent(qint32 id);
    void ShowRunnerEntryEdit(qint32 id);
    void ShowEcardInfomation(qint32 id);
    void ShowRunnerIDEdit(qint32 id);
    void ShowRunnerClassEdit(qint32 id);
    void ShowAbsentInput();
    void ShowResultEdit();
    void ShowDeleteID(qint32 id);
    void ShowEcardPreRunInfomation();
    void ShowPrintOpenSheet();
    void PrintPersonalLap(qint32 id);
    void PrintPenaReport(qint32 id);
    void ShowSaveResultChtml();
    void ShowSaveResultHtml();
    void ShowSaveStartListChtml();
    void ShowSaveStartListHtml();
    void ShowScreenController(const QString& screenName);
    void ShowEcard250Reader();
    void ShowEcard250PreRunReader();
    void ShowBuildinScreenController(const QString& screenName);
    void ShowBuildinEcard250Reader();
    void ShowBuildinEcard250PreRunReader();
    // Places the window at left and top (twips) and shows it; -1 in either
    // centres it on the screen.
    void ShowSetPenaCheckStatus(qint32 top, qint32 left);
    void ShowInputPinchRunner();
    void ShowEventProperty();
    void ShowPrintResult();
    void ShowPrintNoReturnList();
    void ShowPrintPrizeList();
    void ShowPrintLapList();
    void ShowPrintLapAnalysis();
    void ShowLapSelect();
    // The IDs of the runners the typed text names, joined by ","; empty
    // while the line is down.
    QString SearchRunner(const QString& expression);
    // A list of IDs opens the runner list, one ID the runner or class
    // window; a blank text only beeps.
    void ShowDetailedDialog(const QString& expression);
    // The console's lists. The grid shows a GridSheetModel (set on it at
    // the first call). MakeDataGrid lays the grid out whether connected or
    // not; both fill it only while connected and then return one key a data
    // row (decimal text: a runner ID, a class index plus 10000000 or a
    // history ID), else nothing. A type outside 0 to 10 gives nothing; the
    // lap and network lists give an empty list. An error of the data model
    // reaches the caller, the grid still showing what was written.
    std::optional<QStringList> MakeDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType,
                                            const QString& optionValue);
    std::optional<QStringList> RefreshDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType,
                                               const QString& optionValue);
    // The option texts of a list; any failure while building them gives
    // nothing.
    std::optional<QStringList> GetDataGridItemList(VezuvuGridTypeConst gridType);
    void ShowClassInfo(qint32 id);
    void ShowClassEdit(qint32 id);
    // An empty file name makes the reader or writer ask for one. The lap
    // members look for the lap analysis library each time they are called,
    // so installing it needs no restart.
    void LoadSportIdentLap(const QString& fileName);
    void LoadGsysGoalData(const QString& fileName);
    void LoadLapFile(const QString& fileName);
    void SaveGsysStartList(const QString& fileName);
    void SaveResultText(const QString& fileName);
    void SaveResultCsv(const QString& fileName);
    void SaveNoReturnText(const QString& fileName);
    void SaveLapFile(const QString& fileName);
    void ShowPrintOption();
    void ShowBroadcast();
    bool HistoryService() const;
    void TelopService(bool on);
    bool TelopService() const;
    void PrintPersonalLapService(bool on);
    bool PrintPersonalLapService() const;
    void WebServerService(bool on);
    bool WebServerService() const;
    void PrintPenaReportService(bool on);
    bool PrintPenaReportService() const;
    // Which starts and finishes the e-card classes use; classes without
    // e-cards count for none of the four.
    void CheckEcardSetting(bool& liftUpStartExists, bool& nonLiftUpStartExists, bool& punchingFinishExists,
                           bool& nonPunchingFinishExists);

private:
    void SetSystemFlag(int flag);
    void InitFunctionObjects();
    GridSources gridSources() const;
    void mNetworkEvent_NetworkConnect(const QString& hostValue);
    // The web server on the port of the settings, listening when it can.
    std::unique_ptr<QObject> StartWebServer();
    // Starts a companion program beside this one: the server host of the
    // last connection as an argument where it takes one, the password only
    // in its environment.
    void StartCompanion(const QString& baseName, QStringList arguments, bool withHost);
    // The configuration text, an empty one first written back as the default.
    QString ToolSetting(const QString& item, const QString& emptyDefault);
    // Whether the lap analysis library loads from its folder and makes a
    // data set; the data set is only a test and goes at once.
    bool LapLibraryLoads() const;
    // The one built-in Emit 250 reader, shown in the mode asked for.
    void ShowEcard250Window(bool preRun);
    // A per-call runner window opened on the ID.
    void OpenRunnerWindow(RunnerChangeWindow* window, qint32 id);
    void ShowScreenSelect();

    // Single-instance windows: made when first shown, deleted when closed,
    // so the next show loads one afresh.
    QPointer<frmSystemStatus> m_systemStatus;
    QPointer<frmNetworkInfo> m_networkInfo;
    QPointer<frmSyncClock> m_syncClock;
    QPointer<frmSetClock> m_setClock;
    QPointer<frmAbsent> m_absent;
    QPointer<frmEcardCaution> m_ecardCaution;
    QPointer<frmGsysEdit> m_gsysEdit;
    QPointer<frmPenaCheck> m_penaCheck;
    QPointer<frmProperty> m_property;
    QPointer<frmEditResult> m_editResult;
    QPointer<frmPinchRunner> m_pinchRunner;
    QPointer<frmEcard250> m_ecard250;
    QPointer<frmEcardPreRunView> m_ecardPreRunView;
    // The Emit 250 reader's byte stream state, kept while the facade lives
    // so that closing and showing the reader again takes no card twice.
    std::unique_ptr<Ecard250FrameAssembler> m_ecard250Frames;
    QPointer<frmOpenEntry> m_openEntry;
    QPointer<frmLapSelect> m_lapSelect;
    QPointer<frmLapView> m_lapView;
    QPointer<frmScreenSelect> m_screenSelect;
    QPointer<frmProducer> m_producer;
    // The printer pick of PrintPersonalLap and PrintPenaReport: one window
    // for every request, made afresh after it closed.
    QPointer<frmSelectPrinter> m_selectPrinter;
    frmSelectPrinter* SelectPrinterWindow();
    QPointer<frmOpenSheet> m_openSheet;
    QPointer<frmLabelPrint> m_labelPrint;

    // Windows made for one call read the references too: any still open
    // goes with the facade.
    template <typename Window>
    Window* newWindow()
    {
        auto* window = new Window(m_refs);
        m_perCallWindows.append(window);
        m_perCallWindows.removeAll(nullptr);
        return window;
    }
    QList<QPointer<QWidget>> m_perCallWindows;

    basStandardFunction m_refs;
    std::unique_ptr<clsVezuvuNameDataSystem> m_ownNameSystem;
    int m_setMask = 0;

    // The page writers' windows. The compact start list's is only hidden
    // when closed and lives as long as the facade, keeping what the operator
    // typed (unless the main form that owns it goes first).
    QPointer<frmOutputHtml> m_outputHtml;
    QPointer<frmStartListHtml> m_startListHtml;
    QPointer<frmOutputChtml> m_outputChtml;
    QPointer<frmStartListChtml> m_startListChtml;
    QPointer<frmSportIdentStart> m_sportIdentStart;
    QPointer<frmSportIdentAutoLoad> m_sportIdentAutoLoad;
    // The auto-load window's last read, kept while the window is closed.
    std::unique_ptr<SportIdentAutoLoadMemory> m_sportIdentAutoLoadMemory;
    // The print dialog of the five print jobs and the print options.
    QPointer<frmPrint> m_print;
    QPointer<frmPrintOption> m_printOption;
    void ShowPrintDialog(int printMode);
};
