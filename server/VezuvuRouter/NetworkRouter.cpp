#include "NetworkRouter.h"

#include <common/CbasGeneral.h>
#include <system/network/LineSocket.h>

#include <QSysInfo>
#include <QTcpSocket>

#include <algorithm>

namespace {

using namespace MainLine;

const QString RouterProgramName = QStringLiteral("Router");

// The lock requests whose answers hand out or use a lock handle.
const QString GetLockHandleRequest = QStringLiteral("GetLockHandle");
const QString LockIDRequest = QStringLiteral("LockID");
const QString LockGoalNumRequest = QStringLiteral("LockGoalNum");
const QString TryLockIDRequest = QStringLiteral("TryLockID");
const QString TryLockGoalNumRequest = QStringLiteral("TryLockGoalNum");

const QString Semicolon(ListSeparator);
const QString Comma(FieldSeparator);

QString ownHostName()
{
    return QSysInfo::machineHostName();
}

bool isTryLock(const QString& request)
{
    return request == TryLockIDRequest || request == TryLockGoalNumRequest;
}

// The handle an answer hands out: GetLockHandle answers the handle, a
// TryLock answers "True" or "False", "," and the handle (a new one when it
// was asked with 0).
qint32 grantedHandle(const QString& request, const QString& answer)
{
    if (request == GetLockHandleRequest)
        return readNumber(answer);
    if (isTryLock(request))
        return readNumber(CbasGeneral::GetField(answer, 2, Comma));
    return 0;
}

} // namespace

NetworkRouter::NetworkRouter(QObject* parent)
    : QObject(parent)
    , m_initDataCache(std::make_unique<clsFileData>())
{
    connect(&m_slots, &RouterSlots::messageArrived, this, &NetworkRouter::DispatchDownstream);
    connect(&m_slots, &RouterSlots::slotDropped, this, &NetworkRouter::slotDropped);
    connect(&m_slots, &RouterSlots::logLine, this, &NetworkRouter::logLine);

    m_timClient.setInterval(KeepAliveMs);
    connect(&m_timClient, &QTimer::timeout, this, &NetworkRouter::KeepAlive);
    m_timClient.start();
    m_timServer.setInterval(SilenceCheckMs);
    connect(&m_timServer, &QTimer::timeout, this, &NetworkRouter::CheckSilence);
    m_timServer.start();
}

NetworkRouter::~NetworkRouter()
{
    m_timClient.stop();
    m_timServer.stop();
    m_slots.disconnect(this);
    if (m_upstream) {
        m_upstream->disconnect(this);
        delete m_upstream;
    }
}

quint16 NetworkRouter::listenPort() const
{
    return m_slots.isListening() ? m_slots.port() : 0;
}

qint32 NetworkRouter::requestRoute(const QString& key) const
{
    const auto it = m_requestRoutes.constFind(key);
    return it == m_requestRoutes.cend() ? 0 : it->slot;
}

void NetworkRouter::ResetUpstream()
{
    m_upstreamIndex = 0;
    m_upstreamBuffer.clear();
    m_upstreamHost.clear();
    m_upstreamPassword.clear();
    m_initDataCache = std::make_unique<clsFileData>();
    m_requestRoutes.clear();
    m_changeSenders.clear();
}

// Connecting and closing ----------------------------------------------------

void NetworkRouter::Connect(const QString& hostValue)
{
    if (m_connected || m_upstream)
        return;
    emit logLine(QStringLiteral("接続プロセスを開始します。"));
    const ConnectionValue value = parseClientConnection(hostValue);
    m_upstreamHost = value.host;
    m_upstreamPassword = value.password;
    if (startUpstream())
        return;

    // One more try with the same host, port and password.
    closeUpstreamSocket();
    ResetUpstream();
    m_upstreamHost = value.host;
    m_upstreamPassword = value.password;
    if (startUpstream())
        return;

    closeUpstreamSocket();
    ResetUpstream();
    emit showDisconnected();
    emit logLine(QStringLiteral("サーバに接続できません"));
}

