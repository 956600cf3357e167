/*
 * Draws chart primitives through one interface onto either a picture box or a print book.
 * Attaching a target sets the mode, and each later call branches on it. A picture receives pen,
 * fill and position settings as they are set, while a print book has no such state here, so the
 * stored values go along with each drawing call. Attach first, then set the state, draw, and
 * finish with EndDraw.
 */
#include "clsChartWrapper.h"

#include "Vantrel2Charts.h"
#include "basVantrelCommon.h"

#include <common/NumberText.h>
#include <common/print/CclsPrintBook.h>
#include <common/print/PrintDevice.h>

namespace Vantrel2 {

namespace {

const QString GothicFace = QStringLiteral("ＭＳ ゴシック");

QString faceByLocale()
{
    return basVantrelCommon::IsJapaneseLocale() ? GothicFace : QStringLiteral("Microsoft Sans Serif");
}

} // namespace

// Two fonts start out equal here: one travels with each text, the other is for measuring. When a
// printer exists, its current font supplies the remaining attributes of the measuring font, and
// the printer keeps the changed face and size afterwards.
void clsChartWrapper::PrintBookObject(CclsPrintBook* book)
{
    m_mode = 0;
    m_book = book;
    m_textFont = PrintFont();
    m_textFont.size = 9;
    m_textFont.name = faceByLocale();
    m_measureFont = m_textFont;
    if (m_book && m_book->PrinterObject()) {
        PrintFont printerFont = m_book->PrinterObject()->Font();
        printerFont.name = m_measureFont.name;
        printerFont.size = 9;
        m_book->PrinterObject()->setFont(printerFont);
        m_measureFont = printerFont;
    }
}

// Attaching clears the picture at once, so it must come before any drawing. Pen and fill values
// set before the attach are not passed on.
void clsChartWrapper::PictureBoxObject(_clsPictureBox* picture)
{
    m_mode = 1;
    m_picture = picture;
    if (!m_picture)
        return;
    m_picture->Cls();
    m_picture->SetFontSize(9);
    m_picture->SetFontName(faceByLocale());
}

// Checks only the pointer belonging to the current mode. Drawing calls without a target log a
// warning and return; the measuring calls return 0.
bool clsChartWrapper::hasTarget() const
{
    if (m_mode == 1 ? m_picture != nullptr : m_book != nullptr)
        return true;
    qWarning("clsChartWrapper: drawing without a target is ignored");
    return false;
}

// Also switches the face to GothicFace whatever the locale. In print mode only the text font
// changes, so measured extents stay those of the size 9 font.
void clsChartWrapper::FontSize(qint32 size)
{
    if (m_mode == 1) {
        if (m_picture) {
            m_picture->SetFontSize(float(size));
            m_picture->SetFontName(GothicFace);
        }
    } else {
        m_textFont.size = size;
        m_textFont.name = GothicFace;
    }
}

void clsChartWrapper::DrawWidth(float width)
{
    m_drawWidth = width;
    // The picture takes whole widths, with ties going to the even number: 2.5 becomes 2 and 3.5
    // becomes 4. Print mode keeps the fraction.
    if (m_mode == 1 && m_picture)
        m_picture->SetDrawWidth(int(NumberText::roundHalfEven(width)));
}

void clsChartWrapper::ForeColor(qint32 color)
{
    m_foreColor = color;
    if (m_mode == 1 && m_picture)
        m_picture->SetForeColor(color);
}

void clsChartWrapper::FillColor(qint32 color)
{
    m_fillColor = color;
    if (m_mode == 1 && m_picture)
        m_picture->SetFillColor(color);
}

void clsChartWrapper::FillStyle(qint32 style)
{
    m_fillStyle = style;
    if (m_mode == 1 && m_picture)
        m_picture->SetFillStyle(style);
}

void clsChartWrapper::CurrentX(float x)
{
    m_currentX = x;
    if (m_mode == 1 && m_picture)
        m_picture->SetCurrentX(x);
}

void clsChartWrapper::CurrentY(float y)
{
    m_currentY = y;
    if (m_mode == 1 && m_picture)
        m_picture->SetCurrentY(y);
}

void clsChartWrapper::DrawLine(float x1, float y1, float x2, float y2)
{
    if (!hasTarget())
        return;
    if (m_mode == 1) {
        m_picture->Line(x1, y1, x2, y2);
        return;
    }
    const float d = PrintDivisor;
    // The book gets a start point and signed extents instead of an end point: x from 30 to 90
    // becomes start 10, extent 20.
    m_book->DrawLine(x1 / d, y1 / d, x2 / d - x1 / d, y2 / d - y1 / d, float(m_foreColor), m_drawWidth * 2);
}

void clsChartWrapper::DrawBox(float x1, float y1, float x2, float y2)
{
    if (!hasTarget())
        return;
    if (m_mode == 1) {
        m_picture->Box(x1, y1, x2, y2);
        return;
    }
    const float d = PrintDivisor;
    m_book->DrawBox(x1 / d, y1 / d, x2 / d - x1 / d, y2 / d - y1 / d, float(m_foreColor), m_drawWidth * 2, false);
}

void clsChartWrapper::PrintText(const QString& expression)
{
    if (!hasTarget())
        return;
    if (m_mode == 1) {
        m_picture->Print(expression);
        return;
    }
    m_book->PrintText(expression, m_textFont, m_currentX / PrintDivisor, m_currentY / PrintDivisor,
                      TextWidth(expression), TextHeight(expression), PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_TOP,
                      false, 1, m_foreColor, false);
}

void clsChartWrapper::DrawCircle(float x, float y, float radius)
{
    if (!hasTarget())
        return;
    if (m_mode == 1) {
        m_picture->Circle(x, y, radius);
        return;
    }
    const float d = PrintDivisor;
    // Only fill style 0 passes true as the last argument.
    m_book->DrawCircle(x / d, y / d, radius / d, float(m_fillColor), m_fillStyle == 0);
}

float clsChartWrapper::TextWidth(const QString& expression) const
{
    if (!hasTarget())
        return 0;
    if (m_mode == 1)
        return m_picture->TextWidth(expression);
    // The measuring font is swapped in just for this call and the printer's own font put back, so
    // measuring leaves no trace. A result of 10 mm gives 31.7 chart units.
    PrintDevice* printer = m_book->PrinterObject();
    const PrintFont before = printer->Font();
    printer->setFont(m_measureFont);
    const double width = printer->TextWidth(expression);
    printer->setFont(before);
    return float(width) * PrintTextWidthScale;
}

float clsChartWrapper::TextHeight(const QString& expression) const
{
    if (!hasTarget())
        return 0;
    if (m_mode == 1)
        return m_picture->TextHeight(expression);
    PrintDevice* printer = m_book->PrinterObject();
    const PrintFont before = printer->Font();
    printer->setFont(m_measureFont);
    const double height = printer->TextHeight(expression);
    printer->setFont(before);
    return float(height) * PrintTextHeightScale;
}

// Ends the page in print mode; a picture needs no closing step.
void clsChartWrapper::EndDraw()
{
    if (m_mode == 0 && m_book)
        m_book->NewPage();
}

} // namespace Vantrel2
