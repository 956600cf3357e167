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
//
// BM_FullTableOfWaitingGuesses: five addresses each keep twelve logins
// that wait for their address's turn, ten of them in slots, so that every
// slot is held; a station of another address logs in every second and
// leaves ten seconds later, and a guess let go for it comes again at once.
// Each address has a turn every 16 s, whose guess is answered and comes
// again.

#include "BenchBuilds.h"
#include "BenchMain.h"

#include <system/network/Admission.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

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

    QSet<QString> guessing{GuessingAddress};
    QStringList comeBack; // addresses of links turned away at a full table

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
        for (const auto& refusal : made.refuse) {
            // Turned away at a full table: the program tries again a second
            // later, not at once.
            if (refusal.reason == Table::Reason::AllSlotsInUse)
                comeBack << addressOf.take(refusal.link);
            else
                reopen(refusal.link);
        }
    }

    // Opens again what was turned away at a full table the second before.
    void tryAgain()
    {
        for (const QString& address : std::exchange(comeBack, {}))
            if (!address.isEmpty())
                open(address, guessing.contains(address));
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
        open(address, guessing.contains(address));
    }

    // The turn of a guessing address: its first waiting login placed is
    // answered wrong and goes.
    void turn(const QString& address = GuessingAddress)
    {
        for (auto it = addressOf.cbegin(); it != addressOf.cend(); ++it) {
            if (it.value() != address || !table.isPlaced(it.key()))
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
            crowd.tryAgain();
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

template <class Table>
void runFullTable(benchmark::State& state)
{
    constexpr int Addresses = 5;
    constexpr int GuessersEach = 12;
    constexpr qint64 StationStaysMs = 10 * 1000;
    qint64 moves = 0;
    qint64 joined = 0;
    for (auto _ : state) {
        Crowd<Table> crowd;
        crowd.guessing.clear();
        for (int a = 0; a < Addresses; ++a)
            crowd.guessing.insert(QStringLiteral("10.0.%1.1").arg(a + 1));
        for (const QString& address : std::as_const(crowd.guessing))
            for (int i = 0; i < GuessersEach; ++i)
                crowd.open(address, true);
        QList<std::pair<qint64, quint64>> stations; // when each leaves
        joined = 0;
        for (crowd.now = 1000; crowd.now <= WindowMs; crowd.now += 1000) {
            crowd.tryAgain();
            const quint64 station = ++crowd.next;
            crowd.carryOut(crowd.table.arrive(station, QStringLiteral("10.1.%1.2").arg(crowd.now / 1000), crowd.now));
            crowd.carryOut(crowd.table.raise(station, Table::Standing::Talking, crowd.now));
            crowd.carryOut(crowd.table.raise(station, Table::Standing::Credentialed, crowd.now));
            if (crowd.table.isPlaced(station)) {
                ++joined;
                crowd.carryOut(crowd.table.raise(station, Table::Standing::LoggedIn, crowd.now));
                stations.append({crowd.now + StationStaysMs, station});
            } else {
                crowd.carryOut(crowd.table.leave(station));
            }
            while (!stations.isEmpty() && stations.front().first <= crowd.now)
                crowd.carryOut(crowd.table.leave(stations.takeFirst().second));
            if (crowd.now % TurnMs == 0)
                for (const QString& address : std::as_const(crowd.guessing))
                    crowd.turn(address);
            crowd.carryOut(crowd.table.expire(crowd.now, HandshakeLimitMs));
        }
        moves = crowd.moves;
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = double(moves);
    state.counters["stations joined"] = double(joined);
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

void BM_FullTableOfWaitingGuesses(benchmark::State& state)
{
    if (!StartBuildRow(state, BaseBuilt))
        return;
#ifdef VEZUVU_BENCH_BASE_ADMISSION
    if (BenchBuild(state.range(0)) == Base) {
        runFullTable<AdmissionBase>(state);
        return;
    }
#endif
    runFullTable<Admission>(state);
}
BENCHMARK(BM_FullTableOfWaitingGuesses)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
