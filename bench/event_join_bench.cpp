// How fast a client joins a large event and follows it: the class list, the
// start list, the same-day slots and a journal of 200,000 records for
// 10,000 runners in 50 classes go through the main line's arrival events
// into an empty model, sort included; then one card read is applied and the
// model re-sorted, as at the finish of a running event.
//
// The event folder comes from tools/make-event. Once every runner has a card
// read or an absence, the rest of the 200,000 records are more of the same
// kinds (re-reads with laps, results-centre corrections).

#include "BenchClient.h"
#include "BenchEvent.h"
#include "BenchMain.h"

#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>

#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Records = 200000;

using EventFiles = BenchClient::Files;

EventFiles* s_event = nullptr;

QString hms(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// One runner of the start list, as far as a card read needs it.
struct Entrant {
    qint32 id = 0;
    qint64 start = 0;
    int controls = 0;
};

QVector<Entrant> entrantsOf(const EventFiles& files)
{
    QHash<QString, int> controls;
    for (qsizetype i = 1; i < files.classList.size(); ++i) {
        const QStringList f = files.classList.at(i).split(u',');
        if (f.size() > 1)
            controls.insert(f.at(0), f.at(1).toInt());
    }
    QVector<Entrant> entrants;
    for (qsizetype i = 1; i < files.startList.size(); ++i) {
        const QStringList f = files.startList.at(i).split(u',');
        if (f.size() < 3)
            continue;
        const QStringList t = f.at(2).split(u':');
        entrants.append({f.at(0).toInt(), t.at(0).toInt() * 3600 + t.at(1).toInt() * 60 + t.at(2).toInt(),
                         controls.value(f.at(1))});
    }
    return entrants;
}

// A card read as the reading station sends it: the finish with its record
// and the laps as clock times of the punches.
QStringList cardRead(const Entrant& e, std::mt19937& rng, const QString& result = QString())
{
    std::uniform_int_distribution<int> leg(120, 600);
    QStringList laps;
    qint64 clock = e.start;
    for (int c = 0; c <= e.controls; ++c) {
        clock += leg(rng);
        laps << hms(clock);
    }
    const qint64 record = clock - e.start;
    return {QStringLiteral("自動計時データ,%1,%2,%3,%4").arg(e.id).arg(result, hms(record), hms(clock)),
            QStringLiteral("ラップ,%1,").arg(e.id) + laps.join(u',')};
}

EventFiles makeEvent()
{
    QTemporaryDir folder;
    BenchEvent::Make(folder.path(), {QStringLiteral("--runners"), QString::number(Runners), QStringLiteral("--classes"),
                                     QString::number(Classes), QStringLiteral("--records"), QString::number(Records)});
    EventFiles files = BenchClient::ReadFolder(folder.path());
    std::fprintf(stderr, "make-event wrote %lld journal records\n", qlonglong(files.journal.size()));
    return files;
}

using Client = BenchClient;

void BM_JoinEvent(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto client = std::make_unique<Client>();
        state.ResumeTiming();
        client->join(*s_event);
        state.PauseTiming();
        if (client->data.MainDataObject().RunnerCount(mdrAll) < Runners)
            state.SkipWithError("the event did not load");
        client.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = double(s_event->journal.size());
}
BENCHMARK(BM_JoinEvent)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CardReadInRunningEvent(benchmark::State& state)
{
    Client client;
    client.join(*s_event);
    const QVector<Entrant> entrants = entrantsOf(*s_event);
    std::mt19937 rng(7);
    qsizetype next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::optional<QStringList> batch = cardRead(entrants.at(next), rng);
        next = (next + 97) % entrants.size();
        state.ResumeTiming();
        client.line.RaiseChangeDataArrival(batch, 3);
    }
}
BENCHMARK(BM_CardReadInRunningEvent)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, makeEvent);
}
