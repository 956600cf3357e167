#include <server/bridgecore/MiddleBridge.h>
#include <server/bridgecore/frmBridge.h>

#include <common/ui/ProgramStart.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QApplication>
#include <QMessageBox>

#include <optional>

namespace {

const QString Caption = QStringLiteral("ネットワークブリッジ　（中間）");

int refuse(const QString& text)
{
    QMessageBox::critical(nullptr, Caption, text);
    return 1;
}

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.summary = QStringLiteral(
        "ネットワークブリッジ（中間）: 二つのネットワークのブリッジ端をつなぎます。引数はとりません。");
    usage.settings = {
        {QStringLiteral("BRIDGE_SERVER_PORT"), QStringLiteral("サーバ側のブリッジ端が接続するポート（既定 1115）。")},
        {QStringLiteral("BRIDGE_CLIENT_PORT"),
            QStringLiteral("クライアント側のブリッジ端が接続するポート（既定 1116）。")},
        {QStringLiteral("BRIDGE_SECRET"),
            QStringLiteral("ブリッジ間の共有パスワード。空なら環境変数 VEZUVU_PASSWORD の値を使います。")}};
    return usage;
}

} // namespace

// The middle bridge takes no command line, and a second copy may run beside
// the first on other ports. The ports and the shared secret are settings;
// without a secret of its own it takes the event password handed over in
// VEZUVU_PASSWORD, as the ends take the one of their main line.
int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList&) {
        clsVezuvuConfigSystem config;
        std::optional<quint16> ports[2];
        const QString items[2] = {BridgeLine::ServerSidePortItem, BridgeLine::ClientSidePortItem};
        const quint16 defaults[2] = {BridgeLine::DefaultServerSidePort, BridgeLine::DefaultClientSidePort};
        for (int i = 0; i < 2; ++i) {
            ports[i] = BridgeLine::portSetting(config, items[i], defaults[i]);
            if (!ports[i])
                return refuse(BridgeLine::badPortText(items[i], config.Value(BridgeLine::SettingsKey, items[i])));
        }
        QString secret = BridgeLine::secretSetting(config);
        if (secret.isEmpty())
            secret = qEnvironmentVariable("VEZUVU_PASSWORD");

        MiddleBridge bridge;
        bridge.setPorts(*ports[0], *ports[1]);
        bridge.setSecret(secret);
        secret.clear();
        if (Status started = bridge.Start(); !started)
            return refuse(started.error());
        frmBridge window(bridge);
        window.show();
        return app.exec();
    });
}
