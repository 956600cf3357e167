#include "RelayLine.h"

#include <common/ConfigStore.h>
#include <common/Cp932.h>
#include <common/ui/CbasWinAPI.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QTemporaryFile>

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

Service service(const char* defaultPass)
{
    const auto setting = [](const char* name) {
        return CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, SettingsKey, QString::fromLatin1(name));
    };
    const QString address = setting("SERVICE_URL").trimmed();
    Service result{QUrl(address), setting("PASS"), QString()};
    if (result.pass.isEmpty())
        result.pass = QString::fromLatin1(defaultPass);
    if (!result.url.isValid() || result.url.host().isEmpty() ||
        (result.url.scheme() != QLatin1String("http") && result.url.scheme() != QLatin1String("https"))) {
        result.url = QUrl();
        // The address itself is not quoted: it may carry a user and password.
        result.problem = (address.isEmpty() ? QStringLiteral("中継サービスのアドレス SERVICE_URL が設定されていません")
                                            : QStringLiteral("中継サービスのアドレス SERVICE_URL が http または https "
                                                             "のアドレスではありません")) +
                         QStringLiteral("（") + settingsPlace() + QStringLiteral("）");
    }
    return result;
}

QString settingsPlace()
{
    // The settings key names the product file; its values sit at the top,
    // which the INI file calls [General].
    return QStringLiteral("設定ファイル ") + QDir::toNativeSeparators(ConfigStore::filePath(SettingsKey)) +
           QStringLiteral(" の [General]");
}

QString filesFolder(const QString& programFolder)
{
    // Tried by writing, as the day file and the logs will be: a folder's
    // permission bits say nothing for root or on a read-only mount.
    if (!programFolder.isEmpty()) {
        QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral("write-test-XXXXXX")));
        if (probe.open())
            return programFolder;
    }
    const QString settingsFolder = QFileInfo(ConfigStore::filePath(SettingsKey)).absolutePath();
    QDir().mkpath(settingsFolder);
    return settingsFolder;
}

QByteArray queryValue(const QString& value)
{
    return Cp932::encode(value).toPercentEncoding("(),");
}

QNetworkRequest serviceRequest(QUrl url, const char* page, const QByteArray& query)
{
    url.setPath(QString::fromLatin1(page));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    url.setFragment(QString());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QString replyQuote(const QString& reply)
{
    QString quote;
    quote.reserve(ReplyQuoteLength + 1);
    for (const QChar c : QStringView(reply).left(ReplyQuoteLength)) {
        if (c.category() != QChar::Other_Control)
            quote += c;
    }
    if (reply.size() > ReplyQuoteLength)
        quote += QChar(0x2026);
    return quote;
}

} // namespace RelayLine
