#pragma once

#include <QList>
#include <QStringList>

#include <QSize>
#include <Qt>

class QAbstractButton;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

// Room for captions in windows laid out by position: the widths the layouts
// give were made for other fonts, so a button is widened (never narrowed)
// to show its caption whole, and controls placed after it in its row move
// along.
namespace CaptionFit {

// Pixels the button needs to show its caption whole, in its font, inside
// its frame and margins.
int ButtonWidth(const QAbstractButton& button);

// Pixels the button needs to show each of the captions whole (one it will
// show later, a state's caption): the widest of them, measured as above;
// a check box or option with its box beside the caption.
int ButtonWidth(const QAbstractButton& button, const QStringList& captions);

// Pixels a push button needs up and down for its caption's lines, in its
// font, with the clearance a text keeps from the frame round it above and
// below, inside that frame. A check box or option: its own measure.
int ButtonHeight(const QAbstractButton& button);

// Pixels the list needs to show its widest entry whole when closed, in
// its font, inside its frame and arrow.
int ComboWidth(const QComboBox& combo);

// Pixels the label needs to show its text whole, in its font, inside its
// frame and margins: as wide as its widest line (a word-wrapped label
// keeps its width) and as tall as its lines are at that width.
QSize LabelSize(const QLabel& label);

// Pixels the label needs to show each of the texts whole on one line (the
// states a status line takes, the captions of a column), in its font,
// inside its frame and margins: the widest of them.
int LabelWidth(const QLabel& label, const QStringList& texts);

// Pixels of clear room a text keeps above and below its lines where a rule
// or an edge lies there (a grid's line, a header's foot, the edge of the
// bar a caption stands on): a line's own room leaves a descender on its
// last pixel and a Japanese glyph a pixel from its top.
inline constexpr int LineClearance = 3;

// Pixels a text of the given lines needs up and down in the control's
// font between rules or edges above and below it: its lines, and the
// clearance either side.
int LineHeight(const QWidget& control, int lines = 1);
// The same in a font of its own (a heading's).
int LineHeight(const QFont& font, int lines = 1);

// Pixels a control that draws a text itself (a clock's digits) needs for
// the text on its lines, in the control's font, with nothing around it.
QSize TextSize(const QWidget& control, const QString& text);
// The same in the font given (a text a window draws or breaks itself).
QSize TextSize(const QFont& font, const QString& text);

// Pixels the text box needs to show the text whole, in its font, inside
// its frame and text margins.
int EditWidth(const QLineEdit& edit, const QString& text);

// Pixels a box of several lines needs to show the text whole: across, its
// longest line unbroken (up to the width given, where lines break), and up
// and down every line as it breaks at that width, each as tall as Qt lays
// it out (a line of glyphs from a fallback face is taller than the font's
// own), with the clearance above and below, inside the box's frame and
// margins.
QSize TextBoxSize(const QPlainTextEdit& box, const QString& text, int mostWidth);

// Readies a text box for the texts it will hold: a pixel of text margin
// either side, so the glyphs keep clear of its frame (its own margin leaves
// a digit two pixels from it), and a minimum width that shows the widest
// of the texts whole.
void FitEdit(QLineEdit& edit, const QStringList& texts);

// Readies a label that stands against its window's edge (a status line):
// its text keeps the clearance from the edges either side.
void FitStatusLine(QLabel& label);

// Makes room in a window laid out by position: every child of the parent
// that starts at or after `at` (across the orientation: at or right of a
// column, at or below a row) moves along by `by` pixels, every child that
// reaches across `at` (a panel behind, a row's long box) stretches by as
// much, and the parent grows by as much, and so on up to the window; a
// window of fixed size stays fixed at its larger size.
void Open(QWidget& parent, Qt::Orientation orientation, int at, int by);

// Grows the control to the size given (never shrinks it). Where it would
// then reach a control to its right in its row (one starting right of its
// middle), or one below it in its column (starting lower than its middle),
// room is made there as Open does, below first; where it would leave its
// parent, the parent grows.
void Grow(QWidget& control, QSize need);

// Grows a label, button, check box, option, list or text box to show its
// text whole in its font, making room as Grow does: see the sizes above.
void Fit(QWidget& control);

// Widens each button of the row that is narrower than its caption, and
// each list that is narrower than its widest entry, and moves the controls
// to its right along, keeping the gaps between them. The row is the given
// widgets, in any order; they share a parent.
void FitRow(const QList<QWidget*>& row);

// The lowest bottom edge of the widgets, plus one: where a control placed
// below them may start.
int BottomOf(const QList<QWidget*>& widgets);

// The size a window was given so far, the floor it grows from; none before
// it was first sized, when it has only Qt's default size, which is no
// design's.
QSize SizeSoFar(const QWidget& window);

} // namespace CaptionFit
