/*
 * Drives the program clock with a made-up system time and a made-up clock setter, so that the
 * computer's clock is neither read nor set. Setting a time of day either sets the clock or keeps
 * the difference in milliseconds, which now() adds to the system time. The later tests follow that
 * difference between processes: a probe program is started with its own wall time, and what it
 * prints is compared. Those tests open a ConfigDirScope first, since the difference is shared
 * through a file.
 */
#include <platform/clock/ProgramClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace {

// The time source, the setter and the difference are static in ProgramClock, so they outlast a
// test; TearDown takes them back.
class ProgramClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reads m_now at each call, so a test moves the clock by assigning it. The lambda holds
        // this and must be removed before the fixture goes.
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
    // Stays invalid until the setter is called, which is how tests see that the clock was left
    // alone.
    QDateTime m_setTo;
    // What the setter answers; false plays a system that refuses to have its clock set.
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
    // Setting is allowed here but fails, so the difference has to be kept after all: 9:59:58 less
    // 10:00:00 is -2000 ms.
    m_setterWorks = false;
    EXPECT_FALSE(ProgramClock::setTimeOfDay(QTime(9, 59, 58), true));
    EXPECT_EQ(ProgramClock::offsetMs(), -2000);
}

TEST_F(ProgramClockTest, SetsTheClockWhenAllowedAndDropsTheDifference)
{
    // Leaves a difference of 5000 ms first, so that the 0 at the end proves it was dropped.
    ProgramClock::setTimeOfDay(QTime(10, 0, 5), false);
    EXPECT_TRUE(ProgramClock::setTimeOfDay(QTime(10, 1, 0), true));
    EXPECT_EQ(m_setTo, QDateTime(QDate(2026, 11, 15), QTime(10, 1, 0)));
    EXPECT_EQ(ProgramClock::offsetMs(), 0);
}

TEST_F(ProgramClockTest, TakesTheShortWayRoundMidnight)
{
    // From 23:59:59 to 0:00:01 is 2 seconds on, not 86398 back, so the date moves to the 16th.
    m_now = QDateTime(QDate(2026, 11, 15), QTime(23, 59, 59));
    ProgramClock::setTimeOfDay(QTime(0, 0, 1), false);
    EXPECT_EQ(ProgramClock::offsetMs(), 2000);
    EXPECT_EQ(ProgramClock::now(), QDateTime(QDate(2026, 11, 16), QTime(0, 0, 1)));

    // The same the other way: 0:00:01 to 23:59:58 is 3 seconds back, into the day before.
    m_now = QDateTime(QDate(2026, 11, 16), QTime(0, 0, 1));
    ProgramClock::setTimeOfDay(QTime(23, 59, 58), false);
    EXPECT_EQ(ProgramClock::offsetMs(), -3000);
}

TEST_F(ProgramClockTest, IgnoresAnInvalidTime)
{
    // Setting is allowed, so the untouched m_setTo shows that the time was turned down before the
    // setter was reached.
    EXPECT_FALSE(ProgramClock::setTimeOfDay(QTime(), true));
    EXPECT_FALSE(m_setTo.isValid());
    EXPECT_EQ(ProgramClock::offsetMs(), 0);
}

// Another program of the computer: the probe, started with its clock
// reading the given wall time, optionally synchronising; the time it shows.
QString probe(const QString& wall, const QString& syncTo = QString())
{
    QProcess process;
    QStringList args{wall};
    if (!syncTo.isEmpty())
        args << syncTo;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VEZUVU_CLOCK_PROBE)), args);
    // A probe that hangs or returns an error code gives a text no expected time equals, so the
    // comparison fails with a readable reason.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("probe failed");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST_F(ProgramClockTest, AProgramStartedAfterASynchronisationShowsTheSynchronisedTime)
{
    ConfigDirScope computer;
    // Before any synchronisation a program shows the computer's time.
    EXPECT_EQ(probe(QStringLiteral("2026-11-15T10:00:00")), QStringLiteral("10:00:00"));

    // This program is told the server's time and cannot set the clock.
    EXPECT_FALSE(ProgramClock::setTimeOfDay(QTime(10, 0, 5), false));
    // The probe is a new process with a clock of 10:00:00; the 5000 ms can reach it only through
    // what this program kept.
    EXPECT_EQ(probe(QStringLiteral("2026-11-15T10:00:00")), QStringLiteral("10:00:05"));
    // Its clock runs on with the computer's.
    EXPECT_EQ(probe(QStringLiteral("2026-11-15T11:30:00")), QStringLiteral("11:30:05"));

    // Once the clock itself is set, the kept difference goes for everyone.
    EXPECT_TRUE(ProgramClock::setTimeOfDay(QTime(10, 0, 5), true));
    EXPECT_EQ(probe(QStringLiteral("2026-11-15T10:00:00")), QStringLiteral("10:00:00"));
}

TEST_F(ProgramClockTest, ARunningProgramFollowsASynchronisationElsewhere)
{
    ConfigDirScope computer;
    EXPECT_EQ(ProgramClock::now(), m_now);

    // Another program synchronises to a server two minutes behind.
    EXPECT_EQ(probe(QStringLiteral("2026-11-15T10:00:00"), QStringLiteral("09:58:00")), QStringLiteral("09:58:00"));
    // The change comes from outside and arrives through the event loop, hence the wait. Two
    // minutes behind is -2 * 60 * 1000 ms.
    EXPECT_TRUE(waitUntil([] { return ProgramClock::offsetMs() == -120000; }));
    EXPECT_EQ(ProgramClock::now(), QDateTime(QDate(2026, 11, 15), QTime(9, 58, 0)));
}

// Half a day is 43200000 ms, and the short way round midnight never needs more, so 50000000 is
// refused. The row "not a number" follows one that left -2000, so its 0 shows that a bad file
// clears the earlier value.
TEST_F(ProgramClockTest, ADifferenceFileThatIsNotOursCountsAsNone)
{
    ConfigDirScope computer;
    const struct {
        const char* name;
        QByteArray text;
        qint64 offset;
    } rows[] = {
        {"kept", "1500\n", 1500},
        {"negative", "-2000", -2000},
        {"not a number", "soon", 0},
        {"more than half a day", "50000000", 0},
        {"empty", "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QSaveFile file(ProgramClock::offsetFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.text);
        ASSERT_TRUE(file.commit());
        // Read at once, without waiting for a notice that the file changed.
        ProgramClock::reload();
        EXPECT_EQ(ProgramClock::offsetMs(), row.offset);
    }
}

TEST_F(ProgramClockTest, EachComputerFolderKeepsItsOwnDifference)
{
    ConfigDirScope first;
    ProgramClock::setTimeOfDay(QTime(10, 0, 5), false);
    {
        ConfigDirScope second;
        EXPECT_EQ(ProgramClock::now(), m_now);
    }
    // When the inner scope ends, the first folder's 5000 ms count again without a call to reload.
    EXPECT_EQ(ProgramClock::now(), QDateTime(QDate(2026, 11, 15), QTime(10, 0, 5)));
}

} // namespace
