/*
 * Runs ConsoleCommandLine::parse over a table of argument lists and checks the start mode and
 * connection value it gives for each.
 */
#include <console/ConsoleCommandLine.h>

#include <gtest/gtest.h>

namespace {

TEST(ConsoleCommandLineTest, SwitchesAreWholeArgumentsAndTheRestIsTheValue)
{
    const QString programFolder = QStringLiteral("/opt/vezuvu");
    struct Row {
        const char* name;
        QStringList arguments;
        int mode;
        QString value;
    };
    // Mode 1 goes with -s, 2 with -c and 0 with no switch; when both are given, -s wins. The
    // program's folder, with a slash added, stands in only when -s has no value. The cases with
    // "-s" or "-c" inside a name guard against searching the joined text for switches.
    const Row rows[] = {
        {"-s alone: the program's folder", {"-s"}, 1, QStringLiteral("/opt/vezuvu/")},
        {"-S and a quoted folder", {"-S", "\"/events/My Event\""}, 1, QStringLiteral("/events/My Event")},
        {"full-width switch", {"－ｓ", "/events/a"}, 1, QStringLiteral("/events/a")},
        {"-c alone: the login dialog", {"-c"}, 2, QString()},
        {"-c and a host", {"-c", "timing-pc"}, 2, QStringLiteral("timing-pc")},
        {"a folder named Data-Set keeps its name", {"-s", "/events/Data-Set"}, 1, QStringLiteral("/events/Data-Set")},
        {"Data-Set without a switch", {"/events/Data-Set"}, 0, QStringLiteral("/events/Data-Set")},
        {"-sX is no switch", {"-sX"}, 0, QStringLiteral("-sX")},
        {"both switches: server", {"-c", "-s", "/events/a"}, 1, QStringLiteral("/events/a")},
        {"a host my-sc", {"-c", "my-sc"}, 2, QStringLiteral("my-sc")},
        {"-l is dropped", {"-l", "-c", "host,secret"}, 2, QStringLiteral("host,secret")},
        {"a folder in pieces joins with one blank", {"-s", "/events/My", "Event"}, 1, QStringLiteral("/events/My Event")},
        {"nothing", {}, 0, QString()},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message; EXPECT lets the remaining rows run after one fails.
        SCOPED_TRACE(row.name);
        const ConsoleCommandLine line = ConsoleCommandLine::parse(row.arguments, programFolder);
        EXPECT_EQ(line.StartMode, row.mode);
        EXPECT_EQ(line.connectionValue, row.value);
    }
}

} // namespace
