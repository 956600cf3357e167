#include "frmNetworkServer.h"

#include "ChangeRefusal.h"
#include "LineClock.h"
#include "clsVezuvuNetworkSystem.h"
#include "frmGetData.h"

#include <common/CbasGeneral.h>
#include <common/ui/frmListReading.h>
#include <platform/clock/ProgramClock.h>

#include <QDir>
#include <QHostAddress>
#include <QSet>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTime>
#include <QtDebug>

#include <algorithm>

namespace {

using namespace MainLine;

const QString RefreshTypeRequest = QStringLiteral("RefreshType");
const QString RealTimeRefresh = QStringLiteral("リアルタイム");

QString joinFields(const QStringList& fields)
{
    return fields.join(FieldSeparator);
}

// "hh:nn:ss" (or "h:n") as whole seconds of the day.
std::optional<int> secondsOfDay(const QString& text)
{
    const QString trimmed = CbasGeneral::Trim(text);
    for (const char* format : {"h:m:s", "h:m"}) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 1000;
    }
    return std::nullopt;
}

bool askWithMessageBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

frmNetworkServer::frmNetworkServer(clsVezuvuNetworkSystem& system, QObject* parent)
    : QObject(parent)
    , m_system(system)
    , m_clock(LineClock::steady())
    , m_locks(std::make_unique<clsServerManager>([this](qint32 index) { return ClientProgramType(index); }))
    , m_files(std::make_unique<clsFileData>())
    , m_ask(askWithMessageBox)
    , m_choose(frmListReading::Chooser(nullptr))
    , m_pipeline([this](const JournalPipeline::Change& change,
                        const basFileControl::ChangeAppend& result) { journaled(change, result); })
{
    setObjectName(QStringLiteral("サーバ"));
    m_join.setFiles(m_files.get());
    connect(&m_table, &SlotTable::acceptFailed, this, [this](const QString& error) {
        // Out of descriptors this comes again at every rest of the listener:
        // one window, the repeats counted in it.
        m_system.raiseCountedNetworkError(QStringLiteral("accept"),
                                          QStringLiteral("接続の受付中にネットワークエラーが発生しました\n   %1").arg(error));
    });
    connect(&m_table, &SlotTable::messageArrived, this, &frmNetworkServer::dispatchFromSlot);
    connect(&m_table, &SlotTable::receiving, this, [this](qint32, qsizetype buffered) {
        m_system.RaiseStatusChange(QStringLiteral("データ受信"), QString::number(buffered));
    });
    connect(&m_table, &SlotTable::batchReceived, this,
            [this](qint32) { m_system.RaiseStatusChange(QStringLiteral("データ受信完了"), QString()); });
    connect(&m_table, &SlotTable::overflowed, this, [this](qint32 index) {
        // Before its password a slot gets room for a handshake line only.
        writeSlotLog(m_table.slot(index),
                     joinFields({QStringLiteral("Overflow"), QString::number(index), ClientName(index)}));
    });
    connect(&m_table, &SlotTable::sendQueueOverflowed, this, [this](qint32 index) {
        // The station stopped reading what it is sent.
        writeNetworkLog(joinFields({QStringLiteral("Overflow"), QString::number(index), ClientName(index)}));
    });
    connect(&m_table, &SlotTable::linkFailed, this, [this](qint32 index, const QString& error) {
        m_system.raiseNetworkError(QStringLiteral("%1 (%2) との間でネットワークエラーが発生しました\n   %3")
                                       .arg(ClientName(index))
                                       .arg(index)
                                       .arg(error));
    });
    connect(&m_table, &SlotTable::dropped, this, &frmNetworkServer::slotDropped);
    // Links from one host that wait to log in get a share of the slots.
    m_table.setLoginLinksPerAddress(SlotTable::LoginLinksPerAddress);
    connect(&m_table, &SlotTable::linkRefused, this, &frmNetworkServer::linkRefused);
    // A station's password is seen before it has a slot, so that no link of
    // another program keeps it out; its question for the journal's size is
    // answered while it waits, since its password comes only after it.
    m_table.setLoginReading({[this](const QString& address, const Message& message, int& logins) {
                                 return loginStanding(address, message, logins);
                             },
                             [this](const Message& message) { return answerBeforeSlot(message); },
                             [this](const QString& address) {
                                 // A login that waits for a slot behind its
                                 // address's held ones is told so too.
                                 if (!m_started || !m_gate.isSlowed(address))
                                     return QByteArray();
                                 return encodeFrame(frameText(m_gate.waitNotice(address)));
                             },
                             [] {
                                 return encodeFrame(frameText(buildMessage(
                                     Command::ServerFull, QString::number(FullTableRetrySeconds))));
                             }});
    connect(&m_gate, &LoginGate::due, this, &frmNetworkServer::answerHeldLogins);
    // A long run of relays does not hold back what waits for other stations;
    // what it sends goes out in whole pieces meanwhile and the rest together
    // after it, not a write for every relay.
    m_pipeline.setBetweenItems([this] { m_table.writeOutWholePieces(); });

    m_networkTimer.setInterval(SilenceCheckMs);
    connect(&m_networkTimer, &QTimer::timeout, this, &frmNetworkServer::CheckSilence);
    m_networkTimer.start();
    m_syncClock.setInterval(SyncClockTickMs);
    connect(&m_syncClock, &QTimer::timeout, this, &frmNetworkServer::SyncClockTick);
    connect(&m_refreshClock, &QTimer::timeout, this, &frmNetworkServer::RefreshClockTick);
    setLineClock(m_clock);
}

