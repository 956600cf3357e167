#pragma once

#include <common/CbasGeneral.h>
#include <tests/support/SourceTree.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// The event folders the benchmarks time their calls on, written by
// tools/make-event. A benchmark cannot go on without its event, so a failure
// here ends the program.
namespace BenchEvent {

// Writes an event into the folder with make-event's options.
inline void Make(const QString& folder, const QStringList& options)
{
    const int rc =
        QProcess::execute(SourceTree::path(QStringLiteral("tools/make-event")), QStringList{folder} + options);
    if (rc != 0) {
        std::fprintf(stderr, "tools/make-event failed (%d)\n", rc);
        std::exit(1);
    }
}

// make-event's options for an event of this many runners in this many
// classes, with this many records in its journal.
inline QStringList Options(int runners, int classes, int records)
{
    return {QStringLiteral("--runners"), QString::number(runners), QStringLiteral("--classes"),
            QString::number(classes), QStringLiteral("--records"), QString::number(records)};
}

// The lines of an event file. The line end that closes the file makes no
// empty last line.
inline QStringList ReadLines(const QString& path)
{
    const auto lines = CbasGeneral::ReadTextLines(path, true);
    if (!lines || !lines.value()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    QStringList read = *lines.value();
    if (!read.isEmpty() && read.last().isEmpty())
        read.removeLast();
    return read;
}

} // namespace BenchEvent
