#include "frmNetworkClient.h"

#include "ChangeRefusal.h"
#include "LineClock.h"
#include "LineSocket.h"
#include "clsVezuvuNetworkSystem.h"
#include "frmGetData.h"

#include <common/CbasGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <platform/memory/HeapReuse.h>

#include <QHostAddress>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTime>
#include <QtDebug>

#include <algorithm>
#include <utility>

#include <poll.h>

namespace {

using namespace MainLine;

// Whether the system holds bytes (or the peer's close) for the socket now.
bool bytesWaiting(const QTcpSocket& socket)
{
    pollfd watched{int(socket.socketDescriptor()), POLLIN, 0};
    return watched.fd >= 0 && ::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN);
}

const QString WrongPasswordText = QStringLiteral("接続認証に失敗しました。パスワードが違います。");
const QString LoginWaitText = QStringLiteral("同じアドレスからパスワードの誤りが続いたため、接続の順番を待っています。"
                                             "順番が来ると自動的に接続します。");
const QString LoginRetryText = QStringLiteral("サーバが接続の順番待ちを打ち切ったため、自動的に接続し直しています。");
const QString ServerFullText = QStringLiteral("サーバの接続数が上限に達しているため、接続できませんでした。"
                                              "空きができるまで自動的に接続し直します。");
// How long a station refused at a full table waits at most before it tries
// again, whatever the server says.
constexpr qint64 LongestFullTableRetryMs = 60 * 1000;

QString dotted(const QHostAddress& address)
{
    bool ipv4 = false;
    const quint32 value = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(value).toString() : address.toString();
}

std::optional<QStringList> listOf(const QString& body)
{
    return body.split(ListSeparator);
}

} // namespace

frmNetworkClient::frmNetworkClient(clsVezuvuNetworkSystem& system, QObject* parent)
    : QObject(parent)
    , m_system(system)
    , m_clock(LineClock::steady())
    , m_socket(new QTcpSocket(this))
{
    setObjectName(QStringLiteral("クライアント"));
    setLowDelayOnConnect(m_socket);
    connect(m_socket, &QTcpSocket::connected, this, &frmNetworkClient::socketConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &frmNetworkClient::readSocket);
    connect(m_socket, &QTcpSocket::disconnected, this, &frmNetworkClient::socketClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &frmNetworkClient::socketError);

    m_networkTimer.setInterval(KeepAliveMs);
    connect(&m_networkTimer, &QTimer::timeout, this, &frmNetworkClient::KeepAlive);
    m_networkTimer.start();
}

frmNetworkClient::~frmNetworkClient()
{
    m_networkTimer.stop();
    m_closing = true;
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}

void frmNetworkClient::setLineClock(LineClock* clock)
{
    m_clock = clock ? clock : LineClock::steady();
    m_retry.setClock(m_clock);
}

// The client table ------------------------------------------------------------

const frmNetworkClient::Entry* frmNetworkClient::entryOf(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        clientIndex = 0;
    if (clientIndex < 0 || clientIndex > SlotTableSize)
        return nullptr;
    return &m_table[clientIndex];
}

qint32 frmNetworkClient::ClientCount() const
{
    qint32 count = 0;
    for (qint32 i = 1; i <= m_tableCount; ++i)
        if (!m_table[i].name.isEmpty())
            ++count;
    return count;
}

QString frmNetworkClient::ClientName(qint32 clientIndex) const
{
    const Entry* entry = entryOf(clientIndex);
    if (!entry)
        return QString();
    if (clientIndex == ServerIndex && entry->name.isEmpty())
        return properCase(m_host);
    return properCase(entry->name);
}

QString frmNetworkClient::ClientProgram(qint32 clientIndex) const
{
    const Entry* entry = entryOf(clientIndex);
    if (!entry)
        return QString();
    if (clientIndex == ServerIndex && entry->programName.isEmpty())
        return QStringLiteral("Server");
    return entry->programName;
}

