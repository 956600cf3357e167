/*
 * Draws straight onto a printer, scaling a page of the caller's own units to fit between the
 * margins. Init has to succeed first: it sets up the printer and derives the one zoom and the
 * offsets that centre the page. The drawing methods then convert their coordinates, print at once
 * and return a status; nothing is recorded for later.
 */
#include "CclsPrintPaper.h"

#include "CbasPrinter.h"
#include "PrintDevice.h"

#include <common/NumberText.h>

#include <algorithm>

namespace {

qint32 paperColor(float color)
{
    return qint32(NumberText::roundHalfEven(color));
}

} // namespace

CclsPrintPaper::CclsPrintPaper(PrintDevice* printer)
    : m_printer(printer ? printer : &CbasPrinter::CurrentPrinter())
{
}

// The same margin applies to both sides of each direction. A failure leaves the stored layout
// unchanged, though the printer may already have taken the new paper or orientation.
Status CclsPrintPaper::Init(int PaperSize, int Orientation, float MarginX, float MarginY, float VirtualPrintAreaX,
                            float VirtualPrintAreaY)
{
    // A page without size would give an endless scale.
    if (!(VirtualPrintAreaX > 0) || !(VirtualPrintAreaY > 0))
        return Status::failure(QStringLiteral("印刷するページの大きさが正しくありません：%1 x %2")
                                   .arg(VirtualPrintAreaX)
                                   .arg(VirtualPrintAreaY));
    PrintDevice& printer = *m_printer;
    if (Status s = printer.setPaperSize(PaperSize); !s)
        return s;
    if (Status s = printer.setOrientation(Orientation); !s)
        return s;
    printer.setDrawWidth(1);
    printer.setFillColor(0);
    printer.setFillStyle(1);
    printer.setDrawMode(9);
    printer.setFontTransparent(true);

    const Result<int> left = CbasPrinter::GetPhysicalOffsetX(&printer);
    if (!left)
        return Status::failure(left.error());
    const Result<int> top = CbasPrinter::GetPhysicalOffsetY(&printer);
    if (!top)
        return Status::failure(top.error());

    // A margin narrower than the unprintable edge gives 0, the start of the printable area; a
    // margin of 10 with an edge of 4 gives 6.
    m_offsetX = std::max(0.0f, MarginX - float(*left));
    m_offsetY = std::max(0.0f, MarginY - float(*top));
    const float scaleWidth = float(printer.ScaleWidth());
    const float scaleHeight = float(printer.ScaleHeight());
    m_areaWidth = scaleWidth - 2 * m_offsetX;

    // The area stays inside the printable rectangle: its top edge is the
    // larger of the margin and the top unprintable edge, its bottom edge the
    // larger of the margin and the bottom unprintable edge.
    const float physicalHeight = float(CbasPrinter::GetPhysicalHeight(&printer));
    const float bottom = physicalHeight - scaleHeight - float(*top);
    // A paper 297 high with edges of 4 and a margin of 10 leaves 297 - 10 - 10 = 277.
    m_areaHeight = physicalHeight - std::max(MarginY, float(*top)) - std::max(MarginY, bottom);

    // The smaller ratio keeps the proportions and lets the whole page fit: 100 x 100 units in 190
    // x 277 give 1.9.
    m_zoomRatio = std::min(m_areaWidth / VirtualPrintAreaX, m_areaHeight / VirtualPrintAreaY);
    m_virtualWidth = VirtualPrintAreaX;
    m_virtualHeight = VirtualPrintAreaY;
    // Half of the unused space goes before the page. Here the width is used up and the top offset
    // grows from 6 to 6 + (277 - 190) / 2 = 49.5.
    m_offsetX += (m_areaWidth - VirtualPrintAreaX * m_zoomRatio) / 2;
    m_offsetY += (m_areaHeight - VirtualPrintAreaY * m_zoomRatio) / 2;
    return Status::success();
}

Status CclsPrintPaper::PrintText(const QString& Expression, const PrintFont& mFont, float X1, float Y1, float Width,
                                 float Height, int mAlign, int mValign, bool IsLandscape, float ChrHeight,
                                 qint32 TextColor, bool AutoStringCut)
{
    // The caller's font is left untouched; the copy is scaled like the box so the text keeps its
    // proportion to it. ChrHeight is passed on as it is, being a multiple of the text height.
    PrintFont font = mFont;
    font.size = mFont.size * m_zoomRatio;
    return CbasPrinter::PrintTextInBox(Expression, font, mapX(X1), mapY(Y1), Width * m_zoomRatio,
                                       Height * m_zoomRatio, mAlign, mValign, IsLandscape, ChrHeight, TextColor,
                                       AutoStringCut, m_printer);
}

// Both corners go through the same mapping, so boxes that share an edge in the caller's units get
// matching coordinates. The pen width is whatever the printer has, which Init sets to 1.
Status CclsPrintPaper::DrawBox(float Left, float Top, float Width, float Height, float Color, bool Fill)
{
    m_printer->Line(mapX(Left), mapY(Top), mapX(Left + Width), mapY(Top + Height), paperColor(Color),
                    Fill ? DrawTarget::LineShape::FilledBox : DrawTarget::LineShape::Box);
    return m_printer->status();
}

// The line ends at Left + Width, Top + Height, so a Width of 0 makes it vertical.
Status CclsPrintPaper::DrawLine(float Left, float Top, float Width, float Height, float Color)
{
    m_printer->Line(mapX(Left), mapY(Top), mapX(Left + Width), mapY(Top + Height), paperColor(Color));
    return m_printer->status();
}
