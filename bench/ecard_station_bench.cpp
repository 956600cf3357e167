// The reading station in a 10,000-runner event of 50 classes: the tag log
// rebuilt from 10,000 reader-log records as a joining station replays the
// journal, and one card read: the runner chosen among the card's holders,
// the course checked and the records of the read built.
//
// The event folder and its reader logs come from tools/make-event; reads
// beyond those of its timed runners are written here, on cards of no
// runner, so the replay holds exactly 10,000 distinct reads.

#include "BenchClient.h"
#include "BenchEvent.h"
#include "BenchMain.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <ecardreader/station/clsEcardDataListener.h>
#include <ecardreader/station/clsEcardIDSelector.h>
#include <ecardreader/station/clsEcardRegister.h>
#include <ecardreader/station/ProcessCardRead.h>
#include <devices/zovodirivavu/EmitReadingTypes.h>

#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Runners = 10000;
constexpr int Classes = 50;
constexpr int Reads = 10000;

struct EventFiles {
    QStringList classList;
    QStringList startList;
    QStringList control;
    QStringList journal;
    QStringList readerLogs; // the reader-log records, Reads of them
};

EventFiles* s_event = nullptr;

EventFiles makeEvent()
{
    QTemporaryDir folder;
    BenchEvent::Make(folder.path(), {QStringLiteral("--runners"), QString::number(Runners), QStringLiteral("--classes"),
                                     QString::number(Classes), QStringLiteral("--records"), QStringLiteral("20000"),
                                     QStringLiteral("--reader-logs")});
    EventFiles files;
    files.classList = BenchEvent::ReadLines(folder.filePath(QStringLiteral("Class.dat")));
    files.startList = BenchEvent::ReadLines(folder.filePath(QStringLiteral("Startlist.dat")));
    files.control = BenchEvent::ReadLines(folder.filePath(QStringLiteral("Control.dat")));
    files.journal = BenchEvent::ReadLines(folder.filePath(QStringLiteral("Change.dat")));
    for (const QString& record : std::as_const(files.journal))
        if (record.startsWith(QStringLiteral("Ｅカードリーダー,")))
            files.readerLogs << record;
    std::fprintf(stderr, "make-event wrote %lld reader logs; ", qlonglong(files.readerLogs.size()));
    for (int card = 700001; files.readerLogs.size() < Reads; ++card)
        files.readerLogs << QStringLiteral("Ｅカードリーダー,ログ,26/11/15 11:%1:00, Card No. (%2), (2019,Week 12), "
                                           "0, 00:00:00, 31, 00:05:%3, 32, 00:11:00, 33, 00:17:00, 250, 00:30:00")
                                .arg(card % 60, 2, 10, QLatin1Char('0'))
                                .arg(card)
                                .arg(card % 50 + 10);
    files.readerLogs = files.readerLogs.mid(0, Reads);
    std::fprintf(stderr, "%lld in all\n", qlonglong(files.readerLogs.size()));
    return files;
}

// A reading station's data system and listener on a line the bench raises.
struct Station : BenchClient {
    Station()
    {
        networkEvents = line.NewReceiver(QStringLiteral("bench"));
        dataEvents = data.NewReceiver(QStringLiteral("bench"));
        listener = std::make_unique<clsEcardDataListener>(clsEcardDataListener::Sources{
            networkEvents.get(), dataEvents.get(), &data.MainDataObject(), &errors, &events});
    }
    ~Station()
    {
        listener.reset();
        networkEvents->Release();
        dataEvents->Release();
    }

    // The event connected, as a station that has joined: a later batch is
    // applied as the live journal is.
    void join(const EventFiles& files)
    {
        BenchClient::join({files.classList, files.startList, files.control, {}, {}, files.journal});
    }

    clsVezuvuEventSystem events;
    std::shared_ptr<clsNetworkEventReceiver> networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    std::unique_ptr<clsEcardDataListener> listener;
};

// The listener's part of a joining station's replay: the 10,000 reader-log
// records as the data library hands them on (ExtraChangeDataArrival), into
// an empty tag log.
void BM_TagLogFromReaderLogs(benchmark::State& state)
{
    Station station;
    station.join(*s_event);
    QStringList values;
    for (const QString& record : std::as_const(s_event->readerLogs))
        values << record.section(u',', 1);
    const QString keyword = QStringLiteral("Ｅカードリーダー");
    for (auto _ : state) {
        state.PauseTiming();
        station.listener->EcardTagLog().Clear();
        state.ResumeTiming();
        for (const QString& value : std::as_const(values))
            emit station.dataEvents->ExtraChangeDataArrival(keyword, value);
    }
    if (station.listener->EcardReaderLog().count() < Reads)
        state.SkipWithError("reads were lost");
}
BENCHMARK(BM_TagLogFromReaderLogs)->Unit(benchmark::kMillisecond);

// The same records as one journal batch through the data library, whose
// own reading of each record comes first.
void BM_JournalBatchOfReaderLogs(benchmark::State& state)
{
    Station station;
    station.join(*s_event);
    for (auto _ : state) {
        state.PauseTiming();
        station.listener->EcardTagLog().Clear();
        state.ResumeTiming();
        station.line.RaiseChangeDataArrival(s_event->readerLogs, 0);
    }
    if (station.listener->EcardReaderLog().count() < Reads)
        state.SkipWithError("reads were lost");
}
BENCHMARK(BM_JournalBatchOfReaderLogs)->Unit(benchmark::kMillisecond);

