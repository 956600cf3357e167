/*
 * Ties two menu items to the client's Connect and Disconnect; the window is the context object, so
 * the connections end with it.
 */
#include "RelayNetworkMenu.h"

#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>

#include <QAction>

void ConnectRelayNetworkMenu(QObject* window, QAction* connectItem, QAction* disconnectItem,
                             basCommonClient* const& client)
{
    // Captures the caller's pointer variable by reference, so that variable must outlive the
    // connections.
    QObject::connect(connectItem, &QAction::triggered, window, [&client] {
        if (client && client->ClientSystem())
            client->ClientSystem()->Connect(QString(), true, QString());
    });
    QObject::connect(disconnectItem, &QAction::triggered, window, [&client] {
        if (client && client->ClientSystem())
            client->ClientSystem()->Disconnect();
    });
}
