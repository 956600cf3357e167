// What keeping its copy of the journal costs the backup agent, this tree's
// writer beside that of the comparison build (VEZUVU_BENCH_BACKUP_BASE,
// compiled in as BackupWriterBase), in one run, on the disk beside the
// program (a temporary folder may be held in memory, where a sync costs
// nothing). The records reach the writer as the agent's line hands them
// over, one message a turn of the event loop.
//
// BM_Burst: 10,000 records at once, five stations of 2,000 sending one
// record a message (an entry import, a relay start). burst_ms: from the
// first record until the copy is whole (this tree's: every record counted
// as copied, which is once its sync returned; the comparison build's: once
// its last write returned). cpu_us_per_record: the processor time of the
// whole process, all its threads, over the records.
// BM_OneAtATime: 2,000 records one a message, each copied before the next
// arrives, so that nothing can share a sync: cpu_us_per_record.
// BM_SlowDisk: a backup disk whose syncs take 30 ms (a USB stick), records
// arriving 50 a second for 4 s. behind_ms: how long after the last record
// arrived the copy is whole.

#include "BenchBuilds.h"
#include "BenchMain.h"

#include <server/VezuvuBackupAgent/BackupWriter.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <dlfcn.h>
#include <sys/resource.h>

#ifdef VEZUVU_BENCH_BASE_BACKUP
#include "BackupWriterBase.h"
#define BACKUP_BASE_BUILT true
#else
#define BACKUP_BASE_BUILT false
#endif

namespace {

// How long each sync of a file takes on top of the disk's own time.
std::atomic<int> g_syncDelayMs = 0;

void slowSync()
{
    if (const int ms = g_syncDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// The slow disk: every sync of the process waits first, whichever writer
// asks for it.
extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    slowSync();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    slowSync();
    return real(fd);
}

namespace {

constexpr int Stations = 5;
constexpr int RecordsPerStation = 2000;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "backup_copy_bench: %s\n", qPrintable(what));
    std::exit(1);
}

qint64 processorMicroseconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& t) { return qint64(t.tv_sec) * 1000000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// A backup folder of one connection and the writer of one build.
class Copy {
public:
    explicit Copy(BenchBuild build) : m_folder(QCoreApplication::applicationDirPath() + QStringLiteral("/backup-bench-XXXXXX"))
    {
        if (!m_folder.isValid())
            fail(QStringLiteral("no folder beside the program"));
        const auto report = [](const QString& message) { fail(message); };
#ifdef VEZUVU_BENCH_BASE_BACKUP
        if (build == Base) {
            m_base = std::make_unique<BackupWriterBase>(m_folder.path(), BackupWriterBase::Clock(), report);
            m_base->PrepareBackupFolder();
            return;
        }
#endif
        (void)build;
        m_now = std::make_unique<BackupWriter>(m_folder.path(), BackupWriter::Clock(), report);
        m_now->PrepareBackupFolder();
    }

    void arrive(int station, int record)
    {
        const QStringList records{QStringLiteral("参考記録,%1,True").arg(station * 100000 + record), QString()};
#ifdef VEZUVU_BENCH_BASE_BACKUP
        if (m_base)
            m_base->ChangeDataArrival(records);
#endif
        if (m_now)
            m_now->ChangeDataArrival(records);
        ++m_arrived;
        // The line reads its next message in a turn of its own.
        QCoreApplication::processEvents();
    }

    // The comparison build's copy is written when its call returns.
    bool whole() const { return !m_now || m_now->copiedRecords() == m_arrived; }
    void waitWhole()
    {
        while (!whole())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<BackupWriter> m_now;
#ifdef VEZUVU_BENCH_BASE_BACKUP
    std::unique_ptr<BackupWriterBase> m_base;
#endif
    qint64 m_arrived = 0;
};

void BM_Burst(benchmark::State& state)
{
    if (!StartBuildRow(state, BACKUP_BASE_BUILT))
        return;
    double burstMs = 0;
    double cpuUs = 0;
    for (auto _ : state) {
        Copy copy(BenchBuild(state.range(0)));
        const qint64 cpu = processorMicroseconds();
        QElapsedTimer clock;
        clock.start();
        for (int record = 1; record <= RecordsPerStation; ++record)
            for (int station = 1; station <= Stations; ++station)
                copy.arrive(station, record);
        copy.waitWhole();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        burstMs += ms;
        cpuUs += double(processorMicroseconds() - cpu) / (Stations * RecordsPerStation);
    }
    state.counters["burst_ms"] = burstMs / double(state.iterations());
    state.counters["cpu_us_per_record"] = cpuUs / double(state.iterations());
}

void BM_OneAtATime(benchmark::State& state)
{
    if (!StartBuildRow(state, BACKUP_BASE_BUILT))
        return;
    double cpuUs = 0;
    for (auto _ : state) {
        Copy copy(BenchBuild(state.range(0)));
        const qint64 cpu = processorMicroseconds();
        for (int record = 1; record <= RecordsPerStation; ++record) {
            copy.arrive(1, record);
            copy.waitWhole();
        }
        cpuUs += double(processorMicroseconds() - cpu) / RecordsPerStation;
    }
    state.counters["cpu_us_per_record"] = cpuUs / double(state.iterations());
}

void BM_SlowDisk(benchmark::State& state)
{
    if (!StartBuildRow(state, BACKUP_BASE_BUILT))
        return;
    constexpr int Records = 200;
    double behindMs = 0;
    for (auto _ : state) {
        Copy copy(BenchBuild(state.range(0)));
        g_syncDelayMs = 30;
        QEventLoop loop;
        QTimer every;
        every.setTimerType(Qt::PreciseTimer);
        every.setInterval(1000 / 50);
        int record = 0;
        QObject::connect(&every, &QTimer::timeout, &loop, [&] {
            copy.arrive(1, ++record);
            if (record == Records)
                loop.quit();
        });
        every.start();
        loop.exec();
        every.stop();
        QElapsedTimer clock;
        clock.start();
        copy.waitWhole();
        behindMs += double(clock.nsecsElapsed()) / 1e6;
        g_syncDelayMs = 0;
    }
    state.counters["behind_ms"] = behindMs / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Burst)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OneAtATime)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlowDisk)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
