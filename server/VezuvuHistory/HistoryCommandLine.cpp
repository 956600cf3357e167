/*
 * Sorts the program's arguments into the switch and the connection value, wherever the switch
 * stands; no argument is rejected or reported.
 */
#include "HistoryCommandLine.h"

#include <server/clientstart/basCommonClient.h>

HistoryCommandLine HistoryCommandLine::parse(const QStringList& arguments)
{
    HistoryCommandLine line;
    QStringList rest;
    for (const QString& argument : arguments) {
        if (argument == u"-a")
            line.minimised = true;
        else
            rest << argument;
    }
    line.connectionValue = basCommonClient::ConnectionValue(rest).trimmed();
    return line;
}
