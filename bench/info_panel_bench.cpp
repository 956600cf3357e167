// How fast the console's information panel refreshes in a 10,000-runner
// event of 50 classes: every class and runner count, the two reference
// times and the caution count over all runners, as after each applied batch
// of change records. The target is under 5 ms.
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives it.

#include "BenchClient.h"

#include <console/screen/clsPanelControl.h>
#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Records = 8000;

struct Event : BenchClient {
    Event()
    {
        joinMadeEvent(BenchEvent::Options(Runners, Classes, Records));
    }
};

Event* s_event = nullptr;

void BM_InfoPanelRefresh(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    if (mainData.RunnerCount(mdrAll) < Runners)
        state.SkipWithError("the event did not load");
    QWidget client;
    clsPanelControl::Widgets widgets;
    widgets.client = &client;
    widgets.picPanelInfo = new QWidget(&client);
    for (auto& value : widgets.values)
        value = new QLabel(widgets.picPanelInfo);
    widgets.lblEcardCaution = new QLabel(widgets.picPanelInfo);
    widgets.imgEcardCaution = new QLabel(widgets.picPanelInfo);
    widgets.lblSystemNote = new QLabel(widgets.picPanelInfo);
    widgets.imgSystemNote = new QLabel(widgets.picPanelInfo);
    clsPanelControl::Sources sources;
    sources.mainData = &mainData;
    sources.error = &s_event->errors;
    sources.connected = [] { return true; };
    clsPanelControl panels(widgets, sources);
    panels.setRightPanel(1);
    for (auto _ : state)
        panels.RefreshRightPanel();
    state.counters["cautions"] = double(clsPanelControl::CautionCount(mainData));
    state.counters["returned"] = double(mainData.RunnerCount(mdrReturn));
}
BENCHMARK(BM_InfoPanelRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Event event;
    s_event = &event;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
