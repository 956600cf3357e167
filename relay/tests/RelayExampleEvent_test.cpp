/*
 * Chooses each relay class in the main window's list and compares the class data and the team grid
 * with figures written out in the test. The server, the program and the record of error windows
 * come from the shared fixture. A change to the example event's teams, legs or times has to be
 * repeated in the table here.
 */
#include "RelayConfigOnServer.h"

#include <relay/VezuvuRelayConfig/RelayTeamModel.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>

#include <data/relay/clsRelayClassData.h>

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The relay example that ./run can open, served by the real server to the
// relay configuration program: every team, leg and restart is read without
// a message, and every later leg has its start time.
class RelayExampleEvent : public RelayConfigOnServer {};

TEST_F(RelayExampleEvent, ItsTeamsLegsAndRestartsLoadWithoutAMessage)
{
    ASSERT_TRUE(startProgram());
    frmRelayConfig& window = *m_program->mainForm();
    struct Row {
        const char* relayClass;
        int teams;
        int legs;
        TimeValue start;
        TimeValue restart;
        const char* secondLegOfFirstTeam;
    };
    const Row rows[] = {
        {"MR", 3, 3, TimeValue::fromHms(10, 0, 0), TimeValue::fromHms(11, 30, 0), "青木 二郎"},
        {"WR", 2, 2, TimeValue::fromHms(10, 5, 0), TimeValue::fromHms(11, 35, 0), "白石 桜"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.relayClass);
        const int item = window.cboClassList()->findText(QString::fromUtf8(row.relayClass));
        // Refuses -1, which findText returns for a missing class, and also entry 0, as the classes
        // are expected from entry 1 on.
        ASSERT_GT(item, 0);
        window.cboClassList()->setCurrentIndex(item);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand.
        emit window.cboClassList()->activated(item);
        const auto relayClass = window.CurrentClass();
        ASSERT_NE(relayClass, nullptr);
        EXPECT_EQ(relayClass->TeamCount(), row.teams);
        EXPECT_EQ(relayClass->RunnerCount(), row.legs);
        EXPECT_EQ(relayClass->StartTime(), row.start);
        // Leg 1 is left out because it goes by the class start checked above; in MR, legs 2 and 3
        // both restart at 11:30:00.
        for (int leg = 2; leg <= row.legs; ++leg)
            EXPECT_EQ(relayClass->UmStartStartTime(leg), row.restart) << "leg " << leg;
        const RelayTeamModel& teams = *window.teamModel();
        ASSERT_EQ(teams.rowCount(), row.teams);
        EXPECT_EQ(teams.index(0, 5).data().toString(), QString::fromUtf8(row.secondLegOfFirstTeam));
    }
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join(u' ').toStdString();
}

} // namespace
