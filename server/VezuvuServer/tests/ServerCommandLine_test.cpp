/*
 * Checks ServerCommandLine::parse against a table of argument lists, each with the three flags and
 * the connection value it must give. The rows fix one rule above all: -h and -m count as switches
 * only when -a is among the arguments, in any position. What is not a switch is joined with single
 * blanks, trimmed and kept as the connection value.
 */
#include "ServerCommandLine.h"

#include <gtest/gtest.h>

namespace {

// The rows fill these fields by position, and history comes before console. Two swapped flags
// would still compile, so a new row needs care here.
struct Row {
    const char* name;
    QStringList arguments;
    bool autoStart;
    bool history;
    bool console;
    QString connectionValue;
};

TEST(ServerCommandLineTest, SwitchesAreWholeArgumentsAndTheRestIsTheConnectionValue)
{
    const QString folder = QStringLiteral("/srv/events/2026-a-meet");
    // Two rows traced: "-a", "/home/me/My", "Event" loses the switch and joins the rest to
    // "/home/me/My Event", while "-h" and a folder without -a lose nothing and give "-h " followed
    // by the folder.
    const Row rows[] = {
        {"nothing asks for the login dialog", {}, false, false, false, QString()},
        {"a folder alone", {folder}, false, false, false, folder},
        {"a folder and its password",
         {folder + QStringLiteral(",secret")},
         false,
         false,
         false,
         folder + QStringLiteral(",secret")},
        {"automatic start alone", {QStringLiteral("-a")}, true, false, false, QString()},
        {"automatic start with console and folder",
         {QStringLiteral("-a"), QStringLiteral("-m"), folder},
         true,
         false,
         true,
         folder},
        {"automatic start with history, console, folder and password",
         {QStringLiteral("-a"), QStringLiteral("-h"), QStringLiteral("-m"), folder + QStringLiteral(",pw")},
         true,
         true,
         true,
         folder + QStringLiteral(",pw")},
        {"switches after the folder count as well",
         {folder, QStringLiteral("-m"), QStringLiteral("-a")},
         true,
         false,
         true,
         folder},
        {"switch letters inside a folder path are kept",
         {QStringLiteral("-a"), QStringLiteral("/data/run-a-h-m/x-m")},
         true,
         false,
         false,
         QStringLiteral("/data/run-a-h-m/x-m")},
        {"a host name holding -h is no switch",
         {QStringLiteral("-a"), QStringLiteral("/mnt/web-host/event")},
         true,
         false,
         false,
         QStringLiteral("/mnt/web-host/event")},
        {"without -a nothing is removed: -m alone is the folder",
         {QStringLiteral("-m")},
         false,
         false,
         false,
         QStringLiteral("-m")},
        {"without -a, -h stays in front of the folder",
         {QStringLiteral("-h"), folder},
         false,
         false,
         false,
         QStringLiteral("-h ") + folder},
        {"upper-case -A is no switch",
         {QStringLiteral("-A"), folder},
         false,
         false,
         false,
         QStringLiteral("-A ") + folder},
        {"an unquoted folder with blanks is joined again",
         {QStringLiteral("-a"), QStringLiteral("/home/me/My"), QStringLiteral("Event")},
         true,
         false,
         false,
         QStringLiteral("/home/me/My Event")},
        {"blanks around the value are trimmed",
         {QStringLiteral("  ") + folder + QStringLiteral(" ")},
         false,
         false,
         false,
         folder},
    };
    for (const Row& row : rows) {
        // All rows share the checks below, so a failure is told apart only by the name added here.
        SCOPED_TRACE(row.name);
        const ServerCommandLine line = ServerCommandLine::parse(row.arguments);
        // EXPECT lets the remaining fields and rows run after a mismatch, so one run shows every
        // row that differs.
        EXPECT_EQ(line.AutoStartMode, row.autoStart);
        EXPECT_EQ(line.startHistory, row.history);
        EXPECT_EQ(line.startConsole, row.console);
        EXPECT_EQ(line.connectionValue, row.connectionValue);
    }
}

} // namespace