bool NetworkRouter::startUpstream()
{
    if (m_upstreamHost.isEmpty() || m_mainPort < 1 || m_mainPort > 65535)
        return false;
    auto* socket = new QTcpSocket(this);
    m_upstream = socket;
    ++m_upstreamConnection;
    m_upstreamBuffer.clear();
    // The whole journal comes as one message.
    m_upstreamBuffer.setLimit(ReceiveBuffer::SessionLimit);
    setLowDelayOnConnect(socket);
    connect(socket, &QTcpSocket::connected, this, &NetworkRouter::upstreamConnected);
    connect(socket, &QTcpSocket::readyRead, this, &NetworkRouter::readUpstream);
    connect(socket, &QTcpSocket::disconnected, this, &NetworkRouter::upstreamClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkRouter::upstreamFailed);
    // A failure that the socket reports at once counts as a start that
    // failed, not as a lost link.
    m_starting = true;
    m_startFailed = false;
    socket->connectToHost(m_upstreamHost, quint16(m_mainPort));
    m_starting = false;
    return !m_startFailed && socket->state() != QAbstractSocket::UnconnectedState;
}

void NetworkRouter::closeUpstreamSocket()
{
    QTcpSocket* socket = m_upstream;
    m_upstream = nullptr;
    ++m_upstreamConnection;
    if (!socket)
        return;
    socket->disconnect(this);
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    socket->deleteLater();
}

void NetworkRouter::closeEverything()
{
    // Stations that stayed linked to a router without a server would see an
    // event that no longer changes, and their edits would go nowhere; they
    // are let go and join again once the router is back.
    closeUpstreamSocket();
    m_slots.closeAll();
    ResetUpstream();
    m_connected = false;
    emit showDisconnected();
}

void NetworkRouter::DisConnect()
{
    if (!m_connected)
        return;
    closeEverything();
}

void NetworkRouter::upstreamConnected()
{
    SendUpstream(buildMessage(Command::Connect, ownHostName()));
    SendUpstream(buildMessage(Command::RequestInitDataSize, QString()));
}

void NetworkRouter::upstreamClosed()
{
    closeEverything();
}

void NetworkRouter::upstreamFailed()
{
    QTcpSocket* socket = m_upstream;
    if (!socket)
        return;
    // A server that closes its end is a close, not an error; the socket
    // reports the close next.
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    if (m_starting) {
        m_startFailed = true;
        return;
    }
    const QString description = socket->errorString();
    closeEverything();
    emit logLine(description);
}

void NetworkRouter::readUpstream()
{
    QTcpSocket* socket = m_upstream;
    if (!socket)
        return;
    if (!m_upstreamBuffer.append(socket->readAll())) {
        closeEverything();
        emit logLine(QStringLiteral("サーバから受信したデータが大きすぎるため切断しました"));
        return;
    }
    if (!m_upstreamBuffer.hasBatch())
        return;
    const quint64 connection = m_upstreamConnection;
    const QList<Message> messages = m_upstreamBuffer.takeBatch();
    for (const Message& message : messages) {
        DispatchUpstream(message.command, message.body);
        if (m_upstreamConnection != connection)
            return;
    }
}

void NetworkRouter::SendUpstream(const QString& text)
{
    QTcpSocket* socket = m_upstream;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || socket->write(encodeFrame(text)) < 0)
        emit logLine(QStringLiteral("データ送信中にエラーが発生しました"));
}

void NetworkRouter::KeepAlive()
{
    if (m_connected)
        SendUpstream(buildMessage(Command::Connect, ownHostName()));
}

void NetworkRouter::StartListener()
{
    const int port = m_listenPort >= 0 ? m_listenPort : m_mainPort;
    const bool listening = port >= 0 && port <= 65535 && m_slots.listen(quint16(port)).ok();
    emit logLine(listening ? QStringLiteral("リスナを起動しました。")
                           : QStringLiteral("ポートが使用中のためリスナを開始できませんでした。"));
}

// From upstream -------------------------------------------------------------

