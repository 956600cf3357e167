// How many change records a second the server program takes into its
// journal when five stations each send one record a message. A relay leaves
// the server only once its record is on disk, so every record counted here
// is flushed, and a run ends when every station has had every record back.
// The server runs on a copy of the sample event.
//
// Two ways of sending are timed: stations that send as the client library
// does, each record as it is made without waiting for anything
// (as_stations_send), and stations that each send their next record only
// once the relay of their last one is back (each_awaiting_its_relay), where
// the rate is bound by the round trip as much as by the server.
//
// Reports records_per_s and, beside it, the rate of this machine's own
// append-and-flush loop on one open file (disk_appends_per_s), the floor
// of a server that flushes every record alone. Each way is run three times,
// each on a server of its own, and the median of the three is the figure to
// read (the _median row; mean and spread beside it).

#include "BenchMain.h"

#include <system/network/LineSocket.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Stations = 5;
constexpr int RecordsPerStation = 2000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "journal_throughput_bench: %s\n", what);
    std::exit(1);
}

// Appends a line of a change record's size to a file of its own and
// flushes it, as often as it can for a while; appends a second.
double diskAppendRate(const QString& folder)
{
    const QByteArray path = (folder + QStringLiteral("/append-probe")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    const QByteArray line(120, 'x');
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    while (clock.elapsed() < 1000) {
        if (::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(fd) != 0)
            break;
        ++count;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ::close(fd);
    ::unlink(path.constData());
    return count / seconds;
}

void BM_JournalAppends(benchmark::State& state, int window)
{
    ServerProcess server;
    server.copySampleEvent();
    if (!server.start())
        fail(qPrintable(server.why()));

    std::vector<std::unique_ptr<RawLineClient>> stations;
    for (int i = 0; i < Stations; ++i) {
        auto station = std::make_unique<RawLineClient>();
        if (!station->connectTo(server.port()) || !station->join(4096, QStringLiteral("Bench")))
            fail("a station did not join");
        MainLine::setLowDelay(station->findChild<QTcpSocket*>());
        stations.push_back(std::move(station));
    }

    // A station keeps at most `window` records unanswered.
    int round = 0;
    std::vector<int> sent(Stations, 0);
    std::vector<int> back(Stations, 0);
    int done = 0;
    QEventLoop loop;
    const auto sendMore = [&](int i) {
        RawLineClient& station = *stations[size_t(i)];
        while (sent[size_t(i)] < RecordsPerStation && sent[size_t(i)] - back[size_t(i)] < window) {
            ++sent[size_t(i)];
            // A kind no data library applies: the server's own model stays as it is.
            station.send(QStringLiteral("ChangeData:%1;ベンチ記録,%2,%3,%4")
                             .arg(station.machineNum())
                             .arg(round)
                             .arg(i)
                             .arg(sent[size_t(i)]));
        }
    };
    for (int i = 0; i < Stations; ++i) {
        const QString own = QStringLiteral("ChangeData:%1;ベンチ記録,").arg(stations[size_t(i)]->machineNum());
        QObject::connect(stations[size_t(i)].get(), &RawLineClient::messageArrived, stations[size_t(i)].get(),
                         [&, i, own](const QString& message) {
                             if (!message.startsWith(own))
                                 return;
                             if (++back[size_t(i)] == RecordsPerStation) {
                                 if (++done == Stations)
                                     loop.quit();
                                 return;
                             }
                             sendMore(i);
                         });
    }

    double rate = 0;
    for (auto _ : state) {
        ++round;
        done = 0;
        std::fill(sent.begin(), sent.end(), 0);
        std::fill(back.begin(), back.end(), 0);
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        timeout.start(600000);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Stations; ++i)
            sendMore(i);
        if (loop.exec() != 0) {
            state.SkipWithError("the relays stopped coming");
            break;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        rate = Stations * RecordsPerStation / seconds;
    }
    state.counters["records_per_s"] = rate;
    state.counters["disk_appends_per_s"] = diskAppendRate(server.folder());
}
BENCHMARK_CAPTURE(BM_JournalAppends, as_stations_send, RecordsPerStation)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_JournalAppends, each_awaiting_its_relay, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunServerBenchmarks(argc, argv);
}
