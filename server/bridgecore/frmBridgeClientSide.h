#pragma once

#include "frmBridgeEnd.h"

class BridgeClientSide;

// The window of the client-side bridge: the link the source records come by and the target's sync tag.
class frmBridgeClientSide : public frmBridgeEnd {
    Q_OBJECT
public:
    explicit frmBridgeClientSide(BridgeClientSide& end, QWidget* parent = nullptr);
};