void NetworkRouter::DispatchUpstream(const QString& command, const QString& body)
{
    if (command == Command::ReConnect) {
        // The server reopened its event: the operator connects again.
        closeEverything();
    } else if (command == Command::WrongPassword) {
        closeEverything();
        emit logLine(QStringLiteral("接続認証に失敗しました。パスワードが違います。"));
    } else if (command == Command::RequestAnswer) {
        upstreamAnswer(body);
    } else if (command == Command::Message) {
        SendDownstream(VEZUVU_MESSAGEDATA, buildMessage(Command::Message, body));
    } else if (command == Command::MachineNum) {
        m_upstreamIndex = readNumber(body);
    } else if (command == Command::PrintResult || command == Command::SyncClock || command == Command::Refresh) {
        SendDownstream(VEZUVU_MAINDATA, buildMessage(command, body));
    } else if (command == Command::ClassData) {
        m_initDataCache->setClassList(body.split(ListSeparator));
    } else if (command == Command::ControlData) {
        m_initDataCache->setControlData(body.split(ListSeparator));
    } else if (command == Command::StartList) {
        m_initDataCache->setStartList(body.split(ListSeparator));
    } else if (command == Command::SpareData) {
        m_initDataCache->setSpareData(body.split(ListSeparator));
    } else if (command == Command::OpenData) {
        m_initDataCache->setOpenData(body.split(ListSeparator));
    } else if (command == Command::OptionData) {
        m_initDataCache->setOptionData(body.split(ListSeparator));
    } else if (command == Command::ChangeData) {
        upstreamChangeData(body);
    } else if (command == Command::InitDataSize) {
        upstreamInitDataSize(body);
    } else if (command == Command::InitDataFinish) {
        upstreamInitDataFinish();
    } else if (command == Command::OperationLog) {
        upstreamOperationLog(body);
    } else if (command == Command::ChangeRefused) {
        upstreamChangeRefused(body);
    }
    // Nothing else travels down: SendData and RequestData from upstream were
    // meant for the router itself, the stations get the router's own client
    // table rather than the server's, and the server's join and leave
    // announcements name stations they cannot reach.
}

void NetworkRouter::upstreamInitDataSize(const QString& body)
{
    emit logLine(QStringLiteral("初期データ（") + body + QStringLiteral("バイト）を受信中です。"));
    const QStringList fields{QString::number(RouterDataType), RouterProgramName, QString(), QString(),
                             m_upstreamPassword};
    SendUpstream(buildMessage(Command::ClientType, fields.join(FieldSeparator)));
}

void NetworkRouter::upstreamInitDataFinish()
{
    // The listener starts once per handshake; a repeated finish would hand
    // out slot numbers that stations already hold.
    if (m_connected)
        return;
    emit logLine(QStringLiteral("初期データの受信が完了しました。"));
    StartListener();
    m_connected = true;
    emit showConnected();
    SendUpstream(buildMessage(Command::ConnectingProcessFinished, QString()));
}

void NetworkRouter::upstreamAnswer(const QString& body)
{
    const qsizetype at = body.indexOf(ListSeparator);
    if (at < 0)
        return;
    const auto it = m_requestRoutes.find(body.left(at));
    if (it == m_requestRoutes.end())
        return;
    const qint32 handle = grantedHandle(it->command, body.mid(at + 1));
    RouterSlots::Slot& slot = m_slots.slot(it->slot);
    if (!slot.occupied() || slot.connection != it->connection) {
        // The station left before its answer came: a handle given for it
        // would stay taken on the server for as long as the router is there.
        if (handle > 0 && !it->answered)
            SendUpstream(buildMessage(Command::ReleaseHandle, QString::number(handle)));
        m_requestRoutes.erase(it);
        return;
    }
    it->answered = true;
    if (handle > 0)
        slot.lockHandles.insert(handle);
    SendDownstream(it->slot, buildMessage(Command::RequestAnswer, body));
}

void NetworkRouter::upstreamChangeData(const QString& body)
{
    const IndexedBody change = splitIndexedBody(body);
    if (!change.hasSeparator)
        return;
    if (change.index == 0) {
        // The whole journal of the handshake.
        m_initDataCache->setChangeData(change.rest.split(ListSeparator));
        return;
    }
    m_initDataCache->AddChangeData(change.rest);
    if (change.index == m_upstreamIndex)
        m_changeSenders.saved(change.rest);
    SendDownstream(VEZUVU_MAINDATA,
                   buildMessage(Command::ChangeData, QString::number(ServerIndex) + ListSeparator + change.rest));
}

