#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

class clsVezuvuConfigSystem;

// The bridge line between the two bridge ends and the middle bridge: the
// main line's framing (MainLine::encodeFrame and MainLine::ReceiveBuffer),
// its own command words, the sync-tag record, and how an end proves the
// shared secret without ever sending it.
namespace BridgeLine {

// Where the middle bridge waits for each end unless the settings say else.
inline constexpr quint16 DefaultServerSidePort = 1115;
inline constexpr quint16 DefaultClientSidePort = 1116;
// Both ends keep their links busy this often.
inline constexpr int KeepAliveMs = 60000;

namespace Command {
inline constexpr QLatin1String ServerConnected("ServerConnected");
inline constexpr QLatin1String ClientConnected("ClientConnected");
inline constexpr QLatin1String ServerDisconnected("ServerDisconnected");
inline constexpr QLatin1String ClientDisconnected("ClientDisconnected");
inline constexpr QLatin1String Connect("Connect");
inline constexpr QLatin1String RequestChangeData("RequestChangeData");
inline constexpr QLatin1String ChangeData("ChangeData");
inline constexpr QLatin1String NoNeedReceiptSignal("NoNeedReceiptSignal");
// The middle bridge's nonce, sent on every link it accepts; the end answers
// with its announcement and the proof made from it.
inline constexpr QLatin1String BridgeChallenge("BridgeChallenge");
// Sent just before the middle bridge closes a link whose proof was wrong.
inline constexpr QLatin1String BridgeRefused("BridgeRefused");
} // namespace Command

// The change record that marks how many source records a batch brings.
inline const QString SyncTagKey = QStringLiteral("ブリッジ同期タグ");
QString syncTagRecord(qint32 count);
// The number of a sync-tag record ("ブリッジ同期タグ,120"), or nothing for
// any other record.
std::optional<qint32> syncTagOf(const QString& record);
// A whole number of decimal digits that fits 32 bits, blanks around it
// allowed; nothing for anything else (signs, fractions, words).
std::optional<qint32> parseCount(const QString& text);

// Authentication --------------------------------------------------------

// A fresh random nonce as hex text.
QString newNonce();
// The proof an end gives with its announcement: HMAC-SHA256 keyed with the
// secret over the announcement word and the nonce, as hex text. The word
// is in it so that a proof for one side cannot announce the other.
QString proof(const QString& secret, const QString& announcement, const QString& nonce);
// Compares in time independent of where the texts differ.
bool proofMatches(const QString& expected, const QString& given);
// An announcement body: the host name, "," and the proof. The host never
// holds a comma, so the last one splits them.
QString announcementBody(const QString& host, const QString& proofText);
struct Announcement {
    QString host;
    QString proof;
};
Announcement parseAnnouncement(const QString& body);

// Settings --------------------------------------------------------------

// Items under the configuration key BRIDGE.
inline const QString SettingsKey = QStringLiteral("BRIDGE");
inline const QString ServerSidePortItem = QStringLiteral("SERVER_PORT");
inline const QString ClientSidePortItem = QStringLiteral("CLIENT_PORT");
// The shared secret. The programs only read it: it is never written, shown
// or logged. Empty means the event password.
inline const QString SecretItem = QStringLiteral("SECRET");

// A port from the settings: the default when the item is empty, nothing
// when it holds anything but a port number.
std::optional<quint16> portSetting(const clsVezuvuConfigSystem& config, const QString& item, quint16 defaultPort);
// The operator's words for a port setting that is not a port number.
QString badPortText(const QString& item, const QString& value);
// The secret of the settings; empty when none is set.
QString secretSetting(const clsVezuvuConfigSystem& config);

} // namespace BridgeLine
