// How much memory and time a client's data model takes for a large event:
// 10,000 runners in 50 classes, filed the way the start-list reader files
// them, half of them back with a result, an e-card log and laps.

#include <data/main/clsMainData_p.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// Must be a multiple of Classes: 10000 / 50 puts 200 runners in each class, so i = 199 is the last
// of M1 and i = 9999 falls in M50. With a remainder, the last runners would name a class that was
// never added.
constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Controls = 12;

size_t heapInUse()
{
    // Adds the blocks malloc maps directly (hblkhd) to those in its arenas (uordblks); without
    // them large arrays would go uncounted.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A card read as the reading station logs it, about 300 characters.
QString ecardLog(qint32 ecard)
{
    QString log = QStringLiteral("%1,REGNLY").arg(ecard);
    // Thirteen code:seconds pairs, the codes running from 100 to 112; card 100001 gives 100:61,
    // 101:121 and so on to 112:781.
    for (int c = 0; c <= Controls; ++c)
        log += QStringLiteral(",%1:%2").arg(100 + c).arg(60 * (c + 1) + ecard % 50);
    return log;
}

void buildEvent(clsMainDataPrivate& mainData)
{
    for (int c = 1; c <= Classes; ++c) {
        const QString name = QStringLiteral("M%1").arg(c);
        mainData.AddClass(name);
        mainData.AddLane(name);
        // classAt() counts from 1, and the model starts empty, so c is the class just added.
        mainData.classAt(c)->SetControlCount(Controls);
    }
    for (int i = 0; i < Runners; ++i) {
        const qint32 id = 1001 + i;
        const qint32 ecard = 100000 + i;
        // Start lists come grouped by class.
        const QString className = QStringLiteral("M%1").arg(1 + i / (Runners / Classes));
        // One start a minute from 10:00:00 within each class, the last at 13:19:00.
        const TimeValue start = TimeValue::fromHms(10, 0, 0) + TimeValue::fromSeconds(60 * (i % 200));
        mainData.AddRunner(id, className, start, ecard, QStringLiteral("山田　太郎%1").arg(i),
                           QStringLiteral("やまだ　たろう%1").arg(i), 20 + i % 50,
                           QStringLiteral("クラブ%1").arg(i % 300), mdePreEntry);
        mainData.SetRunnerLane(id, className);
        clsRunnerDataPrivate& runner = *mainData.runner(id);
        Collection<QString> options;
        options.add(QStringLiteral("チーム%1").arg(i % 100), QStringLiteral("ＴＥＡＭ"));
        options.add(QString::number(i), QStringLiteral("ＢＩＢ"));
        runner.SetOptionDataValue(std::move(options));
        if (i % 2 == 0)
            continue;
        const TimeValue record = TimeValue::fromSeconds(1800 + i % 3600);
        runner.matrix().SetAutoResult(QString());
        runner.matrix().SetAutoRecordTime(record);
        // Kept consistent with the start: i = 1 starts at 10:01:00, runs 30:01 and finishes at
        // 10:31:01.
        runner.matrix().SetAutoGoalTime(start + record);
        runner.SetEcardLogType(QStringLiteral("REGNLY"));
        runner.SetEcardLog(ecardLog(ecard));
        clsLapDataPrivate& lap = clsLapDataPrivate::get(*mainData.AddLapData(id));
        for (int leg = 1; leg <= Controls + 1; ++leg)
            lap.SetLapTime(leg, TimeValue::fromSeconds(120 + leg));
    }
}

void BM_BuildEventOfTenThousandRunners(benchmark::State& state)
{
    double bytesPerRunner = 0;
    for (auto _ : state) {
        // Taken before the model exists, so its own size and its classes are spread over the
        // runners' figure too.
        const size_t before = heapInUse();
        auto mainData = std::make_unique<clsMainDataPrivate>();
        buildEvent(*mainData);
        bytesPerRunner = double(heapInUse() - before) / Runners;
        // The heap is read while the model is still alive; it is then freed with the clock
        // stopped, so that only building is timed.
        state.PauseTiming();
        mainData.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_runner"] = bytesPerRunner;
    state.counters["MB_for_10000"] = bytesPerRunner * Runners / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildEventOfTenThousandRunners)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
