// What the server's two windows cost under a crowd, this tree's beside those
// of the comparison build (main's before they laid out only what changed,
// unless VEZUVU_BENCH_LAYOUT_BASE names another revision; built from git as
// frmServerMainBase and frmErrorViewBase), in one run:
//
// BM_SlotDropped: the server window's status refreshed for one dropped slot
// while 300 hostile links that never log in come and go, so no text of the
// window changes; a time per drop.
// BM_RepeatCounted: one repeat of the failure an open error window shows
// counted in it, as a peer that repeats a bad message at will makes it;
// a time per repeat.

#include "BenchBuilds.h"
#include "BenchMain.h"

#include <server/VezuvuServer/frmServerMain.h>
#include <server/VezuvuServer/tests/ServerTestSupport.h>
#include <system/error/frmErrorView.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#ifdef VEZUVU_BENCH_BASE_LAYOUT
#include "frmErrorViewBase.h"
#include "frmServerMainBase.h"
constexpr bool BaseBuilt = true;
#else
// Never timed: their rows are skipped.
using frmServerMainBase = frmServerMain;
using frmErrorViewBase = frmErrorView;
constexpr bool BaseBuilt = false;
#endif

namespace {

constexpr int HostileLinks = 300;

// The server window of the build on a server end that goes nowhere, an
// event open and an honest station logged in; every slot of the crowd is
// dropped in turn, each drop told to the window as the real end tells it.
template<typename Window>
void slotsDropped(benchmark::State& state)
{
    clsVezuvuNetworkSystem network;
    FakeServerLine* line = FakeServerLine::install(network);
    const std::shared_ptr<clsNetworkEventReceiver> receiver = network.NewReceiver(QStringLiteral("VezuvuServer"));
    typename Window::Objects objects;
    objects.networkSystem = &network;
    objects.network = line;
    objects.networkReceiver = receiver.get();
    QTemporaryDir programs;
    Window window(objects);
    window.setProgramFolder(programs.path());
    window.show();
    line->Connect(QStringLiteral("/events/relay"));
    line->setSlot(1, {QStringLiteral("FINISH-1"), QStringLiteral("192.168.1.21"), QStringLiteral("VezuvuConsole")});
    int slot = 0;
    for (auto _ : state)
        line->setSlot(2 + slot++ % HostileLinks, {});
    QApplication::processEvents();
}

void BM_SlotDropped(benchmark::State& state)
{
    if (StartBuildRow(state, BaseBuilt))
        state.range(0) == Base ? slotsDropped<frmServerMainBase>(state) : slotsDropped<frmServerMain>(state);
}
BENCHMARK(BM_SlotDropped)->Arg(This)->Arg(Base)->Unit(benchmark::kMicrosecond);

template<typename View>
void repeatsCounted(benchmark::State& state)
{
    auto* view = new View({QStringLiteral("ネットワークエラー：\r\n    192.168.1.77 から正しくないデータを受信しました")}, nullptr);
    view->show();
    for (auto _ : state)
        view->countRepeat();
    delete view;
}

void BM_RepeatCounted(benchmark::State& state)
{
    if (StartBuildRow(state, BaseBuilt))
        state.range(0) == Base ? repeatsCounted<frmErrorViewBase>(state) : repeatsCounted<frmErrorView>(state);
}
BENCHMARK(BM_RepeatCounted)->Arg(This)->Arg(Base)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir configDir;
    UseOwnConfigDir(configDir);
    return RunSelectedBenchmarks(argc, argv);
}
