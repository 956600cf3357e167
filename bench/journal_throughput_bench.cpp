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
// of a server that flushes every record alone, and the processor time the
// server used for the round (server_cpu_ms, all its threads). Each way is run three times,
// each on a server of its own, and the median of the three is the figure to
// read (the _median row; mean and spread beside it).
//
// BM_WriteCalls runs one round as the stations send with strace attached
// to the server (write, writev, sendto and sendmsg counted over all its
// threads) and reports write_calls_per_delivered_record: every write call
// of the server during the round over the relays the stations received.
// It is skipped where strace is not installed or may not attach.
//
// VEZUVU_OTHER_SERVER may name another build's server program: every case
// then runs with it too (the rows ending in /other_server), so two builds
// are compared in one run on one machine.

#include "BenchMain.h"
#include "ProcessStatus.h"

#include <system/network/LineSocket.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

// strace attached to a running process, counting its write calls until
// it is stopped.
class WriteCallCount {
public:
    // False, with why(), when strace is missing or could not attach.
    bool attach(qint64 processId)
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            m_why = "strace is not installed";
            return false;
        }
        m_summary = m_folder.filePath(QStringLiteral("summary"));
        m_strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_strace.start(strace, {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-e"),
                                QStringLiteral("trace=write,writev,sendto,sendmsg"), QStringLiteral("-o"), m_summary,
                                QStringLiteral("-p"), QString::number(processId)});
        if (!m_strace.waitForStarted(5000)) {
            m_why = "strace did not start";
            return false;
        }
        // Attached once the server's first thread names its tracer.
        const QString status = QStringLiteral("/proc/%1/status").arg(processId);
        const bool attached = ServerProcess::waitFor(
            [&] {
                QFile file(status);
                if (m_strace.state() != QProcess::Running || !file.open(QIODevice::ReadOnly))
                    return true;
                const QByteArray text = file.readAll();
                const qsizetype at = text.indexOf("TracerPid:");
                return at >= 0 && text.mid(at + 10, 16).trimmed().split('\n').value(0).toLongLong() != 0;
            },
            10000);
        if (!attached || m_strace.state() != QProcess::Running) {
            m_why = "strace could not attach to the server";
            return false;
        }
        return true;
    }

    // Detaches and reads the total of calls; -1 when there is none.
    qint64 stop()
    {
        m_strace.terminate();
        if (!m_strace.waitForFinished(30000))
            return -1;
        QFile file(m_summary);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // "100.00 0.002537 8 300 [errors] total": calls is the fourth figure.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 5 && fields.last() == "total")
                return fields[3].toLongLong();
        }
        return 0;
    }

    const char* why() const { return m_why; }

private:
    QTemporaryDir m_folder;
    QString m_summary;
    QProcess m_strace;
    const char* m_why = "";
};

// program: the server program to run; empty for the one built beside.
// traced: one round with the server's write calls counted.
void BM_JournalAppends(benchmark::State& state, int window, const QString& program, bool traced)
{
    ServerProcess server;
    if (!program.isEmpty())
        server.setProgram(program);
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
    qint64 delivered = 0; // relays of the round received, every station's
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
                             if (traced && message.contains(QStringLiteral(";ベンチ記録,%1,").arg(round)))
                                 ++delivered;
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

    WriteCallCount writeCalls;
    if (traced && !writeCalls.attach(server.processId())) {
        state.SkipWithError(writeCalls.why());
        for (auto _ : state) {
        }
        return;
    }

    double rate = 0;
    double serverCpuMs = 0;
    for (auto _ : state) {
        ++round;
        done = 0;
        delivered = 0;
        std::fill(sent.begin(), sent.end(), 0);
        std::fill(back.begin(), back.end(), 0);
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        timeout.start(600000);
        const double cpuBefore = ProcessCpuMs(server.processId());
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
        serverCpuMs = ProcessCpuMs(server.processId()) - cpuBefore;
    }
    if (traced) {
        // Relays still on their way when the last own one came back belong
        // to the round as well.
        ServerProcess::waitFor([&] { return delivered >= qint64(Stations) * Stations * RecordsPerStation; }, 10000);
        const qint64 calls = writeCalls.stop();
        if (calls < 0) {
            state.SkipWithError("strace left no summary");
            return;
        }
        state.counters["write_calls"] = double(calls);
        state.counters["delivered_records"] = double(delivered);
        state.counters["write_calls_per_delivered_record"] = delivered > 0 ? double(calls) / double(delivered) : 0;
        return;
    }
    state.counters["records_per_s"] = rate;
    state.counters["server_cpu_ms"] = serverCpuMs;
    state.counters["disk_appends_per_s"] = diskAppendRate(server.folder());
}

void registerCases(const std::string& suffix, const QString& program)
{
    benchmark::RegisterBenchmark(("BM_JournalAppends/as_stations_send" + suffix).c_str(),
                                 [program](benchmark::State& state) {
                                     BM_JournalAppends(state, RecordsPerStation, program, false);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(("BM_JournalAppends/each_awaiting_its_relay" + suffix).c_str(),
                                 [program](benchmark::State& state) { BM_JournalAppends(state, 1, program, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(("BM_WriteCalls/as_stations_send" + suffix).c_str(),
                                 [program](benchmark::State& state) {
                                     BM_JournalAppends(state, RecordsPerStation, program, true);
                                 })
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
