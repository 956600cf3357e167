/*
 * Starts the launcher. ProgramStart::Run gets the usage text and a function that does the work:
 * with --new-event-folder it prints one path and returns 0 without building a basLaunch; otherwise
 * Main() prepares the launcher, and a false from it ends the program with 1 before the event loop
 * starts.
 */
#include "basLaunch.h"
#include "frmNewFolder.h"

#include <system/config/clsVezuvuConfigSystem.h>

#include <common/ui/ProgramStart.h>

#include <QApplication>
#include <QTextStream>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.summary = QStringLiteral(
        "起動メニュー: サーバ・メインウインドウ・実況情報ウインドウなどを起動します。引数はとりません。");
    // A script asks with the switch as written here.
    usage.switchCase = Qt::CaseSensitive;
    usage.switches = {{QStringLiteral("--new-event-folder"),
                       QStringLiteral("「データフォルダ新規作成」が新しい大会フォルダを作る場所を表示して終わります。")}};
    usage.settings = {{QStringLiteral("NETWORK_DATAFOLDER"), QStringLiteral("最初に示す大会フォルダ。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        if (arguments.contains(QStringLiteral("--new-event-folder"))) {
            clsVezuvuConfigSystem config;
            QTextStream(stdout) << frmNewFolder::ProposedParent(config, QCoreApplication::applicationDirPath()) << '\n';
            return 0;
        }
        basLaunch launcher({QCoreApplication::applicationDirPath(), QString(), {}, {}});
        if (!launcher.Main())
            return 1;
        // launcher is a local of this function and so lives until the event loop ends.
        return app.exec();
    });
}
