// How fast a client joins a large event and follows it: the class list, the
// start list, the same-day slots and a journal of 200,000 records for
// 10,000 runners in 50 classes go through the main line's arrival events
// into an empty model, sort included; then one card read is applied and the
// model re-sorted, as at the finish of a running event.
//
// The same join over a real main line: the server program serves the event
// from a folder of its own (10,000 runners with 200,000 records, and 25,000
// with 500,000), and a client program's line and data model join it over
// loopback. Beside it, reading and splitting the same Change.dat in this
// process is the floor any join stands on; the join reports its ratio to
// it (ratio_to_read). The client's resident memory once joined is measured
// in a process of its own, which holds nothing but that client (rss_MB;
// held_MB is what the join added to the process; peak_MB its high mark).
//
// The event folder comes from tools/make-event. Once every runner has a card
// read or an absence, the rest of the records are more of the same kinds
// (re-reads with laps, results-centre corrections).

#include "BenchClient.h"
#include "BenchEvent.h"
#include "BenchMain.h"
#include "ProcessStatus.h"

#include <tests/support/ServerProcess.h>

#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>

#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <malloc.h>
#include <memory>
#include <optional>
#include <random>
#include <vector>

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

// Over the main line ----------------------------------------------------------

// Runs the event loop until done holds; false after the time limit.
bool runUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(20);
    QEventLoop loop;
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The server program serving an event of this size from a folder of its own.
struct ServedEvent {
    ServerProcess server;
    QString journalPath;
    qsizetype records = 0;
};

ServedEvent& servedEvent(int runners, int records)
{
    static std::map<std::pair<int, int>, std::unique_ptr<ServedEvent>> served;
    auto& slot = served[{runners, records}];
    if (slot)
        return *slot;
    slot = std::make_unique<ServedEvent>();
    ServedEvent& event = *slot;
    BenchEvent::Make(event.server.folder(), BenchEvent::Options(runners, Classes, records));
    EventFiles files = BenchClient::ReadFolder(event.server.folder());
    event.records = files.journal.size();
    event.journalPath = event.server.file(QStringLiteral("Change.dat"));
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = files.journal.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QFile file(event.journalPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(event.journalPath));
        std::exit(1);
    }
    file.close();
    if (!event.server.start()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(event.server.why()));
        std::exit(1);
    }
    return event;
}

// A client program's line and data model, as the console has them.
struct LineClient {
    explicit LineClient(quint16 port)
    {
        line.setProgramName(QStringLiteral("Bench"));
        line.setMainDataType(VEZUVU_MAINDATA | VEZUVU_OPENDATA | VEZUVU_MESSAGEDATA | VEZUVU_NETWORKDATA);
        line.setPort(port);
        line.ErrorSystemObject({[this](const QString& text) { failures << text; }, {}, {}, {}, {}});
        line.NetworkMode(VEZUVU_CLIENT_MODE);
        data.setNetworkSystem(&line);
        data.setErrorSystemObject(&errors);
    }
    ~LineClient()
    {
        data.setNetworkSystem(nullptr);
        line.ErrorSystemObject({});
    }
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    bool join(int runners)
    {
        clsNetwork* network = line.NetworkObject();
        network->Connect(QStringLiteral("127.0.0.1"));
        return runUntil([&] { return network->Connected() || !failures.isEmpty(); }, 600000) && network->Connected()
               && data.MainDataObject().RunnerCount(mdrAll) >= runners;
    }

    clsVezuvuErrorSystem errors;
    clsVezuvuNetworkSystem line;
    clsVezuvuDataSystem data;
    QStringList failures;
};

// Reading Change.dat and cutting it into its records, in seconds: what any
// join of the file costs at the least.
double readAndSplit(const QString& path, qsizetype records)
{
    // Every read starts from a heap that has handed its free memory back, as
    // a program that reads the file once does: a heap left warm by a larger
    // read before takes the page faults, most of the cost, out of it.
    ::malloc_trim(0);
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (lines.size() != records)
        return -1;
    return seconds;
}

