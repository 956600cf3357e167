#include "ColumnWidth.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QHash>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ColumnWidth {

namespace {

// The margin a view's item delegate leaves either side of a text, and a
// pixel for the grid line.
int textMargins(const QAbstractItemView& view)
{
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 1;
}

// A view draws a text at its fractional width and cuts it short where the
// room is less than that: a pixel is rounded up, never down.
int lineWidth(const QFontMetricsF& metrics, const QString& line)
{
    return int(std::ceil(metrics.horizontalAdvance(line)));
}

int widestLine(const QFontMetricsF& metrics, const QString& text)
{
    if (!text.contains(u'\n'))
        return lineWidth(metrics, text);
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, lineWidth(metrics, line));
    return widest;
}

QFont cellFont(const QAbstractItemView& view, const QModelIndex& index)
{
    const QVariant own = index.data(Qt::FontRole);
    return own.canConvert<QFont>() ? own.value<QFont>().resolve(view.font()) : view.font();
}

// The width a column's header needs: the header's own measure, and its
// text whole in the header's font, bold as a highlighted section draws it,
// as clear of the section's rules as a cell's text is of the cell's (the
// header's own margins leave the text two pixels from its rules).
int headerWidth(const QTableView& view, int column)
{
    const QHeaderView* header = view.horizontalHeader();
    int width = header->sectionSizeHint(column);
    const QAbstractItemModel* model = view.model();
    const QString text = model ? model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    if (text.isEmpty())
        return width;
    const QVariant own = model->headerData(column, Qt::Horizontal, Qt::FontRole);
    QFont font = own.canConvert<QFont>() ? own.value<QFont>().resolve(header->font()) : header->font();
    font.setBold(true);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // A bold made up from a plain face draws a pixel past its advance.
    return std::max(width, widestLine(QFontMetricsF(font), text) + 1 + std::max(2 * margin, textMargins(view)));
}

} // namespace

int CellWidth(const QAbstractItemView& view, const QString& text, bool bold)
{
    QFont font = view.font();
    if (bold)
        font.setBold(true);
    return widestLine(QFontMetricsF(font), text) + textMargins(view);
}

int WidenColumn(QTableView& view, int column, const QStringList& expected)
{
    int width = view.columnWidth(column);
    for (const QString& text : expected)
        width = std::max(width, CellWidth(view, text));
    if (!view.horizontalHeader()->isHidden())
        width = std::max(width, headerWidth(view, column));
    if (width != view.columnWidth(column))
        view.setColumnWidth(column, width);
    return width;
}

namespace {

// The cells a fit looks at: rows r1..r2 and columns c1..c2 of the model.
struct CellRange {
    int r1 = 0;
    int r2 = -1;
    int c1 = 0;
    int c2 = -1;
};

CellRange wholeGrid(const QAbstractItemModel& model)
{
    return {0, model.rowCount() - 1, 0, model.columnCount() - 1};
}

CellRange rangeOf(const QAbstractItemModel& model, const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.model() != &model ||
        bottomRight.model() != &model)
        return {};
    return {std::min(topLeft.row(), bottomRight.row()), std::max(topLeft.row(), bottomRight.row()),
            std::min(topLeft.column(), bottomRight.column()), std::max(topLeft.column(), bottomRight.column())};
}

void widenColumns(QTableView& view, const CellRange& range)
{
    const QAbstractItemModel* model = view.model();
    const int margins = textMargins(view);
    const QFontMetrics plain(view.font());
    // A text no longer than this many of the font's widest characters fits
    // whatever it holds, so most cells of a wide column are never measured.
    const int widestChar = std::max(1, plain.maxWidth());
    for (int c = range.c1; c <= range.c2; ++c) {
        if (view.isColumnHidden(c))
            continue;
        int width = view.columnWidth(c);
        for (int r = range.r1; r <= range.r2; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || qsizetype(width - margins) >= text.size() * widestChar)
                continue;
            const QFont font = cellFont(view, index);
            width = std::max(width, widestLine(QFontMetricsF(font), text) + margins);
        }
        if (!view.horizontalHeader()->isHidden())
            width = std::max(width, headerWidth(view, c));
        if (width != view.columnWidth(c))
            view.setColumnWidth(c, width);
    }
}

