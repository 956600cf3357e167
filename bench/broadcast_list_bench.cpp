// How fast the commentary window's result list refreshes on a course that
// ten classes share (2,000 runners) in a 10,000-runner event of 50 classes:
// the course pattern's orders and ranks alone, and the whole list of rows
// built on them, as every open view does after each applied batch of change
// records. The target is under 20 ms a refresh.
//
// The event folder comes from tools/make-event; its first ten classes are
// put on one course before the event joins through the main line.

#include "BenchMain.h"
#include "SharedCourseEvent.h"

#include <broadcast/VezuvuBroadcast/BroadcastResultRows.h>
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

void BM_CoursePattern(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    for (auto _ : state) {
        clsCoursePattern pattern(mainData);
        pattern.setCourseNo(-SharedCourse);
        benchmark::DoNotOptimize(pattern.ResultOrder().count());
    }
    clsCoursePattern pattern(mainData);
    pattern.setCourseNo(-SharedCourse);
    if (pattern.RunnerIDs().count() < Runners * SharedClasses / Classes)
        state.SkipWithError("the shared course has fewer runners than planned");
    state.counters["course_runners"] = pattern.RunnerIDs().count();
    state.counters["ranked"] = pattern.ResultOrder().count();
}
BENCHMARK(BM_CoursePattern)->Unit(benchmark::kMillisecond);

void BM_ResultRowsOfTheCourse(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    for (auto _ : state) {
        const BroadcastRows rows = BroadcastResultRows::Build(mainData, -SharedCourse, TimeValue::fromHms(12, 0, 0));
        benchmark::DoNotOptimize(rows.rows.size());
    }
}
BENCHMARK(BM_ResultRowsOfTheCourse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
