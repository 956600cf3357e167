#include <system/network/LineClock.h>
#include <system/network/RefusalLog.h>

#include <gtest/gtest.h>

namespace {

class RefusalLogTest : public ::testing::Test {
protected:
    void SetUp() override { clock.setManual(true); }

    LineClock clock;
    RefusalLog log{&clock};
};

TEST_F(RefusalLogTest, OneAddressGetsAWindowOfLinesAndASummaryOfTheRest)
{
    QStringList written;
    for (int i = 0; i < 1000; ++i)
        written << log.admit(QStringLiteral("10.0.0.9"), QStringLiteral("Refused,%1").arg(i));
    EXPECT_EQ(written.size(), RefusalLog::LinesPerWindow);
    EXPECT_EQ(written.last(), QStringLiteral("Refused,%1").arg(RefusalLog::LinesPerWindow - 1));
    EXPECT_TRUE(log.flush().isEmpty()) << "the window is not over yet";

    clock.advance(RefusalLog::WindowMs);
    EXPECT_EQ(log.admit(QStringLiteral("10.0.0.9"), QStringLiteral("Refused,next")),
              (QStringList{QStringLiteral("%1 more refused from 10.0.0.9").arg(1000 - RefusalLog::LinesPerWindow),
                           QStringLiteral("Refused,next")}));
    clock.advance(RefusalLog::WindowMs);
    EXPECT_TRUE(log.flush().isEmpty()) << "nothing was left out in the second window";
}

TEST_F(RefusalLogTest, ManyAddressesCannotMultiplyTheRate)
{
    qsizetype written = 0;
    for (int address = 0; address < 5000; ++address)
        for (int i = 0; i < 5; ++i)
            written += log.admit(QStringLiteral("127.0.%1.%2").arg(address / 250).arg(address % 250), QStringLiteral("x"))
                           .size();
    EXPECT_LE(written, RefusalLog::TotalLinesPerWindow);
    clock.advance(RefusalLog::WindowMs);
    const QStringList summaries = log.flush();
    EXPECT_LE(summaries.size(), RefusalLog::TrackedAddresses + 1);
    EXPECT_EQ(summaries.filter(QStringLiteral("from other addresses")).size(), 1);
    qsizetype counted = 0;
    for (const QString& line : summaries)
        counted += line.section(u' ', 0, 0).toLongLong();
    EXPECT_EQ(written + counted, 5000 * 5);
}

} // namespace
