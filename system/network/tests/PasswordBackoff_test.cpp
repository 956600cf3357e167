#include <system/network/LineClock.h>
#include <system/network/PasswordBackoff.h>

#include <gtest/gtest.h>

namespace {

TEST(PasswordBackoff, WaitsDoubleAfterAFewWrongPasswordsAndARightOneClears)
{
    LineClock clock;
    clock.setManual(true);
    PasswordBackoff backoff(&clock);
    const QString guesser = QStringLiteral("10.0.0.7");
    for (int i = 0; i < PasswordBackoff::FreeTries - 1; ++i) {
        backoff.failed(guesser);
        EXPECT_EQ(backoff.waitMs(guesser), 0);
    }
    for (const qint64 wait : {1000, 2000, 4000, 8000, 16000, 16000, 16000}) {
        SCOPED_TRACE(wait);
        backoff.failed(guesser);
        EXPECT_EQ(backoff.waitMs(guesser), wait);
        EXPECT_EQ(backoff.waitMs(QStringLiteral("10.0.0.8")), 0) << "other addresses are not held";
        clock.advance(wait);
        EXPECT_EQ(backoff.waitMs(guesser), 0);
    }
    backoff.succeeded(guesser);
    backoff.failed(guesser);
    EXPECT_EQ(backoff.waitMs(guesser), 0);
}

TEST(PasswordBackoff, ManyAddressesShareOneEntryPastTheTrackedCount)
{
    LineClock clock;
    clock.setManual(true);
    PasswordBackoff backoff(&clock);
    for (int address = 0; address < PasswordBackoff::TrackedAddresses + 50; ++address)
        for (int i = 0; i < PasswordBackoff::FreeTries; ++i)
            backoff.failed(QStringLiteral("127.1.%1.%2").arg(address / 250).arg(address % 250));
    // A new address guessing now is held with the rest of the overflow.
    EXPECT_GT(backoff.waitMs(QStringLiteral("127.9.9.9")), 0);
}

} // namespace
