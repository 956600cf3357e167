/*
 * Passes the console's requests straight on to the function library's facade: each method calls
 * the facade member of the same name with the arguments unchanged and adds no check, state or
 * error handling of its own. Where the facade gives something back, by return value or by
 * reference, it reaches the caller as it is. The facade is a reference taken at construction, so
 * this wrapper must be destroyed before it, as basMain does by resetting m_consoleFunction ahead
 * of m_function.
 */
#include "ConsoleFunction.h"

#include <function/facade/clsVezuvuStandardFunction.h>

void StandardConsoleFunction::ShowLabelPrint()
{
    m_facade.ShowLabelPrint();
}

// An empty or unusable file name is not caught here; it reaches the facade as given, as in the
// other methods that take a file name.
void StandardConsoleFunction::SaveGsysStartList(const QString& fileName)
{
    m_facade.SaveGsysStartList(fileName);
}

void StandardConsoleFunction::ShowEcard250PreRunReader()
{
    m_facade.ShowEcard250PreRunReader();
}

void StandardConsoleFunction::ShowEcardPreRunInfomation()
{
    m_facade.ShowEcardPreRunInfomation();
}

void StandardConsoleFunction::ShowOpenEntry()
{
    m_facade.ShowOpenEntry();
}

void StandardConsoleFunction::ShowInputPinchRunner()
{
    m_facade.ShowInputPinchRunner();
}

void StandardConsoleFunction::LoadGsysGoalData(const QString& fileName)
{
    m_facade.LoadGsysGoalData(fileName);
}

void StandardConsoleFunction::ShowEcard250Reader()
{
    m_facade.ShowEcard250Reader();
}

void StandardConsoleFunction::ShowGsysEdit()
{
    m_facade.ShowGsysEdit();
}

void StandardConsoleFunction::ShowResultEdit()
{
    m_facade.ShowResultEdit();
}

void StandardConsoleFunction::ShowAbsentInput()
{
    m_facade.ShowAbsentInput();
}

void StandardConsoleFunction::ShowPrintResult()
{
    m_facade.ShowPrintResult();
}

void StandardConsoleFunction::ShowPrintLapList()
{
    m_facade.ShowPrintLapList();
}

void StandardConsoleFunction::ShowPrintLapAnalysis()
{
    m_facade.ShowPrintLapAnalysis();
}

void StandardConsoleFunction::ShowPrintPrizeList()
{
    m_facade.ShowPrintPrizeList();
}

void StandardConsoleFunction::ShowPrintNoReturnList()
{
    m_facade.ShowPrintNoReturnList();
}

void StandardConsoleFunction::ShowSaveResultChtml()
{
    m_facade.ShowSaveResultChtml();
}

void StandardConsoleFunction::ShowSaveResultHtml()
{
    m_facade.ShowSaveResultHtml();
}

void StandardConsoleFunction::SaveResultText(const QString& fileName)
{
    m_facade.SaveResultText(fileName);
}

void StandardConsoleFunction::SaveNoReturnText(const QString& fileName)
{
    m_facade.SaveNoReturnText(fileName);
}

void StandardConsoleFunction::SaveLapFile(const QString& fileName)
{
    m_facade.SaveLapFile(fileName);
}

void StandardConsoleFunction::ShowSyncClock()
{
    m_facade.ShowSyncClock();
}

void StandardConsoleFunction::ShowSetClock()
{
    m_facade.ShowSetClock();
}

// The spelling "Infomation" is part of the facade's interface too, so renaming this means changing
// the facade, ConsoleFunction and this class together.
void StandardConsoleFunction::ShowNetworkInfomation()
{
    m_facade.ShowNetworkInfomation();
}

void StandardConsoleFunction::ShowPrintOpenSheet()
{
    m_facade.ShowPrintOpenSheet();
}

void StandardConsoleFunction::ShowScreenController(const QString& screenName)
{
    m_facade.ShowScreenController(screenName);
}

// Both numbers are qint32, so exchanging top and left would compile; the order has to match the
// facade's.
void StandardConsoleFunction::ShowSetPenaCheckStatus(qint32 top, qint32 left)
{
    m_facade.ShowSetPenaCheckStatus(top, left);
}

void StandardConsoleFunction::ShowLapAnalisisView()
{
    m_facade.ShowLapAnalisisView();
}

void StandardConsoleFunction::ShowLapSelect()
{
    m_facade.ShowLapSelect();
}

