// How fast the commentary rank chart of one class is rebuilt: a class of
// 1,000 runners, 600 back and 400 still out, most of them near enough to
// the leader to be placed. Each refresh builds both chains (placement and
// counts), draws the columns, symbols and marks as recorded commands, and
// hit-tests one click; the chart does this every 5 seconds and on every
// data refresh. The target is under 20 ms a refresh.

#include "BenchClient.h"
#include "BenchMain.h"

#include <broadcast/VezuvuBroadcast/BroadcastPicture.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastEstimateChart.h>
#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>

namespace {

constexpr int Runners = 1000;
constexpr int Back = 600;

QString clock(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss"));
}

// Starts every 6 seconds from 9:00; the first 600 starters are back after
// 60 to 90 minutes; at 11:20 the other 400 have run 40 to 80 minutes.
struct Event : BenchClient {
    Event()
    {
        Files files;
        files.classList = {QStringLiteral("クラス名,コース番号"), QStringLiteral("M21,1")};
        files.startList = {QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        QRandomGenerator random(73);
        for (int i = 0; i < Runners; ++i) {
            const qint32 id = 1001 + i;
            const TimeValue start = TimeValue::fromHms(9, 0, 0) + TimeValue::fromSeconds(6 * i);
            files.startList << QStringLiteral("%1,M21,%2,0,選手 %1,,30,クラブ%3").arg(id).arg(clock(start)).arg(i % 40);
            if (i < Back) {
                const TimeValue record = TimeValue::fromSeconds(3600 + random.bounded(1800));
                files.journal << QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(clock(record)).arg(clock(start + record));
            }
        }
        join(files);
        const auto m21 = data.MainDataObject().ClassData(QStringLiteral("M21"));
        m21->SetPrizeCount(6);
        m21->SetCapacityCount(40);
    }
};

Event* s_event = nullptr;
const TimeValue Now = TimeValue::fromHms(11, 20, 0);

void BM_RankChartRefresh(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    RecordedPicture picture;
    picture.setScaleWidth(BroadcastEstimateChart::PictureWidth);
    std::size_t placed = 0;
    std::size_t finished = 0;
    for (auto _ : state) {
        picture.Clear();
        BroadcastEstimateChart chart(mainData);
        if (!chart.Build(QStringLiteral("M21"), Now)) {
            state.SkipWithError("the class has no valid result");
            break;
        }
        benchmark::DoNotOptimize(chart.Draw(picture, 1000, 360 + 270 * 20 + 100));
        placed = chart.StillOutTags().size();
        finished = chart.FinishedTags().size();
    }
    if (finished != std::size_t(Back))
        state.SkipWithError("fewer finishers than planned");
    state.counters["finished"] = double(finished);
    state.counters["placed"] = double(placed);
    state.counters["commands"] = double(picture.commands().size());
}
BENCHMARK(BM_RankChartRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarksOn<QGuiApplication>(argc, argv, s_event, [] { return Event(); });
}
