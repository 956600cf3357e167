#include "frmSubLineServer.h"

#include "clsVezuvuSubLineSystem.h"

#include <common/CbasGeneral.h>
#include <system/network/LineSocket.h>

#include <QHostAddress>
#include <QSysInfo>

namespace {

const QString ServerReceiving = QStringLiteral("データ受信");
const QString OutOfRange = QStringLiteral("インデックスが有効範囲にありません。");

bool isSlotIndex(qint32 index)
{
    return index >= 1 && index <= SubLine::SlotTableSize;
}

} // namespace

frmSubLineServer::frmSubLineServer(clsVezuvuSubLineSystem& system, QObject* parent)
    : QObject(parent)
    , m_system(system)
{
    setObjectName(QStringLiteral("サーバ"));
    connect(&m_table, &SlotTable::linkAccepted, this, &frmSubLineServer::linkAccepted);
    connect(&m_table, &SlotTable::receiving, this, [this](qint32, qsizetype buffered) {
        m_system.RaiseStatusChange(ServerReceiving, QString::number(buffered));
    });
    connect(&m_table, &SlotTable::messageArrived, this,
            [this](qint32 index, const QString& key, const QString& value) { DispatchMessage(index, key, value); });
    connect(&m_table, &SlotTable::overflowed, this, [this](qint32 index) {
        logSlotLine(index,
                    QStringLiteral("sub-line slot %1 sent more than %2 bytes without ending a message; connection dropped")
                        .arg(index)
                        .arg(m_table.slot(index).buffer.limit()),
                    true);
    });
    connect(&m_table, &SlotTable::sendQueueOverflowed, this, [this](qint32 index) {
        // Once for the slot: nothing more is queued for it, and it goes.
        logSlotLine(index, QStringLiteral("sub-line: Overflow: slot %1 does not read what it is sent; closed").arg(index),
                    false);
    });
    connect(&m_table, &SlotTable::dropped, this, &frmSubLineServer::slotDropped);
    connect(&m_table, &SlotTable::linkRefused, this, &frmSubLineServer::linkRefused);
    m_table.setTimeSource([this] { return now(); });
    // A controller's password is seen before it has a slot: links of
    // another program never keep it out.
    m_table.setLoginReading(
        {[this](const QString&, const MainLine::Message& message, int&) { return loginStanding(message); }, {}});
    timNetwork.setInterval(SubLine::SilenceCheckIntervalMs);
    connect(&timNetwork, &QTimer::timeout, this, &frmSubLineServer::timNetworkTimer);
    timNetwork.start();
}

frmSubLineServer::~frmSubLineServer()
{
    // Quietly: the system object may be half gone, and nobody is left to
    // hear of the closed slots.
    timNetwork.stop();
    m_table.disconnect(this);
    m_table.closeAll();
}

qint64 frmSubLineServer::now() const
{
    return m_system.environment().elapsedMs();
}

bool frmSubLineServer::StartServer()
{
    if (m_listening || m_unloaded)
        return false;
    m_slotCount = 0;
    const qint32 port = m_system.Port();
    // Port 0 would make the system choose one that no controller knows.
    if (!SubLine::isUsablePort(port))
        return false;
    if (!m_table.listen(quint16(port), m_system.environment().listenAddress).ok())
        return false;
    m_listening = true;
    return true;
}

void frmSubLineServer::linkAccepted(qint32 index)
{
    // A slot is in use from the moment it holds a connection, named or not,
    // so a second request never takes over a connection just made.
    if (isSlotIndex(index))
        m_slotCount = std::max(m_slotCount, index);
}

bool frmSubLineServer::loggedIn(qint32 index) const
{
    return isSlotIndex(index) && m_table.isOccupied(index) && m_table.slot(index).passwordAccepted;
}

Admission::Standing frmSubLineServer::loginStanding(const MainLine::Message& message) const
{
    if (message.command != SubLine::Key::Login)
        return Admission::Standing::Talking;
    const QString password = CbasGeneral::GetField(message.body, 1, QString(MainLine::FieldSeparator));
    return password == m_system.password() ? Admission::Standing::Credentialed : Admission::Standing::Guessing;
}

