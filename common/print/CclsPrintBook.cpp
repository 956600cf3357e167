/*
 * Composes a book of pages as lists of recorded drawings and later replays them onto a printer or
 * a preview picture. Init must succeed first: it sets up the printer, works out the area inside
 * the margins and opens an empty page. SetSeparation and SetVirtualSize then adjust the cell size,
 * zoom and alignment, and the drawing methods pass their items to record. Execute and ShowPreview
 * both go through cellX, cellY and drawPage, which apply the zoom only at that moment, so layout
 * calls made after drawing still affect pages already recorded.
 */
#include "CclsPrintBook.h"

#include "CbasPrinter.h"
#include "PreviewPicture.h"
#include "PrintDevice.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace {

// Colours arrive as float and are stored whole. A float holds every integer up to 16777216
// exactly, so a 24-bit colour comes through unchanged.
qint32 wholeColor(float color)
{
    return qint32(NumberText::roundHalfEven(color));
}

// The reporter signature takes the text first, QMessageBox takes the title first, hence the swap.
// The box is modal, so Execute does not return until it is closed.
void showErrorBox(const QString& text, const QString& title)
{
    QMessageBox::critical(nullptr, title, text);
}

const QString PrinterErrorText = QStringLiteral("Printer Error");
const QString PrinterErrorTitle = QStringLiteral("ERROR");

} // namespace

// The printer is not owned and has to outlive the book. With the shared current printer, whatever
// Init sets on it also holds for other users of that printer.
CclsPrintBook::CclsPrintBook(PrintDevice* printer)
    : m_printer(printer ? printer : &CbasPrinter::CurrentPrinter())
    , m_reportError(showErrorBox)
{
}

void CclsPrintBook::SelectPrinter(const QString& PrinterName)
{
    m_printer->selectPrinter(PrinterName);
}

// Works in millimetres measured from the corner of the printable area, not of the paper. A failed
// return leaves the margins, layout and pages of an earlier Init as they were, but the printer may
// already have been switched to another device, paper or orientation.
Status CclsPrintBook::Init(const QString& PrinterName, int PaperSize, int Orientation, float MarginLeft,
                           float MarginTop, float MarginBottom, float MarginRight, float ZoomRatio)
{
    SelectPrinter(PrinterName);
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

    // Read only after paper and orientation are set, because both change the measurements.
    const DeviceMetrics metrics = printer.metrics();
    const Result<int> offsetX = CbasPrinter::GetPhysicalOffsetX(&printer);
    const Result<int> offsetY = CbasPrinter::GetPhysicalOffsetY(&printer);
    if (!offsetX)
        return Status::failure(offsetX.error());
    if (!offsetY)
        return Status::failure(offsetY.error());

    // A zoom of 0 would divide by zero when the virtual size is worked out below.
    m_zoomRatio = ZoomRatio == 0 ? 1 : ZoomRatio;
    m_marginTop = MarginTop;
    m_marginLeft = MarginLeft;
    m_marginRight = MarginRight;
    // The bottom margin alone is kept as a whole number, halves going to the even side: 12.5
    // becomes 12, 13.5 becomes 14.
    m_marginBottom = qint16(NumberText::roundHalfEven(MarginBottom));

    const float scaleWidth = float(printer.ScaleWidth());
    const float scaleHeight = float(printer.ScaleHeight());

    const float left = float(*offsetX);
    if (m_marginLeft < left)
        m_marginLeft = left;
    // The right unprintable edge is what remains of the paper after the printable width and the
    // left edge: 210 - 202 - 4 = 4. A margin smaller than its edge is raised to it.
    const float right = float(CbasPrinter::GetPhysicalWidth(&printer)) - scaleWidth - left;
    if (m_marginRight < right)
        m_marginRight = right;
    // The margin counts from the paper's edge but drawing starts at the printable corner, so the
    // edge is taken off. With margins of 10, edges of 4 and a printable width of 202, the offset
    // is 6 and the area 202 - 6 - 6 = 190 wide.
    m_offsetX = m_marginLeft - left;
    m_areaWidth = scaleWidth - (m_marginLeft - left) - (m_marginRight - right);
    m_alignOffsetX = 0;
    m_cellWidth = m_areaWidth;
    m_virtualWidth = m_areaWidth / m_zoomRatio;

    const float top = float(*offsetY);
    if (m_marginTop < top)
        m_marginTop = top;
    const float bottom = float(CbasPrinter::GetPhysicalHeight(&printer)) - scaleHeight - top;
    if (m_marginBottom < bottom)
        m_marginBottom = qint16(NumberText::roundHalfEven(bottom));
    m_offsetY = m_marginTop - top;
    // The bottom margin is a whole number; rounded down below the unprintable
    // edge it would reach past the printable area, so the area ends there.
    m_areaHeight = scaleHeight - (m_marginTop - top) - std::max(0.0f, float(m_marginBottom) - bottom);
    m_alignOffsetY = 0;
    m_cellHeight = m_areaHeight;
    m_virtualHeight = m_areaHeight / m_zoomRatio;

    // Taken from the device metrics without rounding to whole millimetres, as ShowPreview needs
    // the true paper size and the true start of the printable area.
    m_paperWidth = float(metrics.physicalWidth * metrics.twipsPerPixelX() / DrawTarget::TwipsPerMillimetre);
    m_paperHeight = float(metrics.physicalHeight * metrics.twipsPerPixelY() / DrawTarget::TwipsPerMillimetre);
    m_printableX = metrics.offsetX * metrics.twipsPerPixelX() / DrawTarget::TwipsPerMillimetre;
    m_printableY = metrics.offsetY * metrics.twipsPerPixelY() / DrawTarget::TwipsPerMillimetre;

    m_virtualZoomRatio = 1;
    m_rowCount = 1;
    m_colCount = 1;
    m_rowInterval = 0;
    m_colInterval = 0;
    m_pageCount = 0;
    m_pages = Collection<CclsPrintBookPage>();
    // Marks a page as used so that NewPage does not return early but adds the first page; from
    // then on isInitialised holds.
    m_pageUsed = true;
    NewPage();
    return Status::success();
}

