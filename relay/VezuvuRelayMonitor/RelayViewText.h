#pragma once

#include <common/Result.h>
#include <common/TimeValue.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class RelayIntermediList;
class clsRelayClassData;

// The tables of the intermediate and rank order views, and what is printed
// and saved from them, as texts the windows show and the tests read.
namespace RelayViewText {

// Six cells a row: rank, time, code, team, minutes since, gaps.
enum Column { RankColumn, ResultColumn, CodeColumn, TeamColumn, ElapsedColumn, GapColumn, ColumnCount };

// The rows of a view's grid, row 0 the header; codes holds the team code
// shown on each row, empty on the header, marker and empty rows.
struct Table {
    QList<QStringList> rows;
    QStringList codes;
    int rowCount() const { return int(rows.size()); }
};

QStringList Headers();

// A numeric team code with at least two digits (5 gives 05); any other
// code as it stands.
QString TeamCodeText(const QString& code);

// Marker rows of the rank order: every team above has finished leg leg, or
// has passed point point of the leg it runs.
QStringList LegFinishMarkerRow(int leg);
QStringList PointMarkerRow(int point);

// The finish of a leg as a standings list: the teams with a time after
// the leg, by that time, with the relay model's ranks of the leg.
RelayIntermediList GoalList(const clsRelayClassData& relayClass, int leg);

// The intermediate view's table of a standings list; classStart is the
// class's start and now the current time of day.
Table IntermediateTable(const RelayIntermediList& list, TimeValue classStart, TimeValue now);

// The rank order view's table of a race order, marker rows and the empty
// rows at the bottom included.
Table RankOrderTable(const RelayIntermediList& order, int pointCount, int legCount, TimeValue classStart,
                     TimeValue now);

// The rank order's gap cell: the gap to the row above, then the gap to the
// first team when there is one; empty without a row above.
QString RankOrderGap(TimeValue time, TimeValue previous, TimeValue first);

// The blocks handed to the print dialog: the caption, then a fixed-width
// line per row, each ended by CR LF.
QString IntermediatePrintBlock(const QString& caption, const Table& table);
QString RankOrderPrintBlock(const QString& caption, const Table& table);

// A view saved as CSV: the caption, then the cells of every row joined with
// ",", CR LF line ends, code page 932. Cells stay unquoted: event values
// are cleaned of "," before they enter the data.
QByteArray CsvBytes(const QString& caption, const Table& table);
// The file name proposed for a caption: "/" as "_", no blanks, nothing
// that could lead out of the folder chosen.
QString CsvFileName(const QString& caption);
// Writes the file whole or not at all.
Status WriteCsvFile(const QString& path, const QByteArray& bytes);

} // namespace RelayViewText
