#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QNetworkReply>

class QNetworkAccessManager;

// The remote bridge's requests to the relay web service's upload page: one
// command becomes one GET, always fetched from the network, and ends in one
// Done. The service's address (SERVICE_URL) and access value (PASS) are
// settings of the online relay, read at each request.
class ctlUploader : public QObject {
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 15000;
    static constexpr const char* UploadPath = "/ondrel/server.jsp";
    static constexpr const char* DefaultPass = "vintok";

    explicit ctlUploader(QObject* parent = nullptr);
    ~ctlUploader() override;

    void setPointName(const QString& newValue) { m_pointName = newValue; }
    void setBatteryStatus(const QString& newValue) { m_batteryStatus = newValue; }
    QString batteryStatus() const { return m_batteryStatus; }

    // Starts one request and returns at once; a request still under way is
    // replaced and never reports. optionValue follows PASS as given.
    void Upload(const QString& commandValue, const QString& optionValue);
    bool isPending() const { return m_pending != nullptr; }

    // Tests shorten the limit instead of waiting 15 seconds.
    void setTimeoutMs(int ms) { m_timeout.setInterval(ms); }
    // The time-out's work, for tests that fire it themselves.
    void CancelUpload();

    // The query of a request, its values percent-encoded as code page 932
    // bytes where a URL needs it; the characters the bridge sends (letters,
    // digits, "-", "(", ")", ".", ",") go as they are.
    static QByteArray queryText(const QString& pointName, const QString& batteryStatus, const QString& commandValue,
                                const QString& pass, const QString& optionValue);

signals:
    // status 1 the page was read (returnValue its text), 0 the read failed,
    // 2 no reply in time.
    void Done(int status, const QString& commandValue, const QString& optionValue, const QString& returnValue);

private:
    void finished(QNetworkReply* reply);
    void fail();
    void dropPending();

    QNetworkAccessManager* m_network = nullptr;
    QTimer m_timeout;
    QString m_pointName;
    QString m_batteryStatus;
    QString m_currentCommand;
    QString m_currentOption;
    QPointer<QNetworkReply> m_pending;
    // Counts requests, so that a failure reported later belongs to the
    // request that is still the last one.
    quint64 m_serial = 0;
};
