#pragma once

#include <QString>

class QLabel;
class QStatusBar;

// A window's own line of text in its status bar: a label the bar holds in
// its stretch, as the console keeps its own. Qt's temporary message
// (showMessage) is wiped by every menu entry the operator moves over, whose
// status tip is shown in its place; a label stays, and a window laid out
// round it grows to show it whole.
namespace StatusLine {

// The name of the line Show and Text use.
inline constexpr char LineName[] = "lblStatus";

// Adds a line to the bar, after its other lines, taking the room they
// leave; its window gives it no more than that.
QLabel* Add(QStatusBar& bar, const QString& name = QString::fromLatin1(LineName));

// Shows the text on the bar's line, added the first time; the bar's
// window keeps room for the whole line from then on.
void Show(QStatusBar& bar, const QString& text);

// The text the bar's line shows; empty when it has none.
QString Text(const QStatusBar& bar);

// The name of the line ShowNotice uses.
inline constexpr char NoticeName[] = "lblNotice";

// Shows a notice (a file saved, and where) on a line of its own in the
// place of the bar's lines for the time given, then the window's own lines
// again. A menu entry the operator moves over hides it only while its own
// tip shows, as it hides every line. The notice never widens its window: a
// notice longer than the room is cut in its middle, the file's name after
// the last "/" kept whole, and the whole notice is its tooltip.
void ShowNotice(QStatusBar& bar, const QString& text, int shownMs);

} // namespace StatusLine
