/*
 * Sorts the arguments into a run mode and a connection value: -p and -n, also with a slash or in
 * upper case, choose the mode, and whatever remains is joined with blanks.
 */
#include "EmitCommandLine.h"

namespace {

bool isSwitch(const QString& argument, QChar letter)
{
    if (argument.size() != 2 || (argument.at(0) != u'-' && argument.at(0) != u'/'))
        return false;
    return argument.at(1).toLower() == letter;
}

} // namespace

EmitCommandLine EmitCommandLine::parse(const QStringList& arguments)
{
    EmitCommandLine line;
    bool preRun = false;
    bool normal = false;
    QStringList rest;
    for (const QString& argument : arguments) {
        if (isSwitch(argument, u'p'))
            preRun = true;
        else if (isSwitch(argument, u'n'))
            normal = true;
        else
            rest << argument;
    }
    // Pre-run wins when both switches are given, in whichever order.
    line.mode = preRun ? Mode::PreRun : normal ? Mode::Normal : Mode::None;
    line.connectionValue = rest.join(u' ').trimmed();
    return line;
}