void BM_ReadAndSplitJournal(benchmark::State& state)
{
    ServedEvent& event = servedEvent(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const double seconds = readAndSplit(event.journalPath, event.records);
        if (seconds < 0)
            state.SkipWithError("Change.dat did not read back");
        state.SetIterationTime(seconds);
    }
    state.counters["records"] = double(event.records);
}
BENCHMARK(BM_ReadAndSplitJournal)
    ->Args({Runners, Records})
    ->Args({25000, 500000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_JoinOverLine(benchmark::State& state)
{
    const int runners = int(state.range(0));
    ServedEvent& event = servedEvent(runners, int(state.range(1)));
    std::vector<double> baseline;
    for (int i = 0; i < 3; ++i)
        baseline.push_back(readAndSplit(event.journalPath, event.records));
    std::sort(baseline.begin(), baseline.end());
    std::vector<double> joins;
    for (auto _ : state) {
        auto client = std::make_unique<LineClient>(event.server.port());
        ::malloc_trim(0); // as for the baseline
        QElapsedTimer clock;
        clock.start();
        const bool joined = client->join(runners);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!joined) {
            state.SkipWithError(qPrintable(QStringLiteral("the join failed: ") + client->failures.join(u' ')));
            break;
        }
        state.SetIterationTime(seconds);
        joins.push_back(seconds);
        client.reset();
        // The server notes the leave before the next join starts.
        runUntil([] { return false; }, 200);
    }
    if (joins.empty())
        return;
    std::sort(joins.begin(), joins.end());
    state.counters["records"] = double(event.records);
    state.counters["read_split_ms"] = baseline[baseline.size() / 2] * 1000;
    state.counters["ratio_to_read"] = joins[joins.size() / 2] / baseline[baseline.size() / 2];
}
BENCHMARK(BM_JoinOverLine)
    ->Args({Runners, Records})
    ->Args({25000, 500000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The resident memory of a process that holds one joined client and nothing
// else: this program run again with the server's port in its environment.
constexpr char MemoryProbePort[] = "VEZUVU_BENCH_JOIN_PORT";
constexpr char MemoryProbeRunners[] = "VEZUVU_BENCH_JOIN_RUNNERS";

int memoryProbe()
{
    const quint16 port = quint16(qEnvironmentVariableIntValue(MemoryProbePort));
    const int runners = qEnvironmentVariableIntValue(MemoryProbeRunners);
    LineClient client(port);
    const qint64 before = ProcessStatusKb("VmRSS:");
    if (!client.join(runners))
        return 1;
    // What stays once the join's own work is over.
    runUntil([] { return false; }, 500);
    std::printf("%lld %lld %lld\n", qlonglong(before), qlonglong(ProcessStatusKb("VmRSS:")), qlonglong(ProcessStatusKb("VmHWM:")));
    return 0;
}

void BM_ResidentMemoryAfterJoin(benchmark::State& state)
{
    const int runners = int(state.range(0));
    ServedEvent& event = servedEvent(runners, int(state.range(1)));
    qint64 before = 0, after = 0, peak = 0;
    for (auto _ : state) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(MemoryProbePort), QString::number(event.server.port()));
        environment.insert(QString::fromLatin1(MemoryProbeRunners), QString::number(runners));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QCoreApplication::applicationFilePath(), {});
        const bool done = runUntil([&] { return probe.state() == QProcess::NotRunning; }, 600000);
        const QList<QByteArray> figures = probe.readAllStandardOutput().trimmed().split(' ');
        if (!done || probe.exitCode() != 0 || figures.size() != 3) {
            state.SkipWithError("the joining process failed");
            break;
        }
        before = figures[0].toLongLong();
        after = figures[1].toLongLong();
        peak = figures[2].toLongLong();
        runUntil([] { return false; }, 200);
    }
    state.counters["records"] = double(event.records);
    state.counters["rss_MB"] = double(after) / 1024;
    state.counters["held_MB"] = double(after - before) / 1024;
    state.counters["peak_MB"] = double(peak) / 1024;
}
BENCHMARK(BM_ResidentMemoryAfterJoin)
    ->Args({2500, 5000})
    ->Args({Runners, 20000})
    ->Args({Runners, Records})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(MemoryProbePort)) {
        QCoreApplication app(argc, argv);
        return memoryProbe();
    }
    // The server program and this one share the port through the
    // configuration store.
    QTemporaryDir configDir;
    UseOwnConfigDir(configDir);
    return RunBenchmarksOn(argc, argv, s_event, makeEvent);
}
