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
    for (int i = 0; i < PasswordBackoff::FreeTries; ++i) {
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
        for (int i = 0; i <= PasswordBackoff::FreeTries; ++i)
            backoff.failed(QStringLiteral("127.1.%1.%2").arg(address / 250).arg(address % 250));
    // A new address guessing now is held with the rest of the overflow.
    EXPECT_GT(backoff.waitMs(QStringLiteral("127.9.9.9")), 0);
}

TEST(PasswordBackoff, AnIPv6HostIsHeldByItsSlash64)
{
    LineClock clock;
    clock.setManual(true);
    PasswordBackoff backoff(&clock);
    // Each guess from another address of the same /64.
    for (int i = 0; i <= PasswordBackoff::FreeTries; ++i)
        backoff.failed(QStringLiteral("2001:db8:1:2::%1").arg(i + 1, 0, 16));
    struct Row {
        const char* address;
        bool held;
    } const rows[] = {
        {"2001:db8:1:2::ffff", true},
        {"2001:db8:1:2:abcd:1:2:3", true},
        {"2001:db8:1:3::1", false},
        {"10.0.0.7", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(backoff.waitMs(QString::fromLatin1(row.address)) > 0, row.held);
    }
    backoff.succeeded(QStringLiteral("2001:db8:1:2::9"));
    EXPECT_EQ(backoff.waitMs(QStringLiteral("2001:db8:1:2::1")), 0);

    // An IPv4 address seen through IPv6 is the IPv4 address.
    for (int i = 0; i <= PasswordBackoff::FreeTries; ++i)
        backoff.failed(QStringLiteral("::ffff:10.0.0.9"));
    EXPECT_GT(backoff.waitMs(QStringLiteral("10.0.0.9")), 0);
    EXPECT_EQ(backoff.waitMs(QStringLiteral("10.0.0.10")), 0);
}

} // namespace
