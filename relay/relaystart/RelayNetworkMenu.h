#pragma once

class QAction;
class QObject;
class basCommonClient;

// The network menu both relay windows carry. Connect with an empty value
// lets the login dialog ask for the server. The client is read when an item
// is chosen, as a window gets it only when it loads; until then the items do
// nothing.
void ConnectRelayNetworkMenu(QObject* window, QAction* connectItem, QAction* disconnectItem,
                             basCommonClient* const& client);