// Only the last page of the book can be empty, since a new one is added only after something was
// recorded. Before Init this does nothing, as m_pageUsed starts out false.
void CclsPrintBook::NewPage()
{
    if (!m_pageUsed)
        return;
    m_pageUsed = false;
    CbasGeneral::AddToCollection(m_pages, CclsPrintBookPage());
    m_printedAreaHeight = 0;
    m_printedAreaWidth = 0;
}

// Divides the area into equal cells with the intervals between them. Call it after Init and before
// SetVirtualSize, whose zoom, size and alignment it replaces.
void CclsPrintBook::SetSeparation(int RowCount, int ColCount, float RowInterval, float ColInterval)
{
    m_rowInterval = RowInterval;
    m_colInterval = ColInterval;
    // At least one row and column, or cellX, cellY and the page-to-cell arithmetic would divide by
    // zero.
    m_rowCount = std::max(1, RowCount);
    m_colCount = std::max(1, ColCount);
    m_virtualZoomRatio = 1;
    // The larger count sets the shrinkage. An area of 190 x 277 at zoom 1, split 2 by 2 with
    // intervals of 10, gives cells of 90 x 133.5 at zoom 0.5, that is 180 x 267 virtual units.
    m_zoomRatio = m_rowCount > m_colCount ? m_zoomRatio / float(m_rowCount) : m_zoomRatio / float(m_colCount);
    m_cellWidth = (m_areaWidth - m_colInterval * float(m_colCount - 1)) / float(m_colCount);
    m_cellHeight = (m_areaHeight - m_rowInterval * float(m_rowCount - 1)) / float(m_rowCount);
    m_alignOffsetX = 0;
    m_alignOffsetY = 0;
    m_virtualWidth = m_cellWidth / m_zoomRatio;
    m_virtualHeight = m_cellHeight / m_zoomRatio;
}

