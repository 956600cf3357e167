// How long one second of the winner countdown takes on a 10,000-runner
// event in 200 classes: the rows of every class (leader, last runner out,
// remaining time) and the whole tick of an open window, which redraws its
// grid in place. Every open countdown does this each second, so the target
// is under 5 ms a tick.
//
// The event is made here: 50 runners a class with staggered starts, seven
// in ten of them in (a few disqualified), the rest still out.

#include "BenchClient.h"
#include "BenchMain.h"

#include <broadcast/VezuvuBroadcast/BroadcastCountDownRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastCountDown.h>
#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTime>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 200;

QString clock(int seconds)
{
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("h:mm:ss"));
}

struct Event : BenchClient {
    Event()
    {
        Files files;
        files.classList << QStringLiteral("クラス名,コース番号");
        for (int c = 1; c <= Classes; ++c)
            files.classList << QStringLiteral("C%1,%2").arg(c, 3, 10, QChar(u'0')).arg(c);
        files.startList << QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属");
        for (int id = 1; id <= Runners; ++id) {
            const int c = (id - 1) % Classes + 1;
            const int start = 9 * 3600 + ((id - 1) / Classes) * 120;
            files.startList << QStringLiteral("%1,C%2,%3,%4,選手 %1,,30,クラブ%5")
                                   .arg(id)
                                   .arg(c, 3, 10, QChar(u'0'))
                                   .arg(clock(start))
                                   .arg(100000 + id)
                                   .arg(id % 97);
            if (id % 10 >= 7)
                continue;
            if (id % 53 == 0) {
                files.journal << QStringLiteral("計セン記録変更,%1,DNF,*").arg(id);
                continue;
            }
            const int record = 40 * 60 + (id * 37) % (50 * 60);
            files.journal << QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(clock(record), clock(start + record));
        }
        join(files);
    }
};

Event* s_event = nullptr;

void BM_CountDownRows(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    for (auto _ : state) {
        const BroadcastRows rows = BroadcastCountDownRows::Build(mainData, TimeValue::fromHms(10, 30, 0));
        benchmark::DoNotOptimize(rows.rows.size());
    }
    if (mainData.ClassCount() != Classes || mainData.Runners().count() != Runners)
        state.SkipWithError("the event is not the one planned");
}
BENCHMARK(BM_CountDownRows)->Unit(benchmark::kMillisecond);

void BM_CountDownWindowTick(benchmark::State& state)
{
    BroadcastViewContext context;
    context.mainData = &s_event->data.MainDataObject();
    frmBroadcastCountDown view(context);
    view.timer().stop();
    for (auto _ : state)
        view.RefreshData();
    state.counters["rows"] = view.Rows().rows.size();
}
BENCHMARK(BM_CountDownWindowTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarksOn<QApplication>(argc, argv, s_event, [] { return Event(); });
}
