/*
 * Starts the RTR2 reader program: ProgramStart::Run gets the usage text and a start function,
 * which builds the program object and runs the event loop.
 */
#include "basRod2Azo.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage
        = ProgramUsage::mainLineClient(QStringLiteral("ＲＴＲ２リーダー: RTR2 からの通過情報を受け取ります。"));
    usage.settings += QList<ProgramUsage::Line>{
        {QStringLiteral("SERIAL_COM<n>"), QStringLiteral("COM n として開くデバイス（例 /dev/ttyUSB0）。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        basRod2Azo program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so the quit runs from the event loop after the code that emitted finished has
        // returned.
        QObject::connect(&program, &basRod2Azo::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
