// How fast the runner search answers in a 10,000-runner event: a typed text
// looked for in names, readings and clubs, a wildcard over the results, and
// a card number through the substitution table. Each is one pass over all
// runners; the target is under 10 ms a call.

#include "BenchClient.h"
#include "BenchMain.h"

#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/facade/basSearch.h>
#include <function/timing/EcardSubstitutionRead.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>

namespace {

constexpr int Runners = 10000;

// A table with one entry: physical card 900001 stands for cards 200001 and 200002, which the event
// gives to runners 1001 and 1002. An unknown number yields an empty list.
class Substitution : public EcardSubstitutionRead {
public:
    bool IsPhysicNumExist(qint32 physicNum) const override { return m_table.contains(physicNum); }
    QList<qint32> PhysicToLogic(qint32 physicNum) const override { return m_table.value(physicNum); }
    QHash<qint32, QList<qint32>> m_table{{900001, {200001, 200002}}};
};

struct Event : BenchClient {
    Event()
    {

        // Names and readings are paired by position, so both lists need the same length and order.
        const QStringList families{"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村"};
        const QStringList readings{"やまだ", "さとう", "すずき", "たかはし", "たなか", "いとう", "わたなべ", "なかむら"};
        QStringList classes{QStringLiteral("クラス名,パンチ方式")};
        // The 50 classes must match the i % 50 + 1 in the start rows; each then holds 200 runners.
        for (int c = 1; c <= 50; ++c)
            classes << QStringLiteral("C%1,Ｅカード").arg(c);
        QStringList start{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        QStringList journal{QStringLiteral("Version,1")};
        for (int i = 0; i < Runners; ++i) {
            const qint32 id = 1000 + i;
            // For i = 61 the row has ID 1061, class C12, start 10:01:00, card 200061, the name 伊藤
            // 太郎61 and the club クラブ61.
            start << QStringLiteral("%1,C%2,10:%3:00,%4,%5 太郎%6,%7 たろう,30,クラブ%8")
                         .arg(id)
                         .arg(i % 50 + 1)
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(200000 + i)
                         .arg(families.at(i % families.size()))
                         .arg(i)
                         .arg(readings.at(i % readings.size()))
                         .arg(i % 200);
            // Makes 500 runners absent, with IDs 1000, 1020 and so on up to 10980.
            if (i % 20 == 0)
                journal << QStringLiteral("欠席,%1").arg(id);
        }
        // The lists go in by position, so the three empty ones keep the journal in its own place.
        join({classes, start, {}, {}, {}, journal});
    }

    Substitution substitution;
};

Event* s_event = nullptr;

void search(benchmark::State& state, const QString& text)
{
    const clsMainData& mainData = s_event->data.MainDataObject();
    // An error set before the loop keeps its body from running, so a half-loaded event gives no
    // timing.
    if (mainData.Runners().count() < Runners)
        state.SkipWithError("the event did not load");
    qsizetype found = 0;
    for (auto _ : state) {
        const QString ids = basSearch::FindRunners(text, mainData, &s_event->substitution);
        // The IDs come back joined by commas, so "1001,1002" has one comma and counts as 2. The
        // empty text needs its own case, or it would count as 1.
        found = ids.isEmpty() ? 0 : ids.count(u',') + 1;
        benchmark::DoNotOptimize(ids);
    }
    state.counters["found"] = double(found);
}

void BM_SearchText(benchmark::State& state)
{
    // One reading in eight is this one, so 1,250 runners carry it.
    search(state, QStringLiteral("やまだ"));
}
BENCHMARK(BM_SearchText)->Unit(benchmark::kMillisecond);

void BM_SearchWildcard(benchmark::State& state)
{
    search(state, QStringLiteral("D*"));
}
BENCHMARK(BM_SearchWildcard)->Unit(benchmark::kMillisecond);

void BM_SearchCardNumber(benchmark::State& state)
{
    // No runner holds this number itself, as their cards run from 200000 to 209999; only the
    // substitution table leads to a runner.
    search(state, QStringLiteral("900001"));
}
BENCHMARK(BM_SearchCardNumber)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return Event(); });
}
