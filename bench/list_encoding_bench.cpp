// What judging a list's encoding costs on the lists of a large event, each
// read whole by ListLines as the server reads Startlist.dat at its start:
//
// BM_KanjiList: 25,000 rows of kanji names, readings and clubs, no line of
// which is UTF-8 (the common list: judged by one decoding a line).
// BM_BothWaysList: 25,000 rows of romaji names with Japanese given names
// and half-width katakana whose bytes are also UTF-8 ("莉子", "ﾆｼ1"), every
// line weighed in both readings (the costliest list).
// Each row twice: this tree's reader and, as "base", the reader of the
// revision bench/CMakeLists.txt names (VEZUVU_BENCH_LIST_ENCODING_BASE),
// both reading the lists both read. Before the timings the run prints the
// instructions each reader takes on each list, as valgrind's callgrind
// counts them (a count, unlike a time, alike on a busy machine), and their
// ratio; without valgrind, or in a build valgrind cannot run (the
// sanitizers' own), it says so and the timings' ratio stands instead.
// BM_HeldOut/<source>: judging every list made of one source the weights
// were not drawn from, in every shape; before the timings the run prints,
// for each such source and shape, how its lists were taken against what
// they were written as: the share read or refused rightly, asked (the
// operator chooses), garbled and kept out.

#include "BenchBuilds.h"
#include "BenchMain.h"

#include <common/EventFolder.h>
#include <tests/support/HeldOutLists.h>

#ifdef VEZUVU_BENCH_BASE_LIST_ENCODING
#include "EventFolderBase.h"
#endif

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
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

#ifdef VEZUVU_BENCH_BASE_LIST_ENCODING
constexpr bool BaseBuilt = true;
#else
constexpr bool BaseBuilt = false;
#endif

// The list read once by the build's reader; whether it was read. Never
// inlined: callgrind counts the instructions from its entry.
[[gnu::noinline]] bool readOnce(BenchBuild build, const QByteArray& bytes)
{
    const QString path = QStringLiteral("/event/Startlist.dat");
#ifdef VEZUVU_BENCH_BASE_LIST_ENCODING
    if (build == Base) {
        const Result<QStringList> lines = EventFolderBase::ListLines(bytes, path, true);
        benchmark::DoNotOptimize(lines);
        return lines.ok();
    }
#endif
    const Result<QStringList> lines = EventFolder::ListLines(bytes, path, true);
    benchmark::DoNotOptimize(lines);
    return build == This && lines.ok();
}

void readList(benchmark::State& state, bool bothWays)
{
    if (!StartBuildRow(state, BaseBuilt))
        return;
    const QByteArray bytes = list(bothWays);
    for (auto _ : state)
        if (!readOnce(BenchBuild(state.range(0)), bytes))
            state.SkipWithError("the list was refused");
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_KanjiList(benchmark::State& state) { readList(state, false); }
void BM_BothWaysList(benchmark::State& state) { readList(state, true); }

BENCHMARK(BM_KanjiList)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothWaysList)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond);

// The instructions one reading of the list takes in the build, as callgrind
// counts them from readOnce's entry, the list made before; none, with why,
// where they cannot be counted.
std::optional<qint64> instructions(const QString& self, const char* build, const char* which, QString& why)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        why = QStringLiteral("valgrind is not installed");
        return std::nullopt;
    }
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("callgrind.out"));
    QProcess counting;
    counting.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + out,
                              QStringLiteral("--toggle-collect=*readOnce*"), self, QStringLiteral("--read-once"),
                              QLatin1String(build), QLatin1String(which)});
    if (!counting.waitForFinished(600000) || counting.exitCode() != 0) {
        why = QStringLiteral("valgrind could not run this build (a sanitizer build? use a Release one)");
        return std::nullopt;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("callgrind wrote no count");
        return std::nullopt;
    }
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
    why = QStringLiteral("callgrind wrote no count");
    return std::nullopt;
}

void reportInstructions(const QString& self)
{
    for (const char* which : {"kanji", "both-ways"}) {
        QString why;
        const std::optional<qint64> here = instructions(self, "this", which, why);
        const std::optional<qint64> base =
            BaseBuilt && here ? instructions(self, "base", which, why) : std::optional<qint64>();
        if (!BaseBuilt)
            why = QStringLiteral("no comparison build");
        if (here && base)
            std::printf("Instructions to read the %s list of 25,000 rows (callgrind): this %lld, base %lld, ratio %.2f\n",
                        which, static_cast<long long>(*here), static_cast<long long>(*base), double(*here) / double(*base));
        else
            std::printf("Instructions to read the %s list of 25,000 rows not counted: %s; the timings' ratio stands instead\n",
                        which, why.toUtf8().constData());
    }
    std::fflush(stdout);
}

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
    // One reading for callgrind to count: --read-once this|base kanji|both-ways.
    if (argc == 4 && QByteArray(argv[1]) == "--read-once") {
        const QByteArray bytes = list(QByteArray(argv[3]) == "both-ways");
        return readOnce(QByteArray(argv[2]) == "base" ? Base : This, bytes) ? 0 : 1;
    }
    reportInstructions(QCoreApplication::applicationFilePath());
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