void NetworkRouter::upstreamChangeRefused(const QString& body)
{
    // The server knows the change as the router's: the station that made
    // it is told, as a station of the server itself would be.
    const std::optional<ChangeRefusal::Refusal> refusal = ChangeRefusal::parse(body);
    if (!refusal)
        return;
    const std::optional<ChangeRefusal::ChangeSenders::Sender> sender = m_changeSenders.refused(*refusal);
    const RouterSlots::Slot* slot = sender ? &m_slots.slot(sender->slot) : nullptr;
    const bool told = slot && slot->occupied() && slot->connection == sender->connection;
    const QString from = told ? QStringLiteral("%1 (%2)").arg(slot->name).arg(sender->slot) : QStringLiteral("送信元不明");
    emit logLine(QStringLiteral("サーバが変更データを保存しませんでした [%1]: %2").arg(from, refusal->records.value(0)));
    if (told)
        SendDownstream(sender->slot, buildMessage(Command::ChangeRefused,
                                                  QString::number(sender->index) + body.mid(body.indexOf(ListSeparator))));
}

void NetworkRouter::upstreamOperationLog(const QString& body)
{
    const IndexedBody log = splitIndexedBody(body);
    if (!log.hasSeparator)
        return;
    SendDownstream(VEZUVU_MAINDATA,
                   buildMessage(Command::OperationLog, QString::number(ServerIndex) + ListSeparator + log.rest));
}

// From the stations ---------------------------------------------------------

void NetworkRouter::DispatchDownstream(qint32 slotNumber, const QString& command, const QString& body)
{
    RouterSlots::Slot& slot = m_slots.slot(slotNumber);
    if (!slot.occupied())
        return;
    // Until it has given the password a station may only introduce itself:
    // everything else would reach the server under the router's name.
    if (!slot.passwordAccepted && command != Command::Connect && command != Command::RequestInitDataSize
        && command != Command::ClientType) {
        // A link that goes on with it is let go.
        m_slots.countRefusal(slotNumber);
        return;
    }

    if (command == Command::Connect) {
        // Later Connects are the station's keep-alive.
        if (slot.name == u".") {
            const QString name = properCase(declaredText(body));
            if (!name.isEmpty())
                slot.name = name;
        }
    } else if (command == Command::Message || command == Command::PrintResult
               || command == Command::ChangeRefreshType) {
        SendUpstream(buildMessage(command, body));
    } else if (command == Command::SyncClock) {
        SendUpstream(buildMessage(Command::SyncClock, QString()));
    } else if (command == Command::RequestData) {
        localRequest(slotNumber, body);
    } else if (command == Command::ChangeData) {
        localChangeData(slotNumber, body);
    } else if (command == Command::OperationLog) {
        localOperationLog(slotNumber, body);
    } else if (command == Command::SendData) {
        localSendData(slotNumber, body);
    } else if (command == Command::ReleaseHandle || command == Command::UnlockID
               || command == Command::UnlockGoalNum) {
        localLockMessage(slotNumber, command, body);
    } else if (command == Command::RequestInitDataSize) {
        SendDownstream(slotNumber, buildMessage(Command::InitDataSize,
                                                QString::number(m_initDataCache->ChangeDataString().size() * 2)));
    } else if (command == Command::ClientType) {
        localClientType(slotNumber, body);
    } else if (command == Command::ConnectingProcessFinished) {
        const QString fields = QStringList{QString::number(slotNumber), slot.name, slot.programName,
                                           m_slots.remoteAddress(slotNumber)}
                                   .join(FieldSeparator);
        SendDownstream(VEZUVU_NETWORKDATA, buildMessage(Command::NewClientConnected, fields));
    }
    // RequestAnswer (stations answer no request here), Refresh (the server
    // alone sets the confirmation time) and any other word go nowhere.
}

