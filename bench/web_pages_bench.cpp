// How fast the built-in web server builds and encodes a page: every request
// builds its page afresh from the data model, and every browser on the
// event's network asks again every 20 seconds. The not-returned page of a
// 10,000-runner event before its start (every runner listed) should take
// under 50 ms, the results of a 500-runner class under 5 ms.
//
// The event folders come from tools/make-event and join through the main
// line's arrival events, as a client receives them.

#include "BenchClient.h"
#include "BenchEvent.h"
#include "BenchMain.h"

#include <data/main/basDataMain.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <function/publishing/frmWebServer.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 20;

struct JoinedEvent : BenchClient {
    explicit JoinedEvent(int records)
    {
        QTemporaryDir folder;
        BenchEvent::Make(folder.path(), {QStringLiteral("--runners"), QString::number(Runners),
                                         QStringLiteral("--classes"), QString::number(Classes),
                                         QStringLiteral("--records"), QString::number(records)});
        join(ReadFolder(folder.path()));
        WebServerSources sources;
        sources.mainData = &data.MainDataObject();
        sources.network = fake;
        server = std::make_unique<frmWebServer>(sources);
    }
    std::unique_ptr<frmWebServer> server;
};

struct Events {
    std::unique_ptr<JoinedEvent> beforeStart = std::make_unique<JoinedEvent>(0);
    std::unique_ptr<JoinedEvent> finished = std::make_unique<JoinedEvent>(3 * Runners);
};

Events* s_events = nullptr;

void serve(benchmark::State& state, JoinedEvent& event, const QString& path)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray response = frmWebServer::Response(event.server->MakePage(path));
        bytes = response.size();
        benchmark::DoNotOptimize(response);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_NotReturnedBeforeTheStart(benchmark::State& state)
{
    JoinedEvent& event = *s_events->beforeStart;
    if (event.data.MainDataObject().RunnerCount(mdrNoRet) < Runners)
        state.SkipWithError("the event did not load with every runner out");
    serve(state, event, QStringLiteral("/noreturn.htm"));
}
BENCHMARK(BM_NotReturnedBeforeTheStart)->Unit(benchmark::kMillisecond);

void BM_ResultsOfA500RunnerClass(benchmark::State& state)
{
    // The class with the most results; 10,000 runners in 20 classes give
    // about 500 each.
    JoinedEvent& event = *s_events->finished;
    const clsMainData& mainData = event.data.MainDataObject();
    int biggest = 0;
    qsizetype results = 0;
    for (int i = 1; i <= mainData.ClassCount(mdcAll); ++i) {
        const auto classData = mainData.ClassData(i);
        if (classData && classData->ResultOrder().count() > results) {
            results = classData->ResultOrder().count();
            biggest = i;
        }
    }
    if (results < 400)
        state.SkipWithError("the event has no class of about 500 results");
    state.counters["runners"] = double(results);
    serve(state, event, QStringLiteral("/resultlist.htm?status=") + QString::number(biggest));
}
BENCHMARK(BM_ResultsOfA500RunnerClass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_events, [] { return Events(); });
}
