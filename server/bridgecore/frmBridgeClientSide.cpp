#include "frmBridgeClientSide.h"

#include "BridgeClientSide.h"

frmBridgeClientSide::frmBridgeClientSide(BridgeClientSide& end, QWidget* parent)
    : frmBridgeEnd(end, QStringLiteral("ネットワークブリッジ　（クライアント側）"), parent)
{
}