qint32 frmNetworkClient::ClientDataType(qint32 clientIndex) const
{
    const Entry* entry = entryOf(clientIndex);
    return entry ? entry->dataType : 0;
}

QString frmNetworkClient::ClientProgramType(qint32 clientIndex) const
{
    const Entry* entry = entryOf(clientIndex);
    return entry ? entry->programType : QString();
}

QString frmNetworkClient::ClientIP(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        return m_socket->state() == QAbstractSocket::ConnectedState ? dotted(m_socket->peerAddress()) : QString();
    const Entry* entry = entryOf(clientIndex);
    return entry ? entry->address : QString();
}

void frmNetworkClient::ResetClientTable()
{
    m_buffer.clear();
    m_pending.clear();
    m_dispatchQueued = false;
    ++m_connection;
    for (qint32 i = 1; i <= m_tableCount; ++i)
        m_table[i] = Entry();
    m_tableCount = 0;
    m_requests.renew();
}

void frmNetworkClient::handleNetworkTable(const QString& body)
{
    for (const QString& item : body.split(ListSeparator)) {
        const std::optional<ClientTableEntry> entry = parseClientEntry(item);
        if (!entry)
            continue;
        m_table[entry->index] = Entry{entry->name, entry->address, entry->programName, entry->dataType,
                                      entry->programType};
        m_tableCount = std::max(m_tableCount, entry->index);
    }
}

// Connecting ------------------------------------------------------------------

void frmNetworkClient::Connect(const QString& hostValue)
{
    if (m_connected)
        return;
    const ConnectionValue value = parseClientConnection(hostValue);
    m_host = value.host;
    m_password = value.password;
    m_system.setConnection(m_host, m_password);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (startConnection())
            return;
        closeOwnSocket();
    }
    m_system.RaiseNetworkDisconnect();
    m_system.raiseNetworkError(QStringLiteral("サーバに接続できません"));
}

bool frmNetworkClient::startConnection()
{
    const qint32 port = m_system.Port();
    if (m_host.isEmpty() || port <= 0 || port > 65535)
        return false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        closeOwnSocket();
    m_retry.stop();
    m_retryWanted = false;
    ++m_connection;
    m_loginWaits = false;
    m_socket->connectToHost(m_host, quint16(port));
    return true;
}

void frmNetworkClient::closeOwnSocket()
{
    m_closing = true;
    m_socket->abort();
    ResetClientTable();
    m_closing = false;
}

void frmNetworkClient::DisConnect()
{
    // A try again the server asked for is given up with the line: the
    // operator who gave up waiting is not joined behind their back.
    m_retry.stop();
    m_retryWanted = false;
    if (!m_connected)
        return;
    m_connected = false;
    closeOwnSocket();
    m_system.RaiseNetworkDisconnect();
}

void frmNetworkClient::ReConnect(const QString& hostValue)
{
    if (!m_connected)
        return;
    m_system.SetReconnecting(true);
    DisConnect();
    Connect(hostValue);
    m_system.SetReconnecting(false);
}

void frmNetworkClient::socketConnected()
{
    m_system.RaiseStatusChange(QStringLiteral("リセット"), QString());
    SendData(ServerIndex, buildMessage(Command::Connect, QSysInfo::machineHostName()));
    SendData(ServerIndex, buildMessage(Command::RequestInitDataSize, QString()));
}

void frmNetworkClient::socketClosed()
{
    if (m_closing)
        return;
    if (!m_connected && std::exchange(m_loginWaits, false)) {
        // The server let the login go while it waited for its address's
        // turn: it is tried again at once.
        tryAgain(LoginRetryText, 0);
        return;
    }
    m_connected = false;
    ResetClientTable();
    m_system.RaiseNetworkDisconnect();
}

void frmNetworkClient::tryAgain(const QString& why, qint64 afterMs)
{
    closeOwnSocket();
    m_system.RaiseStatusChange(QStringLiteral("LoginWait"), why);
    m_retryWanted = true;
    if (afterMs > 0) {
        m_retry.start(afterMs);
        return;
    }
    QMetaObject::invokeMethod(this, &frmNetworkClient::retryNow, Qt::QueuedConnection);
}

