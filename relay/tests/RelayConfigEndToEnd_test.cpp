#include "RelayConfigOnServer.h"

#include <relay/VezuvuRelayConfig/RelayTeamModel.h>
#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmTeamConfig.h>

#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/relay/clsRelayData.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// The program on the real server serving a copy of the relay test event.
class RelayConfigEndToEnd : public RelayConfigOnServer {};

TEST_F(RelayConfigEndToEnd, ANewLegRunnerIsJournalledOnceAndShownAfterTheRelayRefresh)
{
    ASSERT_TRUE(startProgram());
    frmRelayConfig& window = *m_program->mainForm();
    ASSERT_EQ(window.cboClassList()->itemText(1), "MR");
    window.cboClassList()->setCurrentIndex(1);
    emit window.cboClassList()->activated(1);
    const RelayTeamModel& teams = *window.teamModel();
    ASSERT_EQ(teams.rowCount(), 3);
    EXPECT_EQ(teams.index(0, 5).data().toString(), "青木 二郎");

    const QStringList before = journal(m_server.file("Change.dat"));
    window.grdTeam()->setCurrentIndex(teams.index(0, 0));
    window.cmdTeamConfig_Click();
    auto* form = window.findChild<frmTeamConfig*>();
    ASSERT_NE(form, nullptr);
    EditableMatrix& grid = *form->grdRunnerID();
    grid.ChangeSelection(2, 2);
    QLineEdit* edit = grid.findChild<QLineEdit*>(QStringLiteral("txtEdit"));
    edit->selectAll();
    edit->insert("1901");
    form->cmdOK()->click();

    // The server journals the record and relays it back; the relay model
    // applies it.
    const QString record = "リレー,ＩＤ変更,101,1101,1901,1103";
    const auto team = window.CurrentClass()->TeamData(1);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return team->RunnerID(2) == 1901; }));
    const QStringList added = journal(m_server.file("Change.dat")).mid(before.size());
    EXPECT_EQ(added.filter(u"リレー,").size(), 1) << added.join(u'\n').toStdString();
    EXPECT_TRUE(added.contains(record)) << added.join(u'\n').toStdString();

    // A batch of relay records alone raises "CONFIG", which the grid leaves
    // alone; it follows at the next "DATA", which the next change of the
    // main data brings: here another station's start time edit.
    EXPECT_EQ(teams.index(0, 5).data().toString(), "青木 二郎");
    clsNetworkSend(m_program->client()->NetworkObject()).SendKeyData("スタート時刻変更", "1901,11:30:00");
    ASSERT_TRUE(ServerProcess::waitFor([&] { return teams.index(0, 5).data().toString() == "補欠 一郎"; }))
        << teams.index(0, 5).data().toString().toStdString();
    EXPECT_EQ(journal(m_server.file("Change.dat")).mid(before.size()).filter(u"リレー,").size(), 1);
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join(u' ').toStdString();
}

} // namespace
