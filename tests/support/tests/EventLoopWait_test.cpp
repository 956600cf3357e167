// The event loop waits of the tests: a wait whose check runs an event loop
// of its own still wakes for what it waits for.

#include <tests/support/EventLoopWait.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(EventLoopWait, WhatArrivesInsideTheChecksOwnLoopWakesTheWaitAtOnce)
{
    // The awaited event: a zero timer that fires inside the first check's
    // own loop, after that check has taken its look (as a record arriving
    // while a page request waits for its answer, the page made before it).
    QTimer arrival;
    arrival.setSingleShot(true);
    arrival.setInterval(0);
    bool arrived = false;
    QObject::connect(&arrival, &QTimer::timeout, [&arrived] { arrived = true; });

    int checks = 0;
    bool checking = false;
    const auto done = [&] {
        ++checks;
        const bool seen = arrived;
        if (checks == 1) {
            checking = true;
            QEventLoop request;
            QObject::connect(&arrival, &QTimer::timeout, &request, &QEventLoop::quit);
            arrival.start();
            request.exec();
            checking = false;
        }
        return seen;
    };

    // A wait that goes to sleep once the event has come would sleep until
    // its deadline: note it, and wake it at once so the test goes on.
    QObject waker;
    int sleptAfterArrival = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &waker, [&] {
        if (arrived && !checking) {
            ++sleptAfterArrival;
            QCoreApplication::postEvent(&waker, new QEvent(QEvent::User));
        }
    });

    EXPECT_TRUE(waitUntil(done, 60000, &arrival, &QTimer::timeout));
    EXPECT_EQ(checks, 2) << "checked again at once";
    EXPECT_EQ(sleptAfterArrival, 0) << "the wait slept with its event already come";
}

TEST(EventLoopWait, ANeverMetConditionEndsAtTheDeadline)
{
    QTimer never;
    EXPECT_FALSE(waitUntil([] { return false; }, 0, &never, &QTimer::timeout));
    EXPECT_FALSE(waitUntil([] { return false; }, 0));
}

} // namespace
