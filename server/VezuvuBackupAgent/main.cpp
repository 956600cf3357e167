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
        basBackupMain program;
        if (!program.Main(arguments))
            return 0;
        QObject::connect(&program, &basBackupMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        // A logout, a shutdown or a terminal's Ctrl+C ends the agent as closing
        // its window does, so the copy keeps every batch it took.
        EndSignals ending;
        QObject::connect(&ending, &EndSignals::endRequested, program.mainForm(), &QWidget::close);
        return app.exec();
    });
}
