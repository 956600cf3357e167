// How fast the e-card caution window rebuilds its two grids in a
// 10,000-runner event with 500 cautions (irregular reads, time additions
// and "?" results) and 100 spare cards, half of them read and used. The
// rebuild runs at every data refresh while the window is open; the target
// is under 20 ms for both models together.

#include "BenchEcardStation.h"
#include "BenchMain.h"

#include <data/main/clsMainData.h>
#include <function/timing/EcardCautionModels.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int Runners = 10000;
// Must divide Runners: 10000 / 500 makes every twentieth runner a caution.
constexpr int Cautions = 500;
constexpr int SpareCards = 100;

struct Event : BenchEcardStation {
    Event()
    {
        QStringList classes{QStringLiteral("クラス名,パンチ方式,コース番号")};
        QStringList courses;
        for (int c = 1; c <= 50; ++c) {
            classes << QStringLiteral("C%1,Ｅカード,%1").arg(c);
            courses << QStringLiteral("**:%1").arg(c) << QStringLiteral("00:-1");
            // The codes lie between 30 and 229, and the fifteen of one course all differ, since p
            // * 7 stays below 200; course 1 begins with 38, 45, 52.
            for (int p = 1; p <= 15; ++p)
                courses << QStringLiteral("%1:%2").arg(p, 2, 10, QLatin1Char('0')).arg(30 + (c + p * 7) % 200);
        }
        QStringList start{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前")};
        QStringList journal{QStringLiteral("Version,1")};
        QStringList spare;
        // Runners 0, 20 and 40 get cautions 1, 2 and 3, and runner 60 starts again at 1, which
        // makes 167, 167 and 166 of them.
        for (int i = 0; i < Runners; ++i) {
            const qint32 id = 1000 + i;
            // Every twentieth runner a caution: irregular, added time, or "?"
            // (no start time, a goal only).
            const int caution = i % (Runners / Cautions) == 0 ? (i / (Runners / Cautions)) % 3 + 1 : 0;
            start << QStringLiteral("%1,C%2,%3,%4,走者 %1")
                         .arg(id)
                         .arg(i % 50 + 1)
                         .arg(caution == 3 ? QString() : QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')))
                         .arg(200000 + i);
            // The goal is one hour after the start, so 1:00:00 is the regular result and the
            // 1:02:00 of caution 1 disagrees with its own times. Caution 2 keeps the regular
            // result and gets its added minute in a record of its own.
            const QString goal = QStringLiteral("11:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
            if (caution == 1)
                journal << QStringLiteral("自動計時データ,%1,,1:02:00,%2").arg(id).arg(goal);
            else if (caution == 3)
                journal << QStringLiteral("自動計時データ,%1,,,%2").arg(id).arg(goal);
            else
                journal << QStringLiteral("自動計時データ,%1,,1:00:00,%2").arg(id).arg(goal);
            if (caution == 2)
                journal << QStringLiteral("Ｅカード遅刻,%1,0:01:00").arg(id);
        }
        for (int k = 0; k < SpareCards; ++k) {
            // Numbers well clear of the runners' own cards, 200000 to 209999.
            const qint32 card = 900001 + k;
            spare << QString::number(card);
            if (k % 2 == 0) {
                journal << QStringLiteral("Ｅカード予備データ,26/11/15 11:00:00, Card No. (%1), (2011,Week 7), 0, "
                                          "00:00:00, 31, 00:05:00, 250, 00:30:00")
                               .arg(card);
                // Steps of 37 give the fifty used cards fifty different runners, IDs 1000 to 4626,
                // all within the start list.
                journal << QStringLiteral("Ｅカード予備使用者,%1,%2").arg(card).arg(1000 + k * 37);
            }
        }
        join({classes, start, courses, spare, {}, journal});
    }
};

Event* s_event = nullptr;

void BM_RebuildCautionModels(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    // Both models live through all iterations, so each pass refills grids that already hold rows,
    // as in an open window.
    EcardLatenessModel lateness(mainData);
    SpareCardModel spare(mainData, *s_event->control);
    // An error set before the loop keeps it from running at all.
    if (mainData.Runners().count() < Runners)
        state.SkipWithError("the event did not load");
    for (auto _ : state) {
        lateness.refresh();
        spare.refresh();
        benchmark::DoNotOptimize(lateness.rowCount());
    }
    state.counters["cautions"] = double(lateness.rowCount());
    state.counters["spareCards"] = double(spare.rowCount());
    // Checked after the loop because the rows come from refresh(); a short grid would otherwise
    // pass as a fast time.
    if (lateness.rowCount() < Cautions)
        state.SkipWithError("fewer cautions than meant");
}
BENCHMARK(BM_RebuildCautionModels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks use s_event without a null check, so they must run through this call, which
    // is handed both the pointer and the maker of the event.
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
