#include <server/bridgecore/basBridgeEnd.h>

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(QStringLiteral(
        "ネットワークブリッジ（クライアント側）: この側のサーバにつなぎ、中間のブリッジへ変更を中継します。"));
    usage.settings += QList<ProgramUsage::Line>{
        {QStringLiteral("BRIDGE_CLIENT_PORT"), QStringLiteral("中間のブリッジのクライアント側ポート（既定 1116）。")},
        {QStringLiteral("BRIDGE_SECRET"),
            QStringLiteral("ブリッジ間の共有パスワード。空なら大会のパスワードを使います。")}};
    return usage;
}

} // namespace

// The command line is the connection value of the main line ("host" or
// "host,password"); without one the login dialog asks for the server.
int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication&, const QStringList& arguments) {
        return basBridgeEnd::Main(BridgeEnd::ClientSideRole, arguments);
    });
}