QString NetworkRouter::slotEntry(qint32 number) const
{
    const RouterSlots::Slot& slot = m_slots.slot(number);
    return formatClientEntry(
        {number, slot.name, m_slots.remoteAddress(number), slot.programName, slot.dataType, slot.programType});
}

QString NetworkRouter::networkTable(qint32 joiningSlot) const
{
    const QString router = formatServerEntry({ServerIndex, properCase(ownHostName()),
                                              m_slots.localAddress(joiningSlot), RouterProgramName, RouterDataType,
                                              QString()})
                           + ListSeparator;
    QString table;
    for (qint32 v = 1; v <= m_slots.SlotCount(); ++v) {
        table += router;
        if (m_slots.isOccupied(v))
            table += slotEntry(v) + ListSeparator;
    }
    return table;
}

void NetworkRouter::localClientType(qint32 number, const QString& body)
{
    const auto [dataType, programName, stockDataType, programType, password] = parseClientType(body);

    SendDownstream(VEZUVU_NETWORKDATA,
                   buildMessage(Command::NewClientConnecting,
                                QStringList{QString::number(number), m_slots.slot(number).name, programName,
                                            m_slots.remoteAddress(number)}
                                    .join(FieldSeparator)));
    if (password != m_upstreamPassword) {
        SendDownstream(number, buildMessage(Command::WrongPassword, QString()));
        // The slot stays for the station to close, but one that keeps
        // guessing on it is let go.
        m_slots.countRefusal(number);
        return;
    }

    RouterSlots::Slot& slot = m_slots.slot(number);
    slot.dataType = dataType;
    slot.programName = programName;
    slot.stockDataType = stockDataType;
    slot.programType = programType;
    m_slots.acceptPassword(number);

    // The station's event goes out whatever its size: the send queue limit
    // counts only what piles up behind it.
    const auto sendJoin = [this](qint32 slot, const QString& text) { m_slots.sendJoin(slot, encodeFrame(text)); };
    sendJoin(number, buildMessage(Command::MachineNum, QString::number(number)));
    if (maskMatches(dataType, VEZUVU_NETWORKDATA))
        sendJoin(number, buildMessage(Command::Network, networkTable(number)));
    const clsFileData& cache = *m_initDataCache;
    if (maskMatches(dataType, VEZUVU_MAINDATA)) {
        sendJoin(number, buildMessage(Command::ClassData, cache.ClassListString()));
        sendJoin(number, buildMessage(Command::ControlData, cache.ControlDataString()));
        sendJoin(number, buildMessage(Command::StartList, cache.StartListString()));
        sendJoin(number, buildMessage(Command::SpareData, cache.SpareDataString()));
        sendJoin(number, buildMessage(Command::OptionData, cache.OptionDataString()));
    }
    if (maskMatches(dataType, VEZUVU_OPENDATA))
        sendJoin(number, buildMessage(Command::OpenData, cache.OpenDataString()));
    if (maskMatches(dataType, VEZUVU_MAINDATA))
        sendJoin(number, buildMessage(Command::ChangeData, QStringLiteral("0;") + cache.ChangeDataString()
                                                                     + ListSeparator));
    sendJoin(number, buildMessage(Command::InitDataFinish, QString()));
    m_slots.finishJoin(number);
    SendDownstream(VEZUVU_NETWORKDATA, buildMessage(Command::Network, slotEntry(number)));
}

void NetworkRouter::answerLocally(qint32 slot, const QString& key, const QString& answer)
{
    SendDownstream(slot, buildMessage(Command::RequestAnswer, key + ListSeparator + answer));
}

