#pragma once

#include "DrawTarget.h"
#include "PrintFont.h"

#include <common/Collection.h>
#include <common/Result.h>

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class PrintDevice;

// Printer routines of the print layouts: the paper and its unprintable
// edges in whole millimetres, the papers a printer takes and their Japanese
// names, and the one routine that puts a text into a box. A null printer or
// target means the program's current printer.
namespace CbasPrinter {

// The program's printer object, shared by every print of the program; the
// system's default printer until a print selects another.
PrintDevice& CurrentPrinter();

// Device pixels to whole millimetres of 56.7 twips (halves to even).
int PixelsToMillimetres(double pixels, double twipsPerPixel);

// Physical paper size; 0 when the printer cannot be asked.
int GetPhysicalWidth(PrintDevice* printer = nullptr);
int GetPhysicalHeight(PrintDevice* printer = nullptr);
// Unprintable left and top edges; a failure when the printer cannot be asked.
Result<int> GetPhysicalOffsetX(PrintDevice* printer = nullptr);
Result<int> GetPhysicalOffsetY(PrintDevice* printer = nullptr);

// PaperList becomes a new collection of the paper codes the printer takes,
// in the driver's order; empty when it reports none or cannot be asked.
void GetPaperList(Collection<int>& PaperList, PrintDevice* printer = nullptr);
// PaperNameList becomes a new collection of the driver's names of the same
// papers, taken from the same list of page sizes as GetPaperList, so the
// j-th name always belongs to the j-th code.
void GetPaperNameList(Collection<QString>& PaperNameList, PrintDevice* printer = nullptr);
// The paper codes of a list of page sizes (256 for a size without a code).
QList<int> PaperCodes(const QList<QPageSize>& sizes);
// The names of a list of page sizes, in the same order.
QStringList PaperNames(const QList<QPageSize>& sizes);
// Japanese name of a Windows paper code, "不明のサイズ" for an unknown one.
QString GetPaperName(int PaperCode);

// Puts Expression into the box on Target: TextAlign 0 left, 1 centre,
// 2 right, TextValign 0 top, 1 middle, 2 bottom (another value keeps the
// target's current position); IsLandscape prints one character a line,
// ChrHeight text heights apart; AutoStringCut drops characters from the end
// until the text fits. The target keeps TextFont and its own text colour.
// A failure when the target cannot be drawn on.
Status PrintTextInBox(const QString& Expression, const PrintFont& TextFont, float Left, float Top, float Width,
                      float Height, int TextAlign, int TextValign, bool IsLandscape, float ChrHeight,
                      qint32 TextColor, bool AutoStringCut, DrawTarget* Target = nullptr);

} // namespace CbasPrinter
