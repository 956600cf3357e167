/*
 * Checks a relay class by itself: its ban and restart times by leg, the bounds of its leg and team
 * numbers, and how it takes in teams. The classes come from the fixture's model through
 * GetOrAddRelayClass, while the teams are built by hand and passed to AddTeam together with the
 * model. That call therefore touches both the class and the model's own team list, and the last
 * test looks at both.
 */
#include "RelayTestSupport.h"

#include <stdexcept>

namespace {

using RelayClass = RelayFixture;

TEST_F(RelayClass, TheLimitTimeIsTheBanTimeElseTheRestartTime)
{
    struct Row {
        const char* name;
        TimeValue ban;
        TimeValue restart;
        TimeValue expectedLimit;
    };
    // The limit is the ban time where there is one. With only a restart at 11:10 the limit is
    // 11:10 too, and with neither it stays an empty time.
    const Row rows[] = {
        {"restart only", TimeValue(), hms(11, 10, 0), hms(11, 10, 0)},
        {"ban and restart", hms(11, 0, 0), hms(11, 10, 0), hms(11, 0, 0)},
        {"ban only", hms(11, 0, 0), TimeValue(), hms(11, 0, 0)},
        {"neither", TimeValue(), TimeValue(), TimeValue()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's name serves as the class name, so every row gets a fresh class and no times
        // carry over from the row before.
        auto relayClass = model().GetOrAddRelayClass(QString::fromUtf8(row.name));
        relayClass->setUmStartLimitTime(3, row.ban);
        relayClass->setUmStartStartTime(3, row.restart);
        EXPECT_EQ(relayClass->UmStartStartTime(3), row.restart);
        EXPECT_EQ(relayClass->UmStartLimitTime(3), row.expectedLimit);
        // Only leg 3 was set, so its neighbour must still be empty.
        EXPECT_EQ(relayClass->UmStartLimitTime(2), TimeValue());
    }
}

TEST_F(RelayClass, LegsOutsideZeroToTwentyAreErrorsToTheCaller)
{
    auto relayClass = model().GetOrAddRelayClass("M21");
    // Legs 0 and 20 are both valid, which makes twenty-one places for times.
    relayClass->setUmStartStartTime(0, hms(9, 0, 0));
    relayClass->setUmStartStartTime(20, hms(12, 0, 0));
    EXPECT_EQ(relayClass->UmStartStartTime(0), hms(9, 0, 0));
    EXPECT_EQ(relayClass->UmStartStartTime(20), hms(12, 0, 0));
    EXPECT_THROW(relayClass->UmStartStartTime(21), std::out_of_range);
    EXPECT_THROW(relayClass->UmStartLimitTime(-1), std::out_of_range);
    EXPECT_THROW(relayClass->setUmStartStartTime(21, hms(13, 0, 0)), std::out_of_range);
    // Teams are numbered from 1, so 0 is out of range, and 1 is too while the class has no teams.
    EXPECT_THROW(relayClass->TeamData(0), std::out_of_range);
    EXPECT_THROW(relayClass->TeamData(1), std::out_of_range);
}

TEST_F(RelayClass, AddTeamMakesTheTeamTheClassesAndKeepsTheFirstOfACode)
{
    auto relayClass = model().GetOrAddRelayClass("M21");
    auto first = std::make_shared<clsRelayTeamDataPrivate>(model().references());
    first->setRelayTeamCode("7");
    first->setRelayTeamName("A");
    auto second = std::make_shared<clsRelayTeamDataPrivate>(model().references());
    second->setRelayTeamCode("7");
    second->setRelayTeamName("B");

    relayClass->AddTeam(first, model());
    relayClass->AddTeam(second, model());

    ASSERT_EQ(relayClass->TeamCount(), 1);
    EXPECT_EQ(relayClass->TeamData(1)->RelayTeamName(), "A");
    EXPECT_EQ(first->RelayClassName(), "M21");
    EXPECT_EQ(first->RelayClassData(), relayClass);
    // The second team still belongs to the class it was given to.
    EXPECT_EQ(second->RelayClassData(), relayClass);
    // The refused team stays out of the model's list as well as out of the class.
    EXPECT_EQ(relay().RelayTeams().count(), 1);
    EXPECT_EQ(errors, QStringList{"チームコード 7 が重複しています。Option.datを修正してください。"});
    EXPECT_EQ(relayClass->RankOrder(), nullptr);
}

} // namespace
