/*
 * Starts the relay settings tool: shared start-up code gets the usage text and a callback that
 * builds the program object and runs the event loop.
 */
#include "basRelayConfig.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("リレー設定ツール: リレーの走順・リスタート・エントリーコードを設定します。"));
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        QApplication::setApplicationDisplayName(QStringLiteral("リレー設定"));
        basRelayConfig program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so quit runs from the event loop, not inside the emitting call.
        QObject::connect(&program, &basRelayConfig::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
