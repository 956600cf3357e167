// How long the lap files of a large event take, the XML one and the text
// one: 10,000 runners in 40 classes, 25 legs each. Saving and loading must
// each stay under a second.

#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Vantrel2;

// 40 classes of 250 make the 10,000 runners; 25 legs mean 24 controls, the last leg running from
// the last control to the finish.
constexpr int Classes = 40;
constexpr int RunnersPerClass = 250;
constexpr int Legs = 25;

std::shared_ptr<clsVantrel2> buildDataSet()
{
    auto root = clsVantrel2::create();
    root->EventData()->SetEventName(QStringLiteral("大規模大会"));
    root->MetaData()->SetCreateApplication(QStringLiteral("Vezuvu"));
    // Times are fractions of a day, so one second is 1/86400.
    const double second = 1.0 / 86400;
    for (int k = 1; k <= Classes; ++k) {
        auto course = root->AddCourse(k);
        course->SetControlCount(Legs - 1);
        // Codes stay within 100 to 249, and the 24 of one course are consecutive modulo 150, so
        // none repeats; course 1 starts at 108.
        for (int i = 1; i < Legs; ++i)
            course->SetControlNum(i, 100 + (k * 7 + i) % 150);
        auto classData = root->AddClass(QStringLiteral("M%1").arg(k));
        classData->SetCourseNum(k);
        classData->SetControlCount(Legs - 1);
        classData->SetLength(4500);
        for (int r = 0; r < RunnersPerClass; ++r) {
            auto lap = classData->AddLap();
            lap->SetRunnerName(QStringLiteral("選手 %1-%2").arg(k).arg(r));
            lap->SetClubName(QStringLiteral("クラブ%1").arg(r % 60));
            // Unique only while a class has at most 1,000 runners: class 1 starts at 1000, class
            // 40 ends at 40249.
            lap->SetID(k * 1000 + r);
            lap->SetEcard(500000 + k * 1000 + r);
            // One start a minute from 10:00, so runner 249 starts at 14:09.
            lap->SetStartTime(10.0 / 24 + r * 60 * second);
            int total = 0;
            for (int leg = 1; leg <= Legs; ++leg) {
                // Spreads legs over 120 to 299 seconds without a random source, so every build
                // gives the same data; runner 1 on leg 1 gets 120 + 50 = 170.
                const int seconds = 120 + (r * 37 + leg * 13) % 180;
                // Runners 0, 15, 30 and so on skip legs 7, 14 and 21, yet the total below still
                // counts those seconds.
                lap->Lap(leg)->SetValue(r % 15 == 0 && leg % 7 == 0 ? double(VN_TIME_SKIP) : seconds * second);
                total += seconds;
            }
            // Hours unpadded, the rest two digits: 3725 seconds gives 1:02:05.
            lap->SetResult(QStringLiteral("%1:%2:%3")
                               .arg(total / 3600)
                               .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(total % 60, 2, 10, QLatin1Char('0')));
        }
    }
    return root;
}

// fileName's extension chooses the format.
void BM_SaveLapFile(benchmark::State& state, const char* fileName)
{
    QTemporaryDir folder;
    const auto root = buildDataSet();
    const QString path = folder.filePath(QString::fromLatin1(fileName));
    // The data set is built before the timed loop; each pass saves to the same path.
    for (auto _ : state) {
        if (!root->FileControl()->SaveLapFile(path)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["runners"] = Classes * RunnersPerClass;
}
BENCHMARK_CAPTURE(BM_SaveLapFile, xml, "event.lxm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLapFile, text, "event.lap")->Unit(benchmark::kMillisecond);

void BM_LoadLapFile(benchmark::State& state, const char* fileName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(fileName));
    {
        // The inner block drops this data set before timing starts, leaving just the file to load
        // from.
        const auto source = buildDataSet();
        if (!source->FileControl()->SaveLapFile(path)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    // One root takes every load, so later passes load into an already filled one.
    const auto root = clsVantrel2::create();
    int runners = 0;
    for (auto _ : state) {
        if (!root->FileControl()->LoadLapFile(path)) {
            state.SkipWithError("the load failed");
            break;
        }
        // Restarted each pass, so the counter shows what the root holds after the last load, not a
        // sum over passes.
        runners = 0;
        for (int k = 1; k <= root->ClassCount(); ++k)
            runners += root->ClassData(k)->LapCount();
    }
    state.counters["runners"] = runners;
}
BENCHMARK_CAPTURE(BM_LoadLapFile, xml, "event.lxm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLapFile, text, "event.lap")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
