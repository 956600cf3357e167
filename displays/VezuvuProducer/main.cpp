#include "basProducer.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.synopsis = QStringLiteral("[スクリーン名[,]]");
    usage.summary = QStringLiteral("電光速報制御ツール: 電光速報ウインドウに表示を指示します。");
    usage.arguments = {{QStringLiteral("スクリーン名"),
        QStringLiteral("最初に接続する電光速報ウインドウの名前（\",\" より前）。省略すると空欄で始まります。")}};
    usage.settings
        = {{QStringLiteral("NETWORK_PORT_SUB_1"), QStringLiteral("電光速報ウインドウのポート番号（既定 1002）。")},
            {QStringLiteral("NETWORK_PASSWORD_SUB_1"), QStringLiteral("電光速報ウインドウの接続パスワード。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        // The program ends with its last window.
        basProducer::Main(arguments);
        return app.exec();
    });
}
