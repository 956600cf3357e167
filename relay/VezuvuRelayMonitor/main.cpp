/*
 * Starts the relay monitor: ProgramStart::Run gets the usage text and a callback that makes
 * basRelayMonitor and enters the event loop only if Main returns true.
 */
#include "basRelayMonitor.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("リレーモニター: リレーのチーム成績・中間情報・速報を表示します。"));
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        QApplication::setApplicationDisplayName(QStringLiteral("リレーモニター"));
        basRelayMonitor program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so that a finish signalled before exec() still ends the loop.
        QObject::connect(&program, &basRelayMonitor::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
