#pragma once

#include <benchmark/benchmark.h>

// A benchmark that times this tree's code beside an earlier revision's
// (vezuvu_add_bench_base in bench/CMakeLists.txt) runs each row twice:
// Arg(This) and Arg(Base).
enum BenchBuild { This, Base };

// Begins a row: labels it with its build, or skips it, false, when it is the
// earlier revision's and that was not built in (built: the benchmark's
// macro for it is defined).
inline bool StartBuildRow(benchmark::State& state, bool built)
{
    const auto build = BenchBuild(state.range(0));
    if (build == Base && !built) {
        state.SkipWithError("no comparison build (git show of it failed at configure time)");
        return false;
    }
    state.SetLabel(build == Base ? "base" : "this");
    return true;
}