frmNetworkServer::~frmNetworkServer()
{
    m_networkTimer.stop();
    m_syncClock.stop();
    m_refreshClock.stop();
    if (m_started)
        stopServer(true);
    // Nothing taken is left unwritten, whatever state the line is in.
    m_pipeline.close();
}

void frmNetworkServer::setLineClock(LineClock* clock)
{
    m_clock = clock ? clock : LineClock::steady();
    m_table.setLineClock(m_clock);
    m_gate.setLineClock(m_clock);
}

qint64 frmNetworkServer::now() const
{
    return m_clock ? m_clock->msecs() : LineClock::steady()->msecs();
}

// Members of clsNetwork -------------------------------------------------------

void frmNetworkServer::ReConnect(const QString& hostValue)
{
    Connect(hostValue);
}

qint32 frmNetworkServer::ClientCount() const
{
    qint32 count = 0;
    for (qint32 i = 1; i <= m_table.SlotCount(); ++i)
        if (m_table.isOccupied(i))
            ++count;
    return count;
}

QString frmNetworkServer::ClientName(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        return properCase(hostName());
    if (clientIndex < 0 || clientIndex > SlotTableSize)
        return QString();
    return properCase(m_table.slot(clientIndex).name);
}

QString frmNetworkServer::ClientProgram(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        return m_system.ProgramName();
    if (clientIndex < 0 || clientIndex > SlotTableSize)
        return QString();
    return m_table.slot(clientIndex).programName;
}

qint32 frmNetworkServer::ClientDataType(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        return m_system.MainDataType();
    if (clientIndex < 0 || clientIndex > SlotTableSize)
        return 0;
    return m_table.slot(clientIndex).dataType;
}

QString frmNetworkServer::ClientProgramType(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        return m_system.ProgramType();
    if (clientIndex < 0 || clientIndex > SlotTableSize)
        return QString();
    return m_table.slot(clientIndex).programType;
}

QString frmNetworkServer::ClientIP(qint32 clientIndex) const
{
    if (clientIndex == ServerIndex)
        return ownAddress();
    if (clientIndex < 0 || clientIndex > SlotTableSize)
        return QString();
    return slotAddress(clientIndex);
}

bool frmNetworkServer::passwordAccepted(qint32 clientIndex) const
{
    return m_table.slot(clientIndex).passwordAccepted;
}

quint16 frmNetworkServer::serverPort() const
{
    return m_table.port();
}

QString frmNetworkServer::hostName() const
{
    return QSysInfo::machineHostName();
}

QString frmNetworkServer::ownAddress() const
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QHostAddress(QHostAddress::LocalHost).toString();
}

QString frmNetworkServer::slotAddress(qint32 index) const
{
    return m_table.remoteAddress(index);
}

// Start and stop --------------------------------------------------------------

