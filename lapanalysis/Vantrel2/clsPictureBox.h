#pragma once

#include "Vantrel2Charts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStaticText>

#include <memory>

class QPainter;

namespace Vantrel2 {

// The picture a chart is drawn on when no window shows it: an image in
// pixels with the drawing state of a picture box. It has no border, so its
// outer and inner sizes are one. Text is set at 96 dots per inch.
class clsPictureBox : public _clsPictureBox {
public:
    clsPictureBox(int width, int height);
    ~clsPictureBox() override;

    float Width() const override { return float(m_image.width()); }
    void SetWidth(float value) override;
    float Height() const override { return float(m_image.height()); }
    void SetHeight(float value) override;
    float ScaleWidth() const override { return Width(); }
    float ScaleHeight() const override { return Height(); }

    void SetBackColor(qint32 color) override;
    void Cls() override;
    QString FontName() const override { return m_fontName; }
    void SetFontName(const QString& name) override;
    float FontSize() const override { return m_fontSize; }
    void SetFontSize(float size) override;
    void SetDrawWidth(int width) override { m_drawWidth = width; }
    void SetForeColor(qint32 color) override { m_foreColor = color; }
    void SetFillColor(qint32 color) override { m_fillColor = color; }
    void SetFillStyle(int style) override { m_fillStyle = style; }
    float CurrentX() const override { return m_currentX; }
    void SetCurrentX(float x) override { m_currentX = x; }
    float CurrentY() const override { return m_currentY; }
    void SetCurrentY(float y) override { m_currentY = y; }

    void Line(float x1, float y1, float x2, float y2) override;
    void Box(float x1, float y1, float x2, float y2) override;
    void Circle(float x, float y, float radius) override;
    void Print(const QString& text) override;
    float TextWidth(const QString& text) const override;
    float TextHeight(const QString& text) const override;

    const QImage& Image() const override { return m_image; }

private:
    void resize(int width, int height);
    QPainter& painter();
    void endPainting();
    void updateFont();
    // A chart draws tens of thousands of lines and labels: the painter's pen,
    // brush and font are changed only when they differ, and laid-out texts
    // are kept for the font.
    void usePen(qint32 color, int width);
    void useBrush(bool filled);

    static constexpr int StaticTextLimit = 4096;

    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    // The face's cell: the em square for the Japanese faces of the layouts.
    float m_ascent = 0;
    float m_cellHeight = 0;
    // The font's own ascent, where a laid-out text puts its baseline.
    float m_fontAscent = 0;
    QFontMetricsF m_metrics{QFont()};
    QString m_fontName;
    float m_fontSize = 9;
    qint32 m_backColor = 0xFFFFFF;
    int m_drawWidth = 1;
    qint32 m_foreColor = 0;
    qint32 m_fillColor = 0;
    int m_fillStyle = 1;
    float m_currentX = 0;
    float m_currentY = 0;
    bool m_penSet = false;
    qint32 m_penColor = 0;
    int m_penWidth = 0;
    int m_brushState = -1; // -1 unknown, 0 none, 1 filled
    qint32 m_brushColor = 0;
    bool m_fontSet = false;
    QHash<QString, QStaticText> m_staticTexts;
};

} // namespace Vantrel2
