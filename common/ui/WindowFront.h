#pragma once

class QWidget;

// What stands in front among the program's windows. A window may be kept
// above the program's others (an error the organiser must act on); while a
// modal window is open (a list's reading question, a confirmation, a folder
// choice) that place is its own, the one opened last in front: the windows
// kept above give it up until the last modal window closes, so that none
// covers the window the program waits on, and none it blocks covers it
// either. The program's main window, brought back after an error window
// closes, then comes behind it too.
namespace WindowFront {

// From now on every modal window of the program takes the front while it
// is open. KeepInFront starts this by itself.
void Watch();
// Keeps the window above the program's other windows (before it is shown);
// while a modal window is open it waits behind that one until the last
// modal window closes.
void KeepInFront(QWidget* window);
// The modal window in front now; none while none is open.
QWidget* FrontModal();
// Brings the modal window in front back above a window shown meanwhile,
// with the keyboard; false while none is open.
bool RaiseFrontModal();

} // namespace WindowFront
