#pragma once

#include "basPrint.h"

// The lap prints choose their printer and fill their empty items by the
// result prints' own routines.
namespace basPrintLap {

using basPrint::SetDefaultValue;
using basPrint::SetPrinterByName;

} // namespace basPrintLap

// The personal lap sheet and the penalty report ---------------------------

#include <common/print/CclsPrintBook.h>

class EcardCourseSettings;
class clsEcardPenaChecker;

namespace basPrintLap {

// What the personal lap sheet and the penalty report read besides the print
// sources: the class courses of the e-card reads (the library's shared
// e-card control) and how the print book shows its own failure.
struct EcardPrintSources {
    PrintSources print;
    const EcardCourseSettings* ecardSettings = nullptr;
    // The print book's "Printer Error" box when empty.
    CclsPrintBook::ErrorReporter bookErrors;
};

// One landscape (or as the items say) page with a runner's legs: from the
// runner's e-card read checked against the class's course, else from the
// laps the data model holds; nothing when there are neither or no runner of
// that ID. PrinterName "" takes LAP_PERSONAL_PRINTER, PaperCode -1
// LAP_PERSONAL_PAPER ("9" when empty), Orientation -1
// LAP_PERSONAL_ORIENTATION ("2" when empty); nothing is written to the
// store. A paper code of 0 keeps the printer's paper. The printer is chosen
// before the runner is looked up. A failure while the book prints is shown
// by the book; any other tells the operator "印刷時にエラーが発生しました".
void OutputPersonalLap(const EcardPrintSources& sources, qint32 ID, const QString& PrinterName, qint32 PaperCode,
                       qint32 Orientation);

// Records the sheet of runner ID on a book that Init has set up; false,
// with nothing recorded, when there is nothing to print.
bool ComposePersonalLap(CclsPrintBook& book, const EcardPrintSources& sources, qint32 ID);

// One portrait copy of the penalty report of a disqualified runner of an
// e-card class whose read loads; otherwise nothing, with the printer left
// as it was. PrinterName "" takes PENA_REPORT_PRINTER, PaperCode -1
// PENA_REPORT_PAPER ("9" written when it reads empty); 0 keeps the
// printer's paper. A failure cancels the document and tells the operator
// "印刷時にエラーが発生しました".
void OutputPenaReport(const EcardPrintSources& sources, qint32 ID, const QString& PrinterName, qint32 PaperCode);

// The texts of the report: what punch punchIndex of a checked read is for
// the runner's class (mispunch set for the text of a mispunch, empty when no
// class uses the unit), and the line of course position (51: the punching
// finish) of a class.
QString PenaUnitText(const clsMainData& mainData, const EcardCourseSettings& settings,
                     const clsEcardPenaChecker& check, const QString& className, int punchIndex, bool& mispunch);
QString PenaCourseLine(const EcardCourseSettings& settings, qint32 classIndex, qint32 position, bool passed);

} // namespace basPrintLap