// How tall Qt lays out a line of a text: a character the font lacks is
// drawn from a fallback font, whose ascent or descent can pass the font's
// own (the katakana of a club's name take a face two pixels taller than
// its kanji), and the line grows to hold it. Each character's fallback is
// looked up once and kept, so a grid of thousands of names lays out only
// the characters it holds.
class LineHeights {
public:
    explicit LineHeights(const QFont& font) : m_font(font)
    {
        const QFontMetricsF metrics(font);
        m_ascent = metrics.ascent();
        m_descent = metrics.descent();
    }

    int of(const QString& text)
    {
        qreal ascent = m_ascent;
        qreal descent = m_descent;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            // The font's own letters and digits keep its line.
            if (unit < 0x80)
                continue;
            char32_t c = unit;
            if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(unit, text.at(++i).unicode());
            const Extent& extent = extentOf(c);
            ascent = std::max(ascent, extent.ascent);
            descent = std::max(descent, extent.descent);
        }
        return int(std::ceil(ascent + descent));
    }

private:
    struct Extent {
        qreal ascent = 0;
        qreal descent = 0;
    };

    const Extent& extentOf(char32_t c)
    {
        const auto found = m_extents.constFind(c);
        if (found != m_extents.cend())
            return *found;
        QTextLayout layout(QString::fromUcs4(&c, 1), m_font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        Extent extent;
        if (line.isValid())
            extent = {line.ascent(), line.descent()};
        return *m_extents.insert(c, extent);
    }

    QFont m_font;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    QHash<char32_t, Extent> m_extents;
};

// The height a cell's text needs in its column, grid line included; 0 for
// no text.
int textHeight(const QTableView& view, const QModelIndex& index, int margins, const QFontMetrics& plain,
               LineHeights& plainLines)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    const int gridLine = view.showGrid() ? 1 : 0;
    const QVariant own = index.data(Qt::FontRole);
    const QFont font = own.canConvert<QFont>() ? cellFont(view, index) : view.font();
    const QFontMetrics metrics = own.canConvert<QFont>() ? QFontMetrics(font) : plain;
    const int width = std::max(1, view.columnWidth(index.column()) - margins);
    // One line that does not wrap is as tall as Qt lays out its line: the
    // columns were just widened to their texts, so this is nearly every
    // cell.
    if (!text.contains(u'\n') &&
        (!view.wordWrap() || text.size() * metrics.maxWidth() <= width ||
         lineWidth(QFontMetricsF(font), text) <= width)) {
        const int line = own.canConvert<QFont>() ? LineHeights(font).of(text) : plainLines.of(text);
        return std::max(metrics.height(), line) + 2 * LineClearance + gridLine;
    }
    const int flags = view.wordWrap() ? Qt::TextWordWrap : 0;
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text).height() + 2 * LineClearance + gridLine;
}

// Keeps a header from working out where its sections lie after each of
// many resized sections (each time over every section before it): the
// view still hears of every change, and the header repaints once at the
// end.
class SectionsResizedInBulk {
public:
    explicit SectionsResizedInBulk(QHeaderView& header) : m_header(header), m_updates(header.updatesEnabled())
    {
        m_header.setUpdatesEnabled(false);
    }
    ~SectionsResizedInBulk() { m_header.setUpdatesEnabled(m_updates); }
    SectionsResizedInBulk(const SectionsResizedInBulk&) = delete;
    SectionsResizedInBulk& operator=(const SectionsResizedInBulk&) = delete;

private:
    QHeaderView& m_header;
    bool m_updates;
};

