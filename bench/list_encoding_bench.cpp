// What judging a list's encoding costs on the lists of a large event, each
// read whole by ListLines as the server reads Startlist.dat at its start:
//
// BM_KanjiList: 25,000 rows of kanji names, readings and clubs, no line of
// which is UTF-8 (the common list: judged by one decoding a line).
// BM_BothWaysList: 25,000 rows of romaji names with Japanese given names
// and half-width katakana whose bytes are also UTF-8 ("莉子", "ﾆｼ1"), every
// line weighed in both readings (the costliest list).

#include "BenchMain.h"

#include <common/EventFolder.h>

#include <benchmark/benchmark.h>

#include <QStringEncoder>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
