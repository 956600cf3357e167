#include "ServerCommandLine.h"

namespace {

const QString AutoSwitch = QStringLiteral("-a");
const QString HistorySwitch = QStringLiteral("-h");
const QString ConsoleSwitch = QStringLiteral("-m");

} // namespace

ServerCommandLine ServerCommandLine::parse(const QStringList& arguments)
{
    ServerCommandLine line;
    line.AutoStartMode = arguments.contains(AutoSwitch);
    QStringList rest;
    if (line.AutoStartMode) {
        line.startHistory = arguments.contains(HistorySwitch);
        line.startConsole = arguments.contains(ConsoleSwitch);
        for (const QString& argument : arguments)
            if (argument != AutoSwitch && argument != HistorySwitch && argument != ConsoleSwitch)
                rest << argument;
    } else {
        // Without automatic mode nothing is a switch: "-m" alone is taken as
        // the folder and is then not found, which the operator sees.
        rest = arguments;
    }
    line.connectionValue = rest.join(u' ').trimmed();
    return line;
}
