#include <platform/session/EndSignals.h>
#include <tests/support/EventLoopWait.h>

#include <QList>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Each signal by which the system asks a program to end reaches the event
// loop as a request, the program still running; once the requests are no
// longer taken, the signal is handled as before again.
TEST(EndSignals, EachEndSignalBecomesARequestOnTheEventLoop)
{
    struct Row {
        const char* name;
        int signalNumber;
    } const rows[] = {{"SIGTERM (logout, shutdown)", SIGTERM}, {"SIGINT (Ctrl+C)", SIGINT}, {"SIGHUP (terminal gone)", SIGHUP}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        struct sigaction before {};
        ASSERT_EQ(::sigaction(row.signalNumber, nullptr, &before), 0);
        QList<int> requests;
        {
            EndSignals ending;
            ASSERT_TRUE(ending.active());
            QObject::connect(&ending, &EndSignals::endRequested, [&requests](int number) { requests << number; });
            ASSERT_EQ(::raise(row.signalNumber), 0);
            ASSERT_TRUE(waitUntil([&] { return !requests.isEmpty(); }));
            EXPECT_EQ(requests, QList<int>{row.signalNumber});
        }
        struct sigaction now {};
        ASSERT_EQ(::sigaction(row.signalNumber, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, before.sa_handler) << "the earlier handling is back";
    }
}

// A program that ends by its own close path once a signal came goes on to
// its end whatever signal follows: once the requests are no longer taken,
// the signals are ignored.
TEST(EndSignals, SignalsAreIgnoredAfterwardsWhereTheProgramSaysSo)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        struct sigaction before {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &before), 0);
        {
            EndSignals ending(EndSignals::Afterwards::Ignored);
            ASSERT_TRUE(ending.active());
        }
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        EXPECT_EQ(::raise(signalNumber), 0) << "the test goes on";
        ASSERT_EQ(::sigaction(signalNumber, &before, nullptr), 0);
    }
}

} // namespace
