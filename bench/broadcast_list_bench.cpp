// How fast the commentary window's result list refreshes on a course that
// ten classes share (2,000 runners) in a 10,000-runner event of 50 classes:
// the course pattern's orders and ranks alone, and the whole list of rows
// built on them, as every open view does after each applied batch of change
// records. The target is under 20 ms a refresh.
//
// The event folder comes from tools/make-event; its first ten classes are
// put on one course before the event joins through the main line.

#include "BenchClient.h"
#include "BenchMain.h"

#include <broadcast/VezuvuBroadcast/BroadcastResultRows.h>
#include <broadcast/VezuvuBroadcast/clsCoursePattern.h>
#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int SharedClasses = 10;
constexpr int Records = 8000;
constexpr int SharedCourse = 1;

struct Event : BenchClient {
    Event()
    {
        QTemporaryDir folder;
        BenchEvent::Make(folder.path(),
                         {QStringLiteral("--runners"), QString::number(Runners), QStringLiteral("--classes"),
                          QString::number(Classes), QStringLiteral("--records"), QString::number(Records)});
        Files files = ReadFolder(folder.path());
        // The course number is the last field of the class list.
        for (int line = 1; line <= SharedClasses && line < files.classList.size(); ++line) {
            QStringList fields = files.classList[line].split(u',');
            fields.last() = QString::number(SharedCourse);
            files.classList[line] = fields.join(u',');
        }
        for (int line = SharedClasses + 1; line < files.classList.size(); ++line) {
            QStringList fields = files.classList[line].split(u',');
            fields.last() = QString::number(100 + line);
            files.classList[line] = fields.join(u',');
        }
        join(files);
    }
};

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
