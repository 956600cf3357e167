// What every open class information window and runner list does on every
// refresh of the data, in a 10,000-runner event: the information text of a
// 2,000-runner class, and the refill of a list of 500 runners. The target is
// under 20 ms each.

#include "BenchClient.h"
#include "BenchMain.h"

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/edit/frmClassInfo.h>
#include <function/edit/frmRunnerList.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int Runners = 10000;
constexpr int BigClass = 2000;

QString hms(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Class C1 holds the first 2,000 runners, C2 to C9 a thousand each. Nine in
// ten runners are back with a time, one in twenty did not start; the prize
// lists are ten long with 150% and 200% limits.
struct Event : BenchClient {
    Event()
    {

        QStringList classes{QStringLiteral("クラス名,表彰数,表彰制限％,競技制限％,競技制限分")};
        for (int c = 1; c <= 9; ++c)
            classes << QStringLiteral("C%1,10,150,200,120").arg(c);
        QStringList start{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        QStringList journal{QStringLiteral("Version,1")};
        for (int i = 0; i < Runners; ++i) {
            const qint32 id = 1000 + i;
            const int classNo = i < BigClass ? 1 : (i - BigClass) / 1000 + 2;
            const int startSeconds = 9 * 3600 + (i % 600) * 30;
            start << QStringLiteral("%1,C%2,%3,%4,名前%5,なまえ,30,クラブ%6")
                         .arg(id)
                         .arg(classNo)
                         .arg(hms(startSeconds))
                         .arg(200000 + i)
                         .arg(i)
                         .arg(i % 200);
            if (i % 20 == 0) {
                journal << QStringLiteral("欠席,%1").arg(id);
            } else if (i % 10 != 1) {
                const int record = 40 * 60 + (i * 37) % 3600;
                journal << QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(hms(record), hms(startSeconds + record));
            }
        }
        join({classes, start, {}, {}, {}, journal});
    }
};

Event* s_event = nullptr;

void BM_ClassInfoText(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    if (mainData.Runners().count() < Runners || mainData.ClassData(1)->Runners().count() != BigClass)
        state.SkipWithError("the event did not load");
    for (auto _ : state) {
        std::optional<ClassInfoTexts> texts = ClassInfoText(mainData, 1);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_ClassInfoText)->Unit(benchmark::kMillisecond);

void BM_RunnerListRefill(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    QStringList ids;
    for (int i = 0; i < 500; ++i)
        ids << QString::number(1000 + i * 19);
    RunnerListModel model;
    model.setPieces(ids);
    for (auto _ : state)
        model.refill(&mainData);
    state.counters["rows"] = double(model.rowCount());
}
BENCHMARK(BM_RunnerListRefill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn<QApplication>(argc, argv, s_event, [] { return Event(); });
}