void frmNetworkServer::Connect(const QString& hostValue)
{
    const ConnectionValue value = parseServerConnection(hostValue);
    if (value.host.isEmpty() || !CbasGeneral::IsFolderExist(value.host)) {
        m_system.RaiseNetworkDisconnect();
        // The operator must see which folder was looked for: a mistyped path
        // and a folder that was moved read the same otherwise.
        QString which = QStringLiteral("大会フォルダが指定されていません。");
        if (!value.host.isEmpty()) {
            // As given, made absolute but not tidied, so that it reads as typed.
            const QString whole = QDir::isAbsolutePath(value.host) ? value.host : QDir::current().filePath(value.host);
            which = QStringLiteral("大会フォルダ %1 がありません。").arg(QDir::toNativeSeparators(whole));
        }
        m_system.raiseLocalNetworkError(QStringLiteral("データが見つかりません\n   ") + which);
        return;
    }
    const QString folder = CbasGeneral::AddPathDelimiter(value.host);
    // Changes already taken belong to the event being left.
    m_pipeline.close();

    const bool restart = m_started;
    if (restart) {
        m_started = false;
        m_system.SetReconnecting(true);
        m_system.RaiseNetworkDisconnect();
        // Until the new folder is loaded and its questions answered there is
        // no event to serve: a station knocking now waits in the queue and
        // is served the new event afterwards.
        m_table.pauseAccepting();
    }

    m_folder = folder;
    // The password in force stays unless the operator gives another: a
    // folder chosen in the dialog comes without one.
    if (hostValue.contains(FieldSeparator))
        m_password = value.password;
    m_system.setConnection(m_folder, m_password);
    m_system.RaiseStatusChange(QStringLiteral("リセット"), QString());

    // The port is taken before the folder is read, but no station is taken
    // in until the folder is loaded and every question about it answered:
    // a station that knocks meanwhile waits in the listener's queue and
    // joins the event once it is served, rather than be turned away and
    // have to be connected again by hand.
    if (!restart) {
        m_table.pauseAccepting();
        const qint32 port = m_system.Port();
        if (port < 0 || port > 65535 || !m_table.listen(quint16(port))) {
            m_system.RaiseNetworkDisconnect();
            m_system.raiseNetworkError(
                QStringLiteral("TCP/IP ポート%1 を使用できません。サーバが既に起動していないか確認してください。")
                    .arg(port));
            m_folder.clear();
            m_files = std::make_unique<clsFileData>();
            m_join.setFiles(m_files.get());
            return;
        }
    }

    std::unique_ptr<clsFileData> files = ServerEventFiles::load(m_folder, m_system, m_ask, m_choose);
    const bool loaded = files != nullptr;
    m_files = loaded ? std::move(files) : std::make_unique<clsFileData>();
    m_join.setFiles(m_files.get());
    m_eventIdentity = loaded ? ServerEventFiles::eventIdentity(m_folder, m_system) : QString();
    if (!loaded) {
        m_system.SetReconnecting(false);
        stopServer(restart);
        return;
    }

    m_pipeline.open(m_folder);
    m_table.resumeAccepting();
    m_started = true;
    m_system.RaiseNetworkConnect();
    m_system.RaiseNetworkConstructionChange();
    writeNetworkLog(joinFields({QStringLiteral("StartServer"), QStringLiteral("0"), hostName(), m_system.ProgramName()}));

    answerHeldLogins();
    if (restart) {
        m_system.SetReconnecting(false);
        // Only stations that logged in are told where to log in again.
        const QString reconnect = buildMessage(Command::ReConnect, hostName() + FieldSeparator + m_password);
        for (qint32 i = 1; i <= m_table.SlotCount(); ++i) {
            if (!m_table.isOccupied(i) || !m_table.slot(i).passwordAccepted)
                continue;
            m_locks->LockClear(i);
            SendData(i, reconnect);
        }
    }
}

void frmNetworkServer::DisConnect()
{
    if (!m_started)
        return;
    stopServer(true);
}

void frmNetworkServer::stopServer(bool announce)
{
    m_pipeline.close();
    m_table.closeAll();
    m_gate.clear();
    m_locks = std::make_unique<clsServerManager>([this](qint32 index) { return ClientProgramType(index); });
    m_started = false;
    m_system.RaiseNetworkDisconnect();
    if (announce)
        writeNetworkLog(joinFields({QStringLiteral("StopServer"), QStringLiteral("0"), hostName()}));
    m_requests.renew();
}

// Slots -----------------------------------------------------------------------

void frmNetworkServer::dispatchFromSlot(qint32 index, const QString& command, const QString& body)
{
    m_system.RaiseNetworkCommandReceived(index, command, body);
    DispatchCommand(index, command, body);
}

void frmNetworkServer::DropClient(qint32 clientIndex)
{
    m_table.drop(clientIndex);
}

void frmNetworkServer::slotDropped(qint32 clientIndex, const SlotTable::Slot& former)
{
    m_locks->LockClear(clientIndex);
    const QString fields = joinFields({QString::number(clientIndex), properCase(former.name), former.programName});
    writeSlotLog(former, QStringLiteral("Disconnected,") + fields);
    SendData(VEZUVU_NETWORKDATA, buildMessage(Command::ClientDisconnected, fields));
    m_system.RaiseStatusChange(QStringLiteral("Disconnected"), fields);
    SendData(VEZUVU_NETWORKDATA, buildMessage(Command::Network, goneClientEntry(clientIndex)));
    m_system.RaiseNetworkConstructionChange();
}

Admission::Standing frmNetworkServer::loginStanding(const QString& address, const Message& message, int& logins)
{
    if (message.command != Command::ClientType)
        return Admission::Standing::Talking;
    // A link has one login. Any further one counts as a wrong password,
    // whatever it holds, and is never answered: a batch of guesses on one
    // link is worth one, and neither an answer nor the back-off after it
    // tells what the others held.
    if (logins++ > 0) {
        m_gate.failed(address);
        return Admission::Standing::Guessing;
    }
    // While its address is slowed down a right password waits as a wrong
    // one does, and counts as one until it is answered: neither its answer
    // nor the pace of the address's later answers comes any sooner for it.
    // A wrong one counts as it comes, wherever its link is, so that links
    // let go before their turn guess for nothing.
    const bool right = parseClientType(message.body).password == m_password;
    const bool slowed = m_gate.isSlowed(address);
    if (right && !slowed)
        return Admission::Standing::Credentialed;
    m_gate.failed(address);
    return slowed ? Admission::Standing::Waiting : Admission::Standing::Guessing;
}

