/*
 * Records the drawing calls of a chart as commands and replays those near a given area. Font and
 * text colour are state: SetFont and SetForeColor act on the texts printed after them, and each
 * text command keeps the font index, colour and size it was recorded with. Paint can therefore run
 * any number of times, for any area, without measuring again.
 */
#include "BroadcastPicture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

BroadcastPicture::~BroadcastPicture() = default;

RecordedPicture::RecordedPicture()
{
    // Makes m_font a valid index from the start, since the text methods use it unchecked and may
    // be called before any SetFont.
    SetFont(PrintFont{});
}

RecordedPicture::~RecordedPicture() = default;

void RecordedPicture::FillRect(double x, double y, double width, double height, const QColor& color)
{
    addRect(Kind::FillRect, x, y, width, height, color);
}

void RecordedPicture::DrawRect(double x, double y, double width, double height, const QColor& color)
{
    addRect(Kind::DrawRect, x, y, width, height, color);
}

void RecordedPicture::addRect(Kind kind, double x, double y, double width, double height, const QColor& color)
{
    Command command;
    command.kind = kind;
    command.x = x;
    command.y = y;
    command.width = width;
    command.height = height;
    command.color = color;
    m_commands.push_back(std::move(command));
}

void RecordedPicture::Line(double x1, double y1, double x2, double y2, const QColor& color)
{
    Command command;
    command.kind = Kind::Line;
    command.x = x1;
    command.y = y1;
    command.x2 = x2;
    command.y2 = y2;
    command.color = color;
    m_commands.push_back(std::move(command));
}

// Looks for an entry equal in all five properties before adding one, so switching back and forth
// between fonts reuses entries and their measured widths. Entries are not removed, which keeps the
// indexes stored in commands valid.
void RecordedPicture::SetFont(const PrintFont& font)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        const PrintFont& known = m_fonts[i]->font;
        if (known.name == font.name && known.size == font.size && known.bold == font.bold
            && known.italic == font.italic && known.underline == font.underline) {
            m_font = int(i);
            return;
        }
    }
    auto entry = std::make_unique<FontEntry>();
    entry->font = font;
    entry->qfont = PrintFontTable::twipsFont(font);
    // The same cell the print targets lay text out in, so a text stands
    // where it would on paper.
    if (PrintFontTable::faceFor(font.name).emCell) {
        // Such a face gets a cell one em high, with the baseline at a fixed share of it; other
        // faces take both values from Qt's metrics.
        const double em = entry->qfont.pixelSize();
        entry->ascent = em * PrintFontTable::EmAscent;
        entry->cellHeight = em;
    } else {
        const QFontMetricsF metrics(entry->qfont);
        entry->ascent = metrics.ascent();
        entry->cellHeight = metrics.height();
    }
    m_fonts.push_back(std::move(entry));
    m_font = int(m_fonts.size()) - 1;
}

double RecordedPicture::TextWidth(const QString& text)
{
    // The widths belong to the font entry, so the same text in two fonts is measured once for
    // each.
    FontEntry& entry = *m_fonts[std::size_t(m_font)];
    const auto known = entry.widths.constFind(text);
    if (known != entry.widths.constEnd())
        return *known;
    const double width = QFontMetricsF(entry.qfont).horizontalAdvance(text);
    entry.widths.insert(text, width);
    return width;
}

double RecordedPicture::TextHeight(const QString&)
{
    // The height is the font's cell, whatever the text, so an empty text is as tall as a full one.
    return m_fonts[std::size_t(m_font)]->cellHeight;
}

void RecordedPicture::PrintText(double x, double y, const QString& text)
{
    Command command;
    command.kind = Kind::Text;
    command.x = x;
    command.y = y;
    // Measured now, while the font is current; bounds relies on this size to decide whether the
    // text is in view.
    command.width = TextWidth(text);
    command.height = TextHeight(text);
    command.color = m_foreColor;
    command.font = m_font;
    command.text = text;
    m_commands.push_back(std::move(command));
}

void RecordedPicture::Clear()
{
    m_commands.clear();
}

const PrintFont& RecordedPicture::fontOf(const Command& command) const
{
    // Rectangles and lines carry font -1 and get this default. It is static so that the returned
    // reference stays valid.
    static const PrintFont none;
    if (command.font < 0 || std::size_t(command.font) >= m_fonts.size())
        return none;
    return m_fonts[std::size_t(command.font)]->font;
}

QRectF RecordedPicture::bounds(const Command& command)
{
    switch (command.kind) {
    case Kind::Line:
        // A line drawn leftwards or upwards would have a negative size and fail the comparisons in
        // Paint: from x 500 to x 100 becomes left 100, right 500.
        return QRectF(QPointF(command.x, command.y), QPointF(command.x2, command.y2)).normalized();
    default:
        return QRectF(command.x, command.y, command.width, command.height);
    }
}

void RecordedPicture::Paint(QPainter& painter, const QRectF& area) const
{
    // A pen one device pixel wide whatever the scale, as a picture box draws.
    QPen pen;
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Outlines and lines are a pixel wide around their twips, so the area
    // reaches a little further to catch them.
    const QRectF reach = area.adjusted(-30, -30, 30, 30);
    // Replayed in recorded order, so later commands cover earlier ones.
    for (const Command& command : m_commands) {
        const QRectF box = bounds(command);
        // Compared edge by edge because QRectF::intersects rejects rectangles without width or
        // height, which would drop every horizontal and vertical line.
        if (box.right() < reach.left() || box.left() > reach.right() || box.bottom() < reach.top()
            || box.top() > reach.bottom())
            continue;
        switch (command.kind) {
        case Kind::FillRect:
            painter.fillRect(box, command.color);
            break;
        case Kind::DrawRect:
            pen.setColor(command.color);
            painter.setPen(pen);
            // A brush left on the painter would otherwise fill the outline.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            break;
        case Kind::Line:
            pen.setColor(command.color);
            painter.setPen(pen);
            painter.drawLine(QPointF(command.x, command.y), QPointF(command.x2, command.y2));
            break;
        case Kind::Text: {
            const FontEntry& entry = *m_fonts[std::size_t(command.font)];
            painter.setFont(entry.qfont);
            painter.setPen(command.color);
            // Qt places text by its baseline while commands hold the top edge, so the ascent is
            // added: top 100 with ascent 200 draws at 300.
            painter.drawText(QPointF(command.x, command.y + entry.ascent), command.text);
            break;
        }
        }
    }
}
