#include "frmRouter.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.summary = QStringLiteral(
        "ネットワークブリッジ: 二つのネットワークのサーバを中継します。接続先は画面で入力します。引数はとりません。");
    usage.settings = {{QStringLiteral("NETWORK_PORT_MAIN"), QStringLiteral("接続先サーバのポート番号（既定 1001）。")}};
    return usage;
}

} // namespace

// The router takes no command line, and a second copy may run beside the
// first (one per pair of networks it joins).
int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList&) {
        frmRouter window;
        window.show();
        return app.exec();
    });
}
