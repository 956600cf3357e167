// How long each page writer takes on a 10,000-runner event: the operator
// presses 出力 and waits while the program's one thread writes every page, so
// a run should stay under a second. Each writes into a fresh temporary
// folder; the event has its results (the start lists read the same event).
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives them.

#include "BenchClient.h"
#include "BenchMain.h"

#include <data/main/basDataMain.h>
#include <data/main/clsMainData.h>
#include <function/publishing/HtmlPageFiles.h>
#include <function/publishing/frmOutputChtml.h>
#include <function/publishing/frmOutputHtml.h>
#include <function/publishing/frmStartListChtml.h>
#include <function/publishing/frmStartListHtml.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 20;

struct JoinedEvent : BenchClient {
    JoinedEvent()
    {
        joinMadeEvent({QStringLiteral("--runners"), QString::number(Runners), QStringLiteral("--classes"),
                       QString::number(Classes), QStringLiteral("--records"), QString::number(3 * Runners)});
    }
};

std::unique_ptr<JoinedEvent>* s_event = nullptr;

void write(benchmark::State& state, const std::function<void(const clsMainData&, HtmlPageFiles&)>& writer)
{
    const clsMainData& mainData = (*s_event)->data.MainDataObject();
    if (mainData.RunnerCount(mdrAll) < Runners)
        state.SkipWithError("the event did not load");
    qsizetype files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        HtmlPageFiles pages(folder->path());
        writer(mainData, pages);
        if (pages.failureCount() > 0)
            state.SkipWithError("a page failed");
        state.PauseTiming();
        files = QDir(folder->path()).entryList(QDir::Files).size();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = double(files);
}

void BM_ResultHtml(benchmark::State& state)
{
    write(state, [](const clsMainData& mainData, HtmlPageFiles& files) {
        frmOutputHtml::WritePages(mainData, {QString(), QStringLiteral("result_*.htm"), false, true}, files);
    });
}
BENCHMARK(BM_ResultHtml)->Unit(benchmark::kMillisecond);

void BM_StartListHtml(benchmark::State& state)
{
    write(state, [](const clsMainData& mainData, HtmlPageFiles& files) {
        frmStartListHtml::WritePages(mainData, {QString(), QStringLiteral("startlist_*.htm"), false, true, true},
                                     files);
    });
}
BENCHMARK(BM_StartListHtml)->Unit(benchmark::kMillisecond);

void BM_ResultChtml(benchmark::State& state)
{
    write(state, [](const clsMainData& mainData, HtmlPageFiles& files) {
        frmOutputChtml::WritePages(mainData, {QString(), QString()}, files);
    });
}
BENCHMARK(BM_ResultChtml)->Unit(benchmark::kMillisecond);

void BM_StartListChtml(benchmark::State& state)
{
    write(state, [](const clsMainData& mainData, HtmlPageFiles& files) {
        frmStartListChtml::WritePages(mainData, {QString(), QString(), true}, files);
    });
}
BENCHMARK(BM_StartListChtml)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return std::make_unique<JoinedEvent>(); });
}
