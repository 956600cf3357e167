#pragma once

#include <QString>
#include <QStringList>

// What the console was asked on its command line: the mode (1 server, 2
// client, 0 none: the mode window asks) and the connection value (the event
// folder or the server host, optionally "," and the password).
struct ConsoleCommandLine {
    int StartMode = 0;
    QString connectionValue;

    // The arguments without the program's name. A switch is a whole
    // argument whose half-width lower-case form is "-s", "-c" or "-l"; the
    // other arguments, each without enclosing double quotes and joined by
    // one blank, are the connection value as they stand, so a folder named
    // "Data-Set" keeps its name. "-s" wins over "-c"; "-l" has no effect.
    // Server mode without a value takes the program's folder.
    static ConsoleCommandLine parse(const QStringList& arguments, const QString& programFolder);
};
