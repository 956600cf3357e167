#pragma once

#include <common/ProgramLaunch.h>
#include <common/Result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ServerCommandLine;

// The programs the server can start, and how.
namespace ServerPrograms {

inline constexpr int NormalWindow = 1;
inline constexpr int MinimisedNoActivate = 6;
using ProgramLaunching::PasswordVariable;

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

using ProgramLaunching::startDetached;

} // namespace ServerPrograms
