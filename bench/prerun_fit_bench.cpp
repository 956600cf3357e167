// How fast the pre-run view fits its reads again: 1,000 stored pre-run reads
// against 100 Emit classes of 30 controls each. Every arrival of a pre-run
// read refits every stored read, so the target is under 100 ms.

#include "BenchEcardStation.h"
#include "BenchMain.h"

#include <data/main/clsMainData.h>
#include <function/timing/frmEcardPreRunView.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int Classes = 100;
constexpr int Controls = 30;
constexpr int Reads = 1000;

int unitOf(int course, int position)
{
    return 31 + (course * 7 + position * 13) % 200;
}

struct Event : BenchEcardStation {
    Event()
    {
        QStringList classes{QStringLiteral("クラス名,パンチ方式,コース番号")};
        QStringList courses;
        for (int c = 1; c <= Classes; ++c) {
            classes << QStringLiteral("C%1,ＥＭＩＴ,%1").arg(c);
            courses << QStringLiteral("**:%1").arg(c);
            for (int p = 1; p <= Controls; ++p)
                courses << QStringLiteral("%1:%2").arg(p, 2, 10, QLatin1Char('0')).arg(unitOf(c, p));
        }
        // Reads of the courses in turn, every seventh with a control left
        // out, each ending on the reading unit.
        for (int i = 0; i < Reads; ++i) {
            const int course = i % Classes + 1;
            QString text = QStringLiteral("26/11/15 10:30:00, Card No. (%1), (2011,Week 7), 0, 00:00:00").arg(300000 + i);
            for (int p = 1; p <= Controls; ++p) {
                if (i % 7 == 0 && p == 10)
                    continue;
                text += QStringLiteral(", %1, 00:%2:%3")
                            .arg(unitOf(course, p))
                            .arg(p, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0'));
            }
            text += QStringLiteral(", 250, 00:45:00");
            reads << text;
        }
        join({classes, QStringList{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前")}, courses, {}, {}});
    }

    QStringList reads;
};

Event* s_event = nullptr;

void BM_RefitPreRunReads(benchmark::State& state)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    EcardPreRunModel model;
    model.Refresh(s_event->reads, mainData, *s_event->control);
    if (model.columnCount() != Reads + 1 || model.text(1, 2) != u"C2")
        state.SkipWithError("the event or the reads did not load");
    for (auto _ : state) {
        model.Refresh(s_event->reads, mainData, *s_event->control);
        benchmark::DoNotOptimize(model.columnCount());
    }
    state.counters["reads"] = double(Reads);
    state.counters["classes"] = double(Classes);
}
BENCHMARK(BM_RefitPreRunReads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
