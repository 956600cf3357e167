#pragma once

#include <common/print/PrintFont.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// The drawing operations of a picture box whose unit is the twip, as the
// rank chart draws with them: filled and outlined rectangles, lines, text
// measured and written with a font and a colour. Rectangles are given by
// their top-left corner and their size; text by its top-left corner.
class BroadcastPicture {
public:
    virtual ~BroadcastPicture();

    // The inner width the marks run to.
    virtual double ScaleWidth() const = 0;
    virtual void FillRect(double x, double y, double width, double height, const QColor& color) = 0;
    virtual void DrawRect(double x, double y, double width, double height, const QColor& color) = 0;
    virtual void Line(double x1, double y1, double x2, double y2, const QColor& color) = 0;
    virtual void SetFont(const PrintFont& font) = 0;
    virtual void SetForeColor(const QColor& color) = 0;
    virtual double TextWidth(const QString& text) = 0;
    virtual double TextHeight(const QString& text) = 0;
    virtual void PrintText(double x, double y, const QString& text) = 0;
};

// A picture that keeps its drawing as a list of commands instead of pixels,
// so a chart far taller than the screen costs memory by what is drawn, not
// by its area, and the window paints only the part in view. Tests read the
// commands back.
class RecordedPicture : public BroadcastPicture {
public:
    enum class Kind { FillRect, DrawRect, Line, Text };

    struct Command {
        Kind kind = Kind::FillRect;
        // Rectangles: corner and size. Lines: from (x, y) to (x2, y2).
        // Text: top-left corner, and its measured size as width, height.
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        double x2 = 0;
        double y2 = 0;
        QColor color;
        // Text only: the font, as an index into fonts().
        int font = -1;
        QString text;
    };

    RecordedPicture();
    ~RecordedPicture() override;

    double ScaleWidth() const override { return m_scaleWidth; }
    void setScaleWidth(double width) { m_scaleWidth = width; }
    void FillRect(double x, double y, double width, double height, const QColor& color) override;
    void DrawRect(double x, double y, double width, double height, const QColor& color) override;
    void Line(double x1, double y1, double x2, double y2, const QColor& color) override;
    void SetFont(const PrintFont& font) override;
    void SetForeColor(const QColor& color) override { m_foreColor = color; }
    double TextWidth(const QString& text) override;
    double TextHeight(const QString& text) override;
    void PrintText(double x, double y, const QString& text) override;

    // Forgets the drawing; fonts and measured widths stay for the next one.
    void Clear();
    const std::vector<Command>& commands() const { return m_commands; }
    const PrintFont& fontOf(const Command& command) const;

    // Paints the commands that reach into the area (in twips) with a painter
    // whose unit is the twip.
    void Paint(QPainter& painter, const QRectF& area) const;

private:
    struct FontEntry {
        PrintFont font;
        QFont qfont;
        double ascent = 0;
        double cellHeight = 0;
        // Widths of the texts met so far: a chart measures the same ranks,
        // times and arrows on every refresh.
        QHash<QString, double> widths;
    };
    static QRectF bounds(const Command& command);
    void addRect(Kind kind, double x, double y, double width, double height, const QColor& color);

    std::vector<Command> m_commands;
    std::vector<std::unique_ptr<FontEntry>> m_fonts;
    int m_font = -1;
    QColor m_foreColor = Qt::black;
    double m_scaleWidth = 0;
};