// Fits a page of the given virtual size into the cell. With both sizes 0, or a cell without width
// or height, only the caller's unit ratio is reset to 1.
void CclsPrintBook::SetVirtualSize(float VirtualPrintAreaX, float VirtualPrintAreaY, bool AutoEnlarge,
                                   int PageAlign, int PageValign)
{
    m_virtualZoomRatio = 1;
    if ((VirtualPrintAreaX == 0 && VirtualPrintAreaY == 0) || m_cellWidth == 0 || m_cellHeight == 0)
        return;
    float x = VirtualPrintAreaX;
    float y = VirtualPrintAreaY;
    // A single missing side is derived from the proportions of the cell, so the page then fills it
    // both ways.
    if (x == 0)
        x = y * m_cellWidth / m_cellHeight;
    else if (y == 0)
        y = x * m_cellHeight / m_cellWidth;
    m_virtualWidth = x;
    m_virtualHeight = y;
    // The tighter direction decides. A page of 100 x 100 in a cell of 190 x 277 gets min(1.9,
    // 2.77) = 1.9 and covers 190 x 190; middle alignment then moves it down by (277 - 190) / 2 =
    // 43.5. Without AutoEnlarge, a ratio of 1 or more leaves the zoom as it was.
    const float r = std::min(m_cellWidth / x, m_cellHeight / y);
    if (r < 1 || AutoEnlarge)
        m_zoomRatio = r;
    auto alignOffset = [](int align, float cell, float used) {
        return align == 1 ? (cell - used) / 2 : align == 2 ? cell - used : 0.0f;
    };
    m_alignOffsetX = alignOffset(PageAlign, m_cellWidth, x * m_zoomRatio);
    m_alignOffsetY = alignOffset(PageValign, m_cellHeight, y * m_zoomRatio);
}

// The font is put back afterwards because the printer may be shared. The size is used unscaled:
// text and boxes are later scaled by the same factors, so the result compares directly with widths
// the caller passes.
float CclsPrintBook::TextWidth(const PrintFont& TextFont, const QString& Expression)
{
    const PrintFont before = m_printer->Font();
    m_printer->setFont(TextFont);
    const float width = float(m_printer->TextWidth(Expression));
    m_printer->setFont(before);
    return width;
}

void CclsPrintBook::record(CclsPrintBookLine line)
{
    if (!isInitialised()) {
        qWarning("CclsPrintBook: drawing before Init is ignored");
        return;
    }
    // Collection items count from 1, so this is the last page. m_pageCount rises with the first
    // item on a page, which keeps a trailing empty page out of PageCount.
    m_pages.item(m_pages.count()).add(std::move(line));
    if (!m_pageUsed) {
        m_pageUsed = true;
        ++m_pageCount;
    }
}

void CclsPrintBook::PrintText(const QString& Expression, const PrintFont& TextFont, float Left, float Top,
                              float Width, float Height, int TextAlign, int TextValign, bool IsLandscape,
                              float ChrHeight, qint32 TextColor, bool AutoStringCut)
{
    // Converts the caller's units to virtual units at recording time: with a ratio of 0.5, a Left
    // of 40 is stored as 20. A later setVirtualZoomRatio therefore does not move items already
    // recorded.
    const float v = m_virtualZoomRatio;
    CclsPrintBookLine line;
    line.PrintObjectMode = 0;
    line.TextExpression = Expression;
    line.TextFontSize = float(TextFont.size) * v;
    line.TextFontName = TextFont.name;
    line.TextFontItalic = TextFont.italic;
    line.TextFontBold = TextFont.bold;
    line.TextFontUnderline = TextFont.underline;
    line.Left = Left * v;
    line.Top = Top * v;
    line.Width = Width * v;
    line.Height = Height * v;
    line.TextAlign = TextAlign;
    line.TextValign = TextValign;
    line.IsLandscape = IsLandscape;
    // Not scaled, as it is a multiple of the text height, which already follows the font size.
    line.ChrHeight = ChrHeight;
    line.AutoStringCut = AutoStringCut;
    line.ForeColor = TextColor;
    record(std::move(line));
}

void CclsPrintBook::DrawBox(float Left, float Top, float Width, float Height, float Color, float DrawWidth, bool Fill)
{
    const float v = m_virtualZoomRatio;
    CclsPrintBookLine line;
    line.PrintObjectMode = 1;
    line.Left = Left * v;
    line.Top = Top * v;
    line.Width = Width * v;
    line.Height = Height * v;
    line.ForeColor = wholeColor(Color);
    line.DrawWidth = DrawWidth * v;
    line.Fill = Fill;
    record(std::move(line));
}

