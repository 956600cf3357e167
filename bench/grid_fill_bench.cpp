// How fast the console's lists refill in a 10,000-runner event of 50
// classes: the console refills its grids on every refresh. The start list
// in start order (its sort included) should take under 50 ms, the results
// in class order under 30 ms, and the lap option list under 5 ms.
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives it.

#include "BenchClient.h"
#include "BenchMain.h"

#include <common/ui/GridSheet.h>
#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/grids/basMakeGrid.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>


namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Records = 20000;

struct Event : BenchClient {
    Event()
    {
        joinMadeEvent({QStringLiteral("--runners"), QString::number(Runners),
                       QStringLiteral("--classes"), QString::number(Classes),
                       QStringLiteral("--records"), QString::number(Records)});
    }
};

Event* s_event = nullptr;

void fill(benchmark::State& state, int gridType, const QString& option)
{
    GridSources sources;
    sources.mainData = &s_event->data.MainDataObject();
    if (sources.mainData->RunnerCount(mdrAll) < Runners)
        state.SkipWithError("the event did not load");
    GridSheet sheet;
    basMakeGrid::SetGridLayout(sheet, gridType);
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<QStringList> keys = basMakeGrid::FillDataGrid(sheet, gridType, option, sources);
        rows = keys ? keys->size() : 0;
        benchmark::DoNotOptimize(keys);
    }
    state.counters["rows"] = double(rows);
}

void BM_StartListInStartOrder(benchmark::State& state)
{
    fill(state, VEZUVU_GRID_STARTLIST, basMakeGrid::StartOrderOption);
}
BENCHMARK(BM_StartListInStartOrder)->Unit(benchmark::kMillisecond);

void BM_ResultsInClassOrder(benchmark::State& state)
{
    fill(state, VEZUVU_GRID_RESULT, basMakeGrid::ClassOrderOption);
}
BENCHMARK(BM_ResultsInClassOrder)->Unit(benchmark::kMillisecond);

void BM_LapOptionList(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    QStringList items;
    Collection<qint32> keys;
    for (auto _ : state) {
        basMakeGrid::MakeLapItemList(mainData, items, keys);
        benchmark::DoNotOptimize(items);
    }
    state.counters["entries"] = double(items.size());
}
BENCHMARK(BM_LapOptionList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
