#pragma once

#include <QString>

class QComboBox;
class QObject;
class QRect;
class QWidget;

// Helpers that act on the host program's main window from inside a library,
// and the key filter of text boxes whose contents become record fields. Each
// library keeps its own main-window reference (set by its public class) and
// passes it in; a null main window makes the window helpers do nothing.
namespace basCommonGeneral {

// The program's own file name without folder and extension: the name a
// program's receivers register under, whichever library asks for them.
QString ExecutableName();

// A length in twips as screen pixels at the logical DPI of the primary
// screen (15 twips a pixel at 96 DPI): the unit window layouts are given in.
int TwipsToPixels(int twips);
// Screen pixels as twips, the other way of the same conversion.
int PixelsToTwips(int pixels);
// A place given in twips as screen pixels, each of its four values
// converted on its own.
QRect TwipsRect(int left, int top, int width, int height);

// Repaints the main window now.
void RefreshMainForm(QWidget* mainForm);
// Gives the main window the focus unless it is minimised: a minimised host
// stays minimised. While a modal window is open, that window takes it.
void FocusMainForm(QWidget* mainForm);
// Shows a window, owned by the main window when there is one (it then stays
// above it and is destroyed with it), else without owner. Modal 0 returns at
// once; any other value returns after the window has closed.
void ShowForm(QWidget* form, int modal, QWidget* mainForm);
// Gives the focus to anything that has a setFocus() slot; ignores the rest.
void SafeSetFocus(QObject* control);
// The hourglass over the main window while busy, its normal pointer otherwise.
void SetWaitCursor(bool busy, QWidget* mainForm);

// Sets the typed character code to 0 when it is one that would break a
// record, a message or a file: " ' , / ; < = > |. Every other code passes.
void FilterKeyAscii(int& keyAscii);

// The text that a field may hold when it arrives whole (pasted, dropped or
// committed by an input method): the characters FilterKeyAscii drops are
// dropped, and the rest goes through CbasGeneral::CleanFieldValue.
QString filterFieldText(const QString& text);

// Applies both filters to a text box: typed keys through FilterKeyAscii, and
// every other change through filterFieldText (line by line in a
// QPlainTextEdit, whose line breaks are its own). Handles QLineEdit, an
// editable QComboBox and QPlainTextEdit; other widgets get the typed-key
// filter only. A QLineEdit's validator is taken for the purpose.
void installKeyFilter(QWidget* edit);

// For an editable combo box's textEdited: a typed text stands for no entry,
// even while it starts like one, so the entry is let go and the text and the
// cursor stay as typed. The box's own signals stay quiet, so typing does not
// count as a choice.
void comboTextTyped(QComboBox* list, const QString& text);

} // namespace basCommonGeneral