QByteArray frmNetworkServer::answerBeforeSlot(const Message& message) const
{
    if (!m_started || message.command != Command::RequestInitDataSize)
        return {};
    return encodeFrame(frameText(initDataSizeMessage()));
}

QString frmNetworkServer::initDataSizeMessage() const
{
    return buildMessage(Command::InitDataSize, QString::number(m_files->ChangeDataString().size() * 2));
}

void frmNetworkServer::linkRefused(const QString& address, SlotTable::Refusal reason)
{
    switch (reason) {
    case SlotTable::Refusal::LoginLinks:
        writeLimitedLog(address,
                        joinFields({QStringLiteral("Refused"), QStringLiteral("0"), address,
                                    QStringLiteral("%1 links not logged in").arg(SlotTable::LoginLinksPerAddress)}),
                        true);
        return;
    case SlotTable::Refusal::AllSlotsInUse:
        writeLimitedLog(address,
                        joinFields({QStringLiteral("Refused"), QStringLiteral("0"), address,
                                    QStringLiteral("all slots in use")}),
                        true);
        return;
    case SlotTable::Refusal::LinkBudget:
        writeLimitedLog(address,
                        joinFields({QStringLiteral("Refused"), QStringLiteral("0"), address,
                                    QStringLiteral("%1 links not logged in in all").arg(m_table.linkBudget())}),
                        true);
        return;
    case SlotTable::Refusal::Overflow:
        writeLimitedLog(address, joinFields({QStringLiteral("Overflow"), QStringLiteral("0"), address}), false);
        return;
    }
}

void frmNetworkServer::CheckSilence()
{
    m_table.CheckSilence();
    for (const QString& line : m_gate.flushLines())
        writeNetworkLog(line);
}

// Sending ---------------------------------------------------------------------

void frmNetworkServer::SendData(qint32 targetValue, const QString& expression)
{
    const QString text = frameText(expression);
    switch (classifyServerTarget(targetValue)) {
    case ServerTarget::Self: {
        const QString message = text.chopped(1);
        const qsizetype colon = message.indexOf(u':');
        if (colon >= 0)
            DispatchCommand(ServerIndex, message.left(colon), message.mid(colon + 1));
        break;
    }
    case ServerTarget::Slot:
    case ServerTarget::Mask:
        // Whatever goes out after a change goes out after its relay.
        m_pipeline.inOrder([this, targetValue, text] {
            m_table.send(targetValue, encodeFrame(text));
            m_system.RaiseNetworkCommandSent(targetValue, text);
        });
        return;
    case ServerTarget::Nothing:
        break;
    }
    m_system.RaiseNetworkCommandSent(targetValue, text);
}

void frmNetworkServer::sendJoinData(qint32 clientIndex, QString expression)
{
    const QString text = frameText(std::move(expression));
    m_table.sendJoin(clientIndex, text);
    m_system.RaiseNetworkCommandSent(clientIndex, text);
}

// Dispatching -----------------------------------------------------------------

void frmNetworkServer::refuse(qint32 clientIndex, const QString& what)
{
    refuse(clientIndex, m_table.slot(clientIndex).connection, ClientName(clientIndex),
           m_table.slot(clientIndex).address, what);
}

void frmNetworkServer::refuse(qint32 clientIndex, quint64 connection, const QString& name, const QString& address,
                              const QString& what)
{
    // Another end decides how often this happens: the log takes it at a
    // fixed rate, and a link that never logged in is let go soon. What a
    // link sent is charged to it, not to a later link in its slot.
    writeLimitedLog(address,
                    joinFields({QStringLiteral("Refused"), QString::number(clientIndex), name,
                                CbasGeneral::CleanFieldValue(what)}),
                    true);
    if (m_table.slot(clientIndex).connection == connection)
        m_table.countRefusal(clientIndex);
}

void frmNetworkServer::writeSlotLog(const SlotTable::Slot& slot, const QString& text)
{
    if (slot.passwordAccepted)
        writeNetworkLog(text);
    else
        writeLimitedLog(slot.address, text, false);
}

void frmNetworkServer::writeLimitedLog(const QString& address, const QString& text, bool warn)
{
    for (const QString& line : m_gate.admitLine(address, text)) {
        if (warn)
            qWarning().noquote() << "main line:" << line;
        writeNetworkLog(line);
    }
}

bool frmNetworkServer::refuseLongMessage(qint32 clientIndex, const QString& text)
{
    // Every console lays a message out whole; one of megabytes would hold
    // them all for minutes. No message is longer than a change record.
    if (text.size() * 2 <= basFileControl::MaxChangeRecordBytes)
        return false;
    refuse(clientIndex, QString(Command::Message));
    m_system.raiseCountedNetworkError(
        QStringLiteral("Message"),
        QStringLiteral("%1 (%2) から受け取ったメッセージが長すぎるため (%3 バイト)、どの端末にも送信していません。")
            .arg(ClientName(clientIndex))
            .arg(clientIndex)
            .arg(text.size() * 2));
    return true;
}

