// How long the name database takes to load at start-up: a Name.dat of
// 20,000 persons, read through its valid cache (the usual start, target
// under 100 ms) and, for comparison, parsed when the cache is stale.

#include <data/names/clsVezuvuNameDataSystem.h>

#include <common/Cp932.h>
#include <system/event/clsVezuvuEventSystem.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Persons = 20000;

// Family and given names with their readings, combined into many persons
// with realistic lengths and many shared reading prefixes.
const char* const Families[][2] = {
    {"佐藤", "さとう"}, {"鈴木", "すずき"}, {"高橋", "たかはし"}, {"田中", "たなか"}, {"伊藤", "いとう"},
    {"渡辺", "わたなべ"}, {"山本", "やまもと"}, {"中村", "なかむら"}, {"小林", "こばやし"}, {"加藤", "かとう"},
    {"吉田", "よしだ"}, {"山田", "やまだ"}, {"佐々木", "ささき"}, {"山口", "やまぐち"}, {"松本", "まつもと"},
    {"井上", "いのうえ"}, {"木村", "きむら"}, {"林", "はやし"}, {"斎藤", "さいとう"}, {"清水", "しみず"},
};
const char* const Givens[][2] = {
    {"太郎", "たろう"}, {"花子", "はなこ"}, {"一郎", "いちろう"}, {"健太", "けんた"}, {"美咲", "みさき"},
    {"翔太", "しょうた"}, {"陽子", "ようこ"}, {"大輔", "だいすけ"}, {"由美", "ゆみ"}, {"直樹", "なおき"},
};

QString nameFileText()
{
    QString text = QStringLiteral("名前,ふりがな,所属\r\n");
    for (int i = 0; i < Persons; ++i) {
        const auto& family = Families[i % 20];
        const auto& given = Givens[(i / 20) % 10];
        const int number = i / 200;
        text += QStringLiteral("%1　%2%3,%4 %5%6,クラブ%7OLC\r\n")
                    .arg(QString::fromUtf8(family[0]), QString::fromUtf8(given[0]))
                    .arg(number)
                    .arg(QString::fromUtf8(family[1]), QString::fromUtf8(given[1]))
                    .arg(number)
                    .arg(i % 97);
    }
    return text;
}

class NameFolder {
public:
    NameFolder()
    {
        QFile file(m_dir.filePath(QStringLiteral("Name.dat")));
        if (!file.open(QIODevice::WriteOnly) || file.write(Cp932::encode(nameFileText())) < 0)
            qFatal("cannot write Name.dat");
    }
    QString path() const { return m_dir.path(); }
    QString cachePath() const { return m_dir.filePath(QStringLiteral("NameCache.dat")); }

private:
    QTemporaryDir m_dir;
};

// The previous iteration's database is freed while the clock is stopped: a
// program loads once, into an empty process.
void loadOnce(clsVezuvuEventSystem& events, const QString& folder, benchmark::State& state)
{
    state.PauseTiming();
    clsVezuvuNameDataSystem system;
    system.setEventSystemObject(&events);
    state.ResumeTiming();
    const Status status = system.LoadData(folder);
    if (!status.ok())
        state.SkipWithError(status.error().toStdString().c_str());
    benchmark::DoNotOptimize(system.NameDataBaseObject().get());
}

void LoadWithValidCache(benchmark::State& state)
{
    NameFolder folder;
    clsVezuvuEventSystem events;
    clsVezuvuNameDataSystem first;
    first.setEventSystemObject(&events);
    if (!first.LoadData(folder.path()).ok()) // writes the cache
        state.SkipWithError("cannot write the cache");
    for (auto _ : state)
        loadOnce(events, folder.path(), state);
}
BENCHMARK(LoadWithValidCache)->Unit(benchmark::kMillisecond);

void LoadParsingNameFile(benchmark::State& state)
{
    NameFolder folder;
    clsVezuvuEventSystem events;
    for (auto _ : state) {
        QFile::remove(folder.cachePath());
        loadOnce(events, folder.path(), state);
    }
}
BENCHMARK(LoadParsingNameFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
