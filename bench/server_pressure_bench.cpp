// The server program when many stations press on it at once.
//
// Stations joining at once (BM_StationsJoinAtOnce): the server starts on an
// event of 25,000 runners with a journal of 500,000 records, and 20
// stations log in at the same moment, as every station of a results centre
// does when the server comes back after a restart. Each station connects
// from a loopback address of its own, as from a machine of its own, and
// reads the event as fast as it comes without keeping it. Reports the
// server's peak resident memory (peak_MB: its VmHWM, the highest of the
// rounds), its peak once the event was loaded and before anyone joined
// (loaded_MB), and the time from the logins until the last station had the
// whole event (all_joined_s, the median of the rounds).
//
// A burst of large records (BM_BurstOfLargeRecords): five stations that
// read everything the moment it arrives each send 400 change records of
// 30,000 characters at once, and each should have all 2,000 relays back.
// The server's processor is kept busy: every thread of the server is bound
// to one core (as `taskset -p` would) and a thread of this program spins on
// that core beside it, so the server gets about half a core, as on a laptop
// busy with other work; this program's own thread keeps to the other cores.
// Reports the stations the server dropped (stations_dropped, summed over
// the rounds; a station that reads is never to be dropped) and the rounds
// in which any was.
//
// A crowd that never logs in (BM_CrowdOfGreetings): 2,000 links from 20
// addresses each send a greeting of 8 KB and wait, then all close. Reports
// the server's resident memory before the crowd (before_MB), with it
// (crowd_MB) and once the server's periodic check has run after it went
// (after_MB).
//
// All run the real server program on a loopback port of its own, in a
// temporary event folder; every wait is bounded.
//
// VEZUVU_OTHER_SERVER may name another build's server program: every case
// then runs with it too (the rows ending in /other_server), so two builds'
// memory and times are compared in one run on one machine.

#include "BenchEvent.h"
#include "BenchMain.h"
#include "ProcessStatus.h"

#include <system/network/MainLineMessage.h>
#include <tests/support/LineWait.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// Enough of each message to tell a relay, a MachineNum or the end of a join.
constexpr qsizetype HeadChars = 32;
constexpr int WaitLimitMs = 10 * 60 * 1000;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "server_pressure_bench: %s\n", qPrintable(what));
    std::exit(1);
}

// A station that reads everything as it comes and keeps only the heads of
// the messages, from a loopback address of its own (127.0.0.2 and on).
std::unique_ptr<RawLineClient> connectedStation(quint16 port, int number)
{
    auto station = std::make_unique<RawLineClient>();
    station->keepHeadsOnly(HeadChars);
    if (!station->connectTo(port, QStringLiteral("127.0.0.%1").arg(2 + number)))
        fail(QStringLiteral("station %1 could not connect").arg(number));
    return station;
}

QString stationName(int number)
{
    return QStringLiteral("station%1").arg(number, 2, 10, QLatin1Char('0'));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Stations joining at once ----------------------------------------------------

constexpr int JoinRunners = 25000;
constexpr int JoinClasses = 50;
constexpr int JoinRecords = 500000;
constexpr int JoiningStations = 20;

// The event, written once by tools/make-event; each round's server gets a
// copy of its files.
QString largeEventFolder()
{
    static QTemporaryDir folder;
    static bool made = false;
    if (!made) {
        BenchEvent::Make(folder.path(), BenchEvent::Options(JoinRunners, JoinClasses, JoinRecords));
        made = true;
    }
    return folder.path();
}

void copyEvent(const QString& from, const ServerProcess& to)
{
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), to.file(name)))
            fail(QStringLiteral("cannot copy %1 into the server's folder").arg(name));
}