void frmSubLineServer::linkRefused(const QString& address, SlotTable::Refusal reason)
{
    switch (reason) {
    case SlotTable::Refusal::LoginLinks:
        logLine(address, QStringLiteral("sub-line: connection from %1 refused, too many links not logged in").arg(address),
                true);
        return;
    case SlotTable::Refusal::LinkBudget:
        logLine(address, QStringLiteral("sub-line: connection from %1 refused, too many links not logged in in all").arg(address),
                true);
        return;
    case SlotTable::Refusal::AllSlotsInUse:
        logLine(address, QStringLiteral("sub-line: connection from %1 refused, all slots in use").arg(address), true);
        return;
    case SlotTable::Refusal::Overflow:
        logLine(address,
                QStringLiteral("sub-line: connection from %1 sent more than a login before it had a slot; dropped")
                    .arg(address),
                true);
        return;
    }
}

void frmSubLineServer::logSlotLine(qint32 index, const QString& text, bool warn)
{
    if (!loggedIn(index)) {
        logLine(m_table.slot(index).address, text, warn);
        return;
    }
    if (warn)
        qCWarning(lcSubLine).noquote() << text;
    else
        qCInfo(lcSubLine).noquote() << text;
}

void frmSubLineServer::logLine(const QString& address, const QString& text, bool warn)
{
    for (const QString& line : m_refusals.admit(address, text)) {
        if (warn)
            qCWarning(lcSubLine).noquote() << line;
        else
            qCInfo(lcSubLine).noquote() << line;
    }
}

void frmSubLineServer::refuse(qint32 index, const QString& text)
{
    // Another end decides how often this happens: the log takes it at a
    // fixed rate, and a controller that has not logged in and goes on is
    // let go.
    if (!isSlotIndex(index)) {
        qCInfo(lcSubLine).noquote() << text;
        return;
    }
    logLine(m_table.slot(index).address, text, false);
    m_table.countRefusal(index);
}

void frmSubLineServer::DispatchMessage(qint32 index, const QString& key, const QString& value)
{
    using namespace SubLine;
    if (m_unloaded)
        return;
    // Until a slot has given the password it may only introduce itself and
    // log in: nothing it says reaches the display or another controller.
    if (index != ServerIndex) {
        if (!isSlotIndex(index))
            return;
        if (!loggedIn(index) && key != Key::Connect && key != Key::Login) {
            refuse(index, QStringLiteral("sub-line slot %1 sent %2 before logging in; dropped").arg(index).arg(key));
            return;
        }
    }

    if (key == Key::RequestAnswer) {
        m_requests.AnswerArrived(value);
    } else if (key == Key::Connect) {
        // A slot is named by its first greeting only.
        if (index != ServerIndex && m_table.isOccupied(index) && m_table.slot(index).name == u".") {
            const QString name = MainLine::properCase(value);
            if (!name.isEmpty())
                m_table.slot(index).name = name;
        }
    } else if (key == Key::RequestData) {
        m_system.RaiseRequestArrival(index, value);
    } else if (key == Key::SendData) {
        relay(index, value);
    } else if (key != Key::Login) {
        m_system.RaiseDataArrival(index, key, value);
    } else if (index != ServerIndex) {
        login(index, value);
    }
}

void frmSubLineServer::login(qint32 index, const QString& value)
{
    const QString delimiter(MainLine::FieldSeparator);
    const QString password = CbasGeneral::GetField(value, 1, delimiter);
    const QString programId = CbasGeneral::GetField(value, 2, delimiter);
    const bool unique = CbasGeneral::GetField(value, 3, delimiter) == u"True";
    if (password != m_system.password()) {
        SendData(index, MainLine::buildMessage(SubLine::Key::WrongPassword, QString()));
        refuse(index, QStringLiteral("sub-line slot %1 gave a wrong password").arg(index));
        return;
    }
    if (unique) {
        // An empty identifier is never unique: a slot without one has it too.
        bool taken = programId.isEmpty();
        for (qint32 i = 1; i <= SubLine::SlotTableSize && !taken; ++i)
            taken = m_table.isOccupied(i) && m_table.slot(i).passwordAccepted && m_table.slot(i).programName == programId;
        if (taken) {
            SendData(index, MainLine::buildMessage(SubLine::Key::Forbidden, QString()));
            return;
        }
    }
    m_table.slot(index).programName = programId;
    m_table.acceptPassword(index);
    SendData(index, MainLine::buildMessage(SubLine::Key::Login, QString()));
    m_system.RaiseNetworkConstructionChange();
}

