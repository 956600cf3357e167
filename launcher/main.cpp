#include "basLaunch.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.summary = QStringLiteral(
        "起動メニュー: サーバ・メインウインドウ・実況情報ウインドウなどを起動します。引数はとりません。");
    usage.settings = {{QStringLiteral("NETWORK_DATAFOLDER"), QStringLiteral("最初に示す大会フォルダ。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList&) {
        basLaunch launcher({QCoreApplication::applicationDirPath(), QString(), {}, {}});
        if (!launcher.Main())
            return 1;
        return app.exec();
    });
}
