#pragma once

#include "basEcardReader.h"

#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QStringList>

// The server's answer to the station's join on a fake line: one class and
// one runner, then the end of the handshake.
inline void joinSmallEvent(basEcardReader& program, FakeMainLine& fake)
{
    clsVezuvuNetworkSystem& line = *program.client()->NetworkSystem();
    line.RaiseClassListArrival(QStringList{"クラス名,コース番号", "M21A,1"});
    line.RaiseStartListArrival(QStringList{"ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属",
                                           "1001,M21A,10:00:00,500,池田　太郎,いけだ　たろう,30,ＯＬＣ"});
    fake.finishHandshake();
}