void frmNetworkClient::retryNow()
{
    if (!std::exchange(m_retryWanted, false))
        return;
    if (!m_connected && m_socket->state() == QAbstractSocket::UnconnectedState)
        startConnection();
}

void frmNetworkClient::socketError(QAbstractSocket::SocketError error)
{
    // The server closing the connection is reported by the close that
    // follows, without a message.
    if (m_closing || error == QAbstractSocket::RemoteHostClosedError)
        return;
    // Qt's own text for an unknown host does not say which host was asked.
    const QString description = error == QAbstractSocket::HostNotFoundError
                                    ? m_host + QStringLiteral(" が見つかりません")
                                    : m_socket->errorString();
    m_connected = false;
    closeOwnSocket();
    m_system.RaiseNetworkDisconnect();
    m_system.raiseNetworkError(description);
}

void frmNetworkClient::KeepAlive()
{
    if (m_connected)
        SendData(ServerIndex, buildMessage(Command::Connect, QSysInfo::machineHostName()));
}

// Receiving -------------------------------------------------------------------

void frmNetworkClient::readSocket()
{
    m_system.RaiseStatusChange(QStringLiteral("データ受信"), QStringLiteral("0"));
    if (!m_buffer.readFrom(*m_socket)) {
        m_connected = false;
        closeOwnSocket();
        m_system.RaiseNetworkDisconnect();
        m_system.raiseNetworkError(QStringLiteral("サーバから受け取ったデータが大きすぎるため、接続を切りました。"));
        return;
    }
    m_system.RaiseStatusChange(QStringLiteral("データ受信"), QString::number(m_buffer.size()));
    if (!m_buffer.hasBatch())
        return;
    m_pending.append(m_buffer.takeBatch());
    m_system.RaiseStatusChange(QStringLiteral("データ受信完了"), QString());
    m_system.RaiseStatusChange(QStringLiteral("データ受信"), QStringLiteral("0"));
    if (m_dispatchQueued)
        return;
    // Handled from the event loop rather than inside the socket's signal: a
    // handler that asks the server something must see the answer arrive.
    m_dispatchQueued = true;
    const quint64 connection = m_connection;
    QMetaObject::invokeMethod(this, [this, connection] { dispatchPending(connection); }, Qt::QueuedConnection);
}

void frmNetworkClient::TakeArrived()
{
    // Read here rather than from the event loop the program is leaving. Only
    // bytes already there are waited for: a wait that finds none counts as
    // a socket error and would drop the line with what it holds.
    while (m_connected && bytesWaiting(*m_socket) && m_socket->waitForReadyRead(0)) {
    }
    if (m_connected)
        dispatchPending(m_connection);
}

void frmNetworkClient::dispatchPending(quint64 connection)
{
    if (connection != m_connection)
        return;
    m_dispatchQueued = false;
    while (!m_pending.isEmpty() && connection == m_connection) {
        const Message message = m_pending.takeFirst();
        m_system.RaiseNetworkCommandReceived(ServerIndex, message.command, message.body);
        DispatchCommand(ServerIndex, message.command, message.body);
    }
}

