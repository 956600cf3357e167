#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;

// A station that speaks the main line in bytes, written apart from the
// library's own codec, so that tests see exactly what travels: messages go
// out as UTF-16LE code units ended by "|", and whatever comes back is cut at
// each "|" into whole messages.
class RawLineClient : public QObject {
    Q_OBJECT
public:
    explicit RawLineClient(QObject* parent = nullptr);
    ~RawLineClient() override;

    // Connects to the loopback port and waits until the connection stands;
    // from another loopback address than 127.0.0.1 when one is given, as a
    // station on another host would.
    bool connectTo(quint16 port, const QString& from = QString());
    // Sends the message followed by "|".
    void send(const QString& message);
    void sendBytes(const QByteArray& bytes);
    void close();
    // From now on nothing is read: a station that hangs.
    void stopReading();

    // Every whole message received so far, in order, without its "|".
    const QStringList& messages() const { return m_messages; }
    // Every byte received so far.
    const QByteArray& received() const { return m_received; }
    // The messages received after the first `from`.
    QStringList messagesFrom(qsizetype from) const { return m_messages.mid(from); }
    bool closed() const;

    // Waits, running the event loop, until count messages are in or the
    // server closed the connection.
    bool waitForMessages(qsizetype count);
    // Waits for a message that starts with prefix, received after skip.
    bool waitForMessage(const QString& prefix, qsizetype skip = 0);
    bool waitForClose();

    // The station's side of the handshake with the given ClientType fields;
    // true once "InitDataFinish:" came (then "ConnectingProcessFinished:" is
    // sent). The messages from MachineNum on stay in messages().
    bool join(qint32 mask, const QString& programName, const QString& password = QString(),
              const QString& programType = QString(), const QString& hostName = QStringLiteral("rawstation"));
    // The slot index from the last MachineNum, 0 when none came.
    qint32 machineNum() const;

signals:
    // One whole message arrived (without its "|").
    void messageArrived(const QString& message);

private:
    void readAll();

    QTcpSocket* m_socket = nullptr;
    QByteArray m_received;
    qsizetype m_decoded = 0; // bytes of m_received already turned into text
    QString m_tail;          // text after the last "|"
    // The last number the server gave, kept as it comes: a station of a
    // benchmark asks for it with every record it sends.
    qint32 m_machineNum = 0;
    QStringList m_messages;
};
