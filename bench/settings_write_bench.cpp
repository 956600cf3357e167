// What storing settings costs, this tree's configuration store beside the
// one of the comparison build (main's unless configured otherwise, compiled
// into the namespaces ConfigStoreBase and WholeFileBase), in one run, on
// the disk beside the program (a temporary folder may be held in memory,
// where a sync costs nothing):
//
// BM_ChangedValue: one value changed in a store of 200 values, as a click
// that moves the focus between the console's two grids writes it.
// BM_SameValue: the same value written again (a click on the grid that has
// the focus already).
// BM_ShortcutSave: the shortcut editor's 63 values, each changed, as its OK
// stores them (the comparison build one by one).
// BM_PageWrite: a 200 KB page written whole, as every exported page is.

#include "BenchBuilds.h"
#include "BenchMain.h"

#include <common/ConfigStore.h>
#include <common/WholeFile.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#ifdef VEZUVU_BENCH_BASE_SETTINGS
#include "SettingsBase.h"
#endif

namespace {

const QString Option = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "settings_write_bench: %s\n", qPrintable(what));
    std::exit(1);
}

void check(const Status& status)
{
    if (!status)
        fail(status.error());
}

Status writeValue(BenchBuild build, const QString& name, const QString& text)
{
#ifdef VEZUVU_BENCH_BASE_SETTINGS
    if (build == Base)
        return ConfigStoreBase::writeValue(Option, name, text);
#endif
    (void)build;
    return ConfigStore::writeValue(Option, name, text);
}

Status writeValues(BenchBuild build, const QList<std::pair<QString, QString>>& values)
{
    if (build == This)
        return ConfigStore::writeValues(Option, values);
    for (const auto& [name, text] : values)
        if (const Status written = writeValue(build, name, text); !written)
            return written;
    return Status::success();
}

// A store of 200 values in a folder of its own beside the program, the
// configuration pointed at it for the life of the object.
class Store {
public:
    Store() : m_folder(QCoreApplication::applicationDirPath() + QStringLiteral("/settings-bench-XXXXXX"))
    {
        if (!m_folder.isValid())
            fail(QStringLiteral("cannot make a folder beside the program"));
        qputenv("VEZUVU_CONFIG_DIR", m_folder.path().toLocal8Bit());
        QList<std::pair<QString, QString>> values;
        for (int i = 0; i < 200; ++i)
            values.append({QStringLiteral("PRINT_ITEM_%1").arg(i), QStringLiteral("ＭＳ ゴシック,%1").arg(i)});
        check(ConfigStore::writeValues(Option, values));
    }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

#ifdef VEZUVU_BENCH_BASE_SETTINGS
constexpr bool BaseBuilt = true;
#else
constexpr bool BaseBuilt = false;
#endif

// Runs body on a store of its own for the row's build.
template<typename Body>
void onStore(benchmark::State& state, Body body)
{
    if (!StartBuildRow(state, BaseBuilt))
        return;
    Store store;
    body(BenchBuild(state.range(0)), store);
}

void BM_ChangedValue(benchmark::State& state)
{
    onStore(state, [&state](BenchBuild build, const Store&) {
        int n = 0;
        for (auto _ : state)
            check(writeValue(build, QStringLiteral("MAIN_GRID_ACTIVE"), QString::number(++n % 2)));
    });
}
BENCHMARK(BM_ChangedValue)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_SameValue(benchmark::State& state)
{
    onStore(state, [&state](BenchBuild build, const Store&) {
        check(writeValue(build, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("1")));
        for (auto _ : state)
            check(writeValue(build, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("1")));
    });
}
BENCHMARK(BM_SameValue)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ShortcutSave(benchmark::State& state)
{
    onStore(state, [&state](BenchBuild build, const Store&) {
        int round = 0;
        for (auto _ : state) {
            ++round;
            QList<std::pair<QString, QString>> values;
            for (int set = 1; set <= 9; ++set) {
                for (int button = 0; button < 6; ++button)
                    values.append({QStringLiteral("MAIN_CUSTOM_SHORTCUT_%1_%2").arg(set).arg(button),
                                   QStringLiteral("%1,速報印刷,").arg(1000 + round + button)});
                values.append({QStringLiteral("MAIN_CUSTOM_SHORTCUT_%1").arg(set), QStringLiteral("セット%1").arg(round)});
            }
            check(writeValues(build, values));
        }
    });
}
BENCHMARK(BM_ShortcutSave)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PageWrite(benchmark::State& state)
{
    onStore(state, [&state](BenchBuild build, const Store& store) {
        const QString path = store.path() + QStringLiteral("/class.html");
        QByteArray page;
        while (page.size() < 200 * 1000)
            page += "<tr><td>1</td><td>山田 太郎</td><td>1:02:03</td></tr>\r\n";
        (void)build;
        for (auto _ : state) {
#ifdef VEZUVU_BENCH_BASE_SETTINGS
            if (build == Base) {
                check(WholeFileBase::Write(path, page));
                continue;
            }
#endif
            check(WholeFile::Write(path, page));
        }
    });
}
BENCHMARK(BM_PageWrite)->Arg(This)->Arg(Base)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
