#include "BridgeLine.h"

#include <system/config/clsVezuvuConfigSystem.h>

#include <common/CbasGeneral.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <array>

namespace BridgeLine {

QString syncTagRecord(qint32 count)
{
    return SyncTagKey + u',' + QString::number(count);
}

std::optional<qint32> syncTagOf(const QString& record)
{
    const qsizetype comma = record.indexOf(u',');
    if (comma < 0 || CbasGeneral::Trim(record.left(comma)) != SyncTagKey)
        return std::nullopt;
    return parseCount(record.mid(comma + 1));
}

std::optional<qint32> parseCount(const QString& text)
{
    const QString digits = CbasGeneral::Trim(text);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint32 value = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString newNonce()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words))).toHex());
}

QString proof(const QString& secret, const QString& announcement, const QString& nonce)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, secret.toUtf8());
    code.addData((announcement + u':' + nonce).toUtf8());
    return QString::fromLatin1(code.result().toHex());
}

bool proofMatches(const QString& expected, const QString& given)
{
    const QByteArray a = expected.toLatin1();
    const QByteArray b = given.toLatin1();
    if (a.isEmpty() || a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString announcementBody(const QString& host, const QString& proofText)
{
    return host + u',' + proofText;
}

Announcement parseAnnouncement(const QString& body)
{
    const qsizetype comma = body.lastIndexOf(u',');
    if (comma < 0)
        return {CbasGeneral::Trim(body), QString()};
    return {CbasGeneral::Trim(body.left(comma)), CbasGeneral::Trim(body.mid(comma + 1))};
}

std::optional<quint16> portSetting(const clsVezuvuConfigSystem& config, const QString& item, quint16 defaultPort)
{
    const QString value = CbasGeneral::Trim(config.Value(SettingsKey, item));
    if (value.isEmpty())
        return defaultPort;
    const std::optional<qint32> port = parseCount(value);
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    return quint16(*port);
}

QString badPortText(const QString& item, const QString& value)
{
    return QStringLiteral("設定 %1/%2 の値「%3」はポート番号ではありません。1 から 65535 の数値を設定してください。")
        .arg(SettingsKey, item, value);
}

QString secretSetting(const clsVezuvuConfigSystem& config)
{
    return config.Value(SettingsKey, SecretItem);
}

} // namespace BridgeLine
