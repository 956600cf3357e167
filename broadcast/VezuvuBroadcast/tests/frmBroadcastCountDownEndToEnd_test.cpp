#include "BroadcastProgramTest.h"

#include <broadcast/VezuvuBroadcast/BroadcastCountDownRows.h>
#include <broadcast/VezuvuBroadcast/BroadcastRunnerTime.h>
#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastCountDown.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>

#include <QApplication>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace frmBroadcastCountDownEndToEndTests {

namespace {

// The commentary program on the real server with the sample event, a
// countdown open, and a station reading the cards of a class's runners
// still out.
class CountDownEndToEnd : public BroadcastProgramTest {};

QString clockText(TimeValue value)
{
    return QTime(0, 0).addMSecs(int(value.milliseconds())).toString("h:mm:ss");
}

TEST_F(CountDownEndToEnd, TheLastRunnersInMakeTheWinCertain)
{
    QDateTime clock(QDate(2026, 11, 15), QTime(13, 0, 0));
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return joined(); }));

    window().findChild<QAction*>("mnuCountDown")->trigger();
    auto* view = qobject_cast<frmBroadcastCountDown*>(window().Views().last());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Rows().rows.size(), data().ClassCount());

    // A class with runners out who have a start time.
    int row = 0;
    QList<qint32> out;
    for (int k = 1; k <= data().ClassCount() && out.isEmpty(); ++k) {
        const RunnerCollection& order = data().ClassData(k)->StartOrder();
        for (int i = 1; i <= order.count(); ++i) {
            const clsRunnerData& runner = *order.item(i);
            if (runner.Status() == rdsNoRet && !BroadcastRunnerTime::IsFreeStart(runner.StartTime()))
                out << runner.ID();
        }
        if (out.size() != 0) {
            // Every runner out must have a start, or the win stays open.
            for (int i = 1; i <= order.count(); ++i) {
                const clsRunnerData& runner = *order.item(i);
                if (runner.Status() == rdsNoRet && BroadcastRunnerTime::IsFreeStart(runner.StartTime()))
                    out.clear();
            }
        }
        if (!out.isEmpty())
            row = k;
    }
    ASSERT_NE(row, 0) << "the sample event has a class with runners out";
    EXPECT_NE(view->Rows().cell(row, BroadcastCountDownRows::Remaining), "○確定済（全員帰還）");

    // The leader, if any, stays ahead: everyone reads in an hour slower.
    const qint32 leaderBefore = view->Rows().rowMap.value(row);
    const TimeValue slow = TimeValue::fromHms(2, 0, 0);
    QStringList records;
    for (qint32 id : out) {
        const TimeValue goal = data().RunnerData(id)->StartTime() + (id == out.first() && leaderBefore == 0 ? TimeValue::fromHms(1, 0, 0) : slow);
        const TimeValue record = goal - data().RunnerData(id)->StartTime();
        records << QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(BroadcastRunnerTime::FormatSpan(record), clockText(goal));
    }
    const qint32 leader = leaderBefore != 0 ? leaderBefore : out.first();

    ASSERT_NO_FATAL_FAILURE(joinStation());
    sendFromStation(records.join(u';'));
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return view->Rows().cell(row, BroadcastCountDownRows::Remaining) == QStringLiteral("○確定済（全員帰還）");
    })) << view->Rows().cell(row, BroadcastCountDownRows::Remaining).toStdString();
    EXPECT_EQ(view->Rows().rowMap.value(row), leader);
    EXPECT_EQ(view->Rows().cell(row, BroadcastCountDownRows::Leader),
              basCommonData::FormatRunnerField(data(), *data().RunnerData(leader), 4));
}

} // namespace

} // namespace frmBroadcastCountDownEndToEndTests
