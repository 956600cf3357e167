#pragma once

#include <QString>
#include <QStringList>

// What the history agent was asked on its command line. The server starts
// it with "-a" and the connection value; by hand it gets the value alone.
struct HistoryCommandLine {
    // "-a": start minimised and say so in the wait window.
    bool minimised = false;
    // The server host, optionally "," and the password; empty: ask in the
    // login dialog.
    QString connectionValue;

    // The arguments without the program's own name. "-a" counts only as a
    // whole argument, so a host such as "pc-a" or "hq-main" stays whole;
    // the other arguments, joined by one blank, are the connection value.
    static HistoryCommandLine parse(const QStringList& arguments);
};
