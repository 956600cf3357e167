/*
 * Runs the board's program object in a Qt event loop until it signals that it has finished; when
 * its start returns false, the process ends with code 0 without entering the loop.
 */
#include "basResultBoard.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage
        = ProgramUsage::mainLineClient(QStringLiteral("速報ボード印刷ツール: 速報ボード用の成績を印刷します。"));
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        QApplication::setApplicationDisplayName(QStringLiteral("速報ボード印刷"));
        basResultBoard program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so quit() runs from the event loop after the emitting code has returned.
        QObject::connect(&program, &basResultBoard::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