void frmNetworkClient::DispatchCommand(qint32 clientIndex, const QString& command, const QString& body)
{
    const bool fromServer = clientIndex == ServerIndex;
    // What another station has the server relay may ask, answer or chat;
    // anything that steers this connection, the clock or the data comes
    // from the server alone.
    if (!fromServer && !isRelayable(command)) {
        qWarning().noquote() << "main line: dropped" << command << "relayed from station" << clientIndex;
        return;
    }

    if (command == Command::ReConnect) {
        ReConnect(body);
    } else if (command == Command::WrongPassword) {
        // The handshake ends here: the windows waiting for the event learn
        // the line is down, as after any failed connection. The server
        // answered, so no firewall stands between; the operator is told only
        // that the password was wrong.
        m_connected = false;
        m_loginWaits = false;
        closeOwnSocket();
        m_system.RaiseNetworkDisconnect();
        m_system.raiseLocalNetworkError(WrongPasswordText);
        emit m_system.passwordRefused();
    } else if (command == Command::SendData) {
        const IndexedBody relayed = splitIndexedBody(body);
        const qsizetype colon = relayed.rest.indexOf(u':');
        if (!relayed.hasSeparator || colon < 0)
            return;
        const QString inner = relayed.rest.left(colon);
        if (!isRelayable(inner) || !isRelayable(CbasGeneral::Trim(inner))) {
            qWarning().noquote() << "main line: dropped" << inner << "relayed from station" << relayed.index;
            return;
        }
        DispatchCommand(relayed.index, inner, relayed.rest.mid(colon + 1));
    } else if (command == Command::RequestData) {
        m_system.RaiseRequestArrival(clientIndex, body);
    } else if (command == Command::RequestAnswer) {
        m_requests.takeAnswerMessage(body, clientIndex);
    } else if (command == Command::Message) {
        m_system.RaiseMessageArrival(body);
    } else if (command == Command::MachineNum) {
        m_myClientIndex = readNumber(body);
    } else if (command == Command::PrintResult) {
        m_system.RaiseStatusChange(QStringLiteral("PrintTime"), body);
    } else if (command == Command::SyncClock) {
        const QTime time = QTime::fromString(CbasGeneral::Trim(body), QStringLiteral("h:m:s"));
        if (fromServer && time.isValid())
            ProgramClock::setTimeOfDay(time, m_system.mayChangeSystemClock());
    } else if (command == Command::Refresh) {
        m_system.RaiseStatusChange(QStringLiteral("KakuteiTime"), body);
    } else if (command == Command::Network) {
        handleNetworkTable(body);
        m_system.RaiseNetworkConstructionChange();
    } else if (command == Command::ClassData) {
        m_system.RaiseClassListArrival(listOf(body));
    } else if (command == Command::ControlData) {
        m_system.RaiseEmitDataArrival(listOf(body));
    } else if (command == Command::StartList) {
        m_system.RaiseStartListArrival(listOf(body));
    } else if (command == Command::SpareData) {
        m_system.RaiseSpareCardDataArrival(listOf(body));
    } else if (command == Command::OpenData) {
        m_system.RaiseOpenDataArrival(listOf(body));
    } else if (command == Command::OptionData) {
        m_system.RaiseOptionDataArrival(listOf(body));
    } else if (command == Command::ChangeData) {
        // The journal of a join is megabytes: its records are cut from the
        // body in place.
        const IndexedView change = splitIndexedView(body);
        m_system.RaiseChangeDataArrival(change.hasSeparator ? std::optional(splitList(change.rest)) : std::nullopt,
                                        change.index);
    } else if (command == Command::InitDataSize) {
        m_system.RaiseStatusChange(QStringLiteral("InitDataSize"), body);
        // The journal's size in bytes: its message comes in one piece.
        m_buffer.expect(qsizetype(std::max(readNumber(body), 0)) + 64);
        // What this program says of itself is sent as fields of one message.
        const QStringList fields{QString::number(m_system.MainDataType()),
                                 CbasGeneral::CleanFieldValue(m_system.ProgramName()),
                                 CbasGeneral::CleanFieldValue(m_system.StockDataType()),
                                 CbasGeneral::CleanFieldValue(m_system.ProgramType()), m_password};
        SendData(ServerIndex, buildMessage(Command::ClientType, fields.join(FieldSeparator)));
    } else if (command == Command::InitDataFinish) {
        HeapReuse::ReturnFreedMemory();
        m_loginWaits = false;
        m_connected = true;
        m_system.RaiseNetworkConnect();
        SendData(ServerIndex, buildMessage(Command::ConnectingProcessFinished, QString()));
    } else if (command == Command::NewClientConnecting) {
        m_system.RaiseStatusChange(QStringLiteral("Connecting"), body);
    } else if (command == Command::NewClientConnected) {
        m_system.RaiseStatusChange(QStringLiteral("Connected"), body);
    } else if (command == Command::ClientDisconnected) {
        m_system.RaiseStatusChange(QStringLiteral("Disconnected"), body);
    } else if (command == Command::OperationLog) {
        m_system.RaiseStatusChange(QStringLiteral("OperationLog"), body);
    } else if (command == Command::LoginWait) {
        // The server holds the login back for a while: the operator learns
        // why nothing happens, and the station joins when its turn comes.
        m_loginWaits = fromServer;
        m_system.RaiseStatusChange(QStringLiteral("LoginWait"), LoginWaitText);
    } else if (command == Command::ServerFull) {
        // Every slot holds a station: the operator learns why nothing
        // happens, and the program tries again until one is free.
        if (!fromServer || m_connected)
            return;
        const qint64 seconds = readNumber(body);
        const qint64 afterMs = seconds > 0 ? std::min(seconds * 1000, LongestFullTableRetryMs)
                                           : qint64(FullTableRetrySeconds) * 1000;
        m_loginWaits = false;
        tryAgain(ServerFullText, afterMs);
    } else if (command == Command::ChangeRefused) {
        // The operator took the change for saved: the window names it, for
        // every program that sends changes, and lists the next ones too.
        if (const std::optional<ChangeRefusal::Refusal> refusal = ChangeRefusal::parse(body))
            m_system.raiseListedError(QString(Command::ChangeRefused), ChangeRefusal::operatorText(*refusal));
    } else {
        m_system.RaiseExtraDataArrival(clientIndex, command, body);
    }
}

