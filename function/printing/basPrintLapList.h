#pragma once

#include <common/TimeValue.h>

#include <QList>
#include <QString>

class clsMainData;
class clsVezuvuConfigSystem;

// What the lap list and the lap analysis decide apart from the page: which
// items print, and how a cell and a number read.
namespace basPrintLap {

// One item of the lap prints: a class (its 1-based index) or a course that
// two or more classes with lap data share (minus its number).
struct LapPrintItem {
    qint32 code = 0;
    QString title;
};

// Every class in class order, then every shared course in the order of its
// first class with lap data, titled with its classes' names joined by "/".
QList<LapPrintItem> LapPrintItems(const clsMainData& mainData);

// A leg cell: its text, and for a leg ranked 1 to 3 its fill colour and
// border width (0 no border) from the PRINT items of the print.
struct LapCellLook {
    QString text;
    bool filled = false;
    qint32 fill = 0;
    int border = 0;
};
LapCellLook LapCell(TimeValue lapTime, qint32 lapRank, bool IsAnalysis, const clsVezuvuConfigSystem& config);

// A leg time ratio ("999%" above 999 %), a cruising rate, a rate of time
// lost ("12.3%") and a time ("-" before a negative one).
QString LapRateText(float ratio);
QString CruisingRateText(float rate);
QString MissRateText(float rate);
QString LapTimeText(TimeValue time);

} // namespace basPrintLap
