// How long a split-time chart takes for a large class: 1,000 runners over 30
// controls, each chart mode prepared and rendered on a 1,600 × 1,200 picture,
// must stay under 50 ms, so a viewer can scroll and zoom without waiting.
// One hit test (the runner under the mouse) must stay under 1 ms.

#include "BenchMain.h"

#include <lapanalysis/Vantrel2/clsChartObject.h>
#include <lapanalysis/Vantrel2/clsPictureBox.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace {

using namespace Vantrel2;

constexpr int Runners = 1000;
constexpr int Controls = 30;

// Runners of varied pace, a tenth of the legs with time lost, a few missed
// punches and a few without a time result.
std::shared_ptr<clsVantrel2> buildClass()
{
    auto root = clsVantrel2::create();
    auto classData = root->AddClass(QStringLiteral("M21"));
    classData->SetControlCount(Controls);
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> pace(0, 40);
    std::uniform_int_distribution<int> miss(0, 9);
    std::uniform_int_distribution<int> lost(20, 240);
    const double second = 1.0 / 86400;
    for (int r = 0; r < Runners; ++r) {
        auto lap = classData->AddLap();
        lap->SetRunnerName(QStringLiteral("Runner %1").arg(r));
        lap->SetStartTime(10.0 / 24 + (r % 240) * 60 * second);
        const int speed = 100 + pace(random);
        int total = 0;
        for (int leg = 1; leg <= Controls + 1; ++leg) {
            int seconds = (90 + leg * 7 % 120) * speed / 100;
            if (miss(random) == 0)
                seconds += lost(random);
            if (r % 50 == 7 && leg == 12)
                lap->Lap(leg)->SetValue(VN_TIME_SKIP);
            else
                lap->Lap(leg)->SetValue(seconds * second);
            total += seconds;
        }
        if (r % 30 == 29)
            lap->SetResult("DNF");
        else
            lap->SetResult(QStringLiteral("%1:%2:%3")
                               .arg(total / 3600)
                               .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(total % 60, 2, 10, QLatin1Char('0')));
    }
    return root;
}

struct ChartBench {
    std::shared_ptr<clsVantrel2> root = buildClass();
    std::shared_ptr<_clsAnalyzer> analyzer = root->NewAnalyzer();
    std::shared_ptr<clsPictureBox> picture = std::make_shared<clsPictureBox>(1600, 1200);
    std::shared_ptr<clsChartObject> chart = std::make_shared<clsChartObject>();

    ChartBench()
    {
        analyzer->AddClass(1);
        analyzer->Execute();
        analyzer->ExtraAnalyze();
        // Without a plot the two-axis chart has no points; the other modes
        // are timed all the same.
        try {
            analyzer->Orlund();
        } catch (const std::runtime_error&) {
        }
        chart->SetPictureObject(picture);
    }
};

ChartBench& bench()
{
    static ChartBench shared;
    return shared;
}

void BM_PrepareAndRenderChart(benchmark::State& state)
{
    ChartBench& b = bench();
    const auto mode = VnChartModeConst(state.range(0));
    for (auto _ : state) {
        b.root->GraphicControl()->DrawChart(b.analyzer, b.chart, mode, 1, 1, 0, 0);
        b.chart->DrawChart();
        benchmark::DoNotOptimize(b.picture->Image().constBits());
    }
    state.counters["segments"] = double(b.chart->RunnerLines().size());
    state.counters["points"] = double(b.chart->RunnerPoints().size());
}
BENCHMARK(BM_PrepareAndRenderChart)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state)
{
    ChartBench& b = bench();
    b.root->GraphicControl()->DrawChart(b.analyzer, b.chart, VN_CHART_RELATIVE, 1, 1, 0, 0);
    // A point far from every line measures every segment before answering.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.chart->MousePointRunnerIndex(1590, 55));
    state.counters["segments"] = double(b.chart->RunnerLines().size());
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Text is drawn off screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
