#include "frmBridgeServerSide.h"

#include "BridgeServerSide.h"

frmBridgeServerSide::frmBridgeServerSide(BridgeServerSide& end, QWidget* parent)
    : frmBridgeEnd(end, QStringLiteral("ネットワークブリッジ　（サーバ側）"), parent)
{
}
