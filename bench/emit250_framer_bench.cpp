// Line bytes a second through the Emit 250 framer: 2,000 random lays of
// two to five copies, stray bytes before every fourth, fed as a reader
// reads them (chunks of 64 bytes), with no silence between the lays and
// with one before each. The same run times the framer of another revision
// (main unless VEZUVU_FRAMER_BEFORE names one), built from git as
// Ecard250FramerBase, on the same bytes: BM_Framer/now against BM_Framer/before.
// A unit sends about 870 bytes a second; the framer should keep far ahead
// of two units and stay within a small factor of the revision before.

#include "BenchMain.h"

#include <data/ecard/Ecard250Framer.h>
#include <tests/support/Emit250Frames.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

#ifdef VEZUVU_FRAMER_BEFORE
#include "Ecard250FramerBase.h"
#endif

namespace {

// Each lay's line bytes.
std::vector<QByteArray> Lays()
{
    std::mt19937 random(250);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<QByteArray> lays;
    for (int i = 0; i < 2000; ++i) {
        Emit250FrameBuilder frame = Emit250FrameBuilder().card(pick(1, 999999)).week(pick(1, 53)).slot(1, 0, 0);
        int seconds = 0;
        for (int slot = 2; slot < pick(10, 51); ++slot)
            frame.slot(slot, pick(31, 250), seconds += pick(20, 600));
        QByteArray wire;
        if (i % 4 == 0)
            for (int n = pick(1, 40); n > 0; --n)
                wire += char(pick(0, 255));
        wire += frame.wire().repeated(pick(2, 5));
        lays.push_back(wire);
    }
    return lays;
}

template <class Framer>
void feed(benchmark::State& state)
{
    static const std::vector<QByteArray> lays = Lays();
    const bool silences = state.range(0) != 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        Framer framer;
        QList<typename Framer::Piece> found;
        for (const QByteArray& lay : lays) {
            for (qsizetype at = 0; at < lay.size(); at += 64)
                for (const char c : QByteArrayView(lay).sliced(at, std::min<qsizetype>(64, lay.size() - at)))
                    framer.Read(uchar(c), found);
            if (silences)
                framer.Quiet(found);
            bytes += lay.size();
            found.clear();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(bytes);
}

void BM_Framer_now(benchmark::State& state)
{
    feed<Ecard250Framer>(state);
}
BENCHMARK(BM_Framer_now)->ArgName("silences")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef VEZUVU_FRAMER_BEFORE
void BM_Framer_before(benchmark::State& state)
{
    feed<Ecard250FramerBase>(state);
}
BENCHMARK(BM_Framer_before)->ArgName("silences")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    return RunSelectedBenchmarks(argc, argv);
}
