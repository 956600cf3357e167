/*
 * Sets the boundary between the console's controllers and the objects that do the work. Two
 * abstract classes describe what may be asked: one for the function library, one for the login
 * flow and the message window. StandardConsoleFunction implements the first by forwarding to a
 * facade it does not own, while basMain.cpp implements the second. basMain builds both after their
 * targets and gives them to the main window, so code written against these interfaces needs no
 * concrete class.
 */
#pragma once

#include <function/grids/VezuvuGridTypeConst.h>

#include <QString>
#include <QStringList>

#include <optional>

// Forward declarations are enough, as the header uses these types by reference only; code that
// calls into them needs their full headers.
class QTableView;
class clsVezuvuStandardFunction;

// What the console's commands, options and list views ask of the function
// library: the facade's members by their own names. The console holds the
// facade through this, so its controllers can be tried on a stand-in.
class ConsoleFunction {
public:
    virtual ~ConsoleFunction() = default;

    virtual void ShowLabelPrint() = 0;
    virtual void SaveGsysStartList(const QString& fileName) = 0;
    virtual void ShowEcard250PreRunReader() = 0;
    virtual void ShowEcardPreRunInfomation() = 0;
    virtual void ShowOpenEntry() = 0;
    virtual void ShowInputPinchRunner() = 0;
    virtual void LoadGsysGoalData(const QString& fileName) = 0;
    virtual void ShowEcard250Reader() = 0;
    virtual void ShowGsysEdit() = 0;
    virtual void ShowResultEdit() = 0;
    virtual void ShowAbsentInput() = 0;
    virtual void ShowPrintResult() = 0;
    virtual void ShowPrintLapList() = 0;
    virtual void ShowPrintLapAnalysis() = 0;
    virtual void ShowPrintPrizeList() = 0;
    virtual void ShowPrintNoReturnList() = 0;
    virtual void ShowSaveResultChtml() = 0;
    virtual void ShowSaveResultHtml() = 0;
    virtual void SaveResultText(const QString& fileName) = 0;
    virtual void SaveNoReturnText(const QString& fileName) = 0;
    virtual void SaveLapFile(const QString& fileName) = 0;
    virtual void ShowSyncClock() = 0;
    virtual void ShowSetClock() = 0;
    virtual void ShowNetworkInfomation() = 0;
    virtual void ShowPrintOpenSheet() = 0;
    virtual void ShowScreenController(const QString& screenName) = 0;
    // The order is top, then left, the reverse of the x, y order that Qt uses for positions.
    virtual void ShowSetPenaCheckStatus(qint32 top, qint32 left) = 0;
    virtual void ShowLapAnalisisView() = 0;
    virtual void ShowLapSelect() = 0;
    virtual void LoadSportIdentLap(const QString& fileName) = 0;
    virtual void ShowSaveStartListHtml() = 0;
    virtual void ShowSaveStartListChtml() = 0;
    virtual void ShowEventProperty() = 0;
    virtual void ShowDeleteID(qint32 id) = 0;
    virtual void ShowRunnerIDEdit(qint32 id) = 0;
    virtual void ShowRunnerClassEdit(qint32 id) = 0;
    virtual void ShowRunnerEntryEdit(qint32 id) = 0;
    virtual void ShowBroadcast() = 0;
    virtual void ShowEcardCaution() = 0;
    // Answers with text through the return value, while the Show and Save requests give the caller
    // nothing back.
    virtual QString SearchRunner(const QString& expression) = 0;
    virtual void ShowDetailedDialog(const QString& expression) = 0;
    virtual void ShowVezuvuStatus() = 0;
    virtual void ShowSportIdentStartCheck() = 0;
    virtual void SaveResultCsv(const QString& fileName) = 0;
    virtual void ShowPrintOption() = 0;
    virtual void LoadLapFile(const QString& fileName) = 0;
    virtual void ShowSportIdentAutoLoad() = 0;

    // The service switches: true makes the service, false drops it.
    virtual void TelopService(bool on) = 0;
    // The flag states the wanted condition and is no toggle: true, false, true asks for the
    // service, drops it and asks for it again.
    virtual void PrintPersonalLapService(bool on) = 0;
    virtual void WebServerService(bool on) = 0;
    virtual void PrintPenaReportService(bool on) = 0;

