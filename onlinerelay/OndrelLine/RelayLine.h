#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QTime>
#include <QUrl>

class QNetworkRequest;

// The relay line between a relay server and its clients: the main line's
// framing ("Key:Value" ended by "|", sent as UTF-16LE), its own keys, its
// port setting and its read record.
namespace RelayLine {

inline constexpr quint16 DefaultPort = 10349;
// The online relay's settings key and the value that holds the port.
inline constexpr QLatin1String SettingsKey("SOFTWARE\\Dadevadi\\Ondrel2");
inline constexpr QLatin1String PortValue("PORT");

// A client sends Link this often; a server closes a slot silent for longer
// than IdleLimitMs.
inline constexpr int KeepAliveMs = 20000;
inline constexpr qint64 IdleLimitMs = 5 * 60 * 1000;

namespace Key {
inline constexpr QLatin1String Connect("Connect");
inline constexpr QLatin1String Link("Link");
inline constexpr QLatin1String RequestBatteryInfo("RequestBatteryInfo");
inline constexpr QLatin1String RequestData("RequestData");
inline constexpr QLatin1String ServerName("ServerName");
inline constexpr QLatin1String InitData("InitData");
inline constexpr QLatin1String NewData("NewData");
inline constexpr QLatin1String BatteryInfo("BatteryInfo");
inline constexpr QLatin1String RequestAnswer("RequestAnswer");
} // namespace Key

// The port of the setting, DefaultPort when it is empty or not a port.
quint16 port();

// One read: the time of day "hh:nn:ss", "," and the card number.
QString recordText(const QTime& time, qint32 card);

// The web service the uploaders talk to, as the settings key holds it. url
// stays invalid unless the setting names an http or https service with a
// host; pass is defaultPass when the setting is empty.
struct Service {
    QUrl url;
    QString pass;
    // Why url is invalid, in the operator's words, naming the setting and
    // where it is kept; empty when url is valid.
    QString problem;
};
Service service(const char* defaultPass);

// Where the online relay's settings live: the settings file and its section.
QString settingsPlace();

// The folder a relay program keeps its day file, logs and password file in:
// the program's own folder where it may write there, else the settings
// folder (an installed program's folder is not writable).
QString filesFolder(const QString& programFolder);

// One value of a service query: Shift-JIS, escaped wherever a URL would
// misread it.
QByteArray queryValue(const QString& value);

// The request for page of the service at url, asking query: only the
// scheme, host and port of url are kept. Always from the network, never
// cached, and no redirect followed.
QNetworkRequest serviceRequest(QUrl url, const char* page, const QByteArray& query);

// A reply of the service as a log line or a message may quote it: its first
// ReplyQuoteLength characters without control characters, so on one line,
// and "…" when there was more. A broken
// service can answer megabytes, every cycle, and the log must not grow by
// that much.
inline constexpr qsizetype ReplyQuoteLength = 200;
QString replyQuote(const QString& reply);

} // namespace RelayLine
