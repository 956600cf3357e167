#include "RelayLine.h"

#include <common/Cp932.h>
#include <common/ui/CbasWinAPI.h>

#include <QNetworkRequest>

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
    Service result{QUrl(setting("SERVICE_URL").trimmed()), setting("PASS")};
    if (result.pass.isEmpty())
        result.pass = QString::fromLatin1(defaultPass);
    if (!result.url.isValid() || result.url.host().isEmpty() ||
        (result.url.scheme() != QLatin1String("http") && result.url.scheme() != QLatin1String("https")))
        result.url = QUrl();
    return result;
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

} // namespace RelayLine
