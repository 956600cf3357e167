// What one append costs on a large text file of the event folder, by the
// file's line ends: a 46 MB file whose lines end with CR LF, and one whose
// lines end with a CR alone (an old export), in code page 932 and in
// UTF-16LE. A line is added as the server adds a log line: the file is
// opened, its line ends and encoding are told, the line is written and the
// file is closed (not flushed to disk, so the disk's own wait does not hide
// what the appender costs).
//
// BM_Append: appends one after another to the same file, as a program
// appends to its logs all day, after its first. BM_FirstAppend: the first
// append a program makes to a file it has never appended to (each round on
// a fresh copy).
// An append should cost the same whatever the file's line ends.

#include "BenchMain.h"

#include <common/LineAppender.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 FileBytes = 46 * 1000 * 1000;

enum Ends { CrLf, Cr };
enum Encoding { Ansi, Utf16 };

const char* const EndNames[] = {"crlf", "cr"};
const char* const EncodingNames[] = {"cp932", "utf16"};

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "line_append_bench: %s\n", qPrintable(what));
    std::exit(1);
}

QByteArray fileBytes(Ends ends, Encoding encoding)
{
    const QByteArray end = ends == CrLf ? QByteArray("\r\n") : QByteArray("\r");
    QByteArray text;
    text.reserve(FileBytes + 256);
    for (int n = 0; text.size() < (encoding == Utf16 ? FileBytes / 2 : FileBytes); ++n)
        text += "2026/12/16 10:" + QByteArray::number(n % 60).rightJustified(2, '0')
                + ":00,Connected,3,station03,VezuvuConsole,192.168.0." + QByteArray::number(n % 250) + end;
    if (encoding == Ansi)
        return text;
    QByteArray utf16("\xFF\xFE", 2);
    utf16.reserve(text.size() * 2 + 2);
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    return utf16;
}

// The files, written once for the whole run.
QString sourceFile(Ends ends, Encoding encoding)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("%1-%2.log").arg(EndNames[ends], EncodingNames[encoding]));
    if (!QFile::exists(path)) {
        QFile file(path);
        const QByteArray bytes = fileBytes(ends, encoding);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail(QStringLiteral("cannot write ") + path);
    }
    return path;
}

void appendOnce(const QString& path)
{
    LineAppender appender;
    if (!appender.open(path, LineAppender::NewFile::Cp932))
        fail(QStringLiteral("cannot open ") + path);
    appender.add(QStringLiteral("2026/12/16 12:00:00,Disconnected,3,station03,VezuvuConsole"));
    if (!appender.commit(false))
        fail(QStringLiteral("cannot append to ") + path);
}

void BM_Append(benchmark::State& state)
{
    const auto ends = Ends(state.range(0));
    const auto encoding = Encoding(state.range(1));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Network.log"));
    if (!QFile::copy(sourceFile(ends, encoding), path))
        fail(QStringLiteral("cannot copy the file"));
    // The program's first append to the file, timed by BM_FirstAppend.
    appendOnce(path);
    for (auto _ : state)
        appendOnce(path);
    state.SetLabel(QStringLiteral("%1 %2").arg(EndNames[ends], EncodingNames[encoding]).toStdString());
}
BENCHMARK(BM_Append)
    ->ArgsProduct({{CrLf, Cr}, {Ansi, Utf16}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FirstAppend(benchmark::State& state)
{
    const auto ends = Ends(state.range(0));
    const auto encoding = Encoding(state.range(1));
    QTemporaryDir folder;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = folder.filePath(QStringLiteral("Network%1.log").arg(++round));
        if (!QFile::copy(sourceFile(ends, encoding), path))
            fail(QStringLiteral("cannot copy the file"));
        state.ResumeTiming();
        appendOnce(path);
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 %2").arg(EndNames[ends], EncodingNames[encoding]).toStdString());
}
BENCHMARK(BM_FirstAppend)
    ->ArgsProduct({{CrLf, Cr}, {Ansi, Utf16}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunSelectedBenchmarks(argc, argv);
}
