// A program of the suite in miniature for the clock tests: it starts with
// the computer's clock reading the given wall time, optionally synchronises
// to a time of day as the main line asks, and prints the time it shows.
//   ProgramClockProbe <yyyy-MM-ddTHH:mm:ss> [<HH:mm:ss to synchronise to>]
#include <platform/clock/ProgramClock.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QDateTime wall = QDateTime::fromString(args.at(1), Qt::ISODate);
    if (!wall.isValid())
        return 2;
    ProgramClock::setSystemTimeSource([wall] { return wall; });
    if (args.size() > 2)
        ProgramClock::setTimeOfDay(QTime::fromString(args.at(2), QStringLiteral("HH:mm:ss")), false);
    QTextStream(stdout) << ProgramClock::now().toString(QStringLiteral("HH:mm:ss")) << '\n';
    return 0;
}
