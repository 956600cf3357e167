#include "ColumnWidth.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace ColumnWidth {

namespace {

// The margin a view's item delegate leaves either side of a text, and a
// pixel for the grid line.
int textMargins(const QAbstractItemView& view)
{
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 1;
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    if (!text.contains(u'\n'))
        return metrics.horizontalAdvance(text);
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QFont cellFont(const QAbstractItemView& view, const QModelIndex& index)
{
    const QVariant own = index.data(Qt::FontRole);
    return own.canConvert<QFont>() ? own.value<QFont>().resolve(view.font()) : view.font();
}

} // namespace

int CellWidth(const QAbstractItemView& view, const QString& text, bool bold)
{
    QFont font = view.font();
    if (bold)
        font.setBold(true);
    return widestLine(QFontMetrics(font), text) + textMargins(view);
}

int WidenColumn(QTableView& view, int column, const QStringList& expected)
{
    int width = view.columnWidth(column);
    for (const QString& text : expected)
        width = std::max(width, CellWidth(view, text));
    if (view.horizontalHeader()->isVisible())
        width = std::max(width, view.horizontalHeader()->sectionSizeHint(column));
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
            width = std::max(width, widestLine(QFontMetrics(font), text) + margins);
        }
        if (view.horizontalHeader()->isVisible())
            width = std::max(width, view.horizontalHeader()->sectionSizeHint(c));
        if (width != view.columnWidth(c))
            view.setColumnWidth(c, width);
    }
}

bool ShowsWhole(const QTableView& view, int row, int column)
{
    const QModelIndex index = view.model() ? view.model()->index(row, column) : QModelIndex();
    if (!index.isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(cellFont(view, index));
    const int room = view.columnWidth(column) - textMargins(view);
    for (const QString& line : text.split(u'\n'))
        if (metrics.horizontalAdvance(line) > room)
            return false;
    return true;
}

} // namespace ColumnWidth
