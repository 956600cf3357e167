/*
 * Takes a changed restart time through the configuration program and a real server, from the typed
 * cell to the executed restart. The outcome is checked in the program's own runner data and in the
 * server's Change.dat and Operation.log. Change, search and execute must run in that order, since
 * each works on what the one before left. The server answers in its own time, so the test waits
 * for a visible effect before it reads on.
 */
#include "RelayConfigOnServer.h"

#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRestart.h>

#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The program on the real server serving a copy of the relay test event; the
// station's clock stands at noon of the event day.
class RelayRestartEndToEnd : public RelayConfigOnServer {
protected:
    void SetUp() override
    {
        // The clock is fixed before the base starts its work.
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
        RelayConfigOnServer::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base is taken down while the fixed clock still holds.
        RelayConfigOnServer::TearDown();
        ProgramClock::setSystemTimeSource({});
    }
};

TEST_F(RelayRestartEndToEnd, AnAppliedRestartTimeIsSearchedAndExecuted)
{
    ASSERT_TRUE(startProgram());
    frmRelayConfig& window = *m_program->mainForm();
    clsMainData& mainData = *m_program->client()->MainDataObject();

    window.mnuRestart()->trigger();
    auto* form = window.findChild<frmRestart*>();
    ASSERT_NE(form, nullptr);
    QStringList boxes;
    // Messages are collected instead of shown, so none can hold up the test; the list must still
    // be empty at the end.
    form->setMessageBox([&](QWidget*, const QString& text) { boxes << text; });
    EditableMatrix& grid = *form->grdRestart();
    // Columns 1 and 2 hold class and leg, so this makes sure that row 1 is MR leg 2 before its
    // time is edited.
    ASSERT_EQ(grid.MatrixValue(1, 1) + grid.MatrixValue(1, 2), "MR2");

    // The restart of MR leg 2 moves to 11:40; the setting comes back from
    // the server and the window reloads.
    grid.ChangeSelection(1, 4);
    auto* edit = grid.findChild<QLineEdit*>(QStringLiteral("txtEdit"));
    edit->selectAll();
    edit->insert("11:40");
    // Moving the selection off the cell ends the edit, so the typed text is in the grid before the
    // change button is clicked.
    grid.ChangeSelection(1, 3);
    form->cmdChange()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !form->cmdChange()->isEnabled(); }));
    EXPECT_EQ(grid.MatrixValue(1, 4), "11:40:00");

    // The length before execution; mid(before) later cuts off the old text and leaves only the
    // records that were added.
    const int before = readEventFileText(m_server.file("Change.dat")).size();
    form->cmdSearch()->click();
    ASSERT_EQ(form->FoundList().size(), 8u);
    EXPECT_EQ(form->FoundList().front().restartText, "11:40:00");
    form->cmdExecute()->click();

    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData.RunnerData(1101)->NextRunnerID() == 0; }));
    // Waited for separately, because the change for 1101 says nothing about whether that for 2201
    // has arrived.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData.RunnerData(2201)->NextRunnerID() == 0; }));
    EXPECT_EQ(mainData.RunnerData(1102)->StartListStartTime(), TimeValue::fromHms(11, 40, 0));
    EXPECT_EQ(mainData.RunnerData(1102)->StartTime(), TimeValue::fromHms(11, 40, 0));
    // 2102 starts at 11:35, so the new time of MR leg 2 has not spread to this runner.
    EXPECT_EQ(mainData.RunnerData(2102)->StartTime(), TimeValue::fromHms(11, 35, 0));

    const QStringList added = readEventFileText(m_server.file("Change.dat")).mid(before).split("\r\n", Qt::SkipEmptyParts);
    // Each row names the runner whose link is cut, the one who starts instead, and the time. 1203
    // runs leg 3 and so keeps 11:30.
    for (const auto& [previous, next, time] : {std::tuple{"1101", "1102", "11:40:00"}, std::tuple{"1202", "1203", "11:30:00"},
                                               std::tuple{"2201", "2202", "11:35:00"}}) {
        const qsizetype cut = added.indexOf(QStringLiteral("次走者ＩＤ,%1,0").arg(previous));
        // indexOf compares whole records and gives -1 for a missing one. With cut at 0 or more,
        // start > cut therefore proves both that the start record exists and that it follows the
        // cut.
        const qsizetype start = added.indexOf(QStringLiteral("スタート時刻変更,%1,%2").arg(next, time));
        EXPECT_GE(cut, 0) << previous << "\n" << added.join(u'\n').toStdString();
        EXPECT_GT(start, cut) << next;
    }
    // The log has a wait of its own, as the records checked above do not show that it is written.
    // A failure prints its last 600 characters.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return readEventFileText(m_server.file("Operation.log")).contains(QStringLiteral("【リスタート処理】 (2202) 黒田 愛 11:35:00"));
    })) << readEventFileText(m_server.file("Operation.log")).right(600).toStdString();
    const QString log = readEventFileText(m_server.file("Operation.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("【リスタート設定】 MR2走 [タッチ禁止]11:20:00 [リスタート]11:40:00")));
    EXPECT_TRUE(log.contains(QStringLiteral("【リスタート処理】 (1102) 青木 二郎 11:40:00")));

    // A second search finds nobody again: the hand-over links are cut.
    form->cmdSearch()->click();
    EXPECT_TRUE(form->FoundList().empty());
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join(u' ').toStdString();
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
