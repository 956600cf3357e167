// How fast the fork relay standings redraw a class of 300 teams, 4 legs
// and 3 runners a leg (3,600 runners): every team computed, the teams
// sorted and ranked, and the grid's rows built, as the window does after
// each applied batch of change records. Half the runners are back, so the
// legs hold times and runners still out. The target is under 10 ms.

#include "BenchClient.h"
#include "BenchMain.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastForkRelayStandings.h>
#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int Teams = 300;
constexpr int Legs = 4;
constexpr int RunnersPerLeg = 3;

struct Event : BenchClient {
    Event()
    {
        Files files;
        files.classList = {QStringLiteral("クラス名,コース番号"), QStringLiteral("FR,1")};
        files.startList = {QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,"
                                          "フォークリレークラス,フォークリレーチームコード,フォークリレーチーム名,"
                                          "フォークリレー区間")};
        int id = 1000;
        for (int team = 1; team <= Teams; ++team) {
            for (int leg = 1; leg <= Legs; ++leg) {
                for (int runner = 1; runner <= RunnersPerLeg; ++runner) {
                    ++id;
                    files.startList << QStringLiteral("%1,FR,10:00:00,%1,走者 %1,,20,クラブ,FR,%2,チーム%2,%3")
                                           .arg(id)
                                           .arg(team)
                                           .arg(leg);
                    // Earlier legs are more often back; times spread over
                    // the seconds so teams rarely tie.
                    if ((team + runner + 2 * (Legs - leg)) % 4 >= 2) {
                        const int seconds = 1800 + (id * 37) % 3600;
                        files.journal << QStringLiteral("自動計時データ,%1,,%2:%3:%4,")
                                             .arg(id)
                                             .arg(seconds / 3600)
                                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
                    }
                }
            }
        }
        join(files);
    }
};

Event* s_event = nullptr;

void BM_ForkRelayStandingsAndRows(benchmark::State& state)
{
    const ForkRelayClasses classes = ForkRelayClasses::Build(s_event->data.MainDataObject());
    const QList<std::shared_ptr<clsForkRelayTeamData>> teams = classes.classes.value(0).teams;
    if (teams.size() != Teams)
        state.SkipWithError("the class has not the planned teams");
    for (auto _ : state) {
        const ForkRelayStandings standings = ForkRelayStandings::Calc(teams);
        const ForkRelayGrid grid = ForkRelayGrid::Build(standings);
        benchmark::DoNotOptimize(grid.rows.size());
    }
    const ForkRelayStandings standings = ForkRelayStandings::Calc(teams);
    state.counters["teams"] = double(standings.teams.size());
    state.counters["grid_rows"] = double(ForkRelayGrid::Build(standings).rowCount());
    state.counters["finished"] = double(standings.teams.first().team->FinishedRunnerCount());
}
BENCHMARK(BM_ForkRelayStandingsAndRows)->Unit(benchmark::kMillisecond);

// The classes and teams read from the options, once per window opened.
void BM_ForkRelayClassesBuild(benchmark::State& state)
{
    for (auto _ : state) {
        const ForkRelayClasses classes = ForkRelayClasses::Build(s_event->data.MainDataObject());
        benchmark::DoNotOptimize(classes.classes.size());
    }
}
BENCHMARK(BM_ForkRelayClassesBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
