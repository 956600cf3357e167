// The HTML and text outputs of one big class: 1,000 runners over 30
// controls. The analysis, leg data and result pages and the lap report
// together must stay under 100 ms.

#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace Vantrel2;

constexpr int Runners = 1000;
constexpr int Controls = 30;

// The constructor fills every lap before SortLap, and the analyzer and the results holder are made
// from the sorted root, so a change to the runners belongs above that call.
struct BigClass {
    std::shared_ptr<clsVantrel2> root = clsVantrel2::create();
    std::shared_ptr<_clsAnalyzer> analyzer;
    std::shared_ptr<_clsResultsHolder> results;

    BigClass()
    {
        root->EventData()->SetEventName(QStringLiteral("秋季大会"));
        auto classData = root->AddClass(QStringLiteral("M21"));
        classData->SetControlCount(Controls);
        classData->SetLength(9800);
        classData->SetClimb(420);
        // The fixed seed draws the same numbers on each run of a build, so timings compare like
        // with like.
        std::mt19937 random(20261214);
        std::uniform_int_distribution<int> pace(0, 60);
        std::uniform_int_distribution<int> miss(0, 11);
        std::uniform_int_distribution<int> lost(15, 300);
        // Times are fractions of a day: 10.0 / 24 is 10:00, and runners start one minute apart, so
        // from runner 840 on the start value reaches 1.0 or more.
        const double second = 1.0 / 86400;
        for (int r = 0; r < Runners; ++r) {
            auto lap = classData->AddLap();
            lap->SetRunnerName(QStringLiteral("走者 %1号").arg(r));
            lap->SetClubName(QStringLiteral("Club <%1> & Co").arg(r % 40));
            lap->SetStartTime(10.0 / 24 + r * 60 * second);
            const int speed = 100 + pace(random);
            int total = 0;
            // One leg more than there are controls: the last runs from control 30 to the finish.
            for (int leg = 1; leg <= Controls + 1; ++leg) {
                // Whole seconds, scaled by the runner's speed in percent (100 to 160). Leg 14
                // gives 80 + 154 % 150 = 84, and at speed 130 that is 109 after truncation.
                int seconds = (80 + leg * 11 % 150) * speed / 100;
                // One leg in twelve on average loses a further 15 to 300 seconds.
                if (miss(random) == 0)
                    seconds += lost(random);
                // A few runners miss two punches in a row now and then.
                if (r % 45 == 3 && (leg == 10 || leg == 11))
                    lap->Lap(leg)->SetValue(VN_TIME_SKIP);
                else
                    lap->Lap(leg)->SetValue(seconds * second);
                // Skipped legs count too, so the result stays the full running time.
                total += seconds;
            }
            // Runners 49, 99 and so on get DNF, 20 in all; a total of 5025 becomes 1:23:45.
            lap->SetResult(r % 50 == 49 ? QStringLiteral("DNF")
                                        : QStringLiteral("%1:%2:%3")
                                              .arg(total / 3600)
                                              .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                                              .arg(total % 60, 2, 10, QLatin1Char('0')));
        }
        root->SortLap();
        analyzer = root->NewAnalyzer();
        analyzer->AddClass(QStringLiteral("M21"));
        analyzer->Execute();
        analyzer->ExtraAnalyze();
        results = root->NewResultsHolder();
        results->AddClass(QStringLiteral("M21"));
        results->CalcRank();
    }
};

void BM_AnalysisLegDataResultPagesAndLapReport(benchmark::State& state)
{
    // Built outside the loop, so making and analysing the class is not timed.
    BigClass data;
    auto html = data.root->HtmlControl();
    auto text = data.root->TextControl();
    qsizetype characters = 0;
    for (auto _ : state) {
        // Assigned here and added to below, so the counter shows one round's characters, not the
        // sum of all rounds.
        characters = html->OutputAnalysis(data.analyzer, {}, QStringLiteral("x-sjis")).size();
        characters += html->OutputLegData(data.analyzer, {}, QStringLiteral("x-sjis")).size();
        characters += html->OutputResult(data.results, {}, {}, QStringLiteral("x-sjis")).size();
        characters += text->OutputTextMail(data.analyzer).size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["characters"] = double(characters);
}
BENCHMARK(BM_AnalysisLegDataResultPagesAndLapReport)->Unit(benchmark::kMillisecond);


} // namespace

BENCHMARK_MAIN();
