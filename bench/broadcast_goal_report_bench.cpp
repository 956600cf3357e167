// How fast the commentary window's goal report refreshes in a 10,000-runner
// event whose event log holds 20,000 entries (a goal and a confirmation of
// every runner): the rows of every class, as each open report builds them
// after every applied batch of change records. The target is under 20 ms a
// refresh.
//
// The event folder comes from tools/make-event; the log is filled through
// the data model's status-change event, as the program fills it.

#include "BenchClient.h"
#include "BenchMain.h"

#include <broadcast/VezuvuBroadcast/BroadcastGoalReportRows.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/grids/clsEventLog.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Records = 8000;

struct Event : BenchClient {
    Event()
    {
        joinMadeEvent(BenchEvent::Options(Runners, Classes, Records));
        receiver = data.NewReceiver(QStringLiteral("bench"));
        log = std::make_unique<clsEventLog>(*receiver, data.MainDataObject());
        for (const auto& runner : data.MainDataObject().Runners()) {
            const QString id = QString::number(runner->ID());
            emit receiver->MainDataStatusChange(QStringLiteral("ゴール"), id);
            emit receiver->MainDataStatusChange(QStringLiteral("確定"), id);
        }
    }
    ~Event()
    {
        log.reset();
        if (receiver)
            receiver->Release();
    }

    std::shared_ptr<clsMainDataEventReceiver> receiver;
    std::unique_ptr<clsEventLog> log;
};

Event* s_event = nullptr;

void BM_GoalReportRefresh(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    BroadcastGoalReportRows::Counters counters;
    for (auto _ : state) {
        const BroadcastRows rows =
            BroadcastGoalReportRows::Build(mainData, *s_event->log, clsEventLog::Goal, 0, counters);
        benchmark::DoNotOptimize(rows.rows.size());
    }
    if (s_event->log->Count() < 2 * Runners)
        state.SkipWithError("the log holds fewer entries than planned");
    state.counters["log_entries"] = s_event->log->Count();
    state.counters["rows"] = BroadcastGoalReportRows::Build(mainData, *s_event->log, clsEventLog::Goal, 0, counters)
                                 .rows.size();
}
BENCHMARK(BM_GoalReportRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
