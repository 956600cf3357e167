#include "ColumnWidth.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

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

void WidenToContents(QTableView& view)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const int margins = textMargins(view);
    const QFontMetrics plain(view.font());
    // A text no longer than this many of the font's widest characters fits
    // whatever it holds, so most cells of a wide column are never measured.
    const int widestChar = std::max(1, plain.maxWidth());
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c))
            continue;
        int width = view.columnWidth(c);
        for (int r = 0; r < model->rowCount(); ++r) {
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

void HeightenToContents(QTableView& view)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const int margins = textMargins(view);
    const int gridLine = view.showGrid() ? 1 : 0;
    const QFontMetrics plain(view.font());
    for (int r = 0; r < model->rowCount(); ++r) {
        if (view.isRowHidden(r))
            continue;
        int height = view.rowHeight(r);
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view.isColumnHidden(c))
                continue;
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant own = index.data(Qt::FontRole);
            const QFont font = own.canConvert<QFont>() ? cellFont(view, index) : view.font();
            const QFontMetrics metrics = own.canConvert<QFont>() ? QFontMetrics(font) : plain;
            const int width = std::max(1, view.columnWidth(c) - margins);
            // One line that does not wrap is as tall as the font: the columns
            // were just widened to their texts, so this is nearly every cell.
            if (!text.contains(u'\n') &&
                (!view.wordWrap() || text.size() * metrics.maxWidth() <= width ||
                 lineWidth(QFontMetricsF(font), text) <= width)) {
                height = std::max(height, metrics.height() + gridLine);
                continue;
            }
            const int flags = view.wordWrap() ? Qt::TextWordWrap : 0;
            height = std::max(height, metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text).height() + gridLine);
        }
        if (height != view.rowHeight(r))
            view.setRowHeight(r, height);
    }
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
