/*
 * Hands the usage text and a start function to ProgramStart::Run, then runs the event loop until
 * the tool's window has closed.
 */
#include "basEmitMain.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("Emit 250 ツール: Emit 250 読み取り機で通常読み取りまたは事前チェックを行います。"));
    usage.synopsis = QStringLiteral("[-n | -p] [ホスト[,パスワード]]");
    usage.switches = {{QStringLiteral("-n, /n"), QStringLiteral("通常の読み取りで起動します。")},
        {QStringLiteral("-p, /p"), QStringLiteral("事前チェックの読み取りで起動します（-n より優先）。")}};
    // Appended, so the settings mainLineClient supplied stay, whereas synopsis and switches above
    // are replaced outright.
    usage.settings += QList<ProgramUsage::Line>{
        {QStringLiteral("SERIAL_COM<n>"), QStringLiteral("COM n として開くデバイス（例 /dev/ttyUSB0）。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        basEmitMain program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so that quit runs from the event loop after the window's closeEvent has
        // returned, not in the middle of it.
        QObject::connect(&program, &basEmitMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
