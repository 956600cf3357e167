/*
 * Checks how long a wait for an answer lasts and when its window is seen. GetData blocks until the
 * answer arrives, a minute passes or the window is closed, and isReceived is true after each of
 * these, so it tells that the wait is over and not that an answer came.
 */
#include <system/network/LineClock.h>
#include <system/network/frmGetData.h>

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A wait measured by a clock that only the test moves; each step runs
// inside the wait's own event loop.
class WaitWindow : public ::testing::Test {
protected:
    LineClock clock;
    frmGetData window{&clock};
    bool shownDuringWait = false;

    void SetUp() override { clock.setManual(true); }

    // Runs the steps one after another from inside the wait.
    void during(std::vector<std::function<void()>> steps)
    {
        // Queued before GetData is called, because that call blocks; the timer of 0 ms fires once
        // its event loop runs.
        QTimer::singleShot(0, &window, [this, steps] {
            for (const auto& step : steps)
                step();
        });
    }
};

TEST_F(WaitWindow, AQuickAnswerNeverShowsTheWindow)
{
    // The window comes up about 2000 ms into the wait; 1999 here and 2001 in the next test lie on
    // either side.
    during({[&] { clock.advance(1999); }, [&] { shownDuringWait = window.isVisible(); }, [&] { window.Received(); }});
    window.GetData();
    EXPECT_TRUE(window.isReceived());
    EXPECT_FALSE(shownDuringWait);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WaitWindow, ALongWaitShowsTheWindowAndEndsAfterAMinute)
{
    // Starts true so that the test fails if the step that sets it never runs.
    bool endedEarly = true;
    during({[&] { clock.advance(2001); },
            [&] { shownDuringWait = window.isVisible(); },
            [&] { clock.advance(57999); }, // 60 s: still waiting
            [&] { endedEarly = window.isReceived(); },
            [&] { clock.advance(1); }});
    window.setExpression("リクエスト相手: Pc1");
    window.GetData();
    EXPECT_TRUE(shownDuringWait);
    EXPECT_FALSE(endedEarly);
    EXPECT_TRUE(window.isReceived());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("通信応答を待っています"));
    EXPECT_EQ(window.Expression(), QString::fromUtf8("リクエスト相手: Pc1"));
}

TEST_F(WaitWindow, ClosingTheWindowGivesUpTheWait)
{
    during({[&] { clock.advance(3000); }, [&] { window.close(); }});
    window.GetData();
    EXPECT_TRUE(window.isReceived());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WaitWindow, AnAnswerBeforeTheWaitEndsItAtOnce)
{
    window.Received();
    window.GetData();
    EXPECT_TRUE(window.isReceived());
}

} // namespace
