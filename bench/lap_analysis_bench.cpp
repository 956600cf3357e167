// How long the lap analysis takes for a large event: 10,000 runners in 40
// classes of 25 legs whose courses share stretches. Sorting every class,
// finding the shared stretches and analysing every class together must stay
// well under a second. The Orlund plot of one class of 300 runners over 25
// legs must stay under a second too.

#include <lapanalysis/Vantrel2/OrlundMap.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace Vantrel2;

constexpr int Classes = 40;
constexpr int RunnersPerClass = 250;
constexpr int Controls = 24;

// Ten courses: each runs a common first half and a half of its own, so every
// pair of courses shares a stretch.
std::shared_ptr<clsVantrel2> buildDataSet()
{
    auto root = clsVantrel2::create();
    for (int c = 1; c <= 10; ++c) {
        auto course = root->AddCourse(c);
        course->SetControlCount(Controls);
        for (int i = 1; i <= Controls; ++i)
            course->SetControlNum(i, i <= Controls / 2 ? 100 + i : 100 * c + 1000 + i);
    }
    const double second = 1.0 / 86400;
    for (int k = 1; k <= Classes; ++k) {
        auto classData = root->AddClass(QStringLiteral("M%1").arg(k));
        classData->SetCourseNum((k - 1) % 10 + 1);
        classData->SetControlCount(Controls);
        for (int r = 0; r < RunnersPerClass; ++r) {
            auto lap = classData->AddLap();
            lap->SetRunnerName(QStringLiteral("Runner %1-%2").arg(k).arg(r));
            lap->SetStartTime(10.0 / 24 + r * 60 * second);
            int total = 0;
            for (int leg = 1; leg <= Controls + 1; ++leg) {
                const int seconds = 120 + (r * 37 + leg * 13) % 180;
                // Every fifteenth runner misses a punch now and then.
                if (r % 15 == 0 && leg % 7 == 0) {
                    lap->Lap(leg)->SetValue(VN_TIME_SKIP);
                } else {
                    lap->Lap(leg)->SetValue(seconds * second);
                }
                total += seconds;
            }
            if (r % 40 == 39)
                lap->SetResult("DNF");
            else
                lap->SetResult(QStringLiteral("%1:%2:%3")
                                   .arg(total / 3600)
                                   .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                                   .arg(total % 60, 2, 10, QLatin1Char('0')));
        }
    }
    return root;
}

void BM_SortSegmentsAndAnalyseEveryClass(benchmark::State& state)
{
    const auto root = buildDataSet();
    const auto analyzer = root->NewAnalyzer();
    for (auto _ : state) {
        root->SortLap();
        root->MakeSegmentSet();
        for (int k = 1; k <= root->ClassCount(); ++k) {
            analyzer->Clear();
            analyzer->AddClass(k);
            analyzer->Execute();
            benchmark::DoNotOptimize(analyzer->Item(1));
        }
    }
    state.counters["segments"] = root->SegmentCount();
}
BENCHMARK(BM_SortSegmentsAndAnalyseEveryClass)->Unit(benchmark::kMillisecond);

// One class of 300 runners over 25 legs, each losing time on a few legs of
// its own, a few missing a punch or without a time result.
std::shared_ptr<clsVantrel2> buildPlotClass()
{
    auto root = clsVantrel2::create();
    auto classData = root->AddClass(QStringLiteral("M21"));
    classData->SetControlCount(Controls);
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pace(0, 40);
    std::uniform_int_distribution<int> miss(0, 9);
    std::uniform_int_distribution<int> lost(20, 240);
    const double second = 1.0 / 86400;
    for (int r = 0; r < 300; ++r) {
        auto lap = classData->AddLap();
        lap->SetRunnerName(QStringLiteral("Runner %1").arg(r));
        const int speed = 100 + pace(random);
        for (int leg = 1; leg <= Controls + 1; ++leg) {
            int seconds = (90 + leg * 7 % 120) * speed / 100;
            if (miss(random) == 0)
                seconds += lost(random);
            if (r % 50 == 7 && leg == 12)
                lap->Lap(leg)->SetValue(VN_TIME_SKIP);
            else
                lap->Lap(leg)->SetValue(seconds * second);
        }
        if (r % 30 == 29)
            lap->SetResult("DNF");
    }
    return root;
}

// The profiles as the plot reads them, to count the sweeps of its Jacobi.
int orlundSweeps(const _clsAnalyzer& analyzer)
{
    const int legs = analyzer.ControlCount() + 1;
    const auto general = analyzer.GeneralData();
    std::vector<double> profiles;
    int runners = 0;
    for (int i = 1; i <= analyzer.FullSetCount(); ++i) {
        const auto r = analyzer.FullSetItem(i);
        if (r->Result() == QStringLiteral("DNF"))
            continue;
        ++runners;
        for (int leg = 1; leg <= legs; ++leg) {
            const double miss = r->MissTime(leg)->Value();
            if (r->ModifiedLapTime(leg)->Value() == 0.0)
                profiles.push_back(double(general->LegLength(leg)) * r->MissTimeTotal()->Value());
            else
                profiles.push_back(miss == double(VN_TIME_SKIP) ? 0.0 : miss);
        }
    }
    return OrlundMap::compute(profiles, runners, legs).sweeps;
}

void BM_OrlundPlotOfAClass(benchmark::State& state)
{
    const auto root = buildPlotClass();
    const auto analyzer = root->NewAnalyzer();
    analyzer->AddClass(1);
    analyzer->Execute();
    try {
        for (auto _ : state) {
            analyzer->Orlund();
            benchmark::DoNotOptimize(analyzer->FullSetItem(1)->OrlundX());
        }
        state.counters["runners"] = analyzer->FullSetCount();
        state.counters["sweeps"] = orlundSweeps(*analyzer);
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_OrlundPlotOfAClass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