void BM_ChooseRunnerAndBuildRecords(benchmark::State& state)
{
    Station station;
    station.join(*s_event);
    const clsMainData& mainData = station.data.MainDataObject();
    clsEcardIDSelector selector(mainData, *station.listener);
    clsEcardRegister registrar(station.fake, *station.listener);
    // The reads of the event's own runners, taken in turn.
    QList<clsEcardTagData> reads;
    for (const QString& record : std::as_const(s_event->readerLogs)) {
        clsEcardTagData read;
        read.SetRegnlyFormat(record.section(u',', 2));
        if (mainData.SearchIDSetFromEcard(read.EcardNo))
            reads << read;
    }
    if (reads.isEmpty()) {
        state.SkipWithError("no read of a runner");
        return;
    }
    qsizetype next = 0;
    int chosen = 0;
    for (auto _ : state) {
        const clsEcardTagData& read = reads.at(next);
        next = (next + 1) % reads.size();
        std::shared_ptr<clsRunnerData> runner;
        selector.SelectByEcardDatabase(read, runner);
        if (!runner)
            continue;
        ++chosen;
        clsEcardPenaChecker checker(*station.listener);
        checker.TagData = read;
        checker.Execute(runner->ClassIndex());
        checker.ErrorCheck();
        clsNetworkSend sender(station.fake);
        registrar.SendReaderLog(read, &sender);
        registrar.SendNormalData(checker, *runner, &sender);
        benchmark::DoNotOptimize(sender.ChangeStock());
    }
    if (chosen == 0)
        state.SkipWithError("no runner was chosen");
}
BENCHMARK(BM_ChooseRunnerAndBuildRecords)->Unit(benchmark::kMicrosecond);

// A station window that shows nothing: the bench times the road of a read.
class SilentView : public CardReadView {
public:
    CardReadChoices choices() const override { return {}; }
    void showLatestTag(const QString&) override {}
    void showInfo(const QString&, CardReadColour) override {}
    void addHistory(const QString&) override {}
    void showEcardInfo(const QString&) override {}
    void hideUnknownPanel() override {}
    void showUnknownCard(qint32, bool) override {}
    void playSound(SoundKind) override {}
    QString chooseRead(const QStringList& texts) override { return texts.last(); }
    bool confirmOverwrite() override { return true; }
    void message(const QString&) override {}
    bool idLocked() const override { return false; }
    QString typedId() const override { return {}; }
    void askForId() override {}
    void releaseId() override {}
};

constexpr int FreshReads = 2000;

// One card read as the Emit reader hands it over (GotCardData with the
// card record) through the station's whole road to the messages on the
// line, with 10,000 reads in the tag log. Each read is a fresh one of a
// runner's card (its reading-unit time moved), so it is logged and its
// reader log sent.
void BM_ProcessCardRead(benchmark::State& state)
{
    Station station;
    station.join(*s_event);
    station.line.RaiseChangeDataArrival(s_event->readerLogs, 0);
    const clsMainData& mainData = station.data.MainDataObject();
    clsEcardIDSelector selector(mainData, *station.listener);
    clsEcardRegister registrar(station.fake, *station.listener);
    SilentView view;
    ProcessCardRead process({&station.data.MainDataObject(), station.listener.get(), &selector, &registrar, nullptr,
                             station.fake, station.dataEvents.get()},
                            view);
    std::vector<EmitCardDataPtr> cards;
    for (int round = 1; std::ssize(cards) < FreshReads && round < 100; ++round)
        for (const QString& record : std::as_const(s_event->readerLogs)) {
            clsEcardTagData read;
            read.SetRegnlyFormat(record.section(u',', 2));
            if (!mainData.SearchIDSetFromEcard(read.EcardNo) || read.ReadingUnitPosIndex < 1)
                continue;
            const int slot = read.ReadingUnitPosIndex;
            read.SetControl(slot, read.ControlNum(slot), read.ControlTime(slot) + TimeValue::fromSeconds(round));
            auto card = std::make_shared<clsEmitCardData>();
            card->SetRegnlyFormat(read.RegnlyFormat());
            cards.push_back(card);
            if (std::ssize(cards) == FreshReads)
                break;
        }
    if (cards.empty()) {
        state.SkipWithError("no read of a runner");
        return;
    }
    const qsizetype before = station.fake->sent.size();
    size_t next = 0;
    for (auto _ : state) {
        process.EmitCardRead(cards[next]->RegnlyFormat());
        next = (next + 1) % cards.size();
    }
    if (station.fake->sent.size() == before)
        state.SkipWithError("nothing was sent");
    if (station.listener->EcardReaderLog().count() < Reads)
        state.SkipWithError("the tag log lost reads");
}
BENCHMARK(BM_ProcessCardRead)->Unit(benchmark::kMicrosecond)->Iterations(FreshReads);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, s_event, makeEvent);
}