// Width and Height are the distance to the end point, so a Height of 0 gives a horizontal line.
void CclsPrintBook::DrawLine(float Left, float Top, float Width, float Height, float Color, float DrawWidth)
{
    const float v = m_virtualZoomRatio;
    CclsPrintBookLine line;
    line.PrintObjectMode = 2;
    line.Left = Left * v;
    line.Top = Top * v;
    line.Width = Width * v;
    line.Height = Height * v;
    line.ForeColor = wholeColor(Color);
    line.DrawWidth = DrawWidth * v;
    record(std::move(line));
}

// Left and Top carry X and Y here. No pen width is recorded; drawPage uses 1.
void CclsPrintBook::DrawCircle(float X, float Y, float Radius, float Color, bool Fill)
{
    const float v = m_virtualZoomRatio;
    CclsPrintBookLine line;
    line.PrintObjectMode = 3;
    line.Left = X * v;
    line.Top = Y * v;
    line.Radius = Radius * v;
    line.ForeColor = wholeColor(Color);
    line.Fill = Fill;
    record(std::move(line));
}

// Cells fill a row from left to right before the next row starts. With 2 columns, 90 wide and 10
// apart, cell 3 is in column 1 and starts at 100 plus the offsets.
double CclsPrintBook::cellX(int cell) const
{
    return double(m_cellWidth + m_colInterval) * (cell % m_colCount) + m_alignOffsetX + m_offsetX;
}

double CclsPrintBook::cellY(int cell) const
{
    return double(m_cellHeight + m_rowInterval) * (cell / m_colCount) + m_alignOffsetY + m_offsetY;
}

Status CclsPrintBook::drawPage(const CclsPrintBookPage& page, double s, double penScale, double x0, double y0,
                               DrawTarget& target) const
{
    // Whole pixels, rounded down but at least 1, so thin lines do not vanish: at a scale of 0.5, a
    // width of 5 gives 2 and a width of 1 gives 1.
    auto pen = [penScale](float drawWidth) { return std::max(1, int(std::floor(drawWidth * penScale))); };
    for (const CclsPrintBookLine& item : page) {
        const double left = item.Left * s + x0;
        const double top = item.Top * s + y0;
        switch (item.PrintObjectMode) {
        case 0: {
            PrintFont font;
            font.name = item.TextFontName;
            font.size = item.TextFontSize * s;
            font.bold = item.TextFontBold;
            font.italic = item.TextFontItalic;
            font.underline = item.TextFontUnderline;
            CbasPrinter::PrintTextInBox(item.TextExpression, font, float(left), float(top), float(item.Width * s),
                                        float(item.Height * s), item.TextAlign, item.TextValign, item.IsLandscape,
                                        item.ChrHeight, item.ForeColor, item.AutoStringCut, &target);
            break;
        }
        case 1:
            target.setDrawWidth(pen(item.DrawWidth));
            target.Line(left, top, left + item.Width * s, top + item.Height * s, item.ForeColor,
                        item.Fill ? DrawTarget::LineShape::FilledBox : DrawTarget::LineShape::Box);
            break;
        case 2:
            target.setDrawWidth(pen(item.DrawWidth));
            target.Line(left, top, left + item.Width * s, top + item.Height * s, item.ForeColor);
            break;
        case 3:
            target.setFillStyle(item.Fill ? 0 : 1);
            target.setFillColor(item.ForeColor);
            target.setDrawWidth(1);
            target.Circle(left, top, item.Radius * s, item.ForeColor);
            // The fill style stays on the target, so it returns to the unfilled state for the
            // items that follow.
            target.setFillStyle(1);
            break;
        default:
            break;
        }
        if (!target.status())
            return target.status();
    }
    return target.status();
}

