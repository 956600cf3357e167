#include <system/network/LineClock.h>
#include <system/network/LoginGate.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A gate on a clock that stands still until the test moves it.
class Gate : public ::testing::Test {
protected:
    LineClock clock;
    LoginGate gate;
    int dues = 0;

    void SetUp() override
    {
        clock.setManual(true);
        gate.setLineClock(&clock);
        QObject::connect(&gate, &LoginGate::due, &gate, [this] { ++dues; });
    }

    void guessWrong(const QString& address)
    {
        for (int i = 0; i <= PasswordBackoff::FreeTries; ++i)
            gate.failed(address);
    }

    static LoginGate::Login login(qint32 slot, const QString& address)
    {
        return {slot, quint64(100 + slot), address, QStringLiteral("4096,Raw,,,pw%1").arg(slot)};
    }

    std::optional<LoginGate::Login> next() { return gate.nextDue([](const LoginGate::Login&) { return true; }); }
};

TEST_F(Gate, AHostThatGuessedWrongIsAnsweredLaterInTheOrderItsLoginsCame)
{
    EXPECT_FALSE(gate.hold(login(1, "10.0.0.7"))) << "nobody guessed yet";
    guessWrong("10.0.0.7");
    ASSERT_TRUE(gate.hold(login(2, "10.0.0.7")));
    ASSERT_TRUE(gate.hold(login(3, "10.0.0.7")));
    EXPECT_FALSE(gate.hold(login(4, "10.0.0.8"))) << "another host goes on";
    EXPECT_TRUE(gate.isHeld(2, 102));
    EXPECT_FALSE(gate.isHeld(2, 999)) << "a later link in the slot is another login";

    EXPECT_FALSE(next());
    clock.advance(PasswordBackoff::FirstDelayMs);
    EXPECT_GT(dues, 0);
    std::optional<LoginGate::Login> first = next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->slot, 2);
    EXPECT_EQ(first->body, "4096,Raw,,,pw2");
    // The answer was wrong again: the next login of the host waits longer.
    gate.failed("10.0.0.7");
    EXPECT_FALSE(next());
    clock.advance(2 * PasswordBackoff::FirstDelayMs);
    ASSERT_EQ(next()->slot, 3);
    EXPECT_FALSE(gate.isHeld(3, 103));
}

TEST_F(Gate, AnIPv6HostWaitsAsOneByItsSlash64)
{
    guessWrong("2001:db8:5:6::1");
    struct Row {
        const char* address;
        bool held;
    } const rows[] = {
        {"2001:db8:5:6::2", true},
        {"2001:db8:5:6:ffff:ffff:ffff:ffff", true},
        {"2001:db8:5:7::1", false},
    };
    qint32 slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(gate.hold(login(++slot, QString::fromLatin1(row.address))), row.held);
    }
    // Behind a held login of its /64, a login waits even once the back-off
    // is over for it, so the host's logins keep their order.
    gate.succeeded("2001:db8:5:6::9");
    EXPECT_TRUE(gate.hold(login(9, "2001:db8:5:6::3")));
    ASSERT_EQ(next()->slot, 1);
    ASSERT_EQ(next()->slot, 2);
    ASSERT_EQ(next()->slot, 9);
}

TEST_F(Gate, LoginsOfLinksThatAreGoneAreForgotten)
{
    guessWrong("10.0.0.7");
    gate.hold(login(1, "10.0.0.7"));
    gate.hold(login(2, "10.0.0.7"));
    clock.advance(PasswordBackoff::MaxDelayMs);
    const std::optional<LoginGate::Login> due
        = gate.nextDue([](const LoginGate::Login& held) { return held.slot != 1; });
    ASSERT_TRUE(due);
    EXPECT_EQ(due->slot, 2);
    EXPECT_FALSE(gate.isHeld(1, 101));

    gate.hold(login(3, "10.0.0.7"));
    gate.clear();
    EXPECT_FALSE(next());
}

} // namespace
