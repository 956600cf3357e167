// How fast the lap select window answers a keystroke in a 10,000-runner
// event: two typed characters looked for in every name and reading, and a
// bib number. The search runs on every keystroke; the target is under 5 ms.

#include "BenchClient.h"
#include "BenchMain.h"

#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/edit/frmLapSelect.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int Runners = 10000;

struct Event : BenchClient {
    Event()
    {

        const QStringList families{"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村"};
        const QStringList readings{"やまだ", "さとう", "すずき", "たかはし", "たなか", "いとう", "わたなべ", "なかむら"};
        QStringList classes{QStringLiteral("クラス名,パンチ方式")};
        for (int c = 1; c <= 50; ++c)
            classes << QStringLiteral("C%1,Ｅカード").arg(c);
        QStringList start{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        for (int i = 0; i < Runners; ++i)
            start << QStringLiteral("%1,C%2,10:00:00,%3,%4 太郎%5,%6 たろう,30,クラブ")
                         .arg(1000 + i)
                         .arg(i % 50 + 1)
                         .arg(200000 + i)
                         .arg(families.at(i % families.size()))
                         .arg(i)
                         .arg(readings.at(i % readings.size()));
        join({classes, start, {}, {}, {}});
    }
};

Event* s_event = nullptr;

void search(benchmark::State& state, const QString& text)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    if (mainData.Runners().count() < Runners) {
        state.SkipWithError("the event did not load");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<LapSelectLine> lines = LapSelectSearch(mainData, text);
        found = lines.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// One family name in eight: 1,250 lines.
void BM_TwoCharacters(benchmark::State& state) { search(state, QStringLiteral("山田")); }
// No runner has it: the pass over every runner alone.
void BM_TwoCharactersNoMatch(benchmark::State& state) { search(state, QStringLiteral("森本")); }
void BM_BibNumber(benchmark::State& state) { search(state, QStringLiteral("5000")); }

BENCHMARK(BM_TwoCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoCharactersNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BibNumber)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
