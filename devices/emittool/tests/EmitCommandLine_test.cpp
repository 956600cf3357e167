/*
 * Runs EmitCommandLine::parse over a table of argument lists and compares the mode and the joined
 * connection value of each row.
 */
#include "EmitCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Mode = EmitCommandLine::Mode;

TEST(EmitCommandLine, SwitchesAreWholeArgumentsAndTheRestIsTheConnectionValue)
{
    struct Row {
        const char* name;
        QStringList arguments;
        Mode mode;
        QString connectionValue;
    };
    // Only whole arguments count as switches: "my-pc" contains "-p" but selects no mode. In {"-p",
    // "results", "pc"} the switch is taken out and the other two are joined by one blank, giving
    // "results pc".
    const Row rows[] = {
        {"/P and a host", {"/P", "pc1"}, Mode::PreRun, "pc1"},
        {"the switch after the host", {"pc1,secret", "-p"}, Mode::PreRun, "pc1,secret"},
        {"both switches: pre-run first", {"-n", "-p", "pc1"}, Mode::PreRun, "pc1"},
        {"normal with a slash and a capital", {"/N", "pc1"}, Mode::Normal, "pc1"},
        {"normal in lower case", {"pc1", "-n"}, Mode::Normal, "pc1"},
        {"a host holding -p keeps it and selects nothing", {"my-pc"}, Mode::None, "my-pc"},
        {"a host holding /n keeps it", {"pc/n"}, Mode::None, "pc/n"},
        {"another letter stays in the value", {"-x", "pc1"}, Mode::None, "-x pc1"},
        {"switch letters joined are no switch", {"-pn", "pc1"}, Mode::None, "-pn pc1"},
        {"a host with blanks, unquoted", {"-p", "results", "pc"}, Mode::PreRun, "results pc"},
        {"a switch alone: the login dialog asks", {"-P"}, Mode::PreRun, ""},
        {"nothing", {}, Mode::None, ""},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message; the EXPECT checks below let the remaining rows run
        // after a mismatch.
        SCOPED_TRACE(row.name);
        const EmitCommandLine line = EmitCommandLine::parse(row.arguments);
        EXPECT_EQ(line.mode, row.mode);
        EXPECT_EQ(line.connectionValue, row.connectionValue);
    }
}

} // namespace
