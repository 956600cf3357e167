/*
 * Builds and splits the sub-line's message texts and maps channels to their ports and
 * configuration items. The login and greeting clean their texts before joining them, while a relay
 * carries its inner message as given.
 */
#include "SubLineMessage.h"

#include <common/CbasGeneral.h>

Q_LOGGING_CATEGORY(lcSubLine, "vezuvu.subline")

namespace SubLine {

qint32 channelDefaultPort(int channel)
{
    if (channel < 1 || channel > ChannelCount)
        return 0;
    // Channels count from 1, so channel 3 gives 1002 + 3 - 1 = 1004.
    return DefaultPort + channel - 1;
}

QString channelPortItem(int channel)
{
    return QStringLiteral("PORT_SUB_") + QString::number(channel);
}

std::optional<MainLine::Message> splitMessage(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    // Later colons stay in the value: "SendData:2;Connect:x" gives the key "SendData" and the
    // value "2;Connect:x".
    return MainLine::Message{text.left(colon), text.mid(colon + 1)};
}

QString loginMessage(const QString& password, const QString& programId, bool unique)
{
    const QString body = CbasGeneral::CleanFieldValue(password) + MainLine::FieldSeparator
        + CbasGeneral::CleanFieldValue(programId) + MainLine::FieldSeparator
        + (unique ? QStringLiteral("True") : QStringLiteral("False"));
    return MainLine::buildMessage(Key::Login, body);
}

QString connectMessage(const QString& hostName)
{
    return MainLine::buildMessage(Key::Connect, CbasGeneral::CleanFieldValue(hostName));
}

QString relayMessage(qint32 senderIndex, const QString& innerMessage)
{
    // The inner message is not cleaned, because its own separators must reach the target intact.
    return MainLine::buildMessage(Key::SendData, QString::number(senderIndex) + MainLine::ListSeparator + innerMessage);
}

} // namespace SubLine
