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
#include <tests/support/LoopbackLine.h>
#include <tests/support/SampleEventServerTest.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The commentary program on the real server with the sample event, a
// countdown open, and a station reading the cards of a class's runners
// still out.
class CountDownEndToEnd : public SampleEventServerTest {
protected:
    void TearDown() override
    {
        m_program.reset();
        m_station.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::setSystemTimeSource({});
    }
    frmBroadcast& window() { return *m_program->MainForm(); }
    const clsMainData& data() { return *m_program->Client()->MainDataObject(); }

    std::unique_ptr<LoopbackClient> m_station;
    std::unique_ptr<basBroadcastMain> m_program;
};

QString clockText(TimeValue value)
{
    return QTime(0, 0).addMSecs(int(value.milliseconds())).toString("h:mm:ss");
}

TEST_F(CountDownEndToEnd, TheLastRunnersInMakeTheWinCertain)
{
    QDateTime clock(QDate(2026, 11, 15), QTime(13, 0, 0));
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    basBroadcastMain::Options options;
    options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    m_program = std::make_unique<basBroadcastMain>(options);
    ASSERT_TRUE(m_program->Main({QStringLiteral("127.0.0.1")}));
    m_program->Client()->ErrorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return window().StatusText().startsWith(QStringLiteral("サーバに接続中")) && data().ClassCount() > 0;
    }));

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

    m_station = std::make_unique<LoopbackClient>(m_server.port(), VEZUVU_MAINDATA, QStringLiteral("Station"));
    ASSERT_TRUE(m_station->join());
    m_station->client().SendData(
        -1, QStringLiteral("ChangeData:%1;%2").arg(m_station->client().MyClientIndex()).arg(records.join(u';')));
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return view->Rows().cell(row, BroadcastCountDownRows::Remaining) == QStringLiteral("○確定済（全員帰還）");
    })) << view->Rows().cell(row, BroadcastCountDownRows::Remaining).toStdString();
    EXPECT_EQ(view->Rows().rowMap.value(row), leader);
    EXPECT_EQ(view->Rows().cell(row, BroadcastCountDownRows::Leader),
              basCommonData::FormatRunnerField(data(), *data().RunnerData(leader), 4));
}

} // namespace