    // The list views: laid out and filled by grid type; the row keys come
    // back only while the console is connected.
    virtual std::optional<QStringList> MakeDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType,
                                                    const QString& optionValue) = 0;
    // An empty optional and an empty list differ: the first means there are no keys to use because
    // the console is not connected, the second a connected console with no rows. Test the optional
    // before reading it, since dereferencing an empty one is undefined.
    virtual std::optional<QStringList> RefreshDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType,
                                                       const QString& optionValue) = 0;
    // Gives the keys without a view to lay out, so it takes no grid and no option value.
    virtual std::optional<QStringList> GetDataGridItemList(VezuvuGridTypeConst gridType) = 0;

    // Which starts and finishes the e-card classes use.
    virtual void CheckEcardSetting(bool& liftUpStartExists, bool& nonLiftUpStartExists, bool& punchingFinishExists,
                                   bool& nonPunchingFinishExists) = 0;
};

// The console's line of its own objects that commands reach: the login flow
// and the message window.
class ConsoleConnection {
public:
    // basMain holds its implementation as std::unique_ptr<ConsoleConnection>, so the delete goes
    // through this base; without a virtual destructor that would be undefined behaviour.
    virtual ~ConsoleConnection() = default;
    virtual void ShowLogin() = 0;
    virtual void NetworkDisconnect() = 0;
    virtual void ShowMessageWindow() = 0;
};

// The real facade behind the console's interface (borrowed).
class StandardConsoleFunction : public ConsoleFunction {
public:
    // Binds the reference and calls nothing. basMain dereferences a pointer to pass it, so the
    // facade must exist before the wrapper is made.
    explicit StandardConsoleFunction(clsVezuvuStandardFunction& facade) : m_facade(facade) {}

    // The override keyword makes the compiler reject a signature that drifts from ConsoleFunction;
    // without it such a method would become a new one and leave the interface's unimplemented.
    void ShowLabelPrint() override;
    void SaveGsysStartList(const QString& fileName) override;
    void ShowEcard250PreRunReader() override;
    void ShowEcardPreRunInfomation() override;
    void ShowOpenEntry() override;
    void ShowInputPinchRunner() override;
    void LoadGsysGoalData(const QString& fileName) override;
    void ShowEcard250Reader() override;
    void ShowGsysEdit() override;
    void ShowResultEdit() override;
    void ShowAbsentInput() override;
    void ShowPrintResult() override;
    void ShowPrintLapList() override;
    void ShowPrintLapAnalysis() override;
    void ShowPrintPrizeList() override;
    void ShowPrintNoReturnList() override;
    void ShowSaveResultChtml() override;
    void ShowSaveResultHtml() override;
    void SaveResultText(const QString& fileName) override;
    void SaveNoReturnText(const QString& fileName) override;
    void SaveLapFile(const QString& fileName) override;
    void ShowSyncClock() override;
    void ShowSetClock() override;
    void ShowNetworkInfomation() override;
    void ShowPrintOpenSheet() override;
    void ShowScreenController(const QString& screenName) override;
    void ShowSetPenaCheckStatus(qint32 top, qint32 left) override;
    void ShowLapAnalisisView() override;
    void ShowLapSelect() override;
    void LoadSportIdentLap(const QString& fileName) override;
    void ShowSaveStartListHtml() override;
    void ShowSaveStartListChtml() override;
    void ShowEventProperty() override;
    void ShowDeleteID(qint32 id) override;
    void ShowRunnerIDEdit(qint32 id) override;
    void ShowRunnerClassEdit(qint32 id) override;
    void ShowRunnerEntryEdit(qint32 id) override;
    void ShowBroadcast() override;
    void ShowEcardCaution() override;
    QString SearchRunner(const QString& expression) override;
    void ShowDetailedDialog(const QString& expression) override;
    void ShowVezuvuStatus() override;
    void ShowSportIdentStartCheck() override;
    void SaveResultCsv(const QString& fileName) override;
    void ShowPrintOption() override;
    void LoadLapFile(const QString& fileName) override;
    void ShowSportIdentAutoLoad() override;
    void TelopService(bool on) override;
    void PrintPersonalLapService(bool on) override;
    void WebServerService(bool on) override;
    void PrintPenaReportService(bool on) override;
    std::optional<QStringList> MakeDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType,
                                            const QString& optionValue) override;
    std::optional<QStringList> RefreshDataGrid(QTableView& targetGrid, VezuvuGridTypeConst gridType,
                                               const QString& optionValue) override;
    std::optional<QStringList> GetDataGridItemList(VezuvuGridTypeConst gridType) override;
    void CheckEcardSetting(bool& liftUpStartExists, bool& nonLiftUpStartExists, bool& punchingFinishExists,
                           bool& nonPunchingFinishExists) override;

private:
    // A reference member cannot be pointed at another facade later, and it rules out assigning one
    // wrapper to another; a copy would share the same facade.
    clsVezuvuStandardFunction& m_facade;
};
