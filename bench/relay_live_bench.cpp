// One refresh of the relay monitor's live views on a class of 500 teams
// over 7 legs and 5 intermediate points, the race half run: the race order,
// the standings at one point, the rank order rows and the team grid model.
// Target: under 20 ms.

#include "BenchMain.h"

#include <relay/VezuvuRelayMonitor/RelayTeamGridModel.h>
#include <relay/VezuvuRelayMonitor/RelayViewText.h>
#include <relay/relaylive/clsRelayIntermediData.h>

#include <common/CbasGeneral.h>
#include <data/main/clsMainData_p.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/relay/clsRelayData_p.h>
#include <data/relay/clsVezuvuRelaySystem.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int Teams = 500;
constexpr int Legs = 7;
constexpr int Points = 5;

// Builds a whole relay event in memory by writing straight into the main and relay models. The
// constructor wires the systems together, loads class R7 and its teams, adds each runner with
// times, and has the results worked out last, so the benchmarks share one finished state.
struct RelayLiveEvent {
    RelayLiveEvent()
    {
        // The relay system gets the addresses of its four neighbours before Init runs; it doesn't
        // own them, so they must outlive it.
        relaySystem.setNetworkSystemObject(&networkSystem);
        relaySystem.setDataSystemObject(&dataSystem);
        relaySystem.setEventSystemObject(&eventSystem);
        relaySystem.setErrorSystemObject(&errorSystem);
        relaySystem.Init();
        intermediate = std::make_unique<clsIntermediateData>(*dataEvents, *networkEvents, mainData, nullptr, nullptr);
        live = std::make_unique<clsRelayIntermediData>(relaySystem.RelayDataObject(), mainData);
        live->IntermediateData(intermediate.get());

        // The runners are entered in M21, not R7; what ties them to the relay class is their ID in
        // a team row.
        mainData.AddClass("M21");
        auto& model = clsRelayDataPrivate::get(*relaySystem.RelayDataObject());
        QString heading = "クラス,走者数,スタート時刻";
        QString values = QStringLiteral("R7,%1,10:00:00").arg(Legs);
        // Adds one column per point, 中間:1 to 中間:5 over the names P1 to P5. The runners' option
        // keys further down are built from the same P names, so both must change together.
        for (int p = 1; p <= Points; ++p) {
            heading += QStringLiteral(",中間:%1").arg(p);
            values += QStringLiteral(",P%1").arg(p);
        }
        model.LoadRelayClassSection({heading, values, QString()});
        // Spells out seven runner columns, while the rows below add one ID per leg up to Legs, so
        // a new value of Legs needs a new heading too.
        QStringList teams{"チームコード,クラス,チーム名,資格,1走,2走,3走,4走,5走,6走,7走"};
        for (int team = 1; team <= Teams; ++team) {
            QString line = QStringLiteral("%1,R7,チーム%1,正規").arg(team);
            for (int leg = 1; leg <= Legs; ++leg)
                line += QStringLiteral(",%1").arg(team * 10 + leg);
            teams << line;
        }
        teams << QString();
        model.LoadRelayTeamSection(teams);

        // Each team has finished between 0 and 6 legs; the runner on the
        // leg being run has passed some of the points.
        for (int team = 1; team <= Teams; ++team) {
            // Gives 0 to 6, so leg finished + 1 exists for every team and is the one being run.
            // Team 500 has 500 % 7 = 3 legs done and is on leg 4.
            const int finished = team % Legs;
            for (int leg = 1; leg <= Legs; ++leg) {
                // Must be the formula used in the team rows, or the teams would name runners that
                // don't exist. Legs stay below 10, so no two IDs collide: team 500, leg 4 is 5004.
                const qint32 id = team * 10 + leg;
                mainData.AddRunner(id, "M21", TimeValue::fromHms(10, 0, 0), 0, QStringLiteral("名前%1").arg(id),
                                   "なまえ", 30, "クラブ", mdePreEntry);
                auto& runner = *mainData.runner(id);
                // Within a leg the times lie 3 seconds apart from team to team, so no two teams
                // tie on it.
                if (leg <= finished)
                    runner.matrix().SetKsenRecordTime(TimeValue::fromSeconds(1800 + team * 3 + leg * 7));
                if (leg == finished + 1) {
                    Collection<QString> options;
                    // Team 500 has passed 500 % 6 = 2 points, P1 at 36000 + 300 + 500 seconds,
                    // which is 10:13:20, and P2 at 10:18:20. The call takes the time text first
                    // and its key second.
                    for (int p = 1; p <= (team % (Points + 1)); ++p)
                        CbasGeneral::SetCollectionItem(
                            options,
                            CbasGeneral::FormatTime(TimeValue::fromSeconds(36000 + p * 300 + team), "hh:nn:ss"),
                            clsIntermediateData::OptionKey(QStringLiteral("P%1").arg(p)));
                    // Set even when team is a multiple of 6 and no point was passed; the
                    // collection is then empty.
                    runner.SetOptionDataValue(options);
                }
            }
        }
        // Comes after the loop because the teams were loaded before their runners and times
        // existed.
        model.RefreshRelayResults();
    }

