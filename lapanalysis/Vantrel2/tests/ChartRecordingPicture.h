/*
 * Stands in for a real picture so that a test can inspect drawing calls as data. Setters change
 * the current pen, fill, font and position; a drawing call copies that state with its coordinates
 * into the list of calls. The order of the list is the order of drawing, and Cls() empties it. No
 * pixel is painted.
 */
#pragma once

#include <lapanalysis/Vantrel2/Vantrel2Charts.h>

#include <QImage>
#include <QString>

#include <vector>

// A picture that records what is drawn on it instead of painting: every
// line, box, circle and text with the pen it was drawn with. Text is
// measured as 6 units a character and 12 high.
class ChartRecordingPicture : public Vantrel2::_clsPictureBox {
public:
    // The coordinates depend on the kind. A circle has its centre in x1, y1 and its radius in both
    // x2 and y2; a text has its position in both pairs.
    struct Call {
        QString kind; // "line", "box", "circle", "text"
        float x1 = 0;
        float y1 = 0;
        float x2 = 0;
        float y2 = 0;
        qint32 color = 0;
        int width = 0;
        qint32 fillColor = 0;
        int fillStyle = 0;
        QString text;
        float fontSize = 0;
    };

    ChartRecordingPicture(float width, float height) : m_width(width), m_height(height) {}

    float Width() const override { return m_width; }
    void SetWidth(float value) override { m_width = value; }
    float Height() const override { return m_height; }
    void SetHeight(float value) override { m_height = value; }
    // The scale equals the outer size, so one drawing unit is one unit of Width() and Height().
    float ScaleWidth() const override { return m_width; }
    float ScaleHeight() const override { return m_height; }
    void SetBackColor(qint32 color) override { backColor = color; }
    // Drops earlier calls but keeps the pen, font and position. The counter still tells a test
    // that clearing took place.
    void Cls() override
    {
        calls.clear();
        ++clears;
    }
    QString FontName() const override { return fontName; }
    void SetFontName(const QString& name) override { fontName = name; }
    float FontSize() const override { return fontSize; }
    void SetFontSize(float size) override { fontSize = size; }
    void SetDrawWidth(int width) override { drawWidth = width; }
    void SetForeColor(qint32 color) override { foreColor = color; }
    void SetFillColor(qint32 color) override { fillColor = color; }
    void SetFillStyle(int style) override { fillStyle = style; }
    float CurrentX() const override { return currentX; }
    void SetCurrentX(float x) override { currentX = x; }
    float CurrentY() const override { return currentY; }
    void SetCurrentY(float y) override { currentY = y; }
    void Line(float x1, float y1, float x2, float y2) override { record("line", x1, y1, x2, y2); }
    void Box(float x1, float y1, float x2, float y2) override { record("box", x1, y1, x2, y2); }
    void Circle(float x, float y, float radius) override { record("circle", x, y, radius, radius); }
    // Records before moving, so the call holds the place where the text starts. Printing at (30,
    // 40) leaves the position at (0, 52), one text height further down.
    void Print(const QString& text) override
    {
        record("text", currentX, currentY, currentX, currentY);
        calls.back().text = text;
        currentX = 0;
        currentY += 12;
    }
    // The font size plays no part: "M21" is 18 units wide at any size, which keeps label positions
    // easy to compute.
    float TextWidth(const QString& text) const override { return 6.0f * float(text.size()); }
    float TextHeight(const QString&) const override { return 12; }
    // A null image, since nothing is painted; tests look at calls instead.
    const QImage& Image() const override { return m_image; }

    std::vector<Call> calls;
    int clears = 0;
    qint32 backColor = -1;
    QString fontName;
    float fontSize = 0;
    int drawWidth = 1;
    qint32 foreColor = 0;
    qint32 fillColor = 0;
    int fillStyle = 1;
    float currentX = 0;
    float currentY = 0;

private:
    // Copies the pen by value, so a later colour or width change does not touch calls already
    // made. Print() adds the text to the last entry afterwards.
    void record(const char* kind, float x1, float y1, float x2, float y2)
    {
        Call call;
        call.kind = QString::fromLatin1(kind);
        call.x1 = x1;
        call.y1 = y1;
        call.x2 = x2;
        call.y2 = y2;
        call.color = foreColor;
        call.width = drawWidth;
        call.fillColor = fillColor;
        call.fillStyle = fillStyle;
        call.fontSize = fontSize;
        calls.push_back(call);
    }

    float m_width = 0;
    float m_height = 0;
    QImage m_image;
};
