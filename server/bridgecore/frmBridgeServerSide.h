#pragma once

#include "frmBridgeEnd.h"

class BridgeServerSide;

// The window of the server-side bridge: the source server's records and the link they leave by.
class frmBridgeServerSide : public frmBridgeEnd {
    Q_OBJECT
public:
    explicit frmBridgeServerSide(BridgeServerSide& end, QWidget* parent = nullptr);
};
