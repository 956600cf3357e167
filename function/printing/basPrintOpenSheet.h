#pragma once

#include <common/Result.h>
#include <common/TimeValue.h>

#include <QList>
#include <QString>

class PrintDevice;
class clsMainData;
class clsOpenDatabase;

// The paper forms of the same-day entry desk: reception sheets class by
// class (each optionally preceded by a stub page for the desk and the
// start) and the blank pinch-runner form.
namespace basPrintOpenSheet {

enum PrintType { Reception = 0, ReceptionWithStub = 1, PinchRunnerForm = 2 };

// Rows a page holds.
inline constexpr int RowsPerPage = 36;

// One same-day slot as the slot data gives it.
struct OpenSlot {
    qint32 id = 0;
    QString className;
    TimeValue startTime;
    qint32 ecard = 0;
};

// The indexes of the classes that at least one slot names (matched as
// clsMainData::ClassIndex matches names), in class order.
QList<qint32> ClassesWithSlots(const clsMainData& mainData, const clsOpenDatabase& openData);

// The slots of a class (matched the same way), earliest start first; equal
// start times stand in the reverse of the slot data's order.
QList<OpenSlot> ClassSlots(const clsMainData& mainData, const clsOpenDatabase& openData, qint32 classIndex);

// Prints the forms of a print type on the printer (the program's current
// one when null) on the paper of that code and ends the document. The
// reception types print the classes given by index, in that order; the
// pinch-runner form ignores them. A printer failure cancels the document.
Status Print(const clsMainData& mainData, const clsOpenDatabase& openData, PrintDevice* printer, int paperCode,
             PrintType type, const QList<qint32>& classIndexes, bool withGsys);

} // namespace basPrintOpenSheet
