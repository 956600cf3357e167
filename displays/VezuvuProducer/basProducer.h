#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class frmProducer;

// The start of the live display control tool: the controller window on the
// screen named on the command line. It needs no main line; the window keeps
// its own configuration (SCREEN / SERVER_NAME) and talks to one screen.
namespace basProducer {

// The screen on the command line: the first comma field, trimmed, of the
// arguments joined with blanks. The launcher starts the tool with " ," so
// that it opens without a screen.
QString ScreenName(const QStringList& arguments);

// Loads the window, lets prepare see it before anything is sent (tests
// answer its message boxes), hands it the screen (connecting at once when
// there is one) and shows it. The window deletes itself when closed, closing
// every other window of the program with it.
frmProducer* Main(const QStringList& arguments, const std::function<void(frmProducer&)>& prepare = {});

} // namespace basProducer