    clsVezuvuNetworkSystem networkSystem;
    clsVezuvuDataSystem dataSystem;
    // A reference into dataSystem, so dataSystem has to be declared above it.
    clsMainDataPrivate& mainData = clsMainDataPrivate::get(dataSystem.MainDataObject());
    clsVezuvuEventSystem eventSystem;
    clsVezuvuErrorSystem errorSystem;
    clsVezuvuRelaySystem relaySystem;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents = dataSystem.NewReceiver();
    std::shared_ptr<clsNetworkEventReceiver> networkEvents = networkSystem.NewReceiver();
    std::unique_ptr<clsIntermediateData> intermediate;
    // Declared last and so destroyed first, while the intermediate data it points to is still
    // there.
    std::unique_ptr<clsRelayIntermediData> live;
};

std::unique_ptr<RelayLiveEvent>* shared = nullptr;

void BM_RelayLiveRefresh(benchmark::State& state)
{
    RelayLiveEvent& event = **shared;
    const auto relayClass = event.relaySystem.RelayDataObject()->RelayClass("R7");
    RelayTeamGridModel grid;
    for (auto _ : state) {
        const RelayIntermediList order = event.live->ResultOrder("R7");
        const RelayIntermediList atPoint = event.live->IntermediateItemList("R7", 3, 2);
        // A fixed 11:30:00, 90 minutes after the start, gives every pass the same input whatever
        // the wall clock says.
        const RelayViewText::Table rows = RelayViewText::RankOrderTable(
            order, Points, Legs, relayClass->StartTime(), TimeValue::fromHms(11, 30, 0));
        // The model outlives the loop, so each pass after the first rebuilds a grid that was
        // already built.
        grid.build(relayClass, *event.relaySystem.RelayDataObject(), event.mainData, {});
        benchmark::DoNotOptimize(atPoint.Count());
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["teams"] = Teams;
}
BENCHMARK(BM_RelayLiveRefresh)->Unit(benchmark::kMillisecond);

// The parts of the refresh, to tell where its time goes.
void BM_RelayRaceOrder(benchmark::State& state)
{
    RelayLiveEvent& event = **shared;
    for (auto _ : state)
        benchmark::DoNotOptimize(event.live->ResultOrder("R7").Count());
}
BENCHMARK(BM_RelayRaceOrder)->Unit(benchmark::kMillisecond);

// Taking this and the race order away from the full refresh leaves roughly the cost of the
// standings at one point and the rank order rows.
void BM_RelayTeamGrid(benchmark::State& state)
{
    RelayLiveEvent& event = **shared;
    const auto relayClass = event.relaySystem.RelayDataObject()->RelayClass("R7");
    RelayTeamGridModel grid;
    for (auto _ : state)
        grid.build(relayClass, *event.relaySystem.RelayDataObject(), event.mainData, {});
}
BENCHMARK(BM_RelayTeamGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The event is made on the heap because its parts hold pointers and references to each other,
    // which a move would leave dangling.
    return RunOffscreenBenchmarksOn<QApplication>(argc, argv, shared,
                                                  [] { return std::make_unique<RelayLiveEvent>(); });
}
