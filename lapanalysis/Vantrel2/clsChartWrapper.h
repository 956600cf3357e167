#pragma once

#include <common/print/PrintFont.h>

#include <QString>

#include <QtGlobal>

class CclsPrintBook;

namespace Vantrel2 {

class _clsPictureBox;

// The one surface a chart is drawn through, on a picture or into a print
// book. Coordinates are chart units: a pixel of the picture, or a third of a
// print book unit, so a chart laid out for a screen fills a printed page.
// A chart makes one for each rendering and attaches exactly one target.
class clsChartWrapper {
public:
    // Print scale: chart units per book unit, and the factors that turn the
    // printer's text extents (millimetres) into chart units.
    static constexpr float PrintDivisor = 3;
    static constexpr float PrintTextWidthScale = 3.17f;
    static constexpr float PrintTextHeightScale = 3.35f;

    // Both targets are borrowed for the life of the surface.
    void PrintBookObject(CclsPrintBook* book);
    void PictureBoxObject(_clsPictureBox* picture);

    void FontSize(qint32 size);
    void DrawWidth(float width);
    void ForeColor(qint32 color);
    void FillColor(qint32 color);
    void FillStyle(qint32 style);
    void CurrentX(float x);
    void CurrentY(float y);

    void DrawLine(float x1, float y1, float x2, float y2);
    void DrawBox(float x1, float y1, float x2, float y2);
    void PrintText(const QString& expression);
    void DrawCircle(float x, float y, float radius);
    float TextWidth(const QString& expression) const;
    float TextHeight(const QString& expression) const;
    void EndDraw();

    // 1 picture, 0 print (also before any attach).
    int mode() const { return m_mode; }

private:
    bool hasTarget() const;

    int m_mode = 0;
    CclsPrintBook* m_book = nullptr;
    _clsPictureBox* m_picture = nullptr;
    // Handed to the book with each text.
    PrintFont m_textFont;
    // What print-mode text is measured with: the printer font as set at
    // attach time, whatever FontSize does later.
    PrintFont m_measureFont;
    float m_drawWidth = 0;
    qint32 m_foreColor = 0;
    qint32 m_fillColor = 0;
    float m_currentX = 0;
    float m_currentY = 0;
    qint32 m_fillStyle = 0;
};

} // namespace Vantrel2
