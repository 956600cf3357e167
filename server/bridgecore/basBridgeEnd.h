#pragma once

#include "BridgeEnd.h"

#include <common/ui/ProgramStart.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QString>
#include <QStringList>

#include <functional>

// The start of both bridge-end programs: one copy only, the client start-up
// with the end's name, the window, and the connection to the end's own
// server with the command line as the connection value.
namespace basBridgeEnd {

struct Options {
    // Where the one-copy lock lives: the user's runtime folder when empty.
    QString lockFolder;
    // The main line's client end: the TCP client when empty.
    clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
    // How a start-up failure is told: a message box when empty.
    std::function<void(const QString& text)> refuse;
};

// How the end's program is called, as its answer to "--help" shows it.
ProgramUsage Usage(BridgeEnd::Role role);

// Runs the program with the arguments after its name; the exit code.
int Main(BridgeEnd::Role role, const QStringList& arguments, const Options& options = {});

} // namespace basBridgeEnd
