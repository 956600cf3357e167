/*
 * Stands in for the console's function library in tests, so that code under test can give its
 * commands without a real dialog, printer or file behind them. A test presets the answers in the
 * public fields, runs the code, and then reads back the recorded texts, which keep the order of
 * the calls. The presets are looked up at the moment of each call, so a change affects later calls
 * alone. Both grid members go through fill, which writes the sheet, applies it to the view and
 * answers with the row keys, or with nullopt while disconnected.
 */
#pragma once

#include <console/commands/ConsoleFunction.h>

#include <common/ui/GridSheetModel.h>

#include <QMap>
#include <QStringList>
#include <QTableView>

#include <array>

// A function library that records every call as "Member(arguments)" and
// fills the list views with a few rows of its own: one header row, then one
// row per key of the type, while it is told it is connected.
class FakeConsoleFunction : public ConsoleFunction {
public:
    // Grows with each recorded call and is not emptied by this class; a test interested in the
    // later calls alone has to clear it first.
    QStringList calls;
    // Starts false, so a test that wants rows has to set it before the grid is filled. Setting it
    // later does not touch a grid already filled; that takes another MakeDataGrid or
    // RefreshDataGrid.
    bool connected = false;
    // The option lists by grid type; a type missing here has none, one
    // mapped to nullopt fails to build.
    QMap<int, std::optional<QStringList>> options;
    // The row keys a fill gives, by grid type.
    QMap<int, QStringList> keys;
    // SearchRunner answers this whatever expression it is given; the expression itself can be
    // checked in calls.
    QString searchResult = QStringLiteral("12,15");