// Gives the shown rows of the range the heights they need (each at least
// its own). heights[i] is row range.r1 + i's height, -1 for a hidden row.
void setRowHeights(QTableView& view, const CellRange& range, const std::vector<int>& heights, bool wholeGrid)
{
    QHeaderView& rows = *view.verticalHeader();
    std::vector<int> grown;
    for (size_t i = 0; i < heights.size(); ++i)
        if (heights[i] >= 0 && heights[i] != view.rowHeight(range.r1 + int(i)))
            grown.push_back(range.r1 + int(i));
    if (grown.empty())
        return;
    int common = -1;
    if (wholeGrid) {
        std::map<int, int> counts;
        int shown = 0;
        for (const int height : heights) {
            if (height < 0)
                continue;
            ++shown;
            ++counts[height];
        }
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        // The rows' default serves the most of them; a grid of a few rows is
        // as quickly set row by row.
        constexpr int ManyRows = 64;
        if (shown >= ManyRows && most->second * 2 > shown && most->first != rows.defaultSectionSize() &&
            most->first >= rows.minimumSectionSize() && most->first <= rows.maximumSectionSize())
            common = most->first;
    }
    SectionsResizedInBulk bulk(rows);
    if (common < 0) {
        for (const int row : grown)
            view.setRowHeight(row, heights[size_t(row - range.r1)]);
        return;
    }
    // The new default sets every shown row: those that need another height
    // get theirs back.
    rows.setDefaultSectionSize(common);
    for (size_t i = 0; i < heights.size(); ++i)
        if (heights[i] >= 0 && heights[i] != common)
            view.setRowHeight(range.r1 + int(i), heights[i]);
}

void heightenRows(QTableView& view, const CellRange& range, bool wholeGrid)
{
    const QAbstractItemModel* model = view.model();
    const int margins = textMargins(view);
    const QFontMetrics plain(view.font());
    LineHeights plainLines(view.font());
    std::vector<int> heights;
    heights.reserve(size_t(std::max(0, range.r2 - range.r1 + 1)));
    for (int r = range.r1; r <= range.r2; ++r) {
        if (view.isRowHidden(r)) {
            heights.push_back(-1);
            continue;
        }
        int height = view.rowHeight(r);
        for (int c = range.c1; c <= range.c2; ++c)
            if (!view.isColumnHidden(c))
                height = std::max(height, textHeight(view, model->index(r, c), margins, plain, plainLines));
        heights.push_back(height);
    }
    setRowHeights(view, range, heights, wholeGrid);
}

} // namespace

void WidenToContents(QTableView& view)
{
    if (const QAbstractItemModel* model = view.model())
        widenColumns(view, wholeGrid(*model));
}

void WidenToContents(QTableView& view, const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (const QAbstractItemModel* model = view.model())
        widenColumns(view, rangeOf(*model, topLeft, bottomRight));
}

void HeightenToContents(QTableView& view)
{
    if (const QAbstractItemModel* model = view.model())
        heightenRows(view, wholeGrid(*model), true);
}

void HeightenToContents(QTableView& view, const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const CellRange range = rangeOf(*model, topLeft, bottomRight);
    const CellRange whole = wholeGrid(*model);
    const bool everyRow = range.r1 == whole.r1 && range.r2 == whole.r2 && range.c1 == whole.c1 && range.c2 == whole.c2;
    heightenRows(view, range, everyRow);
}

bool ShowsWhole(const QTableView& view, int row, int column)
{
    const QModelIndex index = view.model() ? view.model()->index(row, column) : QModelIndex();
    if (!index.isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetricsF metrics(cellFont(view, index));
    const int room = view.columnWidth(column) - textMargins(view);
    for (const QString& line : text.split(u'\n'))
        if (lineWidth(metrics, line) > room)
            return false;
    return true;
}

} // namespace ColumnWidth
