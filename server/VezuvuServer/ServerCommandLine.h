#pragma once

#include <QString>
#include <QStringList>

// What the server program was asked to do on its command line: open a
// folder (optionally "," and the password) or ask for one, and in automatic
// mode which programs to start once the folder has opened.
struct ServerCommandLine {
    // "-a": started minimised by the launcher's stable mode.
    bool AutoStartMode = false;
    // "-h" with "-a": start the history agent after the first opening.
    bool startHistory = false;
    // "-m" with "-a": start the operator console after the first opening.
    bool startConsole = false;
    // The event folder, optionally "," and the password; empty: ask for the
    // folder in the login dialog.
    QString connectionValue;

    // The arguments without the program's own name. A switch is a whole
    // argument, so "-a", "-h" and "-m" inside a folder name are kept. The
    // other arguments, joined by one blank, are the connection value, so a
    // folder whose name holds blanks may come unquoted.
    static ServerCommandLine parse(const QStringList& arguments);
};