// Sending and requests --------------------------------------------------------

void frmNetworkClient::SendData(qint32 targetValue, const QString& expression)
{
    const QString text = clientOutgoingText(targetValue, expression);
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->write(encodeFrame(text)) < 0)
        m_system.raiseNetworkError(QStringLiteral("データ送信中にエラーが発生しました"));
    m_system.RaiseNetworkCommandSent(targetValue, text);
}

QString frmNetworkClient::RequestData(qint32 clientIndex, const QString& requestCommand)
{
    frmGetData window(m_clock);
    const QString key = RequestBook::NewRequestKey();
    // The server answers what is sent to it unwrapped; another station's
    // answer comes relayed under its own index.
    const qint32 responder = clientIndex == 0 ? ServerIndex : clientIndex;
    const bool registered = m_requests.addWaiter(key, responder, &window);
    SendData(clientIndex, buildMessage(Command::RequestData, key + ListSeparator + requestCommand));
    window.setRequestID(key);
    window.setExpression(QStringList{QStringLiteral("リクエスト相手: ") + ClientName(clientIndex),
                                     QStringLiteral("リクエスト時刻: ") + ProgramClock::now().toString(QStringLiteral("HH:mm:ss")),
                                     QStringLiteral("リクエスト内容: ") + requestCommand}
                             .join(QStringLiteral("\r\n")));
    emit requestWaiting(&window);
    window.GetData();

    QString answer;
    const bool answered = m_requests.TakeAnswer(key, answer);
    if (registered)
        m_requests.removeWaiter(key);
    if (!answered && clientIndex == ServerIndex)
        DisConnect();
    return answer;
}

void frmNetworkClient::AskData(qint32 clientIndex, const QString& requestCommand, const Answered& answered)
{
    const QString key = RequestBook::NewRequestKey();
    const qint32 responder = clientIndex == 0 ? ServerIndex : clientIndex;
    // The answer counts only on the connection it was asked on: the book is
    // renewed with the next.
    if (m_requests.addAsker(key, responder, answered))
        SendData(clientIndex, buildMessage(Command::RequestData, key + ListSeparator + requestCommand));
}

bool frmNetworkClient::TakeAnswer(const QString& key, QString& answer)
{
    return m_requests.TakeAnswer(key, answer);
}
