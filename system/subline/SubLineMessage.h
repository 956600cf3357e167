#pragma once

#include <system/network/MainLineMessage.h>

#include <QLatin1String>
#include <QLoggingCategory>
#include <QString>

#include <optional>

// The sub-line's own keys and limits. Its messages travel in the main line's
// framing ("Key:Value|", UTF-16LE), so framing and buffering come from
// MainLine; only what differs is here.
// Where the line notes what it dropped; never with a password.
Q_DECLARE_LOGGING_CATEGORY(lcSubLine)

namespace SubLine {

// The display screen's own index; clients are its slot numbers.
inline constexpr qint32 ServerIndex = -1;
inline constexpr int MaxClientSlots = 50;
// Slot tables run to 100 although only 50 slots are ever taken.
inline constexpr int SlotTableSize = 100;
inline constexpr int ChannelCount = 4;
// Channel 1's port, which a system object starts with.
inline constexpr qint32 DefaultPort = 1002;

inline constexpr int SilenceCheckIntervalMs = 10 * 1000;
// Well inside the server's silence limit, so a quiet controller keeps its slot.
inline constexpr int KeepAliveIntervalMs = 20 * 1000;

namespace Key {
inline constexpr QLatin1String Connect("Connect");
inline constexpr QLatin1String Login("Login");
inline constexpr QLatin1String WrongPassword("WrongPassword");
inline constexpr QLatin1String Forbidden("Forbidden");
inline constexpr QLatin1String SendData("SendData");
inline constexpr QLatin1String RequestData("RequestData");
inline constexpr QLatin1String RequestAnswer("RequestAnswer");
} // namespace Key

// The default port of channel 1 to 4 (1002 to 1005); 0 for any other number.
qint32 channelDefaultPort(int channel);
// The configuration item that holds a channel's port: PORT_SUB_1 to PORT_SUB_4.
QString channelPortItem(int channel);
inline const QString ConfigKey = QStringLiteral("NETWORK");

// A port a socket can use; the configuration may hold anything.
inline bool isUsablePort(qint32 port) { return port >= 1 && port <= 65535; }

// "Key:Value" split at its first colon, without trimming; nothing when the
// text holds no colon.
std::optional<MainLine::Message> splitMessage(const QString& text);

// The client's login: password, program identifier and the unique flag,
// each cleaned so that it can neither end the message nor add a field.
QString loginMessage(const QString& password, const QString& programId, bool unique);
// The client's greeting and keep-alive, naming its machine.
QString connectMessage(const QString& hostName);

// What the server sends to a relay's target, and what that target reads.
QString relayMessage(qint32 senderIndex, const QString& innerMessage);

} // namespace SubLine
