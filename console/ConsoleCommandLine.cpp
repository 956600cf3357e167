/*
 * Sorts the arguments in one pass into mode switches and value parts, then settles the mode and
 * the server's default folder once every argument has been seen.
 */
#include "ConsoleCommandLine.h"

#include <common/CbasGeneral.h>

ConsoleCommandLine ConsoleCommandLine::parse(const QStringList& arguments, const QString& programFolder)
{
    bool server = false;
    bool client = false;
    QStringList rest;
    for (const QString& argument : arguments) {
        const QString unquoted = CbasGeneral::RemoveQuotes(argument);
        // Used for comparing only: a quoted "-S" counts as "-s", while other arguments go on with
        // their own case and width.
        const QString form = CbasGeneral::Trim(CbasGeneral::ToHalfWidth(unquoted)).toLower();
        if (form == u"-s")
            server = true;
        else if (form == u"-c")
            client = true;
        else if (form == u"-l")
            continue;
        else
            rest << unquoted;
    }
    ConsoleCommandLine line;
    line.connectionValue = CbasGeneral::Trim(rest.join(u' '));
    if (server) {
        line.StartMode = 1;
        if (line.connectionValue.isEmpty())
            line.connectionValue = CbasGeneral::AddPathDelimiter(programFolder);
    } else if (client) {
        line.StartMode = 2;
    }
    return line;
}
