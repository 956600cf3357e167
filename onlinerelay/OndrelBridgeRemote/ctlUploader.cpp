#include "ctlUploader.h"

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/Cp932.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ctlUploader::ctlUploader(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(TimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &ctlUploader::CancelUpload);
    connect(m_network, &QNetworkAccessManager::finished, this, &ctlUploader::finished);
}

ctlUploader::~ctlUploader()
{
    dropPending();
}

QByteArray ctlUploader::queryText(const QString& pointName, const QString& batteryStatus,
                                  const QString& commandValue, const QString& pass, const QString& optionValue)
{
    using RelayLine::queryValue;
    return "POINT=" + queryValue(pointName) + "&BATTERY=" + queryValue(batteryStatus) + "&COMMAND=" +
           queryValue(commandValue) + "&PASS=" + queryValue(pass) + optionValue.toLatin1();
}

void ctlUploader::Upload(const QString& commandValue, const QString& optionValue)
{
    dropPending();
    const quint64 serial = ++m_serial;
    m_currentCommand = commandValue;
    m_currentOption = optionValue;
    m_timeout.start();

    // Only the service's scheme, host and port come from the setting; the
    // page is always the upload page.
    const RelayLine::Service service = RelayLine::service(DefaultPass);
    if (!service.url.isValid()) {
        // Nothing to ask: the failure is reported as a failed read, after
        // this call returns like every other outcome.
        m_timeout.stop();
        QTimer::singleShot(0, this, [this, serial, commandValue, optionValue] {
            if (serial == m_serial)
                emit Done(0, commandValue, optionValue, QString());
        });
        return;
    }
    m_pending = m_network->get(RelayLine::serviceRequest(
        service.url, UploadPath,
        queryText(m_pointName, m_batteryStatus, commandValue, service.pass, optionValue)));
}

void ctlUploader::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A replaced request or one that timed out.
    if (reply != m_pending)
        return;
    m_pending = nullptr;
    m_timeout.stop();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page is no answer of the service.
    if (reply->error() != QNetworkReply::NoError || httpStatus < 200 || httpStatus >= 300) {
        emit Done(0, m_currentCommand, m_currentOption, QString());
        return;
    }
    emit Done(1, m_currentCommand, m_currentOption, Cp932::decode(reply->readAll()));
}

void ctlUploader::CancelUpload()
{
    m_timeout.stop();
    if (!m_pending)
        return;
    dropPending();
    emit Done(2, m_currentCommand, m_currentOption, QString());
}

void ctlUploader::dropPending()
{
    if (!m_pending)
        return;
    QNetworkReply* reply = m_pending;
    m_pending = nullptr;
    // The late reply is dropped: aborting it finishes it, and finished()
    // no longer matches it.
    reply->abort();
}
