// How fast the category viewer regroups a 10,000-runner event into 30
// categories by a runner option and refills its lap data set with ranked
// classes: with "リアルタイム更新" ticked this runs after every refresh of
// the data model. The target is under 200 ms a regrouping.
//
// The event comes from tools/make-event; its start list gains a "Team"
// column that spreads the runners over 30 teams before the event joins
// through the main line.

#include "BenchClient.h"
#include "BenchMain.h"

#include <displays/VezuvuCategory/basCategory.h>
#include <displays/VezuvuCategory/clsCategory.h>

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Records = 8000;
constexpr int Categories = 30;

struct CategoryEvent : BenchClient {
    CategoryEvent()
    {
        Files files = MadeEvent(BenchEvent::Options(Runners, Classes, Records));
        files.startList[0] += QStringLiteral(",Team");
        for (int line = 1; line < files.startList.size(); ++line)
            files.startList[line] += QStringLiteral(",team%1").arg(line % Categories);
        join(files);
        lapDataSet = basCategory::CreateLapDataSet(QCoreApplication::applicationDirPath());
        if (!lapDataSet) {
            std::fprintf(stderr, "the lap analysis library is not beside the benchmark\n");
            std::exit(1);
        }
    }

    std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet;
};

CategoryEvent* s_event = nullptr;

void BM_RefreshCategory(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    const QString field = QStringLiteral("ＴＥＡＭ");
    for (auto _ : state) {
        const CategoryCollection categories = CategoryData::Regroup(mainData, field);
        CategoryData::FillLapDataSet(categories, mainData, *s_event->lapDataSet);
        benchmark::DoNotOptimize(s_event->lapDataSet->ClassCount());
    }
    // The open entries carry no team: they make one more category, the
    // empty-named one.
    int teams = 0;
    for (int c = 1; c <= s_event->lapDataSet->ClassCount(); ++c)
        teams += s_event->lapDataSet->ClassData(c)->ClassName().startsWith(QStringLiteral("team")) ? 1 : 0;
    if (teams != Categories) {
        const std::string why = "the runners fell into " + std::to_string(teams) + " teams, not "
            + std::to_string(Categories);
        state.SkipWithError(why.c_str());
    }
    int records = 0;
    for (int c = 1; c <= s_event->lapDataSet->ClassCount(); ++c)
        records += s_event->lapDataSet->ClassData(c)->LapCount();
    state.counters["categories"] = s_event->lapDataSet->ClassCount();
    state.counters["lap_records"] = records;
}
BENCHMARK(BM_RefreshCategory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return CategoryEvent(); });
}
