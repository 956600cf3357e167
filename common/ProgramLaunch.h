#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <functional>

// One start of another program of the suite: the executable by absolute
// path and its arguments, never a command line for a shell. The event
// password travels in the child's environment (VEZUVU_PASSWORD), never among
// its arguments, where every user of the machine could read it.
struct ProgramLaunch {
    QString program;
    QStringList arguments;
    // 1: normal and activated; 6: minimised and not activated.
    int windowStyle = 1;
    QString password;

    bool operator==(const ProgramLaunch&) const = default;
};

// Starts a program and returns at once; a failure says why.
using ProgramStarter = std::function<Status(const ProgramLaunch& launch)>;

namespace ProgramLaunching {

// The environment variable that hands the password to a started program.
inline constexpr char PasswordVariable[] = "VEZUVU_PASSWORD";

// Starts the program detached, with the password in its environment. The
// window style cannot be handed to a program here; each program's own
// window decides how it first shows.
Status startDetached(const ProgramLaunch& launch);

} // namespace ProgramLaunching
