#pragma once

#include "CaptionFit.h"

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QModelIndex;
class QTableView;

// Column widths that fit their texts in the font a view shows them in. The
// widths the layouts give in twips were made for another platform's fonts,
// so a column is widened (never narrowed) to its widest expected text: no
// ID, card number, time or name is ever cut while half the window stays
// empty. Every grid of the suite sizes its columns through these calls.
namespace ColumnWidth {

// Pixels a row keeps clear above and below its text: a line's glyphs reach
// its top and foot (kanji, parentheses), and the grid's rules would touch
// them. The room any text keeps from a rule, as captions do.
inline constexpr int LineClearance = CaptionFit::LineClearance;

// Pixels a cell of the view needs to show the text whole, in the view's
// font (bold when asked), with the margins the view draws around a text.
// A text of several lines needs its widest line.
int CellWidth(const QAbstractItemView& view, const QString& text, bool bold = false);

// Widens the column to the widest of the texts and its own header, and
// returns its width. The texts are those the column is expected to hold
// (the widest ID of the event, "00:00:00"), or what it holds.
int WidenColumn(QTableView& view, int column, const QStringList& expected);

// Widens every shown column of the view to its widest text: the model's
// display texts of every row, bold where the model's font says so, and the
// header's.
void WidenToContents(QTableView& view);
// The same for the cells from topLeft to bottomRight alone (their columns,
// headers included): after a few cells changed, the rest of the grid need
// not be measured again, as no column is ever narrowed.
void WidenToContents(QTableView& view, const QModelIndex& topLeft, const QModelIndex& bottomRight);

// Makes every shown row as tall as its tallest text needs, in the font of
// each cell (never lower): a row height made for a smaller screen font
// cuts the text at the foot on a larger one. Where most rows need one
// height, that height becomes the rows' default instead of being given to
// each row on its own.
void HeightenToContents(QTableView& view);
// The same for the rows from topLeft to bottomRight, by the texts of those
// cells alone, as no row is ever lowered.
void HeightenToContents(QTableView& view, const QModelIndex& topLeft, const QModelIndex& bottomRight);

// Whether the view shows the cell's display text whole, not elided.
bool ShowsWhole(const QTableView& view, int row, int column);

} // namespace ColumnWidth
