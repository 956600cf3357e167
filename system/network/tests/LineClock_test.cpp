#include <system/network/LineClock.h>

#include <tests/support/EventLoopWait.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A wait on a manual clock is due once the clock has passed its end, inside
// the advance that passes it, and never on its own; each period of a
// repeating wait counts from the moment it was due.
TEST(LineClockTimer, OnAManualClockAWaitIsDueInsideTheAdvanceThatPassesItsEnd)
{
    struct Row {
        const char* name;
        bool every;
        std::vector<qint64> advances;
        // The wait's count of times due after each advance.
        std::vector<int> due;
    };
    const Row rows[] = {
        {"once, reached in steps", false, {99, 1, 100}, {0, 1, 1}},
        {"once, passed far in one step", false, {5000, 5000}, {1, 1}},
        {"every 100, in steps", true, {99, 1, 99, 1, 250, 99, 1}, {0, 1, 1, 2, 3, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LineClock clock;
        clock.setManual(true);
        int due = 0;
        LineClock::Timer wait([&due] { ++due; });
        wait.setClock(&clock);
        row.every ? wait.startEvery(100) : wait.start(100);
        EXPECT_TRUE(wait.isActive());
        settle();
        EXPECT_EQ(due, 0) << "never on its own";
        for (size_t i = 0; i < row.advances.size(); ++i) {
            clock.advance(row.advances[i]);
            EXPECT_EQ(due, row.due[i]) << "after advance " << i;
        }
        EXPECT_EQ(wait.isActive(), row.every);
        wait.stop();
        clock.advance(1000);
        EXPECT_FALSE(wait.isActive());
        EXPECT_EQ(due, row.due.back()) << "a stopped wait is never due";
    }
}

// Without a clock of its own a wait runs on the process's steady clock, on
// the event loop; given a manual clock while it runs, it waits there for
// what was left of it.
TEST(LineClockTimer, AWaitMovedToAManualClockKeepsWhatWasLeftOfIt)
{
    int due = 0;
    LineClock::Timer wait([&due] { ++due; });
    EXPECT_EQ(wait.clock(), LineClock::steady());
    wait.start(0);
    EXPECT_EQ(due, 0) << "never during start";
    ASSERT_TRUE(waitUntil([&] { return due == 1; }));

    LineClock clock;
    clock.setManual(true);
    wait.start(60000);
    wait.setClock(&clock);
    clock.advance(59000);
    EXPECT_EQ(due, 1);
    clock.advance(1000);
    EXPECT_EQ(due, 2);
}

// The owner may end the wait in the call it is due with.
TEST(LineClockTimer, AWaitMayEndWithItsOwnerWhenDue)
{
    LineClock clock;
    clock.setManual(true);
    std::unique_ptr<LineClock::Timer> wait;
    wait = std::make_unique<LineClock::Timer>([&wait] { wait.reset(); });
    wait->setClock(&clock);
    wait->startEvery(10);
    clock.advance(10);
    EXPECT_EQ(wait, nullptr);
    clock.advance(10);
}

} // namespace