void frmNetworkServer::DispatchCommand(qint32 clientIndex, const QString& command, const QString& body)
{
    // Messages are handled in the order they came: a command waits for the
    // changes taken before it to be journaled and relayed. A station's
    // waits in the queue, so the window's thread never waits for the disk;
    // the server process's own is answered before this returns, as its
    // caller expects. An answer and a keep-alive send nothing and go at once.
    if (command == Command::ChangeData || command == Command::RequestAnswer || command == Command::Connect) {
        dispatchNow(clientIndex, command, body);
        return;
    }
    if (clientIndex == ServerIndex) {
        m_pipeline.flush();
        dispatchNow(clientIndex, command, body);
        return;
    }
    const quint64 connection = m_table.slot(clientIndex).connection;
    m_pipeline.inOrder([this, clientIndex, connection, command, body] {
        // The link that sent it may have gone meanwhile.
        if (m_table.slot(clientIndex).connection == connection)
            dispatchNow(clientIndex, command, body);
    });
}

void frmNetworkServer::dispatchNow(qint32 clientIndex, const QString& command, const QString& body)
{
    const bool fromSlot = clientIndex != ServerIndex;
    if (fromSlot) {
        if (!m_table.isOccupied(clientIndex))
            return;
        // While no event is served (a restart waits for the operator's
        // answers) nothing a station sends can be saved or answered from
        // the event: its line is closed as a stopped server's would be, so
        // its operator never takes a change for saved that the journal does
        // not hold, and it joins the event being opened afresh.
        if (!m_started && command != Command::Connect && command != Command::RequestAnswer) {
            refuse(clientIndex, command);
            DropClient(clientIndex);
            return;
        }
        // Until its password is accepted a slot may only introduce itself.
        if (!m_table.slot(clientIndex).passwordAccepted && command != Command::Connect
            && command != Command::RequestInitDataSize && command != Command::ClientType) {
            refuse(clientIndex, command);
            return;
        }
    }

    if (command == Command::RequestAnswer) {
        m_requests.takeAnswerMessage(body, clientIndex);
    } else if (command == Command::Connect) {
        if (fromSlot && m_table.slot(clientIndex).name == u".") {
            const QString name = properCase(declaredText(body));
            if (!name.isEmpty())
                m_table.slot(clientIndex).name = name;
        }
    } else if (command == Command::Message) {
        if (refuseLongMessage(clientIndex, body))
            return;
        SendData(VEZUVU_MESSAGEDATA, buildMessage(Command::Message, body));
        if (!m_folder.isEmpty())
            reportLogFailure(basFileControl::WriteMessageLog(m_folder, body));
        m_system.RaiseMessageArrival(body);
    } else if (command == Command::PrintResult) {
        SendData(VEZUVU_MAINDATA, buildMessage(Command::PrintResult, body));
        m_system.RaiseStatusChange(QStringLiteral("PrintTime"), body);
    } else if (command == Command::SyncClock) {
        StartClockSync();
    } else if (command == Command::ChangeRefreshType) {
        // The refresh type is a change record that the server's own data
        // library applies; a station cannot set it past the journal.
        if (fromSlot)
            refuse(clientIndex, command);
        else
            ApplyRefreshType(body);
    } else if (command == Command::Refresh) {
        SendData(VEZUVU_MAINDATA, buildMessage(Command::Refresh, body));
        m_system.RaiseStatusChange(QStringLiteral("KakuteiTime"), body);
    } else if (command == Command::RequestData) {
        handleRequest(clientIndex, body);
    } else if (command == Command::ChangeData) {
        handleChangeData(clientIndex, body);
    } else if (command == Command::OperationLog) {
        SendData(VEZUVU_MAINDATA, buildMessage(Command::OperationLog, body));
        if (!m_folder.isEmpty())
            reportLogFailure(basFileControl::WriteOperationLog(
                m_folder, body, [this](qint32 index) { return ClientName(index); }));
        m_system.RaiseStatusChange(QStringLiteral("OperationLog"), body);
    } else if (command == Command::SendData) {
        if (fromSlot)
            handleRelay(clientIndex, body);
    } else if (command == Command::ReleaseHandle || command == Command::UnlockID
               || command == Command::UnlockGoalNum) {
        m_locks->handleMessage(command, body, clientIndex);
    } else if (command == Command::RequestInitDataSize) {
        if (fromSlot)
            SendData(clientIndex, initDataSizeMessage());
    } else if (command == Command::ClientType) {
        if (fromSlot)
            handleClientType(clientIndex, body);
    } else if (command == Command::ConnectingProcessFinished) {
        if (fromSlot) {
            const QString fields = joinFields({QString::number(clientIndex), ClientName(clientIndex),
                                               m_table.slot(clientIndex).programName, slotAddress(clientIndex)});
            writeNetworkLog(QStringLiteral("Connected,") + fields);
            SendData(VEZUVU_NETWORKDATA, buildMessage(Command::NewClientConnected, fields));
            m_system.RaiseStatusChange(QStringLiteral("Connected"), fields);
        }
    } else {
        m_system.RaiseExtraDataArrival(clientIndex, command, body);
    }
}

