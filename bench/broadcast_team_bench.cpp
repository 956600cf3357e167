// How fast the commentary window's team competition refreshes on a course
// that ten classes share (2,000 runners of 16 clubs) in a 10,000-runner
// event of 50 classes, scored by the best ten of every team, as every open
// team view does after each applied batch of change records. The target is
// under 20 ms a refresh.
//
// The event folder comes from tools/make-event; its first ten classes are
// put on one course before the event joins through the main line.

#include "BenchMain.h"
#include "SharedCourseEvent.h"

#include <broadcast/VezuvuBroadcast/BroadcastTeamRows.h>
#include <broadcast/VezuvuBroadcast/clsCoursePattern.h>
#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

namespace {

using Event = SharedCourseEvent;
constexpr int Runners = Event::Runners;
constexpr int Classes = Event::Classes;
constexpr int SharedClasses = Event::SharedClasses;
constexpr int SharedCourse = Event::SharedCourse;

Event* s_event = nullptr;

void BM_TeamRefresh(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    const int rule = int(state.range(0));
    for (auto _ : state) {
        const BroadcastRows rows = BroadcastTeamRows::Build(mainData, -SharedCourse, rule, true);
        benchmark::DoNotOptimize(rows.rows.size());
    }
    clsCoursePattern pattern(mainData);
    pattern.setCourseNo(-SharedCourse);
    if (pattern.RunnerIDs().count() < Runners * SharedClasses / Classes)
        state.SkipWithError("the shared course has fewer runners than planned");
    state.counters["course_runners"] = pattern.RunnerIDs().count();
    state.counters["teams"] = double(BroadcastTeamRows::Build(mainData, -SharedCourse, rule, true).rows.size());
}
// 上位10人, and the average for comparison.
BENCHMARK(BM_TeamRefresh)->Arg(BroadcastTeamRows::MaxBest)->Arg(BroadcastTeamRows::Average)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
