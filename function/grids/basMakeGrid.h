#pragma once

#include "VezuvuGridTypeConst.h"

#include <common/Collection.h>

#include <QString>
#include <QStringList>

#include <optional>

class GridSheet;
class clsEventLog;
class clsHistoryChangeData;
class clsMainData;
class clsNetwork;
class QWidget;

// What the console's lists read; each is borrowed. A list whose source is
// missing gets its header row only.
struct GridSources {
    const clsMainData* mainData = nullptr;
    const clsNetwork* network = nullptr;
    const clsEventLog* eventLog = nullptr;
    // The operation history; null when the program keeps none.
    const clsHistoryChangeData* history = nullptr;
    // The console's main window, which shows the hourglass while the lap
    // sheet is worked out; null shows none.
    QWidget* mainForm = nullptr;
};

// Lays out and fills the console's lists by grid type, and gives the option
// texts each list offers. A fill returns one key per data row (row k has key
// k - 1), as decimal text: a class index plus 10000000, a history ID, or a
// runner ID. Errors of the data model are not caught here: they reach the
// caller, and the sheet keeps what was written up to then.
namespace basMakeGrid {

// Option texts with a fixed meaning; any other option names a class or a
// start lane.
inline const QString ClassOrderOption = QStringLiteral("クラス順");
inline const QString StartOrderOption = QStringLiteral("スタート順");
inline const QString AllClassesOption = QStringLiteral("全クラス");

// Clears the texts, then sets the columns, widths and alignments of the
// type, the current column to 0 and the selection to the last column. A type
// outside 0 to 10 only clears and sets the current and selection columns;
// the lap grid sets column 0 only and leaves the current column alone.
void SetGridLayout(GridSheet& grid, int gridType);
// Clears the texts and writes the header row of the type.
void SetGridHeaders(GridSheet& grid, int gridType);
// The header row, then the rows of the type. Nothing (no collection) for a
// type outside 0 to 10; an empty list for the lap and network grids.
std::optional<QStringList> FillDataGrid(GridSheet& grid, int gridType, const QString& optionValue,
                                        const GridSources& sources);

// The option texts of a type, empty for a type without options.
QStringList MakeGridItemList(int gridType, const clsMainData& mainData);
// The lap grid's options: each class with regular lap data of an existing
// runner in class order, then one entry "A/B" per course shared by two or
// more of those classes. Keys holds, under each item's text, the class index
// or the negative course number. A text already listed is left out.
void MakeLapItemList(const clsMainData& mainData, QStringList& items, Collection<qint32>& keys);

// The builders: each sizes the sheet by the rows it writes and returns their
// keys. The header row must already be written.
QStringList FillClassListGrid(GridSheet& grid, const clsMainData& mainData);
// Without history only the header row stays.
QStringList FillHistoryGrid(GridSheet& grid, const clsHistoryChangeData* history);
// Types 2 to 7.
QStringList FillRunnerGrid(GridSheet& grid, int gridType, const QString& optionValue, const clsMainData& mainData);
QStringList FillReportGrid(GridSheet& grid, const QString& optionValue, const clsMainData& mainData,
                           const clsEventLog& eventLog);
// The server and every client with a name; the list of keys is empty.
QStringList FillNetworkGrid(GridSheet& grid, const clsNetwork& network);

// The lap sheet of an option text of MakeLapItemList: every analysed runner
// a column in result order. A text that is not in the list, or names a
// class or course that no longer exists, leaves the sheet without rows. The
// list of keys is always empty. gridType is not read.
QStringList FillLapGrid(GridSheet& grid, int gridType, const QString& optionValue, const GridSources& sources);
// The control count that sizes the lap sheet of an option value (a class
// index, or minus a course number for its lowest-indexed class); nothing
// when the value is 0, above the class count or a course no class runs.
std::optional<int> LapSheetControlCount(const clsMainData& mainData, qint32 optionValue);
// Analyses the option value afresh and rewrites the whole sheet with it;
// the console's lap grid and the lap view window both write through here.
void WriteLapSheet(GridSheet& grid, const clsMainData& mainData, qint32 optionValue, int controlCount);

} // namespace basMakeGrid
