#include "RawLineClient.h"

#include "LineWait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <cstring>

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

bool RawLineClient::connectTo(quint16 port, const QString& fromAddress)
{
    if (!fromAddress.isEmpty() && !m_socket->bind(QHostAddress(fromAddress)))
        return false;
    m_socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    return LineTest::waitUntil([this] {
        return m_socket->state() == QAbstractSocket::ConnectedState
               || m_socket->state() == QAbstractSocket::UnconnectedState;
    }) && m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray RawLineClient::encode(const QString& message)
{
    const QString text = message + u'|';
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void RawLineClient::send(const QString& message)
{
    sendBytes(encode(message));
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
    const QByteArray bytes = m_socket->readAll();
    if (m_headChars < 0)
        m_received.append(bytes);
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    if (m_oddByte >= 0 && size > 0) {
        take(char16_t(m_oddByte | (uchar(bytes[0]) << 8)));
        m_oddByte = -1;
        i = 1;
    }
    while (i + 1 < size) {
        if (m_headChars >= 0 && m_tail.size() >= m_headChars) {
            // The rest of the message is not kept: on to its end at once.
            i = nextTerminator(bytes, i);
            if (i + 1 >= size)
                break;
        }
        take(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
        i += 2;
    }
    if (i < size)
        m_oddByte = uchar(bytes[i]);
}

qsizetype RawLineClient::nextTerminator(const QByteArray& bytes, qsizetype from)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype at = from; at < size;) {
        const void* hit = std::memchr(data + at, '|', size_t(size - at));
        if (!hit)
            break;
        const qsizetype found = static_cast<const char*>(hit) - data;
        // A "|" byte that starts a code unit, whose other byte is 0 or still
        // to come.
        if ((found - from) % 2 == 0 && (found + 1 == size || data[found + 1] == 0))
            return found;
        at = found + 1;
    }
    // No terminator: the last byte of an odd count waits for its pair.
    return size - ((size - from) & 1);
}

void RawLineClient::take(char16_t unit)
{
    if (unit == u'|') {
        if (m_tail.startsWith(QStringLiteral("MachineNum:")))
            m_machineNum = m_tail.mid(11).toInt();
        m_messages << m_tail;
        m_tail.clear();
        emit messageArrived(m_messages.last());
    } else if (m_headChars < 0 || m_tail.size() < m_headChars) {
        m_tail += QChar(unit);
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
    if (!greet(hostName))
        return false;
    sendClientType(mask, programName, password, programType);
    if (!waitForMessage(QStringLiteral("InitDataFinish:")))
        return false;
    send(QStringLiteral("ConnectingProcessFinished:"));
    return true;
}

bool RawLineClient::greet(const QString& hostName)
{
    send(QStringLiteral("Connect:") + hostName);
    send(QStringLiteral("RequestInitDataSize:"));
    return waitForMessage(QStringLiteral("InitDataSize:"));
}

void RawLineClient::sendClientType(qint32 mask, const QString& programName, const QString& password,
                                   const QString& programType)
{
    send(QStringLiteral("ClientType:%1,%2,,%3,%4").arg(mask).arg(programName, programType, password));
}

qint32 RawLineClient::machineNum() const
{
    return m_machineNum;
}