void frmNetworkServer::handleRequest(qint32 clientIndex, const QString& body)
{
    const QString separator(ListSeparator);
    const QString key = CbasGeneral::GetField(body, 1, separator);
    const QString command = CbasGeneral::GetField(body, 2, separator);
    const QString arguments = CbasGeneral::GetField(body, 3, separator);
    QString answer;
    if (clsServerManager::isLockRequest(command)) {
        answer = m_locks->answerRequest(command, arguments, clientIndex);
    } else if (command == RefreshTypeRequest) {
        answer = m_refreshType;
    } else if (command == MainLine::EventIdentityRequest) {
        // Always an answer: a station asking the server that gives none
        // would take the silence for a lost line.
        answer = m_eventIdentity.isEmpty() ? MainLine::NoEventIdentity : m_eventIdentity;
    } else {
        m_system.RaiseRequestArrival(clientIndex, body);
        return;
    }
    if (answer.isEmpty())
        return;
    if (clientIndex == ServerIndex)
        m_requests.storeAnswer(key, answer, ServerIndex);
    else
        SendData(clientIndex, buildMessage(Command::RequestAnswer, key + ListSeparator + answer));
}

void frmNetworkServer::handleChangeData(qint32 clientIndex, const QString& body)
{
    if (ClientProgramType(clientIndex).contains(MainLine::NoChangeMarker))
        return;
    IndexedBody change = splitIndexedBody(body);
    if (!change.hasSeparator)
        return;
    if (!m_started) {
        m_system.raiseNetworkError(QStringLiteral("サーバが開始されていないため、変更データを記録できませんでした。"));
        return;
    }
    const bool fromSlot = clientIndex != ServerIndex;
    // Taken as the station sent it: the journal refuses a record that
    // holds CR, LF or NUL as it writes it, and the refusal comes back to
    // journaled() with who sent it.
    m_pipeline.take({clientIndex, fromSlot ? m_table.slot(clientIndex).connection : 0, ClientName(clientIndex),
                     fromSlot ? m_table.slot(clientIndex).address : QString(), change.index, std::move(change.rest)});
    // The server process's own are written at once, as its caller expects.
    if (!fromSlot)
        m_pipeline.flush();
}

void frmNetworkServer::journaled(const JournalPipeline::Change& change, const basFileControl::ChangeAppend& result)
{
    if (!result.ok()) {
        const QString text = QStringLiteral("%1 (%2) から受け取った変更データを Change.dat に記録できませんでした。"
                                            "この変更はどの端末にも送信していません。\n%3")
                                 .arg(change.clientName)
                                 .arg(change.clientIndex)
                                 .arg(result.error());
        // A full disk refuses every change alike, and a station may send bad
        // records between good ones: one window for each kind, the rest
        // counted in it. The refusal is the sender's, whoever holds its
        // slot by now.
        if (change.clientIndex != ServerIndex) {
            refuse(change.clientIndex, change.connection, change.clientName, change.address,
                   QString(Command::ChangeData));
            // Only the sender holds the change now: it alone is told.
            if (m_table.isOccupied(change.clientIndex)
                && m_table.slot(change.clientIndex).connection == change.connection)
                SendData(change.clientIndex,
                         ChangeRefusal::message(change.index, change.records, result));
        }
        // A record refused is the sender's fault; one not written is the
        // event folder's (a full disk), told under the files' heading.
        if (result.refused)
            m_system.raiseCountedNetworkError(QStringLiteral("ChangeData refused"), text);
        else
            m_system.raiseCountedFileError(QStringLiteral("ChangeData not written"), text);
        return;
    }
    // Relayed and cached exactly as the journal holds it, so the stations
    // that saw the relay and those that replay the file later hold the same
    // records. Nothing written is nothing to tell.
    if (result.stored.isEmpty())
        return;
    SendData(VEZUVU_MAINDATA,
             buildMessage(Command::ChangeData, QString::number(change.index) + ListSeparator + result.stored));
    m_files->AddChangeData(result.stored);
    m_join.journalChanged();
    if (maskMatches(m_system.MainDataType(), VEZUVU_MAINDATA))
        m_system.RaiseChangeDataArrival(result.stored.split(ListSeparator), change.index);
}

void frmNetworkServer::handleRelay(qint32 clientIndex, const QString& body)
{
    const IndexedBody relay = splitIndexedBody(body);
    const QString& payload = relay.rest;
    const qsizetype colon = payload.indexOf(u':');
    const QString inner = colon >= 0 ? payload.left(colon) : QString();
    if (!relay.hasSeparator || colon < 0) {
        refuse(clientIndex, QString(Command::SendData));
        return;
    }
    if (!isRelayable(inner) || !isRelayable(CbasGeneral::Trim(inner))) {
        refuse(clientIndex, QString(Command::SendData) + u' ' + inner);
        return;
    }
    if (CbasGeneral::Trim(inner) == Command::Message && refuseLongMessage(clientIndex, payload.mid(colon + 1)))
        return;
    // A station that has not logged in is nobody's to address.
    const ServerTarget target = classifyServerTarget(relay.index);
    if ((target != ServerTarget::Slot && target != ServerTarget::Mask)
        || (target == ServerTarget::Slot && !passwordAccepted(relay.index))) {
        refuse(clientIndex, QString(Command::SendData) + u' ' + QString::number(relay.index));
        return;
    }
    SendData(relay.index, buildMessage(Command::SendData, QString::number(clientIndex) + ListSeparator + payload));
    if (relay.index >= SlotTableSize && maskMatches(m_system.MainDataType(), relay.index))
        DispatchCommand(clientIndex, inner, payload.mid(colon + 1));
}

