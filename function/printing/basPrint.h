#pragma once

#include <common/print/PrintFont.h>

#include <QString>
#include <QtGlobal>

class PrintDevice;
class clsMainData;
class clsNetwork;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;

// What the print jobs read, whom they tell and where they draw; each is
// borrowed. The jobs need the configuration, the data model and the error
// object; without a network object the result flash sends no log entry.
struct PrintSources {
    clsVezuvuConfigSystem* config = nullptr;
    const clsMainData* mainData = nullptr;
    clsVezuvuErrorSystem* errors = nullptr;
    clsNetwork* network = nullptr;
    // The program's current printer when null.
    PrintDevice* printer = nullptr;
};

// The print settings of every print job and window are texts of the
// configuration key PRINT, read and written by one rule: numbers are the
// number a text begins with, flags are true only as the exact text "True",
// colours (0x00BBGGRR) are upper-case hexadecimal without leading zeros.
namespace PrintItems {

inline const QString Key = QStringLiteral("PRINT");

// The number a text begins with; 0 without one ("10.5", "12mm" 12, "abc" 0).
double Number(const QString& text);
// Only "True" is true.
bool Flag(const QString& text);
QString FlagText(bool value);
// The hexadecimal number a text begins with, as a colour; 0 without one.
qint32 Color(const QString& text);
QString ColorText(qint32 color);

QString Text(const clsVezuvuConfigSystem& config, const QString& item);
double Number(const clsVezuvuConfigSystem& config, const QString& item);
bool Flag(const clsVezuvuConfigSystem& config, const QString& item);
qint32 Color(const clsVezuvuConfigSystem& config, const QString& item);

} // namespace PrintItems

// The shared routines of the print jobs (printer by name, the result-print
// fonts and their defaults) and the result flash, prize list and
// not-returned list. A job that fails cancels its document, tells the
// operator "印刷時にエラーが発生しました" once and leaves nothing half made.
namespace basPrint {

// Makes the printer of that exact name (of the installed printers, in the
// system's order) the one printed on: the device, or the program's current
// printer. A name no printer has, the empty one too, changes nothing.
void SetPrinterByName(const QString& PrinterName, PrintDevice* printer = nullptr);

// A result-print font from its four items under KindStem ("RESULT_FONT_" and
// a kind): face, size in points, italic and bold. A size of 0 or without a
// number gives the kind's default size; a face that is not installed is
// drawn in the face table's stand-in.
void LoadResultFont(PrintFont& Font, const QString& KindStem, const clsVezuvuConfigSystem& config);

// Writes DefaultValue into the PRINT item only when it reads empty.
void SetDefaultValue(const QString& Item, const QString& DefaultValue, clsVezuvuConfigSystem& config);

// The class heading style and the six result-print fonts' defaults, each
// written only where its item reads empty.
void SetResultPrintDefaults(clsVezuvuConfigSystem& config);

// The result flash: every class's returned runners under a class heading.
// PrinterName "" takes RESULT_PRINTER, PaperCode -1 RESULT_PAPER, EachClass
// "" RESULT_EACHCLASS ("True" starts every class on a new sheet), LineHeight
// 0 RESULT_LINEHEIGHT (millimetres). CountOnly lays the pages out on the
// printer's metrics and draws nothing; otherwise pages StartPage to EndPage
// (below 1: the last) are printed and the operation log told. Returns the
// number of pages, 0 after a failure.
qint32 PrintResultFlash(const PrintSources& sources, const QString& PrinterName, qint32 PaperCode,
                        const QString& EachClass, double LineHeight, bool CountOnly, qint32 StartPage,
                        qint32 EndPage);

// The prize list: of every class with prizes, the runners ranked within
// them. PrinterName "" takes PRIZE_PRINTER, PaperCode -1 PRIZE_PAPER.
void PrintPrizeList(const PrintSources& sources, const QString& PrinterName, qint32 PaperCode);

// The runners not returned yet, class by class in start order.
// PrinterName "" takes NORET_PRINTER, PaperCode -1 NORET_PAPER.
void PrintNoReturnList(const PrintSources& sources, const QString& PrinterName, qint32 PaperCode);

} // namespace basPrint
