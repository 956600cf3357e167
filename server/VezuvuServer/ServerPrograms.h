#pragma once

#include <common/Result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ServerCommandLine;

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

// The programs the server can start, and how.
namespace ServerPrograms {

inline constexpr int NormalWindow = 1;
inline constexpr int MinimisedNoActivate = 6;
// The environment variable that hands the password to a started program.
inline constexpr char PasswordVariable[] = "VEZUVU_PASSWORD";

// A client program found beside the server: its row in the program list.
struct ClientProgram {
    QString displayText;
    QString program; // absolute path
    QStringList options; // the arguments in front of the connection value

    bool operator==(const ClientProgram&) const = default;
};

// The client programs of the list that exist in the folder, in the list's
// order and without gaps.
QList<ClientProgram> MakeProgramList(const QString& programFolder);

// The start of a listed program for the server host.
ProgramLaunch clientLaunch(const ClientProgram& row, const QString& serverHost, const QString& password);

// What an automatic start launches after the first opening of the folder:
// the history agent, then the operator console, as the command line asks.
QList<ProgramLaunch> autoStartLaunches(const ServerCommandLine& commandLine, const QString& programFolder,
                                       const QString& serverHost, const QString& password);

// Starts the program detached, with the password in its environment. The
// window style cannot be handed to a program here; each program's own
// window decides how it first shows.
Status startDetached(const ProgramLaunch& launch);

} // namespace ServerPrograms
