// How long each export takes on a 10,000-runner event with its e-card logs
// and laps: the operator picks the file and waits while the program's one
// thread builds and writes it. Result.csv and the lap text should stay under
// 500 ms, Result.txt and NoReturn.txt under 200 ms. Each run writes a fresh
// file of a temporary folder.
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives them.

#include "BenchClient.h"
#include "BenchMain.h"

#include <data/main/basDataMain.h>
#include <data/main/clsMainData.h>
#include <function/timing/basFileOutput.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 20;

struct JoinedEvent : BenchClient {
    JoinedEvent()
    {
        joinMadeEvent({QStringLiteral("--runners"), QString::number(Runners), QStringLiteral("--classes"),
                       QString::number(Classes), QStringLiteral("--records"), QString::number(3 * Runners),
                       QStringLiteral("--ecard-logs")});
    }
};

std::unique_ptr<JoinedEvent>* s_event = nullptr;

void write(benchmark::State& state, QByteArray (*bytes)(const clsMainData&))
{
    const clsMainData& mainData = (*s_event)->data.MainDataObject();
    if (mainData.RunnerCount(mdrAll) < Runners)
        state.SkipWithError("the event did not load");
    QTemporaryDir folder;
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray written = bytes(mainData);
        QFile file(folder.filePath(QStringLiteral("export")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(written) != written.size())
            state.SkipWithError("the file could not be written");
        size = written.size();
    }
    state.counters["bytes"] = double(size);
}

void BM_ResultCsv(benchmark::State& state)
{
    write(state, &basFileOutput::ResultCsvBytes);
}
BENCHMARK(BM_ResultCsv)->Unit(benchmark::kMillisecond);

void BM_LapText(benchmark::State& state)
{
    write(state, &basFileOutput::LapTextBytes);
}
BENCHMARK(BM_LapText)->Unit(benchmark::kMillisecond);

void BM_ResultText(benchmark::State& state)
{
    write(state, &basFileOutput::ResultTextBytes);
}
BENCHMARK(BM_ResultText)->Unit(benchmark::kMillisecond);

void BM_NoReturnText(benchmark::State& state)
{
    write(state, &basFileOutput::NoReturnTextBytes);
}
BENCHMARK(BM_NoReturnText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return std::make_unique<JoinedEvent>(); });
}
