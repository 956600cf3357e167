#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

class QTcpServer;

// What a fake upstream server sends a joining router.
struct UpstreamFiles {
    QString classData = QStringLiteral("A,1;B,2");
    QString controlData = QStringLiteral("31;32");
    QString startList = QStringLiteral("1,A,10:00:00");
    QString spareData = QStringLiteral("900001");
    QString optionData = QStringLiteral("#SECTION;x=1");
    QString openData = QStringLiteral("ＩＤ,クラス");
    QString journal = QStringLiteral("r1;r2");
};

// A stand-in for the event's server on a loopback port: it takes one
// connection, records every message the router sends (cut at "|" from the
// raw UTF-16LE bytes, apart from the codec under test) and sends what the
// test says.
class FakeUpstream : public QObject {
    Q_OBJECT
public:
    FakeUpstream();
    ~FakeUpstream() override;

    quint16 port() const;
    bool waitForLink();
    bool linked() const;
    // Sends the message followed by "|".
    void send(const QString& message);
    void sendBytes(const QByteArray& bytes);
    // Closes the link from the server's side.
    void closeLink();
    // Stops listening, so that connecting fails.
    void stopListening();

    const QStringList& messages() const { return m_messages; }
    // The position of the first message from `from` on that starts with
    // prefix; -1 when there is none.
    qsizetype find(const QString& prefix, qsizetype from = 0) const;
    bool waitForMessage(const QString& prefix, qsizetype from = 0);

    // The server's side of the handshake: waits for ClientType, then sends
    // the router's number, the files and the journal, and InitDataFinish.
    bool serveHandshake(qint32 machineNum = 7, const UpstreamFiles& files = UpstreamFiles());

    static QByteArray encode(const QString& text);

private:
    void take();
    void readAll();

    QTcpServer* m_server = nullptr;
    QPointer<QTcpSocket> m_link;
    QByteArray m_received;
    qsizetype m_decoded = 0;
    QString m_tail;
    QStringList m_messages;
};