void frmNetworkServer::handleClientType(qint32 clientIndex, const QString& body)
{
    SlotTable::Slot& slot = m_table.slot(clientIndex);
    // A link has one login; a further one was counted as a wrong password
    // as it came, and is answered with nothing.
    if (slot.loginAnswered) {
        refuse(clientIndex, QString(Command::ClientType));
        return;
    }
    slot.loginAnswered = true;
    const bool right = parseClientType(body).password == m_password;
    const bool judgedRight = m_table.standing(clientIndex) >= Admission::Standing::Credentialed;
    // A right password that came while its address was not slowed down is
    // answered at once, whatever other links of its address guess.
    if (right && judgedRight) {
        answerLogin(clientIndex, body);
        return;
    }
    // Right when it came, wrong now: the password changed meanwhile.
    if (!right && judgedRight)
        m_gate.failed(slot.address);
    const bool hurried = m_table.standing(clientIndex) == Admission::Standing::Hurried;
    if (m_gate.hold({clientIndex, slot.connection, slot.address, body, right, hurried})) {
        // It waits on this end now, not on itself, and its station is told
        // why, whatever its password: a notice that came for a right one
        // only would answer the guess.
        m_table.setLoginHeld(clientIndex, true);
        SendData(clientIndex, m_gate.waitNotice(slot.address));
        return;
    }
    answerLogin(clientIndex, body);
}

void frmNetworkServer::answerHeldLogins()
{
    // No login is answered while no event is served; the start answers
    // what became due meanwhile.
    if (!m_started)
        return;
    // An answer may drop slots and hold others back again: the gate is
    // asked afresh after each.
    while (const std::optional<LoginGate::Login> login = m_gate.nextDue([this](const LoginGate::Login& held) {
        return m_table.isOccupied(held.slot) && m_table.slot(held.slot).connection == held.connection;
    })) {
        // In its turn behind the changes taken before it, as if it came
        // now; the link is still waiting on this end until then.
        m_pipeline.inOrder([this, held = *login] {
            if (!m_table.isOccupied(held.slot) || m_table.slot(held.slot).connection != held.connection)
                return;
            m_table.setLoginHeld(held.slot, false);
            answerLogin(held.slot, held.body);
        });
    }
}

void frmNetworkServer::answerLogin(qint32 clientIndex, const QString& body)
{
    const auto [dataType, programName, stockDataType, programType, password] = parseClientType(body);
    // The address's turns move: the logins that wait behind this one are
    // kept for as long as they do.
    m_table.loginJudged(clientIndex);

    const QString connecting = joinFields(
        {QString::number(clientIndex), ClientName(clientIndex), programName, slotAddress(clientIndex)});
    // A station that logs in is written whole, however many links of its
    // address the log has summed up; a wrong login takes its turn with them.
    if (password == m_password)
        writeNetworkLog(QStringLiteral("Connecting,") + connecting);
    else
        writeSlotLog(m_table.slot(clientIndex), QStringLiteral("Connecting,") + connecting);
    SendData(VEZUVU_NETWORKDATA, buildMessage(Command::NewClientConnecting, connecting));
    m_system.RaiseStatusChange(QStringLiteral("Connecting"), connecting);
    if (!m_table.isOccupied(clientIndex))
        return; // a handler dropped the slot meanwhile

    const QString address = m_table.slot(clientIndex).address;
    if (password != m_password) {
        // The station is told, and then let go: a slot that failed its
        // password has nothing more to say here. The guess was counted as
        // it came.
        SendData(clientIndex, buildMessage(Command::WrongPassword, QString()));
        DropClient(clientIndex);
        return;
    }
    m_gate.succeeded(address);

    SlotTable::Slot& slot = m_table.slot(clientIndex);
    slot.dataType = dataType;
    slot.programName = programName;
    slot.stockDataType = stockDataType;
    slot.programType = programType;
    m_table.acceptPassword(clientIndex);

    const auto entryOf = [this](qint32 i) {
        const SlotTable::Slot& s = m_table.slot(i);
        return formatClientEntry({i, ClientName(i), slotAddress(i), s.programName, s.dataType, s.programType});
    };

    QString table;
    if (maskMatches(dataType, VEZUVU_NETWORKDATA)) {
        table = formatServerEntry({ServerIndex, ClientName(ServerIndex), ownAddress(), m_system.ProgramName(),
                                   m_system.MainDataType(), QString()})
                + ListSeparator;
        for (qint32 i = 1; i <= m_table.SlotCount(); ++i)
            if (m_table.isOccupied(i))
                table += entryOf(i) + ListSeparator;
    }
    for (StationJoin::Part& part : m_join.parts(clientIndex, dataType, table)) {
        if (!part.framed) {
            sendJoinData(clientIndex, std::move(part.text));
            continue;
        }
        m_table.sendJoin(clientIndex, part.text);
        m_system.RaiseNetworkCommandSent(clientIndex, part.text);
    }
    m_table.finishJoin(clientIndex);
    SendData(VEZUVU_NETWORKDATA, buildMessage(Command::Network, entryOf(clientIndex)));
    if (maskMatches(m_system.MainDataType(), VEZUVU_NETWORKDATA))
        m_system.RaiseNetworkConstructionChange();
}

