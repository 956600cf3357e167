#include "ctlUploader.h"

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/Cp932.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace Intermediate {

ctlUploader::ctlUploader(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

ctlUploader::~ctlUploader()
{
    // Nothing reports once the control goes.
    while (!m_pending.empty())
        abandon(m_pending.begin());
}

QByteArray ctlUploader::queryText(const QString& pointName, const QString& countValue, const QString& pass)
{
    // Terminal IDs come from the service's own reply: anything in them that a
    // URL would misread is escaped.
    using RelayLine::queryValue;
    return "POINT=" + queryValue(pointName) + "&COUNT=" + queryValue(countValue) + "&PASS=" + queryValue(pass);
}

void ctlUploader::Upload(const QString& pointName, const QString& countValue)
{
    // Only the service's scheme, host and port come from the setting; the
    // page is always the poll page. The address is never written anywhere:
    // it goes out with the access value in it.
    const RelayLine::Service service = RelayLine::service(DefaultPass);
    if (!service.url.isValid()) {
        // Nothing to ask: reported as a failed read, after this call returns
        // like every other outcome.
        QTimer::singleShot(0, this, [this, pointName] { emit Done(0, pointName, QString()); });
        return;
    }
    const QNetworkRequest request =
        RelayLine::serviceRequest(service.url, PollPath, queryText(pointName, countValue, service.pass));

    QNetworkReply* reply = m_network->get(request);
    auto* limitTimer = new QTimer(this);
    limitTimer->setSingleShot(true);
    m_pending.push_back(Request{reply, pointName, limitTimer});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    connect(limitTimer, &QTimer::timeout, this, [this, limitTimer] { timedOut(limitTimer); });
    limitTimer->start(m_timeoutMs);
}

void ctlUploader::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    auto request = m_pending.begin();
    while (request != m_pending.end() && request->reply != reply)
        ++request;
    // A request that timed out or was abandoned.
    if (request == m_pending.end())
        return;
    const QString pointName = take(request);
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page is no answer of the service.
    if (reply->error() != QNetworkReply::NoError || httpStatus < 200 || httpStatus >= 300) {
        emit Done(0, pointName, QString());
        return;
    }
    emit Done(1, pointName, Cp932::decode(reply->readAll()));
}

void ctlUploader::timedOut(QTimer* limit)
{
    auto request = m_pending.begin();
    while (request != m_pending.end() && request->limit != limit)
        ++request;
    if (request == m_pending.end())
        return;
    const QString pointName = request->pointName;
    abandon(request);
    emit Done(0, pointName, QString());
}

bool ctlUploader::FireTimeOut()
{
    if (m_pending.empty())
        return false;
    timedOut(m_pending.front().limit);
    return true;
}

QString ctlUploader::take(Requests::iterator request)
{
    const QString pointName = request->pointName;
    request->limit->stop();
    request->limit->deleteLater();
    m_pending.erase(request);
    return pointName;
}

void ctlUploader::abandon(Requests::iterator request)
{
    QPointer<QNetworkReply> reply = request->reply;
    // Taken off the list first: aborting finishes the reply, and finished()
    // then no longer finds it.
    take(request);
    if (reply) {
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace Intermediate
