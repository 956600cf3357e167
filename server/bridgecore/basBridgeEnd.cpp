#include "basBridgeEnd.h"

#include "BridgeClientSide.h"
#include "BridgeServerSide.h"
#include "frmBridgeClientSide.h"
#include "frmBridgeServerSide.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace basBridgeEnd {

ProgramUsage Usage(BridgeEnd::Role role)
{
    const bool serverSide = role == BridgeEnd::ServerSideRole;
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("ネットワークブリッジ（%1側）: この側のサーバにつなぎ、中間のブリッジへ変更を中継します。")
            .arg(serverSide ? QStringLiteral("サーバ") : QStringLiteral("クライアント")));
    usage.settings += QList<ProgramUsage::Line>{
        serverSide
            ? ProgramUsage::Line{QStringLiteral("BRIDGE_SERVER_PORT"),
                                 QStringLiteral("中間のブリッジのサーバ側ポート（既定 1115）。")}
            : ProgramUsage::Line{QStringLiteral("BRIDGE_CLIENT_PORT"),
                                 QStringLiteral("中間のブリッジのクライアント側ポート（既定 1116）。")},
        {QStringLiteral("BRIDGE_SECRET"), QStringLiteral("ブリッジ間の共有パスワード。空なら大会のパスワードを使います。")}};
    return usage;
}

int Main(BridgeEnd::Role role, const QStringList& arguments, const Options& options)
{
    // A second copy ends at once, without a word.
    ProgramInstance instance(basCommonClient::ExecutableName(), options.lockFolder);
    if (!instance.takeLock())
        return 0;

    const bool serverSide = role == BridgeEnd::ServerSideRole;
    const auto tell = [&options](const QString& caption, const QString& text) {
        if (options.refuse)
            options.refuse(text);
        else
            QMessageBox::critical(nullptr, caption, text);
    };

    std::unique_ptr<BridgeEnd> end;
    std::unique_ptr<frmBridgeEnd> window;
    if (serverSide) {
        auto made = std::make_unique<BridgeServerSide>();
        window = std::make_unique<frmBridgeServerSide>(*made);
        end = std::move(made);
    } else {
        auto made = std::make_unique<BridgeClientSide>();
        window = std::make_unique<frmBridgeClientSide>(*made);
        end = std::move(made);
    }

    auto client = std::make_unique<basCommonClient>(options.networkEnd);
    client->setMainForm(window.get());
    const Status made = client->InitClientSystem(
        serverSide ? QStringLiteral("BridgeServerSide") : QStringLiteral("BridgeClientSide"), VEZUVU_MAINDATA, QString(),
        QString());
    if (!made) {
        tell(window->windowTitle(), made.error());
        return 1;
    }

    clsVezuvuConfigSystem* config = client->ConfigSystem();
    clsVezuvuNetworkSystem* networkSystem = client->NetworkSystem();
    clsNetwork* network = client->NetworkObject();
    const QString portItem = serverSide ? BridgeLine::ServerSidePortItem : BridgeLine::ClientSidePortItem;
    const std::optional<quint16> port = BridgeLine::portSetting(
        *config, portItem, serverSide ? BridgeLine::DefaultServerSidePort : BridgeLine::DefaultClientSidePort);
    if (!port) {
        tell(window->windowTitle(),
             BridgeLine::badPortText(portItem, config->Value(BridgeLine::SettingsKey, portItem)));
        return 1;
    }
    end->setBridgePort(*port);
    end->setSecretSource([config, networkSystem] {
        const QString secret = BridgeLine::secretSetting(*config);
        return secret.isEmpty() ? networkSystem->password() : secret;
    });

    BridgeEnd* endObject = end.get();
    clsMainDataEventReceiver* dataEvents = client->DataEventReceiver();
    QObject::connect(dataEvents, &clsMainDataEventReceiver::NetworkConnect, endObject,
                     [endObject, network] { endObject->NetworkConnect(network->ClientName(-1)); });
    QObject::connect(dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, endObject,
                     [endObject] { endObject->NetworkDisconnect(); });
    if (auto* source = qobject_cast<BridgeServerSide*>(endObject)) {
        QObject::connect(client->NetworkEventReceiver(), &clsNetworkEventReceiver::ChangeDataArrival, source,
                         &BridgeServerSide::ChangeDataArrival);
    } else if (auto* target = qobject_cast<BridgeClientSide*>(endObject)) {
        target->setNetwork(network);
        QObject::connect(dataEvents, &clsMainDataEventReceiver::ExtraChangeDataArrival, target,
                         &BridgeClientSide::ExtraChangeDataArrival);
    }
    clsVezuvuClientSystem* system = client->ClientSystem();
    window->setMainLineCommands({[system] { system->Connect(QString(), true, QString()); },
                                 [system] { system->Disconnect(); }});

    window->show();
    system->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    const int code = QApplication::exec();

    // The window and the end go first, so that nothing reports to them
    // while the line closes.
    window.reset();
    end.reset();
    client.reset();
    return code;
}

} // namespace basBridgeEnd