// Requests --------------------------------------------------------------------

QString frmNetworkServer::RequestData(qint32 clientIndex, const QString& requestCommand)
{
    const QString key = RequestBook::NewRequestKey();
    QString answer;
    if (clientIndex == ServerIndex) {
        // Answered here and now: by the lock manager, or by a handler of
        // this process that answers with SendData(-1, ...).
        m_requests.addWaiter(key, ServerIndex);
        DispatchCommand(ServerIndex, QString(Command::RequestData), key + ListSeparator + requestCommand);
        m_requests.TakeAnswer(key, answer);
        m_requests.removeWaiter(key);
        return answer;
    }

    frmGetData window(m_clock);
    const bool registered = m_requests.addWaiter(key, clientIndex, &window);
    SendData(clientIndex, buildMessage(Command::RequestData, key + ListSeparator + requestCommand));
    window.setRequestID(key);
    window.setExpression(QStringList{QStringLiteral("リクエスト相手: ") + ClientName(clientIndex),
                                     QStringLiteral("リクエスト時刻: ") + ProgramClock::now().toString(QStringLiteral("HH:mm:ss")),
                                     QStringLiteral("リクエスト内容: ") + requestCommand}
                             .join(QStringLiteral("\r\n")));
    emit requestWaiting(&window);
    window.GetData();
    m_requests.TakeAnswer(key, answer);
    if (registered)
        m_requests.removeWaiter(key);
    return answer;
}

bool frmNetworkServer::TakeAnswer(const QString& key, QString& answer)
{
    return m_requests.TakeAnswer(key, answer);
}

// Clock and refresh -----------------------------------------------------------

void frmNetworkServer::StartClockSync()
{
    if (!m_syncClock.isActive())
        m_syncClock.start();
}

void frmNetworkServer::SyncClockTick()
{
    QDateTime present = ProgramClock::now();
    present = present.addMSecs(-present.time().msec());
    if (present == m_clockValue)
        return;
    m_clockValue = present;
    if (++m_clockChanges < 2)
        return;
    // The second change is the start of a second: the clock is set to it
    // and the clients to what it reads, all within one tick.
    m_clockChanges = 0;
    m_syncClock.stop();
    ProgramClock::setTimeOfDay(m_clockValue.time(), m_system.mayChangeSystemClock());
    SendData(VEZUVU_MAINDATA, buildMessage(Command::SyncClock, m_clockValue.toString(QStringLiteral("HH:mm:ss"))));
}

void frmNetworkServer::ApplyRefreshType(const QString& text)
{
    m_refreshType = text;
    const QStringList fields = text.split(FieldSeparator);
    if (fields.value(0) != RealTimeRefresh) {
        m_refreshClock.stop();
        SendData(ServerIndex, buildMessage(Command::Refresh, QStringLiteral("00:00:00")));
        return;
    }
    const int interval = std::clamp(secondsOfDay(fields.value(1)).value_or(0), 10, 60);
    m_refreshDelayMs = qint64(secondsOfDay(fields.value(2)).value_or(0)) * 1000;
    m_refreshClock.stop();
    m_refreshClock.setInterval(interval * 1000);
    m_refreshClock.start();
}

void frmNetworkServer::RefreshClockTick()
{
    const QDateTime confirmed = ProgramClock::now().addMSecs(-m_refreshDelayMs);
    SendData(ServerIndex, buildMessage(Command::Refresh, confirmed.toString(QStringLiteral("HH:mm:ss"))));
}

// Logs ------------------------------------------------------------------------

void frmNetworkServer::writeNetworkLog(const QString& text)
{
    if (!m_folder.isEmpty())
        reportLogFailure(basFileControl::WriteNetworkLog(m_folder, text));
}

void frmNetworkServer::reportLogFailure(const Status& status)
{
    if (status.ok()) {
        m_logFailureReported = false;
        return;
    }
    qWarning().noquote() << status.error();
    // Once until a log write succeeds again, so a full disk does not bury
    // the operator in windows.
    if (!m_logFailureReported)
        m_system.raiseFileError(QStringLiteral("ログを記録できませんでした。\n") + status.error());
    m_logFailureReported = true;
}
