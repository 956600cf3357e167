// How fast the score monitor recalculates a score event: every runner's card
// read again, points, time penalties, the option fields written and every
// class ordered and ranked, as it happens at each refresh of the model. The
// event has 10,000 runners in 50 classes, each card holding 50 punches; the
// target is under 200 ms a calculation.
//
// The event comes from tools/make-event (results, record times, the class
// time limits); the class list gains the penalty options, every runner gets
// a 50-punch card log in the journal, and the option data brings a
// SCORE_POINT section over 100 codes for every class.
#include "BenchClient.h"
#include "BenchEvent.h"
#include "BenchMain.h"

#include <displays/VezuvuScoreMonitor/clsScoreData.h>

#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Records = 12000;
constexpr int Punches = 50;
constexpr int FirstCode = 31;
constexpr int Codes = 100;

// A card of 50 punches over codes 31 to 130; a few codes come twice, as when
// a runner punches a control again.
QString cardLog(std::mt19937& random, qint32 card)
{
    clsEcardTagData tag;
    tag.EcardNo = card;
    tag.ProductionYear = 2019;
    tag.ProductionWeek = 12;
    tag.ReadTime = TimeValue::fromDays(46341) + TimeValue::fromHms(14, 0, 0);
    std::uniform_int_distribution<int> code(FirstCode, FirstCode + Codes - 1);
    for (int position = 1; position <= Punches; ++position)
        tag.SetControl(position, position == Punches ? 250 : code(random), TimeValue::fromSeconds(90 * position));
    return tag.RegnlyFormat();
}

struct ScoreEvent : BenchClient {
    ScoreEvent()
    {
        dataEvents = data.NewReceiver(QStringLiteral("score_engine_bench"));
        networkEvents = line.NewReceiver(QStringLiteral("score_engine_bench"));
        score = std::make_unique<clsScoreData>(*dataEvents, *networkEvents, data.MainDataObject(), &events);

        Files files = MadeEvent(BenchEvent::Options(Runners, Classes, Records));
        // One penalty point a started minute over the limit, late from 30 minutes.
        files.classList[0] += QStringLiteral(",減点率,減点値,超過限界");
        QStringList classNames;
        for (int line = 1; line < files.classList.size(); ++line) {
            classNames << files.classList[line].section(u',', 0, 0);
            files.classList[line] += QStringLiteral(",60,1,1800");
        }
        std::mt19937 random(85);
        for (int line = 1; line < files.startList.size(); ++line) {
            const QString id = files.startList[line].section(u',', 0, 0);
            files.journal << QStringLiteral("Ｅカードログ,") + id + QStringLiteral(",REGNLY,")
                    + cardLog(random, 100000 + line);
        }

        QStringList section{QStringLiteral("#SCORE_POINT"), QStringLiteral("コード,") + classNames.join(u',')};
        std::uniform_int_distribution<int> points(0, 40);
        for (int code = FirstCode; code < FirstCode + Codes; ++code) {
            QString row = QString::number(code);
            for (int c = 0; c < classNames.size(); ++c)
                row += u',' + QString::number(points(random) / 2.0);
            section << row;
        }
        line.RaiseOptionDataArrival(section);
        join(files);
    }
    ~ScoreEvent()
    {
        score.reset();
        dataEvents->Release();
        networkEvents->Release();
    }

    clsVezuvuEventSystem events;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    std::shared_ptr<clsNetworkEventReceiver> networkEvents;
    std::unique_ptr<clsScoreData> score;
};

ScoreEvent* s_event = nullptr;

void BM_CalculateScore(benchmark::State& state)
{
    clsScoreData& score = *s_event->score;
    for (auto _ : state) {
        score.CalculateScore();
        benchmark::DoNotOptimize(score.RankOrder(1));
    }
    qint64 listed = 0;
    for (int c = 1; c <= Classes; ++c)
        if (const auto list = score.RankOrder(c))
            listed += qint64(list->size());
    if (listed < Runners)
        state.SkipWithError("fewer runners listed than the event holds");
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_CalculateScore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, [] { return ScoreEvent(); });
}
