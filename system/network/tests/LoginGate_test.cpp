#include <system/network/LineClock.h>
#include <system/network/LoginGate.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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
    // is over for it, so the host's logins keep their order, one a turn.
    gate.succeeded("2001:db8:5:6::9");
    EXPECT_TRUE(gate.hold(login(9, "2001:db8:5:6::3")));
    for (const qint32 slot : {1, 2, 9}) {
        ASSERT_EQ(next()->slot, slot);
        clock.advance(PasswordBackoff::MaxDelayMs);
    }
}

// However many logins of a host wait, one is answered a turn, and each
// answer starts the host's wait again; a right password lets the next come
// at once, and the count it left keeps the guesses behind it waiting.
TEST_F(Gate, AHostHasOneLoginAnsweredATurnHoweverManyWait)
{
    const QString host = QStringLiteral("10.0.0.7");
    for (int i = 0; i < 200; ++i)
        gate.failed(host);
    for (qint32 slot = 1; slot <= 200; ++slot)
        ASSERT_TRUE(gate.hold(login(slot, host)));
    int answered = 0;
    for (qint64 time = 0; time < 120 * 1000; time += 500) {
        while (next())
            ++answered;
        clock.advance(500);
    }
    EXPECT_LE(answered, 120 * 1000 / PasswordBackoff::MaxDelayMs + 1);
    EXPECT_GE(answered, 120 * 1000 / PasswordBackoff::MaxDelayMs - 1);

    // The login answered now is right: the next follows at once, a guess
    // after it waits its turn again.
    clock.advance(PasswordBackoff::MaxDelayMs);
    ASSERT_TRUE(next());
    gate.succeeded(host);
    ASSERT_TRUE(next());
    EXPECT_FALSE(next());
    EXPECT_GT(dues, 0);
}

// The host's turn came while a login of it waits, and before it was
// answered a guess came: the waiting login is answered in the turn that
// came, and the wait the guess brings runs from that answer on.
TEST_F(Gate, ATurnThatCameIsAnsweredBeforeALaterGuessStartsAWait)
{
    const QString host = QStringLiteral("10.0.0.7");
    for (int i = 0; i < 10; ++i)
        gate.failed(host);
    ASSERT_TRUE(gate.hold(login(1, host)));
    ASSERT_TRUE(gate.hold(login(2, host)));
    clock.advance(PasswordBackoff::MaxDelayMs);
    gate.failed(host);
    const std::optional<LoginGate::Login> turn = next();
    ASSERT_TRUE(turn) << "the guess put off the turn that had come";
    EXPECT_EQ(turn->slot, 1);
    clock.advance(PasswordBackoff::MaxDelayMs - 1);
    EXPECT_FALSE(next());
    clock.advance(1);
    ASSERT_EQ(next()->slot, 2);
}

// Which held logins each turn of a host answers: one a turn, a station's
// ahead of those sent with their greeting, and the turn that judges the
// last wrong login held brings every right one held with it.
TEST_F(Gate, EachTurnAnswersOneLoginAndTheLastWrongOneBringsTheRightOnesBehindIt)
{
    struct Held {
        bool right;
        bool hurried;
    };
    struct Row {
        const char* name;
        std::vector<Held> held; // slots 1, 2, ... in the order they came
        std::vector<std::vector<qint32>> turns;
    } const rows[] = {
        {"rights behind the last wrong one", {{false, false}, {true, false}, {true, false}}, {{1, 2, 3}}},
        {"a wrong one between rights", {{false, false}, {true, false}, {false, false}, {true, false}}, {{1}, {2}, {3, 4}}},
        {"a right one first", {{true, false}, {false, false}}, {{1}, {2}}},
        {"a station's behind hurried ones", {{false, true}, {false, true}, {false, false}}, {{3}, {1}, {2}}},
        {"a right one behind a hurried wrong one", {{false, true}, {true, false}}, {{2}, {1}}},
        {"a right hurried one behind the last wrong station's", {{true, true}, {false, false}}, {{2, 1}}},
    };
    const QString host = QStringLiteral("10.0.0.7");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gate.clear();
        gate.succeeded(host);
        for (int i = 0; i < 10; ++i)
            gate.failed(host);
        for (size_t i = 0; i < row.held.size(); ++i) {
            LoginGate::Login held = login(qint32(i + 1), host);
            held.right = row.held[i].right;
            held.hurried = row.held[i].hurried;
            ASSERT_TRUE(gate.hold(held));
        }
        std::vector<std::vector<qint32>> turns;
        for (int turn = 0; turn < 8; ++turn) {
            clock.advance(PasswordBackoff::MaxDelayMs);
            std::vector<qint32> answered;
            while (const std::optional<LoginGate::Login> due = next())
                answered.push_back(due->slot);
            if (!answered.empty())
                turns.push_back(answered);
        }
        EXPECT_EQ(turns, row.turns);
    }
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
