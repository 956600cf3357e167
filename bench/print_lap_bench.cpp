// How fast the lap list and the lap analysis count their pages in a
// 10,000-runner event of 50 classes where every runner has returned with
// laps: the print dialog counts again at every choice the operator makes,
// analyses included, so a count should take under 1 second.
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives it; the runners it leaves
// without laps (still out, or absent) then finish with a lap record, so
// every runner is laid out.

#include "BenchClient.h"
#include "BenchEvent.h"
#include "BenchMain.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintDevice.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/printing/basPrintLap.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;

struct Event : BenchClient {
    Event()
    {
        QTemporaryDir folder;
        BenchEvent::Make(folder.path(), {QStringLiteral("--runners"), QString::number(Runners),
                                         QStringLiteral("--classes"), QString::number(Classes),
                                         QStringLiteral("--records"), QString::number(2 * Runners)});
        join(ReadFolder(folder.path()));
        const clsMainData& mainData = data.MainDataObject();
        QStringList records;
        int k = 0;
        for (const auto& runner : mainData.Runners()) {
            if (mainData.IsLapDataExist(runner->ID()) && runner->Status() != rdsNoRet && runner->Status() != rdsDNS)
                continue;
            if (!runner->ClassData())
                continue;
            const int legs = runner->ClassData()->ControlCount() + 1;
            TimeValue clock = runner->StartTime();
            QStringList laps;
            for (int leg = 1; leg <= legs; ++leg) {
                clock += TimeValue::fromSeconds(120 + (k++ * 37) % 480);
                laps << CbasGeneral::FormatTime(clock, QStringLiteral("hh:nn:ss"));
            }
            const TimeValue elapsed = clock - runner->StartTime();
            records << QStringLiteral("自動計時データ,%1,,%2,%3")
                           .arg(runner->ID())
                           .arg(CbasGeneral::FormatTime(elapsed, QStringLiteral("h:nn:ss")),
                                CbasGeneral::FormatTime(clock, QStringLiteral("hh:nn:ss")));
            records << QStringLiteral("ラップ,%1,").arg(runner->ID()) + laps.join(u',');
        }
        if (!records.isEmpty())
            line.RaiseChangeDataArrival(records, 3);
    }
};

Event* s_event = nullptr;

void countPages(benchmark::State& state, bool analysis)
{
    clsVezuvuConfigSystem config;
    PrintDevice printer;
    PrintSources sources;
    sources.config = &config;
    sources.mainData = &s_event->data.MainDataObject();
    sources.errors = &s_event->errors;
    sources.printer = &printer;
    qint32 withLaps = 0;
    for (const auto& runner : sources.mainData->Runners())
        withLaps += sources.mainData->IsLapDataExist(runner->ID()) && runner->Status() != rdsNoRet ? 1 : 0;
    if (withLaps < Runners)
        state.SkipWithError("not every runner has laps");
    qint32 pages = 0;
    for (auto _ : state) {
        pages = basPrintLap::PrintLapList(sources, analysis, QStringLiteral("False"), QString(), 9, 1, 1, 10, 10,
                                          true, 0, 0);
        benchmark::DoNotOptimize(pages);
    }
    if (pages <= 1)
        state.SkipWithError("the count failed");
    state.counters["pages"] = double(pages);
    state.counters["runners"] = double(withLaps);
}

void BM_LapListCount(benchmark::State& state)
{
    countPages(state, false);
}
BENCHMARK(BM_LapListCount)->Unit(benchmark::kMillisecond);

void BM_LapAnalysisCount(benchmark::State& state)
{
    countPages(state, true);
}
BENCHMARK(BM_LapAnalysisCount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarksOn<QApplication>(argc, argv, s_event, [] { return Event(); });
}