void StandardConsoleFunction::LoadSportIdentLap(const QString& fileName)
{
    m_facade.LoadSportIdentLap(fileName);
}

void StandardConsoleFunction::ShowSaveStartListHtml()
{
    m_facade.ShowSaveStartListHtml();
}

void StandardConsoleFunction::ShowSaveStartListChtml()
{
    m_facade.ShowSaveStartListChtml();
}

void StandardConsoleFunction::ShowEventProperty()
{
    m_facade.ShowEventProperty();
}

// The ID is not checked here; zero, negative or unknown numbers are left to the facade.
void StandardConsoleFunction::ShowDeleteID(qint32 id)
{
    m_facade.ShowDeleteID(id);
}

void StandardConsoleFunction::ShowRunnerIDEdit(qint32 id)
{
    m_facade.ShowRunnerIDEdit(id);
}

void StandardConsoleFunction::ShowRunnerClassEdit(qint32 id)
{
    m_facade.ShowRunnerClassEdit(id);
}

void StandardConsoleFunction::ShowRunnerEntryEdit(qint32 id)
{
    m_facade.ShowRunnerEntryEdit(id);
}

void StandardConsoleFunction::ShowBroadcast()
{
    m_facade.ShowBroadcast();
}

void StandardConsoleFunction::ShowEcardCaution()
{
    m_facade.ShowEcardCaution();
}

// The facade's text is returned as it stands, so an empty result is neither replaced nor reported
// here.
QString StandardConsoleFunction::SearchRunner(const QString& expression)
{
    return m_facade.SearchRunner(expression);
}

void StandardConsoleFunction::ShowDetailedDialog(const QString& expression)
{
    m_facade.ShowDetailedDialog(expression);
}

void StandardConsoleFunction::ShowVezuvuStatus()
{
    m_facade.ShowVezuvuStatus();
}

void StandardConsoleFunction::ShowSportIdentStartCheck()
{
    m_facade.ShowSportIdentStartCheck();
}

void StandardConsoleFunction::SaveResultCsv(const QString& fileName)
{
    m_facade.SaveResultCsv(fileName);
}

void StandardConsoleFunction::ShowPrintOption()
{
    m_facade.ShowPrintOption();
}

void StandardConsoleFunction::LoadLapFile(const QString& fileName)
{
    m_facade.LoadLapFile(fileName);
}

void StandardConsoleFunction::ShowSportIdentAutoLoad()
{
    m_facade.ShowSportIdentAutoLoad();
}

// No record of the service's state is kept here, so two calls with true both reach the facade.
void StandardConsoleFunction::TelopService(bool on)
{
    m_facade.TelopService(on);
}

void StandardConsoleFunction::PrintPersonalLapService(bool on)
{
    m_facade.PrintPersonalLapService(on);
}

void StandardConsoleFunction::WebServerService(bool on)
{
    m_facade.WebServerService(on);
}

void StandardConsoleFunction::PrintPenaReportService(bool on)
{
    m_facade.PrintPenaReportService(on);
}

// The caller's grid is passed by reference, so the facade works on that very view; an empty
// optional is handed back as empty and not turned into an empty list.
std::optional<QStringList> StandardConsoleFunction::MakeDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType, const QString& optionValue)
{
    return m_facade.MakeDataGrid(targetGrid, gridType, optionValue);
}

// Takes the same arguments as MakeDataGrid; whether a grid was made before is not tracked here.
std::optional<QStringList> StandardConsoleFunction::RefreshDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType, const QString& optionValue)
{
    return m_facade.RefreshDataGrid(targetGrid, gridType, optionValue);
}

// Needs no view: the grid type alone goes to the facade, and the optional is returned untouched.
std::optional<QStringList> StandardConsoleFunction::GetDataGridItemList(VezuvuGridTypeConst gridType)
{
    return m_facade.GetDataGridItemList(gridType);
}

// The four results come back through the references. All are bool, so two swapped arguments would
// compile and quietly exchange, for example, the lift-up start with the punching finish.
void StandardConsoleFunction::CheckEcardSetting(bool& liftUpStartExists, bool& nonLiftUpStartExists,
                                                bool& punchingFinishExists, bool& nonPunchingFinishExists)
{
    m_facade.CheckEcardSetting(liftUpStartExists, nonLiftUpStartExists, punchingFinishExists,
                               nonPunchingFinishExists);
}
