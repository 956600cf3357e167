#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// The screen's 800 x 600 composition: pages and captions are drawn here and
// then shown in the window, scaled. It also keeps the window's background
// picture, over which every area is painted before it is drawn on.
class ScreenSurface {
public:
    static constexpr int Width = 800;
    static constexpr int Height = 600;
    static const QRect PageArea;
    static const QRect Band;
    static const QRect InfoArea;
    static const QRect ClockArea;

    ScreenSurface();

    // Windows colour values keep red in the low byte.
    static QColor windowsColor(qint32 value);

    // A picture file as the background, drawn at the top-left in its own
    // size; False (and the background unchanged) when it cannot be read.
    bool loadBackground(const QString& path);
    const QImage& background() const { return m_background; }

    // Paints an area of the composition with the background.
    void paintBackground(const QRect& area);
    // Draws text with its top-left corner at (x, y) in a font of the table.
    void DrawText(int x, int y, int font, qint32 color, const QString& text);
    int textWidth(int font, const QString& text) const;
    QFont font(int number) const;
    // The baseline of text whose top is at 0. The pictures were laid out
    // for faces whose ascent is 0.86 of their size; the faces found here
    // have taller ones, which would push the clock off the bottom.
    static int ascent(const QFont& font);

    QImage& form() { return m_form; }
    const QImage& form() const { return m_form; }

    // Tests measure text with a rule of their own, so widths do not depend on
    // the fonts installed.
    std::function<int(int font, const QString& text)> measure;

private:
    void CreateFonts();

    QImage m_form;
    QImage m_background;
    QList<QFont> m_fonts;
};
