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
    // from a loopback address of its own when one is given (127.0.0.2 and
    // on), as a station on another machine would.
    bool connectTo(quint16 port, const QString& fromAddress = QString());
    // Sends the message followed by "|".
    void send(const QString& message);
    // The bytes send() puts on the line for the message.
    static QByteArray encode(const QString& message);
    void sendBytes(const QByteArray& bytes);
    void close();
    // From now on nothing is read: a station that hangs.
    void stopReading();
    // From now on only the first `chars` characters of each message are
    // kept, and no bytes: a station that reads a join of tens of megabytes
    // or a burst of large records as fast as it comes, without holding it.
    void keepHeadsOnly(qsizetype chars) { m_headChars = chars; }

    // Every whole message received so far, in order, without its "|".
    const QStringList& messages() const { return m_messages; }
    // Every byte received so far (no more once only heads are kept).
    const QByteArray& received() const { return m_received; }
    // The messages received after the first `from`.
    QStringList messagesFrom(qsizetype from) const { return m_messages.mid(from); }
    // The records of the journal the server sent at the join, the header
    // and blank ones left out; empty before it came.
    QStringList joinedJournal() const
    {
        for (const QString& message : m_messages) {
            if (!message.startsWith(QStringLiteral("ChangeData:0;")))
                continue;
            QStringList records;
            for (const QString& record : message.mid(13).split(u';'))
                if (!record.isEmpty() && record != QStringLiteral("Version,1"))
                    records << record;
            return records;
        }
        return {};
    }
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
    // The handshake in its two steps, for stations that log in at the same
    // moment: greet() says who it is and waits for "InitDataSize:";
    // sendClientType() then asks for the event.
    bool greet(const QString& hostName = QStringLiteral("rawstation"));
    void sendClientType(qint32 mask, const QString& programName, const QString& password = QString(),
                        const QString& programType = QString());
    // The slot index from the last MachineNum, 0 when none came.
    qint32 machineNum() const;

signals:
    // One whole message arrived (without its "|").
    void messageArrived(const QString& message);

private:
    void readAll();
    void take(char16_t unit);
    // Where the code unit "|" lies in bytes, from `from` (a code unit's
    // start) on; past the last whole code unit when none does.
    static qsizetype nextTerminator(const QByteArray& bytes, qsizetype from);

    QTcpSocket* m_socket = nullptr;
    QByteArray m_received;
    int m_oddByte = -1; // the first byte of a code unit whose second is still to come
    QString m_tail;     // text after the last "|"
    qsizetype m_headChars = -1; // characters kept of each message; -1 for all
    // The last number the server gave, kept as it comes: a station of a
    // benchmark asks for it with every record it sends.
    qint32 m_machineNum = 0;
    QStringList m_messages;
};
