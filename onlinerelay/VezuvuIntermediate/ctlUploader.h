#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <list>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace Intermediate {

// The intermediate-time program's reader of the relay web service's poll
// page: the list of measuring terminals that upload reads, and the reads of
// one terminal after the count already received. One Upload is one GET,
// always fetched from the network, and ends in one Done. The service's
// address (SERVICE_URL) and access value (PASS) are settings of the online
// relay, read at each request as the remote bridge reads them.
class ctlUploader : public QObject {
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 15000;
    static constexpr const char* PollPath = "/ondrel/client.jsp";
    static constexpr const char* DefaultPass = "vintok";

    explicit ctlUploader(QObject* parent = nullptr);
    ~ctlUploader() override;

    // Starts one request and returns at once. An empty point name and no
    // count ask for the terminal list. Requests already under way carry on
    // and each reports with its own point name.
    void Upload(const QString& pointName, const QString& countValue = QString());

    // Requests sent and not yet reported.
    int pendingCount() const { return int(m_pending.size()); }

    // Tests shorten or lengthen the limit; it applies to later requests.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Ends the oldest request in flight as its time limit would, for tests
    // that fire the limit themselves; false when none is in flight.
    bool FireTimeOut();

    // The query of a request: POINT, COUNT and PASS in that order, values
    // percent-encoded as code page 932 bytes where a URL needs it.
    static QByteArray queryText(const QString& pointName, const QString& countValue, const QString& pass);

signals:
    // status 1 the page arrived (resultValue its text), 0 the read failed or
    // found no reply within the limit (resultValue empty).
    void Done(int status, const QString& pointName, const QString& resultValue);

private:
    struct Request {
        QPointer<QNetworkReply> reply;
        QString pointName;
        // A child of the control, deleted later: it may be the one firing.
        QTimer* limit = nullptr;
    };
    using Requests = std::list<Request>;

    void finished(QNetworkReply* reply);
    void timedOut(QTimer* limit);
    // Takes a request off the list and returns its point name.
    QString take(Requests::iterator request);
    void abandon(Requests::iterator request);

    QNetworkAccessManager* m_network = nullptr;
    Requests m_pending;
    int m_timeoutMs = TimeoutMs;
};

} // namespace Intermediate
