/*
 * Runs the commentary program against a real server process and follows one passing and one finish
 * from a sending station to three open windows. The event's options are replaced first so that A1
 * is its radio point, then the program joins and the test picks a runner who is still out. The
 * windows are opened before the station sends, since the information window adds lines as events
 * arrive. The results are then read from the intermediate list, the goal report and the
 * information lines.
 */
#include "BroadcastProgramTest.h"

#include <broadcast/VezuvuBroadcast/BroadcastGoalReportRows.h>
#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastGoalReport.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastInformation.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastIntermediate.h>
#include <common/Cp932.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Turns a time counted from midnight into the clock text a station sends: 10:00:00 plus 0:45:07
// gives "10:45:07".
QString clockText(TimeValue value)
{
    return QTime(0, 0).addMSecs(int(value.milliseconds())).toString(QStringLiteral("h:mm:ss"));
}

// The commentary program on the real server with the sample event, which
// names one radio point, and a station that sends a passing and a finish.
class BroadcastReportsEndToEnd : public BroadcastProgramTest {
protected:
    void changeEvent() override
    {
        // Truncate discards the options the sample event came with, leaving A1 as the only point
        // named. Closing the file puts the bytes on disk.
        QFile option(m_server.file(QStringLiteral("Option.dat")));
        ASSERT_TRUE(option.open(QIODevice::WriteOnly | QIODevice::Truncate));
        option.write(Cp932::encode(QStringLiteral("#INTERMEDIATE\r\nA1\r\n")));
        option.close();
    }
    template<typename View>
    View* open(const char* action)
    {
        // The window is opened through its menu action and taken as the newest entry in Views().
        // If that entry has another type, the cast gives null, which the callers check.
        window().findChild<QAction*>(QString::fromLatin1(action))->trigger();
        return qobject_cast<View*>(window().Views().last());
    }
};

TEST_F(BroadcastReportsEndToEnd, APassingAndAFinishReachTheListAndTheReports)
{
    // The clock stands still at 11:05, so the time at the start of each report line can be
    // compared exactly. It is set before the program starts.
    QDateTime clock(QDate(2026, 11, 15), QTime(11, 5, 0));
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Joining alone is not enough: the point list must have arrived too, because the intermediate
    // window takes its point from it. The list is looked at only once joined() holds.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return joined() && !m_program->IntermediateData()->IntermediatePointList()->isEmpty();
    })) << window().StatusText().toStdString();

    qint32 id = 0;
    for (const auto& runner : data().Runners()) {
        // The runner needs a start time, as both messages are computed from it, and must have
        // neither result nor final status, so that the finish sent later is his first.
        if (runner->Result().isEmpty() && runner->Status() == rdsNoRet && !runner->StartTime().isZero()) {
            id = runner->ID();
            break;
        }
    }
    ASSERT_NE(id, 0);
    const auto runner = data().RunnerData(id);
    const QString className = runner->ClassName();

    auto* intermediate = open<frmBroadcastIntermediate>("mnuIntermediate");
    ASSERT_NE(intermediate, nullptr);
    auto* classes = intermediate->findChild<QComboBox*>("cboClass");
    const int entry = classes->findText(className);
    ASSERT_GE(entry, 0);
    classes->setCurrentIndex(entry);
    emit classes->activated(entry);
    EXPECT_EQ(intermediate->windowTitle(), className + " - A1 - 中間情報");
    auto* goals = open<frmBroadcastGoalReport>("mnuGoalReport");
    ASSERT_NE(goals, nullptr);
    auto* report = open<frmBroadcastInformation>("mnuInformation");
    ASSERT_NE(report, nullptr);

    const TimeValue start = runner->StartTime();
    ASSERT_NO_FATAL_FAILURE(joinStation());
    // The passing is sent as a time of day. With a start at 11:00:00 the station sends 11:20:00,
    // and the list must show the elapsed 0:20:00.
    sendFromStation(QStringLiteral("中間情報,%1,A1,%2").arg(id).arg(clockText(start + TimeValue::fromHms(0, 20, 0))));
    sendFromStation(QStringLiteral("自動計時データ,%1,,0:45:07,%2").arg(id).arg(clockText(start + TimeValue::fromHms(0, 45, 7))));

    // The finish is sent last, so its arrival is the one to wait for; the passing went ahead on
    // the same connection and is asserted without a wait.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return goals->Rows().rowMap.values().contains(id); }))
        << m_errors.join(u'|').toStdString();
    ASSERT_TRUE(intermediate->Rows().rowMap.values().contains(id));
    // rowMap leads from row to runner ID, so finding the runner's row is a reverse lookup.
    const int row = intermediate->Rows().rowMap.key(id);
    EXPECT_EQ(intermediate->Rows().cell(row, 2), "0:20:00");

    const int goalRow = goals->Rows().rowMap.key(id);
    EXPECT_EQ(goals->Rows().cell(goalRow, BroadcastGoalReportRows::Kind), "【ゴール】");
    EXPECT_EQ(goals->Rows().cell(goalRow, BroadcastGoalReportRows::Time), "11:05");
    EXPECT_EQ(goals->Rows().cell(goalRow, BroadcastGoalReportRows::Record), "0:45:07");

    const QStringList lines = report->Lines();
    // Exactly two lines, in the order sent: the passing and then the finish.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].startsWith("11:05 【中間】  A1  ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("0:20:00  現在")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("11:05 【ゴール】  ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("0:45:07   現在")) << lines[1].toStdString();
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();
}

} // namespace