    void ShowLabelPrint() override { calls << QStringLiteral("ShowLabelPrint()"); }
    void SaveGsysStartList(const QString& f) override { calls << call("SaveGsysStartList", f); }
    void ShowEcard250PreRunReader() override { calls << QStringLiteral("ShowEcard250PreRunReader()"); }
    void ShowEcardPreRunInfomation() override { calls << QStringLiteral("ShowEcardPreRunInfomation()"); }
    void ShowOpenEntry() override { calls << QStringLiteral("ShowOpenEntry()"); }
    void ShowInputPinchRunner() override { calls << QStringLiteral("ShowInputPinchRunner()"); }
    void LoadGsysGoalData(const QString& f) override { calls << call("LoadGsysGoalData", f); }
    void ShowEcard250Reader() override { calls << QStringLiteral("ShowEcard250Reader()"); }
    void ShowGsysEdit() override { calls << QStringLiteral("ShowGsysEdit()"); }
    void ShowResultEdit() override { calls << QStringLiteral("ShowResultEdit()"); }
    void ShowAbsentInput() override { calls << QStringLiteral("ShowAbsentInput()"); }
    void ShowPrintResult() override { calls << QStringLiteral("ShowPrintResult()"); }
    void ShowPrintLapList() override { calls << QStringLiteral("ShowPrintLapList()"); }
    void ShowPrintLapAnalysis() override { calls << QStringLiteral("ShowPrintLapAnalysis()"); }
    void ShowPrintPrizeList() override { calls << QStringLiteral("ShowPrintPrizeList()"); }
    void ShowPrintNoReturnList() override { calls << QStringLiteral("ShowPrintNoReturnList()"); }
    void ShowSaveResultChtml() override { calls << QStringLiteral("ShowSaveResultChtml()"); }
    void ShowSaveResultHtml() override { calls << QStringLiteral("ShowSaveResultHtml()"); }
    void SaveResultText(const QString& f) override { calls << call("SaveResultText", f); }
    void SaveNoReturnText(const QString& f) override { calls << call("SaveNoReturnText", f); }
    void SaveLapFile(const QString& f) override { calls << call("SaveLapFile", f); }
    void ShowSyncClock() override { calls << QStringLiteral("ShowSyncClock()"); }
    void ShowSetClock() override { calls << QStringLiteral("ShowSetClock()"); }
    void ShowNetworkInfomation() override { calls << QStringLiteral("ShowNetworkInfomation()"); }
    void ShowPrintOpenSheet() override { calls << QStringLiteral("ShowPrintOpenSheet()"); }
    void ShowScreenController(const QString& s) override { calls << call("ShowScreenController", s); }
    // The numbers are recorded in parameter order, top before left: a top of 300 and a left of 40
    // give "ShowSetPenaCheckStatus(300,40)".
    void ShowSetPenaCheckStatus(qint32 top, qint32 left) override
    {
        calls << QStringLiteral("ShowSetPenaCheckStatus(%1,%2)").arg(top).arg(left);
    }
    void ShowLapAnalisisView() override { calls << QStringLiteral("ShowLapAnalisisView()"); }
    void ShowLapSelect() override { calls << QStringLiteral("ShowLapSelect()"); }
    void LoadSportIdentLap(const QString& f) override { calls << call("LoadSportIdentLap", f); }
    void ShowSaveStartListHtml() override { calls << QStringLiteral("ShowSaveStartListHtml()"); }
    void ShowSaveStartListChtml() override { calls << QStringLiteral("ShowSaveStartListChtml()"); }
    void ShowEventProperty() override { calls << QStringLiteral("ShowEventProperty()"); }
    void ShowDeleteID(qint32 id) override { calls << QStringLiteral("ShowDeleteID(%1)").arg(id); }
    void ShowRunnerIDEdit(qint32 id) override { calls << QStringLiteral("ShowRunnerIDEdit(%1)").arg(id); }
    void ShowRunnerClassEdit(qint32 id) override { calls << QStringLiteral("ShowRunnerClassEdit(%1)").arg(id); }
    void ShowRunnerEntryEdit(qint32 id) override { calls << QStringLiteral("ShowRunnerEntryEdit(%1)").arg(id); }
    void ShowBroadcast() override { calls << QStringLiteral("ShowBroadcast()"); }
    void ShowEcardCaution() override { calls << QStringLiteral("ShowEcardCaution()"); }
    QString SearchRunner(const QString& e) override
    {
        calls << call("SearchRunner", e);
        return searchResult;
    }
    void ShowDetailedDialog(const QString& e) override { calls << call("ShowDetailedDialog", e); }
    void ShowVezuvuStatus() override { calls << QStringLiteral("ShowVezuvuStatus()"); }
    void ShowSportIdentStartCheck() override { calls << QStringLiteral("ShowSportIdentStartCheck()"); }
    void SaveResultCsv(const QString& f) override { calls << call("SaveResultCsv", f); }
    void ShowPrintOption() override { calls << QStringLiteral("ShowPrintOption()"); }
    void LoadLapFile(const QString& f) override { calls << call("LoadLapFile", f); }
    void ShowSportIdentAutoLoad() override { calls << QStringLiteral("ShowSportIdentAutoLoad()"); }
    // A bool is formatted as a number here and in the other service switches, so switching on is
    // recorded as "TelopService(1)" and off as "TelopService(0)", not as true and false.
    void TelopService(bool on) override { calls << QStringLiteral("TelopService(%1)").arg(on); }
    void PrintPersonalLapService(bool on) override { calls << QStringLiteral("PrintPersonalLapService(%1)").arg(on); }
    void WebServerService(bool on) override { calls << QStringLiteral("WebServerService(%1)").arg(on); }
    void PrintPenaReportService(bool on) override { calls << QStringLiteral("PrintPenaReportService(%1)").arg(on); }

