// How long filling a grid into its view takes on a screen of 120 dots per
// inch, where the rows' default height was made for a smaller font and
// every row must grow to its text, beside the same fill where the rows are
// tall enough already: the console's start list of a 25,000-runner event
// (laid out, filled, widened and heightened as the console does on every
// refill) and an editable grid of 200 relay teams written cell by cell.
// With rows to grow, a fill should take at most 1.2 times as long as
// without; and twice the teams should take about twice as long.
//
// The event folder comes from tools/make-event and joins through the main
// line's arrival events, as a client receives it.

#include "BenchClient.h"
#include "BenchMain.h"

#include <common/ui/ColumnWidth.h>
#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>
#include <controls/EditableMatrix/EditableMatrix.h>
#include <controls/EditableMatrix/EditableMatrixConst.h>
#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/grids/basMakeGrid.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int Runners = 25000;
constexpr int Classes = 50;
constexpr int Dpi = 120;

struct Event : BenchClient {
    Event()
    {
        // The application font as a screen of 120 dots per inch shows it,
        // before any view is made.
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * Dpi / 96.0);
        QApplication::setFont(font);
        joinMadeEvent({QStringLiteral("--runners"), QString::number(Runners), QStringLiteral("--classes"),
                       QString::number(Classes)});
    }
};

Event* s_event = nullptr;

// The rows' default height: made for the font at 96 dots per inch, so that
// every row must grow, or already as tall as any one-line text needs.
int defaultRowHeight(const QTableView& view, bool rowsGrow)
{
    const int line = QFontMetrics(view.font()).height() + 1;
    if (rowsGrow)
        return line * 96 / Dpi - 1;
    // The tallest line of the faces the names and clubs are drawn from,
    // with the clearance a row keeps above and below it.
    QTextLayout probe(QStringLiteral("Ag(1) 山田ヤマダやまだＯＬＣ"), view.font());
    probe.beginLayout();
    const QTextLine laid = probe.createLine();
    probe.endLayout();
    return std::max(line, int(std::ceil(laid.height())) + 1) + 2 * ColumnWidth::LineClearance + 2;
}

// The rows of the view that are not as tall as the header's default.
int grownRows(const QTableView& view)
{
    int grown = 0;
    const int rows = view.model() ? view.model()->rowCount() : 0;
    for (int r = 0; r < rows; ++r)
        grown += view.rowHeight(r) != view.verticalHeader()->defaultSectionSize() ? 1 : 0;
    return grown;
}

void BM_ConsoleStartList(benchmark::State& state)
{
    const bool rowsGrow = state.range(0) != 0;
    GridSources sources;
    sources.mainData = &s_event->data.MainDataObject();
    if (sources.mainData->RunnerCount(mdrAll) < Runners)
        state.SkipWithError("the event did not load");
    QTableView view;
    view.resize(1200, 800);
    GridSheetModel& model = GridSheetModel::of(view);
    int rows = 0;
    int tallest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            GridSheetModel::Fill empty(model);
            empty.sheet().setRows(1);
        }
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(defaultRowHeight(view, rowsGrow));
        state.ResumeTiming();
        {
            GridSheetModel::Fill fill(model);
            basMakeGrid::SetGridLayout(fill.sheet(), VEZUVU_GRID_STARTLIST);
            const std::optional<QStringList> keys = basMakeGrid::FillDataGrid(
                fill.sheet(), VEZUVU_GRID_STARTLIST, basMakeGrid::StartOrderOption, sources);
            rows = keys ? int(keys->size()) : 0;
        }
        model.applyTo(view);
        benchmark::DoNotOptimize(view.rowHeight(rows - 1));
    }
    for (int r = 0; r < model.rowCount(); ++r)
        tallest = std::max(tallest, view.rowHeight(r));
    state.counters["rows"] = double(rows);
    state.counters["rowHeight"] = double(tallest);
    state.counters["startHeight"] = double(defaultRowHeight(view, rowsGrow));
}
BENCHMARK(BM_ConsoleStartList)->ArgName("rowsGrow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A relay team grid: code, team name, qualification, memo and seven legs.
constexpr int TeamFields = 11;

QString teamCell(int team, int field)
{
    switch (field) {
    case 1: return QStringLiteral("T%1").arg(team, 3, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("チーム%1 オリエンテーリングクラブ").arg(team);
    case 3: return team % 3 == 0 ? QStringLiteral("一般") : QStringLiteral("学生");
    case 4: return team % 7 == 0 ? QStringLiteral("補欠あり") : QString();
    default: return QStringLiteral("走者%1-%2 山田").arg(team).arg(field - 4);
    }
}

void BM_RelayTeamGrid(benchmark::State& state)
{
    const int teams = int(state.range(0));
    const bool rowsGrow = state.range(1) != 0;
    int heights = 0;
    for (auto _ : state) {
        EditableMatrix grid;
        grid.resize(1200, 800);
        auto* view = grid.findChild<QTableView*>(QStringLiteral("MainGrid"));
        view->verticalHeader()->setMinimumSectionSize(1);
        view->verticalHeader()->setDefaultSectionSize(defaultRowHeight(*view, rowsGrow));
        grid.setFieldCount(TeamFields);
        for (int f = 1; f <= TeamFields; ++f)
            grid.FieldFormat(f)->setFieldName(f <= 4 ? QStringList{QStringLiteral("コード"), QStringLiteral("チーム名"),
                                                                   QStringLiteral("資格"), QStringLiteral("備考")}[f - 1]
                                                     : QStringLiteral("%1走").arg(f - 4));
        grid.setRecordCount(teams);
        for (int team = 1; team <= teams; ++team)
            for (int f = 1; f <= TeamFields; ++f)
                grid.setMatrixValue(team, f, teamCell(team, f));
        heights = grownRows(*view);
        benchmark::DoNotOptimize(view->rowHeight(teams - 1));
    }
    state.counters["cells"] = double(teams * TeamFields);
    state.counters["rowsGrown"] = double(heights);
}
BENCHMARK(BM_RelayTeamGrid)
    ->ArgNames({"teams", "rowsGrow"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarksOn<QApplication>(argc, argv, s_event, [] { return Event(); });
}
