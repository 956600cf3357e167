// How fast the lap analysis of one course and its lap sheet are worked out
// for 500 runners on 30 controls: the console refills its lap grid on every
// refresh, so analysis and sheet together should take under 50 ms.
//
// The event folder comes from tools/make-event (one class, one course of 30
// controls) and joins through the main line's arrival events, as a client
// receives it.

#include "BenchClient.h"
#include "BenchMain.h"

#include <common/ui/GridSheet.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/grids/basMakeGrid.h>
#include <function/grids/clsLapAnalyzer.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>


namespace {

// A few runners more than 500: some are absent or lose their result.
constexpr int Runners = 540;
constexpr int Controls = 30;
constexpr int Records = 3000;

struct Event : BenchClient {
    Event()
    {
        joinMadeEvent({QStringLiteral("--runners"), QString::number(Runners),
                       QStringLiteral("--classes"), QStringLiteral("1"),
                       QStringLiteral("--controls"), QString::number(Controls),
                       QStringLiteral("--records"), QString::number(Records)});
    }
};

Event* s_event = nullptr;

// The course's option value: minus its course number.
qint32 courseValue(const clsMainData& mainData)
{
    return -mainData.ClassData(1)->CourseNo();
}

void BM_AnalysisAndLapSheet(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    if (mainData.ClassData(1)->ControlCount() != Controls)
        state.SkipWithError("the event did not load");
    const qint32 value = courseValue(mainData);
    GridSheet sheet;
    for (auto _ : state) {
        basMakeGrid::WriteLapSheet(sheet, mainData, value, Controls);
        benchmark::DoNotOptimize(sheet);
    }
    state.counters["runners"] = double(sheet.Cols() - 1);
    state.counters["rows"] = double(sheet.Rows());
}
BENCHMARK(BM_AnalysisAndLapSheet)->Unit(benchmark::kMillisecond);

// The analysis alone, to tell its share from the sheet's.
void BM_AnalysisOnly(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    const qint32 value = courseValue(mainData);
    qint32 runners = 0;
    for (auto _ : state) {
        clsLapAnalyzer analyzer(mainData);
        analyzer.Analyze(value);
        runners = analyzer.RunnerCount();
        benchmark::DoNotOptimize(runners);
    }
    state.counters["runners"] = double(runners);
}
BENCHMARK(BM_AnalysisOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