void NetworkRouter::localRequest(qint32 number, const QString& body)
{
    const QString key = CbasGeneral::GetField(body, 1, Semicolon);
    const QString request = CbasGeneral::GetField(body, 2, Semicolon);
    const QString arguments = CbasGeneral::GetField(body, 3, Semicolon);
    const RouterSlots::Slot& slot = m_slots.slot(number);

    // The server holds every lock of the stations under the router's number,
    // so it cannot tell them apart: the router keeps to the server's rules
    // for each station. A station that may not change data gets no handle,
    // and a handle acts only for the station it was given to.
    const bool noChange = slot.programType.contains(MainLine::NoChangeMarker);
    const qint32 handle = readNumber(CbasGeneral::GetField(arguments, 1, Comma));
    const bool ownsHandle = slot.lockHandles.contains(handle);
    if (request == GetLockHandleRequest && noChange) {
        answerLocally(number, key, QStringLiteral("0"));
        return;
    }
    if (isTryLock(request) && (handle == 0 ? noChange : !ownsHandle)) {
        answerLocally(number, key, QStringLiteral("False,") + QString::number(handle));
        return;
    }
    if ((request == LockIDRequest || request == LockGoalNumRequest) && !ownsHandle) {
        answerLocally(number, key, QStringLiteral("0"));
        return;
    }

    // The newest asker of a key gets its answers.
    m_requestRoutes.insert(key, Route{number, slot.connection, request, false});
    SendUpstream(buildMessage(Command::RequestData, body));
}

void NetworkRouter::localChangeData(qint32 number, const QString& body)
{
    if (m_slots.slot(number).programType.contains(MainLine::NoChangeMarker))
        return;
    const IndexedBody change = splitIndexedBody(body);
    if (!change.hasSeparator)
        return;
    // Nothing is applied or echoed here: the change comes back from the
    // server like every other, in journal order.
    SendUpstream(buildMessage(Command::ChangeData, QString::number(m_upstreamIndex) + ListSeparator + change.rest));
    m_changeSenders.sent({number, m_slots.slot(number).connection, change.index}, change.rest);
}

void NetworkRouter::localOperationLog(qint32 number, const QString& body)
{
    const IndexedBody log = splitIndexedBody(body);
    if (!log.hasSeparator)
        return;
    SendUpstream(buildMessage(Command::OperationLog, QString::number(m_upstreamIndex) + ListSeparator + log.rest));
}

void NetworkRouter::localSendData(qint32 number, const QString& body)
{
    const IndexedBody relay = splitIndexedBody(body);
    const qsizetype colon = relay.rest.indexOf(u':');
    if (!relay.hasSeparator || colon < 0 || relay.index == ServerIndex)
        return;
    // A station may ask, answer and chat through another; what steers a
    // connection, the clock or the data comes from the server alone.
    const QString inner = relay.rest.left(colon);
    if (!isRelayable(inner) || !isRelayable(CbasGeneral::Trim(inner)))
        return;
    const ServerTarget target = classifyServerTarget(relay.index);
    if (target == ServerTarget::Slot && !m_slots.slot(relay.index).passwordAccepted)
        return;
    if (target != ServerTarget::Slot && target != ServerTarget::Mask)
        return;
    SendDownstream(relay.index,
                   buildMessage(Command::SendData, QString::number(number) + ListSeparator + relay.rest));
}

void NetworkRouter::localLockMessage(qint32 number, const QString& command, const QString& body)
{
    RouterSlots::Slot& slot = m_slots.slot(number);
    const qint32 handle = readNumber(CbasGeneral::GetField(body, 1, Comma));
    if (!slot.lockHandles.contains(handle))
        return;
    if (command == Command::ReleaseHandle)
        slot.lockHandles.remove(handle);
    SendUpstream(buildMessage(command, body));
}

void NetworkRouter::slotDropped(qint32 slot, quint64 connection, const QSet<qint32>& handles)
{
    // The server only sees the router, which stays; without this the locks
    // of a station that left would hold its runners until the router goes.
    QList<qint32> held(handles.cbegin(), handles.cend());
    std::sort(held.begin(), held.end());
    for (qint32 handle : held)
        SendUpstream(buildMessage(Command::ReleaseHandle, QString::number(handle)));

    // Answers still to come for the station go nowhere, except that a handle
    // handed out for it must be given back when it comes.
    for (auto it = m_requestRoutes.begin(); it != m_requestRoutes.end();) {
        const bool mayGrant = !it->answered && (it->command == GetLockHandleRequest || isTryLock(it->command));
        if (it->connection == connection && it->slot == slot && !mayGrant)
            it = m_requestRoutes.erase(it);
        else
            ++it;
    }
}
