// What judging a list's encoding costs on the lists of a large event, each
// read whole by ListLines as the server reads Startlist.dat at its start:
//
// BM_KanjiList: 25,000 rows of kanji names, readings and clubs, no line of
// which is UTF-8 (the common list: judged by one decoding a line).
// BM_BothWaysList: 25,000 rows of romaji names with Japanese given names
// and half-width katakana whose bytes are also UTF-8 ("莉子", "ﾆｼ1"), every
// line weighed in both readings (the costliest list).
// BM_HeldOut/<source>: judging every list made of one source the weights
// were not drawn from, in every shape; before the timings the run prints,
// for each such source and shape, how its lists were taken against what
// they were written as: the share read or refused rightly, asked (the
// operator chooses), garbled and kept out.

#include "BenchMain.h"

#include <common/EventFolder.h>
#include <tests/support/HeldOutLists.h>

#include <benchmark/benchmark.h>

#include <QStringEncoder>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QByteArray list(bool bothWays)
{
    QString text = QStringLiteral("ID,Class,Name,Club\r\n");
    static const QStringList kanji = QString::fromUtf8("山田 太郎|鈴木 花子|高橋 翔|佐藤 一郎|渡辺 葵").split(u'|');
    static const QStringList pairing = QString::fromUtf8("莉子|莉乃|茉優|ﾆｼ1|ﾋｶﾞｼ2|M21ﾅｶ").split(u'|');
    for (int row = 1; row <= 25000; ++row)
        text += bothWays ? QStringLiteral("%1,M21A,Yamada %2,OLC\r\n").arg(row).arg(pairing[row % pairing.size()])
                         : QStringLiteral("%1,M21A,%2,東京ＯＬＣ\r\n").arg(row).arg(kanji[row % kanji.size()]);
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

void readList(benchmark::State& state, bool bothWays)
{
    const QByteArray bytes = list(bothWays);
    for (auto _ : state) {
        const Result<QStringList> lines = EventFolder::ListLines(bytes, QStringLiteral("/event/Startlist.dat"), true);
        if (!lines.ok())
            state.SkipWithError("the list was refused");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_KanjiList(benchmark::State& state) { readList(state, false); }
void BM_BothWaysList(benchmark::State& state) { readList(state, true); }

BENCHMARK(BM_KanjiList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothWaysList)->Unit(benchmark::kMillisecond);

// The lists of each held-out source, in every shape.
struct Source {
    QString name;
    std::vector<HeldOutLists::Shape> shapes;
};

std::vector<Source> heldOutSources()
{
    constexpr int ListsOfAShape = 400;
    const HeldOutLists::Maker maker;
    std::vector<Source> sources;
    if (maker.empty())
        return sources;
    unsigned seed = 1;
    const QStringList japanese = maker.japaneseSources();
    for (const QString& source : japanese)
        sources.push_back({source, maker.cp932Lists(source, ListsOfAShape, ++seed)});
    const QStringList names = maker.nameSources();
    for (qsizetype n = 0; n < names.size(); ++n)
        sources.push_back({names[n], maker.utf8Lists(names[n], japanese[n % japanese.size()], ListsOfAShape, ++seed)});
    return sources;
}

void report(const std::vector<Source>& sources)
{
    std::printf("How the lists of the sources held out of the weights are taken (%%):\n");
    std::printf("%-12s %6s %7s %7s %8s %8s  %s\n", "source", "lists", "right", "asked", "garbled", "kept out",
                "shape");
    for (const Source& source : sources)
        for (const HeldOutLists::Shape& shape : source.shapes) {
            std::array<int, HeldOutLists::TakenCount> counts{};
            for (const HeldOutLists::List& list : shape.lists)
                ++counts[size_t(HeldOutLists::Take(list))];
            const double all = std::max<double>(1, double(shape.lists.size()));
            const auto share = [&](HeldOutLists::Taken taken) { return 100.0 * counts[size_t(taken)] / all; };
            std::printf("%-12s %6zu %7.2f %7.2f %8.2f %8.2f  %s\n", source.name.toUtf8().constData(),
                        shape.lists.size(), share(HeldOutLists::Taken::Read) + share(HeldOutLists::Taken::Refused),
                        share(HeldOutLists::Taken::Asked), share(HeldOutLists::Taken::Garbled),
                        share(HeldOutLists::Taken::KeptOut), shape.name.toUtf8().constData());
        }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto sources = std::make_shared<const std::vector<Source>>(heldOutSources());
    if (sources->empty())
        std::printf("common/tests/data/list-encoding-heldout.txt cannot be read: no held-out figures\n");
    report(*sources);
    for (size_t n = 0; n < sources->size(); ++n)
        benchmark::RegisterBenchmark(("BM_HeldOut/" + sources->at(n).name.toStdString()).c_str(),
                                     [sources, n](benchmark::State& state) {
                                         for (auto _ : state)
                                             for (const HeldOutLists::Shape& shape : sources->at(n).shapes)
                                                 for (const HeldOutLists::List& list : shape.lists)
                                                     benchmark::DoNotOptimize(HeldOutLists::Take(list));
                                     })
            ->Unit(benchmark::kMillisecond);
    return RunSelectedBenchmarks(argc, argv);
}
