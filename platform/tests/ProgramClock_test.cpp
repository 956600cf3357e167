#include <platform/clock/ProgramClock.h>

#include <gtest/gtest.h>

namespace {

class ProgramClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([this] { return m_now; });
        ProgramClock::setSystemClockSetter([this](const QDateTime& when) {
            m_setTo = when;
            return m_setterWorks;
        });
        ProgramClock::resetOffset();
    }
    void TearDown() override
    {
        ProgramClock::setSystemTimeSource({});
        ProgramClock::setSystemClockSetter({});
        ProgramClock::resetOffset();
    }

    QDateTime m_now{QDate(2026, 11, 15), QTime(10, 0, 0)};
    QDateTime m_setTo;
    bool m_setterWorks = true;
};

TEST_F(ProgramClockTest, KeepsTheDifferenceWhenNotAllowedToSetTheClock)
{
    EXPECT_FALSE(ProgramClock::setTimeOfDay(QTime(10, 0, 5), false));
    EXPECT_FALSE(m_setTo.isValid());
    EXPECT_EQ(ProgramClock::offsetMs(), 5000);
    EXPECT_EQ(ProgramClock::now(), QDateTime(QDate(2026, 11, 15), QTime(10, 0, 5)));
}

TEST_F(ProgramClockTest, KeepsTheDifferenceWhenTheClockCannotBeSet)
{
    m_setterWorks = false;
    EXPECT_FALSE(ProgramClock::setTimeOfDay(QTime(9, 59, 58), true));
    EXPECT_EQ(ProgramClock::offsetMs(), -2000);
}

TEST_F(ProgramClockTest, SetsTheClockWhenAllowedAndDropsTheDifference)
{
    ProgramClock::setTimeOfDay(QTime(10, 0, 5), false);
    EXPECT_TRUE(ProgramClock::setTimeOfDay(QTime(10, 1, 0), true));
    EXPECT_EQ(m_setTo, QDateTime(QDate(2026, 11, 15), QTime(10, 1, 0)));
    EXPECT_EQ(ProgramClock::offsetMs(), 0);
}

TEST_F(ProgramClockTest, TakesTheShortWayRoundMidnight)
{
    m_now = QDateTime(QDate(2026, 11, 15), QTime(23, 59, 59));
    ProgramClock::setTimeOfDay(QTime(0, 0, 1), false);
    EXPECT_EQ(ProgramClock::offsetMs(), 2000);
    EXPECT_EQ(ProgramClock::now(), QDateTime(QDate(2026, 11, 16), QTime(0, 0, 1)));

    m_now = QDateTime(QDate(2026, 11, 16), QTime(0, 0, 1));
    ProgramClock::setTimeOfDay(QTime(23, 59, 58), false);
    EXPECT_EQ(ProgramClock::offsetMs(), -3000);
}

TEST_F(ProgramClockTest, IgnoresAnInvalidTime)
{
    EXPECT_FALSE(ProgramClock::setTimeOfDay(QTime(), true));
    EXPECT_FALSE(m_setTo.isValid());
    EXPECT_EQ(ProgramClock::offsetMs(), 0);
}

} // namespace