void BM_StationsJoinAtOnce(benchmark::State& state, const QString& program)
{
    const QString event = largeEventFolder();
    std::vector<double> joinSeconds;
    qint64 peakKb = 0;
    qint64 loadedKb = 0;
    for (auto _ : state) {
        ServerProcess server;
        if (!program.isEmpty())
            server.setProgram(program);
        copyEvent(event, server);
        if (!server.start())
            fail(server.why());
        const qint64 pid = server.processId();
        loadedKb = std::max(loadedKb, ProcessStatusKb("VmHWM:", pid));

        std::vector<char> joined(JoiningStations, 0);
        std::vector<std::unique_ptr<RawLineClient>> stations;
        for (int i = 0; i < JoiningStations; ++i) {
            stations.push_back(connectedStation(server.port(), i));
            RawLineClient* station = stations.back().get();
            QObject::connect(station, &RawLineClient::messageArrived, station, [&joined, i](const QString& message) {
                if (message.startsWith(QStringLiteral("InitDataFinish:")))
                    joined[size_t(i)] = 1;
            });
            if (!station->greet(stationName(i)))
                fail(QStringLiteral("station %1 was not greeted").arg(i));
        }
        const auto joinedCount = [&] { return int(std::count(joined.begin(), joined.end(), 1)); };
        const auto settled = [&] {
            for (int i = 0; i < JoiningStations; ++i)
                if (!joined[size_t(i)] && !stations[size_t(i)]->closed())
                    return false;
            return true;
        };

        QElapsedTimer clock;
        clock.start();
        for (auto& station : stations)
            station->sendClientType(VEZUVU_MAINDATA, QStringLiteral("Bench"));
        const bool done = LineTest::waitUntil(settled, WaitLimitMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        peakKb = std::max(peakKb, ProcessStatusKb("VmHWM:", pid));
        if (!done || joinedCount() < JoiningStations) {
            state.SkipWithError(qPrintable(
                QStringLiteral("%1 of %2 stations joined").arg(joinedCount()).arg(JoiningStations)));
            break;
        }
        for (auto& station : stations)
            station->send(QStringLiteral("ConnectingProcessFinished:"));
        state.SetIterationTime(seconds);
        joinSeconds.push_back(seconds);
    }
    state.counters["stations"] = JoiningStations;
    state.counters["peak_MB"] = double(peakKb) / 1024;
    state.counters["loaded_MB"] = double(loadedKb) / 1024;
    state.counters["all_joined_s"] = median(joinSeconds);
}

// A burst of large records on a busy server -----------------------------------

constexpr int BurstStations = 5;
constexpr int RecordsPerStation = 400;
constexpr int RecordChars = 30000;

// One core shared by every thread of the server and a thread of this
// program that spins on it, while this program's own thread keeps to the
// other cores; all undone when it goes.
class BusyCore {
public:
    explicit BusyCore(qint64 serverPid)
    {
        if (sched_getaffinity(0, sizeof(m_own), &m_own) != 0)
            fail(QStringLiteral("cannot read this program's cores"));
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
            if (CPU_ISSET(cpu, &m_own)) {
                m_core = cpu;
                break;
            }
        if (m_core < 0 || CPU_COUNT(&m_own) < 2)
            fail(QStringLiteral("the busy server needs two cores"));
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(m_core, &one);
        // Threads the server starts later inherit the core of the one that
        // starts them.
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(serverPid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (sched_setaffinity(pid_t(task.toInt()), sizeof(one), &one) != 0)
                fail(QStringLiteral("cannot bind the server's thread %1 to a core").arg(task));
        cpu_set_t others = m_own;
        CPU_CLR(m_core, &others);
        sched_setaffinity(0, sizeof(others), &others);
        m_spinner = std::thread([this, one] {
            sched_setaffinity(0, sizeof(one), &one);
            while (!m_stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~BusyCore()
    {
        m_stop = true;
        m_spinner.join();
        sched_setaffinity(0, sizeof(m_own), &m_own);
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    cpu_set_t m_own;
    int m_core = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_spinner;
};

// A change record of a kind no data library applies, so the server's own
// model stays as it is, filled out to its full length.
QString largeRecord(qint32 machine, int station, int number)
{
    QString record = QStringLiteral("ベンチ記録,%1,%2,").arg(station).arg(number);
    record += QString(RecordChars - record.size(), u'x');
    return QStringLiteral("ChangeData:%1;").arg(machine) + record;
}

void BM_BurstOfLargeRecords(benchmark::State& state, const QString& program)
{
    constexpr int Relays = BurstStations * RecordsPerStation;
    int dropped = 0;
    int roundsWithDrops = 0;
    for (auto _ : state) {
        ServerProcess server;
        if (!program.isEmpty())
            server.setProgram(program);
        server.copySampleEvent();
        if (!server.start())
            fail(server.why());

        std::vector<std::unique_ptr<RawLineClient>> stations;
        std::vector<int> relays(BurstStations, 0);
        for (int i = 0; i < BurstStations; ++i) {
            stations.push_back(connectedStation(server.port(), i));
            RawLineClient* station = stations.back().get();
            if (!station->join(VEZUVU_MAINDATA, QStringLiteral("Bench"), QString(), QString(), stationName(i)))
                fail(QStringLiteral("station %1 did not join").arg(i));
            QObject::connect(station, &RawLineClient::messageArrived, station, [&relays, i](const QString& message) {
                if (message.startsWith(QStringLiteral("ChangeData:")))
                    ++relays[size_t(i)];
            });
        }
        const auto settledCount = [&] {
            int settled = 0;
            for (int i = 0; i < BurstStations; ++i)
                settled += stations[size_t(i)]->closed() || relays[size_t(i)] >= Relays;
            return settled;
        };

        // Made before the clock starts, so the burst leaves at once.
        std::vector<QByteArray> bursts(BurstStations);
        for (int i = 0; i < BurstStations; ++i) {
            bursts[size_t(i)].reserve(qsizetype(RecordsPerStation) * (RecordChars + 32) * 2);
            for (int n = 0; n < RecordsPerStation; ++n)
                bursts[size_t(i)] += RawLineClient::encode(largeRecord(stations[size_t(i)]->machineNum(), i, n));
        }

        BusyCore busy(server.processId());
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < BurstStations; ++i)
            stations[size_t(i)]->sendBytes(bursts[size_t(i)]);
        const bool settled = LineTest::waitUntil([&] { return settledCount() == BurstStations; }, WaitLimitMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!settled) {
            state.SkipWithError("the relays stopped coming to a station still connected");
            break;
        }
        const int droppedNow =
            int(std::count_if(stations.begin(), stations.end(), [](const auto& s) { return s->closed(); }));
        dropped += droppedNow;
        roundsWithDrops += droppedNow > 0;
        state.SetIterationTime(seconds);
    }
    state.counters["stations_dropped"] = dropped;
    state.counters["rounds_with_drops"] = roundsWithDrops;
}

// A crowd that never logs in ---------------------------------------------------

constexpr int CrowdAddresses = 20;
constexpr int CrowdLinks = 2000;
constexpr int GreetingChars = 4000; // 8 KB as the line carries it

void crowdOfGreetings(benchmark::State& state, const QString& program)
{
    qint64 beforeKb = 0;
    qint64 crowdKb = 0;
    qint64 afterKb = 0;
    for (auto _ : state) {
        ServerProcess server;
        server.copySampleEvent();
        if (!program.isEmpty())
            server.setProgram(program);
        if (!server.start())
            fail(server.why());
        const qint64 pid = server.processId();
        beforeKb = ProcessStatusKb("VmRSS:", pid);
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<RawLineClient>> crowd;
        const QString greeting = QStringLiteral("Connect:") + QString(GreetingChars, u'g');
        for (int i = 0; i < CrowdLinks; ++i) {
            auto link = std::make_unique<RawLineClient>();
            if (!link->connectTo(server.port(), QStringLiteral("127.0.0.%1").arg(2 + i % CrowdAddresses)))
                continue;
            link->send(greeting);
            crowd.push_back(std::move(link));
        }
        // Every greeting is in: each link was answered, placed or let go.
        LineTest::waitUntil([] { return false; }, 3000);
        crowdKb = ProcessStatusKb("VmRSS:", pid);
        crowd.clear();
        // The server's periodic check runs every few seconds.
        LineTest::waitUntil([] { return false; }, 12000);
        afterKb = ProcessStatusKb("VmRSS:", pid);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["before_MB"] = double(beforeKb) / 1024;
    state.counters["crowd_MB"] = double(crowdKb) / 1024;
    state.counters["after_MB"] = double(afterKb) / 1024;
}

void registerCases(const std::string& suffix, const QString& program)
{
    benchmark::RegisterBenchmark(("BM_StationsJoinAtOnce" + suffix).c_str(),
                                 [program](benchmark::State& state) { BM_StationsJoinAtOnce(state, program); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_BurstOfLargeRecords" + suffix).c_str(),
                                 [program](benchmark::State& state) { BM_BurstOfLargeRecords(state, program); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_CrowdOfGreetings" + suffix).c_str(),
                                 [program](benchmark::State& state) { crowdOfGreetings(state, program); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    registerCases(std::string(), QString());
    const QString other = qEnvironmentVariable("VEZUVU_OTHER_SERVER");
    if (!other.isEmpty())
        registerCases("/other_server", other);
    return RunServerBenchmarks(argc, argv);
}
