#pragma once

class QDialog;
class QPlainTextEdit;

// Sizes a dialog round a read-only text box so that the box shows its text
// whole where it can, its lines broken at up to half the screen's width
// (at the least the width the window has), and the window stays whole on
// the work area, its title bar and borders with it: a longer text scrolls.
// A window manager tells a window's frame only once the window shows, so
// until then room is kept for a title bar as window managers draw them, and
// the window is fitted again, and kept on the work area, as its frame
// becomes known. The window grows, never shrinks, as long as it fits.
namespace TextWindowFit {

void Fit(QDialog& window, QPlainTextEdit& text);

} // namespace TextWindowFit
