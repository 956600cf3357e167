#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark program that times calls on one event built
// before any benchmark runs: the event lives for the whole run and the
// benchmarks reach it through `shared`.
template <class Event, class Make>
int RunBenchmarksOn(int argc, char** argv, Event*& shared, Make makeEvent)
{
    QCoreApplication app(argc, argv);
    Event event = makeEvent();
    shared = &event;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared = nullptr;
    return 0;
}