// An EndPage of 0 never equals a page number, so the loop runs to the last page. A book with
// nothing to print succeeds without opening a document.
Status CclsPrintBook::Execute(int StartPage, int EndPage)
{
    if (!isInitialised())
        return Status::failure(QStringLiteral("印刷の準備ができていません"));
    PrintDevice& printer = *m_printer;
    if (!m_documentName.isEmpty())
        printer.setDocumentName(m_documentName);
    int placed = 0;
    const int perSheet = m_rowCount * m_colCount;
    const int pageTotal = m_pages.count();

    // Despite its name this holds success until something goes wrong; a Status tests true on
    // success, which is what keeps the loop running.
    Status failure = Status::success();
    if (StartPage < 1)
        failure = Status::failure(QStringLiteral("印刷する最初のページが正しくありません：%1").arg(StartPage));
    for (int i = StartPage; failure && i <= pageTotal; ++i) {
        const CclsPrintBookPage& page = m_pages.item(i);
        if (!page.isEmpty()) {
            if (Status s = printer.startDocument(); !s) {
                failure = s;
                break;
            }
        }
        // Cells go by pages placed in this run, not by page number, so a print starting at page 3
        // still begins in the first cell.
        const int cell = placed % perSheet;
        if (Status s = drawPage(page, m_zoomRatio, m_zoomRatio, cellX(cell), cellY(cell), printer); !s) {
            failure = s;
            break;
        }
        if (!page.isEmpty())
            ++placed;
        if (i == EndPage)
            break;
        // The sheet is ejected only when it is full and a page with content follows; otherwise a
        // blank sheet would come out at the end.
        if (i < pageTotal && !m_pages.item(i + 1).isEmpty() && placed % perSheet == 0) {
            if (Status s = printer.NewPage(); !s) {
                failure = s;
                break;
            }
        }
    }

    if (!failure) {
        // The sheets completed so far are still sent; a document that holds
        // none is taken back.
        if (placed > 0)
            printer.EndDoc();
        else
            printer.KillDoc();
        if (m_reportError)
            m_reportError(PrinterErrorText, PrinterErrorTitle);
        return failure;
    }
    if (placed > 0) {
        // A document the printer would not take is a failure of the print
        // like any other: the operator must learn that nothing came out.
        const Status ended = printer.EndDoc();
        // A file not written, or kept as printed, is named with its reason.
        if (!ended && m_reportError)
            m_reportError(ended.error().isEmpty() ? PrinterErrorText : PrinterErrorText + u'\n' + ended.error(),
                          PrinterErrorTitle);
        return ended;
    }
    return Status::success();
}

// Sheets are fixed blocks counted from page 1: with 4 pages to a sheet, sheet 2 starts at page 5.
// A sheet number beyond the book leaves the picture cleared and still returns success.
Status CclsPrintBook::ShowPreview(PreviewPicture& previewPicture, int PageNum)
{
    if (!isInitialised())
        return Status::failure(QStringLiteral("印刷の準備ができていません"));
    if (m_previewZoomRatio <= 0)
        m_previewZoomRatio = 1;
    // Clearing comes before the number is checked, so a wrong number does not leave the previous
    // sheet on show.
    previewPicture.Cls(QSizeF(m_paperWidth, m_paperHeight), QPointF(m_printableX, m_printableY),
                       m_previewZoomRatio);
    if (PageNum < 1)
        return Status::failure(QStringLiteral("表示するページが正しくありません：%1").arg(PageNum));

    const int perSheet = m_rowCount * m_colCount;
    int placed = 0;
    // The picture is scaled to the preview zoom itself, so pages are laid out
    // exactly as on the printer; only the pen shrinks to a quarter, to keep
    // lines on screen light.
    const double penScale = double(m_zoomRatio) * m_previewZoomRatio / 4;
    for (int i = (PageNum - 1) * perSheet + 1; i <= m_pages.count(); ++i) {
        const CclsPrintBookPage& page = m_pages.item(i);
        const int cell = placed % perSheet;
        if (Status s = drawPage(page, m_zoomRatio, penScale, cellX(cell), cellY(cell), previewPicture); !s)
            return s;
        if (i == PageNum * perSheet)
            break;
        if (!page.isEmpty())
            ++placed;
    }
    previewPicture.image();
    return Status::success();
}
