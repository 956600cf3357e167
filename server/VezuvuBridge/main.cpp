#include <server/bridgecore/MiddleBridge.h>
#include <server/bridgecore/frmBridge.h>

#include <common/ui/QtTranslation.h>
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

} // namespace

// The middle bridge takes no command line, and a second copy may run beside
// the first on other ports. The ports and the shared secret are settings;
// without a secret of its own it takes the event password handed over in
// VEZUVU_PASSWORD, as the ends take the one of their main line.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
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
}
