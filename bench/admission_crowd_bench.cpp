// What deciding who holds a slot and who waits costs under a crowd, this
// tree's admission beside the one of the comparison build (compiled as
// AdmissionBase), in one run: two minutes of a listener's life on its
// steady clock, as the main-line server lives it.
//
// BM_GuessingCrowd: 200 links of one address send a wrong password and
// open again as soon as one is answered, one a turn of its back-off; 100
// links of five other addresses greet and stall, opened again when let go;
// a station of the guessing address logs in among them. Every second the
// server's periodic check lets go what waited too long.

#include "BenchBuilds.h"
#include "BenchMain.h"

#include <system/network/Admission.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

#ifdef VEZUVU_BENCH_BASE_ADMISSION
#include "AdmissionBase.h"
#endif

namespace {

constexpr int Guessers = 200;
constexpr int Greeters = 100;
constexpr qint64 WindowMs = 120 * 1000;
constexpr qint64 TurnMs = 16 * 1000;
constexpr qint64 HandshakeLimitMs = 30 * 1000;
// What a process with 1,024 descriptors holds of links not logged in.
constexpr int LinkBudget = 1024 - 128;

const QString GuessingAddress = QStringLiteral("10.0.0.1");

template <class Table>
struct Crowd {
    Table table;
    QHash<quint64, QString> addressOf; // the links the table still holds
    quint64 next = 0;
    qint64 now = 0;
    qint64 moves = 0;

    Crowd()
    {
        table.setLoginLinksPerAddress(10);
        table.setLinkBudget(LinkBudget);
    }

    void carryOut(const typename Table::Moves& made)
    {
        moves += made.evict.size() + made.refuse.size() + made.place.size();
        for (const auto link : made.evict)
            reopen(link);
        for (const auto& refusal : made.refuse)
            reopen(refusal.link);
    }

    quint64 open(const QString& address, bool guesses)
    {
        const quint64 link = ++next;
        addressOf.insert(link, address);
        carryOut(table.arrive(link, address, now));
        if (!addressOf.contains(link))
            return link;
        carryOut(table.raise(link, Table::Standing::Talking, now));
        if (guesses && addressOf.contains(link))
            carryOut(table.raise(link, Table::Standing::Waiting, now));
        return link;
    }

    // A link let go is opened again at once, as a program that keeps its
    // links does.
    void reopen(quint64 link)
    {
        const QString address = addressOf.take(link);
        if (address.isEmpty())
            return;
        carryOut(table.leave(link));
        open(address, address == GuessingAddress);
    }

    // The turn of the guessing address: its first waiting login placed is
    // answered wrong and goes.
    void turn()
    {
        for (auto it = addressOf.cbegin(); it != addressOf.cend(); ++it) {
            if (it.value() != GuessingAddress || !table.isPlaced(it.key()))
                continue;
            const quint64 link = it.key();
            table.judged(link, now);
            reopen(link);
            return;
        }
    }
};

template <class Table>
void runCrowd(benchmark::State& state)
{
    qint64 moves = 0;
    for (auto _ : state) {
        Crowd<Table> crowd;
        for (int i = 0; i < Guessers; ++i)
            crowd.open(GuessingAddress, true);
        for (int i = 0; i < Greeters; ++i)
            crowd.open(QStringLiteral("10.0.%1.2").arg(1 + i % 5), false);
        for (crowd.now = 1000; crowd.now <= WindowMs; crowd.now += 1000) {
            if (crowd.now == 10 * 1000)
                crowd.open(GuessingAddress, true);
            if (crowd.now % TurnMs == 0)
                crowd.turn();
            crowd.carryOut(crowd.table.expire(crowd.now, HandshakeLimitMs));
        }
        moves = crowd.moves;
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = double(moves);
}

#ifdef VEZUVU_BENCH_BASE_ADMISSION
constexpr bool BaseBuilt = true;
#else
constexpr bool BaseBuilt = false;
#endif

void BM_GuessingCrowd(benchmark::State& state)
{
    if (!StartBuildRow(state, BaseBuilt))
        return;
#ifdef VEZUVU_BENCH_BASE_ADMISSION
    if (BenchBuild(state.range(0)) == Base) {
        runCrowd<AdmissionBase>(state);
        return;
    }
#endif
    runCrowd<Admission>(state);
}
BENCHMARK(BM_GuessingCrowd)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