    // The grid is recorded by its object name and the type by its number, so a test can tell which
    // view was filled with what. The option is recorded but has no influence on the rows.
    std::optional<QStringList> MakeDataGrid(QTableView& grid, VezuvuGridTypeConst type, const QString& option) override
    {
        calls << QStringLiteral("MakeDataGrid(%1,%2,%3)").arg(grid.objectName()).arg(int(type)).arg(option);
        return fill(grid, type);
    }
    // Does the same full fill as MakeDataGrid; only the recorded name tells a refresh from a first
    // build.
    std::optional<QStringList> RefreshDataGrid(QTableView& grid, VezuvuGridTypeConst type,
                                               const QString& option) override
    {
        calls << QStringLiteral("RefreshDataGrid(%1,%2,%3)").arg(grid.objectName()).arg(int(type)).arg(option);
        return fill(grid, type);
    }
    // Answers from options without adding an entry to calls.
    std::optional<QStringList> GetDataGridItemList(VezuvuGridTypeConst type) override
    {
        // The default has to be an explicit empty list. Without it a missing type would give a
        // default-constructed optional, which is nullopt and means a failed build rather than a
        // type without options.
        return options.value(int(type), QStringList());
    }

    // The calls whose text starts with the prefix.
    QStringList callsOf(const QString& prefix) const
    {
        // Order and repeats are kept, so the size of the result counts the calls. A bare name can
        // match several members: "ShowPrintLap" finds both ShowPrintLapList() and
        // ShowPrintLapAnalysis(). Ending the prefix with the opening bracket pins it to one.
        QStringList found;
        for (const QString& one : calls)
            if (one.startsWith(prefix))
                found << one;
        return found;
    }

    // The flags CheckEcardSetting answers: lift-up start, non-lift-up
    // start, punching finish, non-punching finish.
    std::array<bool, 4> ecardSetting{};
    // Overwrites all four references, whatever the caller had in them; with ecardSetting left as
    // it is, each becomes false.
    void CheckEcardSetting(bool& liftUp, bool& nonLiftUp, bool& punching, bool& nonPunching) override
    {
        calls << QStringLiteral("CheckEcardSetting()");
        liftUp = ecardSetting[0];
        nonLiftUp = ecardSetting[1];
        punching = ecardSetting[2];
        nonPunching = ecardSetting[3];
    }

private:
    // Builds the text for members that take a single string. The argument is not quoted, so an
    // empty one gives "SaveLapFile()", the same form as a member without arguments.
    static QString call(const char* name, const QString& argument)
    {
        // Both markers are replaced in one pass, so a file name that itself contains "%1" is
        // recorded unchanged.
        return QStringLiteral("%1(%2)").arg(QLatin1String(name), argument);
    }
    // Puts the keys of the type in column 0 below a header. Connected with the keys 12 and 15, the
    // sheet has three rows: the header, 12 in row 1 and 15 in row 2, and the answer is the list
    // 12, 15. Index r of the answer therefore belongs to sheet row r + 1. A type without keys
    // gives an empty list while connected, which differs from the nullopt of a disconnected fill.
    std::optional<QStringList> fill(QTableView& grid, VezuvuGridTypeConst type)
    {
        GridSheetModel& model = GridSheetModel::of(grid);
        const QStringList rows = keys.value(int(type));
        {
            // The inner block ends the lifetime of this object before applyTo runs below, so the
            // sheet is written completely before the view is brought up to date.
            GridSheetModel::Fill fill(model);
            GridSheet& sheet = fill.sheet();
            sheet.setCols(3);
            // Row 0 is the header in either state; disconnected, it is the only row, and the loop
            // below is skipped so that no key is written past it.
            sheet.setRows(connected ? int(rows.size()) + 1 : 1);
            sheet.setTextMatrix(0, 0, QStringLiteral("type %1").arg(int(type)));
            if (connected)
                for (int r = 0; r < rows.size(); ++r)
                    sheet.setTextMatrix(r + 1, 0, rows.at(r));
        }
        // Applied before the connection is looked at, so a disconnected view still gets its header
        // row although the caller is answered nullopt.
        model.applyTo(grid);
        if (!connected)
            return std::nullopt;
        return rows;
    }
};
