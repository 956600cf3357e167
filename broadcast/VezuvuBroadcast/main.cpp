/*
 * Starts the commentary program: the callback given to ProgramStart::Run builds basBroadcastMain
 * and enters the Qt event loop only when its Main accepts the arguments.
 */
#include "basBroadcastMain.h"
#include "frmBroadcast.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage
        = ProgramUsage::mainLineClient(QStringLiteral("実況情報ウインドウ: 実況に役立つ情報を表示します。"));
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        QApplication::setApplicationDisplayName(frmBroadcast::Caption());
        basBroadcastMain program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so that quit runs from the event loop.
        QObject::connect(&program, &basBroadcastMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
