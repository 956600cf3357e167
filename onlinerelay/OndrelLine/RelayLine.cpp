#include "RelayLine.h"

#include <common/ui/CbasWinAPI.h>

namespace RelayLine {

quint16 port()
{
    bool ok = false;
    const uint value =
        CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, SettingsKey, PortValue).trimmed().toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return DefaultPort;
    return quint16(value);
}

QString recordText(const QTime& time, qint32 card)
{
    return time.toString(QStringLiteral("HH:mm:ss")) + u',' + QString::number(card);
}

} // namespace RelayLine
