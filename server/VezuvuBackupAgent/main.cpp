#include "basBackupMain.h"
#include "frmBackupAgent.h"

#include <common/ui/ProgramStart.h>
#include <platform/session/EndSignals.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("バックアップエージェント: サーバにつなぎ、大会フォルダのファイルをバックアップします。"));
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        // A logout, a shutdown or a terminal's Ctrl+C ends the agent as closing
        // its window does, so the copy keeps every batch it took. The signals
        // stay taken until the program is gone, its last batch written as it
        // goes, and are ignored after: a further one changes nothing.
        EndSignals ending(EndSignals::Afterwards::Ignored);
        basBackupMain program;
        if (!program.Main(arguments))
            return 0;
        QObject::connect(&program, &basBackupMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(&ending, &EndSignals::endRequested, program.mainForm(), &QWidget::close);
        return app.exec();
    });
}
