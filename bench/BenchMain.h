#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line selects, once the program has built
// what they time.
inline int RunSelectedBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Unless the caller names one, the run keeps its configuration in a folder
// of its own, gone with `folder`: the server program a benchmark starts
// and the benchmark find the port through it.
inline void UseOwnConfigDir(const QTemporaryDir& folder)
{
    if (qEnvironmentVariableIsEmpty("VEZUVU_CONFIG_DIR"))
        qputenv("VEZUVU_CONFIG_DIR", folder.path().toLocal8Bit());
}

// The main of a benchmark program that starts the server program.
inline int RunServerBenchmarks(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir configDir;
    UseOwnConfigDir(configDir);
    return RunSelectedBenchmarks(argc, argv);
}

// The main of a benchmark program that times calls on one event built
// before any benchmark runs: the event lives for the whole run and the
// benchmarks reach it through `shared`. App is the Qt application class
// the timed code needs.
template <class App = QCoreApplication, class Event, class Make>
int RunBenchmarksOn(int argc, char** argv, Event*& shared, Make makeEvent)
{
    App app(argc, argv);
    Event event = makeEvent();
    shared = &event;
    const int result = RunSelectedBenchmarks(argc, argv);
    shared = nullptr;
    return result;
}

// The same for programs whose printer object needs the GUI side of Qt:
// never a display, and a configuration folder of the run's own unless the
// caller names one.
template <class App, class Event, class Make>
int RunOffscreenBenchmarksOn(int argc, char** argv, Event*& shared, Make makeEvent)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configDir;
    UseOwnConfigDir(configDir);
    return RunBenchmarksOn<App>(argc, argv, shared, makeEvent);
}
