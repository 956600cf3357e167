#pragma once

#include <QList>

class QAbstractButton;
class QComboBox;
class QWidget;

// Room for captions in windows laid out by position: the widths the layouts
// give were made for other fonts, so a button is widened (never narrowed)
// to show its caption whole, and controls placed after it in its row move
// along.
namespace CaptionFit {

// Pixels the button needs to show its caption whole, in its font, inside
// its frame and margins.
int ButtonWidth(const QAbstractButton& button);

// Pixels the list needs to show its widest entry whole when closed, in
// its font, inside its frame and arrow.
int ComboWidth(const QComboBox& combo);

// Widens each button of the row that is narrower than its caption, and
// each list that is narrower than its widest entry, and moves the controls
// to its right along, keeping the gaps between them. The row is the given
// widgets, in any order; they share a parent.
void FitRow(const QList<QWidget*>& row);

// The lowest bottom edge of the widgets, plus one: where a control placed
// below them may start.
int BottomOf(const QList<QWidget*>& widgets);

} // namespace CaptionFit
