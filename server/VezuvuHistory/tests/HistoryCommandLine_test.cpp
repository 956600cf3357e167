/*
 * Runs the parser over a table of argument lists and checks the switch and the connection value of
 * each.
 */
#include "HistoryCommandLine.h"

#include <gtest/gtest.h>

namespace {

// The rows cover the switch before, after and inside other arguments, given twice, and in the
// wrong case. "-A" is kept as an ordinary argument, so it is joined with the host to "-A results".
TEST(HistoryCommandLineTest, SwitchIsAWholeArgument)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool minimised;
        QString value;
    };
    const QList<Case> cases{
        {"nothing: login dialog", {}, false, QString()},
        {"host alone", {QStringLiteral("results")}, false, QStringLiteral("results")},
        {"started by the server", {QStringLiteral("-a"), QStringLiteral("results")}, true, QStringLiteral("results")},
        {"switch after the host", {QStringLiteral("results"), QStringLiteral("-a")}, true, QStringLiteral("results")},
        {"host holding the switches", {QStringLiteral("-a"), QStringLiteral("pc-a-h-m")}, true,
         QStringLiteral("pc-a-h-m")},
        {"password holding a switch", {QStringLiteral("hq-main,pw-a")}, false, QStringLiteral("hq-main,pw-a")},
        {"other case is no switch", {QStringLiteral("-A"), QStringLiteral("results")}, false,
         QStringLiteral("-A results")},
        {"switch given twice", {QStringLiteral("-a"), QStringLiteral("-a"), QStringLiteral("results")}, true,
         QStringLiteral("results")},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message. The EXPECT checks let the loop go on, so one run
        // shows every failing row.
        SCOPED_TRACE(c.name);
        const HistoryCommandLine line = HistoryCommandLine::parse(c.arguments);
        EXPECT_EQ(line.minimised, c.minimised);
        EXPECT_EQ(line.connectionValue, c.value);
    }
}

} // namespace
