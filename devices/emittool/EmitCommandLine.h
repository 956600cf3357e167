#pragma once

#include <QString>
#include <QStringList>

// The Emit 250 tool's command line: a mode switch and the connection value.
// A switch is a whole argument ("-p", "-P", "/p", "/P" for the pre-run
// reader, the same with "n" for the normal one); every other argument is
// part of the connection value, so a host named "my-pc" stays whole.
struct EmitCommandLine {
    enum class Mode { None, Normal, PreRun };

    Mode mode = Mode::None;
    // The other arguments joined by one blank, as they came.
    QString connectionValue;

    // With both switches the pre-run reader wins.
    static EmitCommandLine parse(const QStringList& arguments);
};