void frmSubLineServer::relay(qint32 index, const QString& value)
{
    const MainLine::IndexedBody body = MainLine::splitIndexedBody(value);
    if (!body.hasSeparator)
        return;
    // A relay goes from one controller to another that has logged in; a
    // target of -1 would bounce the message back as if the display sent it.
    const qint32 target = body.index;
    if (target < 1 || target > WinSockCount() || !loggedIn(target)) {
        refuse(index, QStringLiteral("sub-line relay from %1 to %2 has no logged-in target; dropped")
                          .arg(index)
                          .arg(target));
        return;
    }
    SendData(target, SubLine::relayMessage(index, body.rest));
}

Status frmSubLineServer::SendData(qint32 index, const QString& text)
{
    const QString framed = MainLine::frameText(text);
    if (index == SubLine::ServerIndex) {
        // Delivered to the display's own receivers, as if it had arrived.
        if (const auto message = SubLine::splitMessage(framed.chopped(1)))
            DispatchMessage(SubLine::ServerIndex, message->command, message->body);
        return Status::success();
    }
    if (!isSlotIndex(index) || !m_table.isOccupied(index))
        return Status::success();
    // Written as the system takes it; a controller that stops reading is
    // let go rather than have the display keep everything sent to it, and
    // logs in again.
    m_table.send(index, MainLine::encodeFrame(framed));
    if (m_table.slot(index).sendQueueFull)
        return Status::failure(QStringLiteral("Overflow"));
    return Status::success();
}

Result<QString> frmSubLineServer::RequestData(qint32 index, const QString& command)
{
    return m_requests.RequestData(index, command, m_system.environment(),
                                  [this, index](const QString& text) { return SendData(index, text); });
}

Result<QString> frmSubLineServer::ClientName(qint32 ClientIndex) const
{
    if (ClientIndex == SubLine::ServerIndex)
        return Result<QString>::success(MainLine::properCase(QSysInfo::machineHostName()));
    if (ClientIndex < 0 || ClientIndex > SubLine::SlotTableSize)
        return Result<QString>::failure(OutOfRange);
    const QString name = m_table.slot(ClientIndex).name;
    return Result<QString>::success(name == u"." ? QString() : MainLine::properCase(name));
}

qint32 frmSubLineServer::ClientCount() const
{
    qint32 count = 0;
    for (qint32 i = 1; i <= WinSockCount(); ++i)
        if (m_table.isOccupied(i) && m_table.slot(i).name != u".")
            ++count;
    return count;
}

void frmSubLineServer::CloseClient(qint32 slotIndex)
{
    if (!isSlotIndex(slotIndex))
        return;
    // The slot table lets the link go and tells slotDropped.
    m_table.drop(slotIndex);
}

void frmSubLineServer::slotDropped(qint32 index, const SlotTable::Slot& former)
{
    if (!isSlotIndex(index))
        return;
    const bool named = !former.name.isEmpty() && former.name != u".";
    if (named && !m_unloaded)
        m_system.RaiseNetworkConstructionChange();
}

void frmSubLineServer::timNetworkTimer()
{
    if (m_unloaded)
        return;
    for (const QString& line : m_refusals.flush())
        qCInfo(lcSubLine).noquote() << line;
    // The silence and handshake limits are the main line's, on this line's
    // clock.
    m_table.CheckSilence();
}

void frmSubLineServer::unload()
{
    if (m_unloaded)
        return;
    timNetwork.stop();
    for (qint32 i = WinSockCount(); i >= 1; --i)
        CloseClient(i);
    m_table.closeAll();
    m_listening = false;
    m_unloaded = true;
    m_requests.clear();
}

bool frmSubLineServer::isSlotUsed(qint32 slot) const
{
    return isSlotIndex(slot) && m_table.isOccupied(slot);
}

bool frmSubLineServer::isSlotLoggedIn(qint32 slot) const
{
    return loggedIn(slot);
}
