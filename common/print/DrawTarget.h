#pragma once

#include "PrintFont.h"

#include <common/Result.h>

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;

// A surface that print layouts draw on in millimetres from the top-left
// corner of the printable area: the printer or a preview picture. It keeps
// the drawing state of the platform's printer object (font, text colour,
// current position, pen width, fill) and draws through a QPainter whose
// units are twips, so that every surface lays text out the same way.
class DrawTarget {
public:
    // Lengths are millimetres of 56.7 twips, the measure of every printout.
    static constexpr double TwipsPerMillimetre = 56.7;
    static constexpr double TwipsPerInch = 1440.0;

    // Shapes of the line operation.
    enum class LineShape { Line, Box, FilledBox };

    virtual ~DrawTarget();

    const PrintFont& Font() const { return m_font; }
    void setFont(const PrintFont& font) { m_font = font; }
    // Colours are RGB values with red in the low byte (ColorValue).
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color) { m_foreColor = color; }
    double CurrentX() const { return m_currentX; }
    void setCurrentX(double x) { m_currentX = x; }
    double CurrentY() const { return m_currentY; }
    void setCurrentY(double y) { m_currentY = y; }
    // Pen width in device pixels.
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int width) { m_drawWidth = width; }
    // 0 solid, 1 transparent.
    int FillStyle() const { return m_fillStyle; }
    void setFillStyle(int style) { m_fillStyle = style; }
    qint32 FillColor() const { return m_fillColor; }
    void setFillColor(qint32 color) { m_fillColor = color; }
    // 9 (mask pen) combines lines and fills with the page so that what lies
    // under them stays visible; 13 (copy pen) paints over it.
    int DrawMode() const { return m_drawMode; }
    void setDrawMode(int mode) { m_drawMode = mode; }
    bool FontTransparent() const { return m_fontTransparent; }
    void setFontTransparent(bool transparent) { m_fontTransparent = transparent; }

    // Width and height of a text in the current font, in millimetres.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Writes the text with its top-left corner at the current position in the
    // text colour, then moves to the start of the next line.
    void Print(const QString& text);
    // A line between two points, or the rectangle with these corners.
    void Line(double x1, double y1, double x2, double y2, qint32 color, LineShape shape = LineShape::Line);
    // A circle in the colour, filled with FillColor when FillStyle is 0.
    void Circle(double x, double y, double radius, qint32 color);

    // A failure once the surface could not be drawn on (a printer that is not
    // ready); drawing is skipped until the failure is cleared.
    const Status& status() const { return m_status; }

protected:
    // The painter in twips from the printable corner, or nullptr after
    // setFailure.
    virtual QPainter* activePainter() = 0;
    // Draws one text with its top-left corner at a point in millimetres.
    virtual void paintText(const QPointF& topLeft, const QString& text);

    void setFailure(const QString& message) { m_status = Status::failure(message); }
    void clearFailure() { m_status = Status::success(); }

private:
    PrintFont m_font;
    qint32 m_foreColor = 0;
    double m_currentX = 0;
    double m_currentY = 0;
    int m_drawWidth = 1;
    int m_fillStyle = 1;
    qint32 m_fillColor = 0;
    int m_drawMode = 13;
    bool m_fontTransparent = true;
    Status m_status;
};
