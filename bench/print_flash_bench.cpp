// How fast the result flash counts its pages in a 10,000-runner event of 50
// classes where every runner has returned: the print dialog counts again at
// every choice the operator makes, so a count should take under 50 ms.
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives it; the runners it leaves out
// in the forest (or absent) then finish, so every runner is listed.

#include "BenchClient.h"
#include "BenchMain.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintDevice.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/printing/basPrint.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;

struct Event : BenchClient {
    Event()
    {
        joinMadeEvent({QStringLiteral("--runners"), QString::number(Runners),
                       QStringLiteral("--classes"), QString::number(Classes),
                       QStringLiteral("--records"), QString::number(2 * Runners)});
        QStringList finishes;
        int k = 0;
        for (const auto& runner : data.MainDataObject().Runners()) {
            if (runner->Status() != rdsNoRet && runner->Status() != rdsDNS)
                continue;
            const TimeValue elapsed = TimeValue::fromSeconds(1800 + (k++ * 37) % 3600);
            finishes << QStringLiteral("自動計時データ,%1,,%2,%3")
                            .arg(runner->ID())
                            .arg(CbasGeneral::FormatTime(elapsed, QStringLiteral("h:nn:ss")),
                                 CbasGeneral::FormatTime(runner->StartTime() + elapsed, QStringLiteral("hh:nn:ss")));
        }
        if (!finishes.isEmpty())
            line.RaiseChangeDataArrival(finishes, 3);
    }
};

Event* s_event = nullptr;

void BM_ResultFlashCount(benchmark::State& state)
{
    clsVezuvuConfigSystem config;
    PrintDevice printer;
    PrintSources sources;
    sources.config = &config;
    sources.mainData = &s_event->data.MainDataObject();
    sources.errors = &s_event->errors;
    sources.printer = &printer;
    qint32 listed = 0;
    for (const auto& runner : sources.mainData->Runners())
        listed += runner->Status() != rdsNoRet && runner->Status() != rdsDNS ? 1 : 0;
    if (listed < Runners)
        state.SkipWithError("not every runner has returned");
    qint32 pages = 0;
    for (auto _ : state) {
        pages = basPrint::PrintResultFlash(sources, QString(), 9, QStringLiteral("False"), 8, true, 0, 0);
        benchmark::DoNotOptimize(pages);
    }
    if (pages <= 1)
        state.SkipWithError("the count failed");
    state.counters["pages"] = double(pages);
    state.counters["runners"] = double(listed);
}
BENCHMARK(BM_ResultFlashCount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarksOn<QApplication>(argc, argv, s_event, [] { return Event(); });
}
