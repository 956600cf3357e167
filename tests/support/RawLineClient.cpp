#include "RawLineClient.h"

#include "LineWait.h"

#include <QHostAddress>
#include <QTcpSocket>

RawLineClient::RawLineClient(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::readyRead, this, &RawLineClient::readAll);
}

RawLineClient::~RawLineClient()
{
    m_socket->abort();
}

bool RawLineClient::connectTo(quint16 port, const QString& from)
{
    if (!from.isEmpty() && !m_socket->bind(QHostAddress(from)))
        return false;
    m_socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    return LineTest::waitUntil([this] {
        return m_socket->state() == QAbstractSocket::ConnectedState
               || m_socket->state() == QAbstractSocket::UnconnectedState;
    }) && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RawLineClient::send(const QString& message)
{
    const QString text = message + u'|';
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    sendBytes(bytes);
}

void RawLineClient::sendBytes(const QByteArray& bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

void RawLineClient::stopReading()
{
    disconnect(m_socket, &QTcpSocket::readyRead, this, &RawLineClient::readAll);
    // Qt stops taking bytes from the system once this much waits unread, so
    // the sender's queue fills up as it would for a station that hangs.
    m_socket->setReadBufferSize(4096);
}

void RawLineClient::close()
{
    m_socket->disconnectFromHost();
}

bool RawLineClient::closed() const
{
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

void RawLineClient::readAll()
{
    m_received.append(m_socket->readAll());
    const qsizetype whole = m_received.size() & ~qsizetype(1);
    for (; m_decoded < whole; m_decoded += 2) {
        const auto low = uchar(m_received[m_decoded]);
        const auto high = uchar(m_received[m_decoded + 1]);
        const QChar c(char16_t(low | (high << 8)));
        if (c == u'|') {
            if (m_tail.startsWith(QStringLiteral("MachineNum:")))
                m_machineNum = m_tail.mid(11).toInt();
            m_messages << m_tail;
            m_tail.clear();
            emit messageArrived(m_messages.last());
        } else {
            m_tail += c;
        }
    }
}

bool RawLineClient::waitForMessages(qsizetype count)
{
    return LineTest::waitUntil([&] { return m_messages.size() >= count || closed(); }) && m_messages.size() >= count;
}

bool RawLineClient::waitForMessage(const QString& prefix, qsizetype skip)
{
    const auto found = [&] {
        for (qsizetype i = skip; i < m_messages.size(); ++i)
            if (m_messages[i].startsWith(prefix))
                return true;
        return false;
    };
    return LineTest::waitUntil([&] { return found() || closed(); }) && found();
}

bool RawLineClient::waitForClose()
{
    return LineTest::waitUntil([&] { return closed(); });
}

bool RawLineClient::join(qint32 mask, const QString& programName, const QString& password,
                         const QString& programType, const QString& hostName)
{
    send(QStringLiteral("Connect:") + hostName);
    send(QStringLiteral("RequestInitDataSize:"));
    if (!waitForMessage(QStringLiteral("InitDataSize:")))
        return false;
    send(QStringLiteral("ClientType:%1,%2,,%3,%4").arg(mask).arg(programName, programType, password));
    if (!waitForMessage(QStringLiteral("InitDataFinish:")))
        return false;
    send(QStringLiteral("ConnectingProcessFinished:"));
    return true;
}

qint32 RawLineClient::machineNum() const
{
    return m_machineNum;
}
