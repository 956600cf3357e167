#include "OndrelServer.h"

#include <common/CbasGeneral.h>
#include <onlinerelay/OndrelLine/RelayLine.h>
#include <platform/clock/ProgramClock.h>

#include <QHostInfo>
#include <QTcpSocket>

namespace {

const QString Rule = QString(50, u'-');

// A client's text goes into the log without its control characters: a
// value holding CR LF would otherwise write lines of its own.
QString logSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out.append(c);
    return out;
}

QString unitText(int unit)
{
    return unit == 1 ? QStringLiteral("ユニット１") : QStringLiteral("ユニット２");
}

} // namespace

OndrelServer::OndrelServer(const QString& folder, LineClock* clock, QObject* parent)
    : QObject(parent)
    , m_files(folder)
    , m_hostName(QHostInfo::localHostName())
    , m_battery([] { return SystemBattery::read(); })
{
    m_server.setLineClock(clock);
    connect(&m_server, &LinkListener::linkTaken, this, &OndrelServer::acceptConnection);
    m_idleTimer.setClock(clock);
}

OndrelServer::~OndrelServer()
{
    for (int i = 1; i <= m_slotCount; ++i)
        if (slot(i).socket) {
            slot(i).socket->disconnect(this);
            delete slot(i).socket;
        }
}

void OndrelServer::Start(quint16 port)
{
    resetList();
    AddLog(Rule);
    AddLog(QStringLiteral("起動"));
    StartServer(port);
    reload();
    m_idleTimer.startEvery(IdleCheckMs);
    emit CountChanged(int(m_dayList.size()));
    emit SocketCountChanged(m_slotCount);
}

bool OndrelServer::StartServer(quint16 port)
{
    m_slotCount = 0;
    const Status listened = m_server.listen(QHostAddress::Any, port);
    const bool listening = listened.ok();
    if (listening) {
        AddLog(QStringLiteral("サーバを開始しました"));
    } else {
        // Reads are still recorded without it, but no client can reach
        // them: the operator must know.
        tell(QStringLiteral("サーバを開始できません（ポート%1）：%2").arg(port).arg(listened.error()));
    }
    resetList();
    return listening;
}

void OndrelServer::resetList()
{
    m_dayList.clear();
    m_initialData.clear();
}

void OndrelServer::reload()
{
    const QDate today = ProgramClock::now().date();
    setAsideUnfinishedRead(today);
    QString error;
    const std::optional<QStringList> records = m_files.loadDay(today, &error);
    if (!records) {
        // Today's earlier reads would be missing from every InitData.
        if (!error.isEmpty())
            tell(QStringLiteral("読み取りデータのファイルを読み込めません：%1（%2）").arg(m_files.dayFilePath(today), error));
        return;
    }
    for (const QString& record : *records) {
        m_dayList << record;
        m_initialData += record + u';';
    }
    AddLog(QStringLiteral("バックアップファイル読み込み"));
}

void OndrelServer::setAsideUnfinishedRead(const QDate& today)
{
    const QString path = m_files.dayFilePath(today);
    const auto setAside = m_files.setAsideUnfinishedRead(today);
    if (!setAside.ok())
        tell(QStringLiteral("読み取りデータのファイルの書き終わっていない最後の行を移せません：%1（%2）")
                 .arg(path, setAsideReason(setAside.error())));
    else if (*setAside)
        tellSetAside(path, **setAside);
}

QString OndrelServer::setAsideReason(const QString& error)
{
    // The first line names the day file, which the text names already.
    return error.section(u'\n', 1).replace(u'\n', u' ');
}

void OndrelServer::tellSetAside(const QString& path, const LineAppender::SetAside& setAside)
{
    tell(QStringLiteral("読み取りデータのファイルの最後の行が書き終わっていないため、読み込まずに移しました：%1（%2 バイト、移動先 %3）")
             .arg(path)
             .arg(setAside.bytes)
             .arg(setAside.path));
}

void OndrelServer::tell(const QString& text)
{
    AddLog(text);
    emit Failure(text);
}

void OndrelServer::RecordRead(int unit, qint32 card)
{
    if (card == m_lastCard)
        return;
    AddLog(unitText(unit) + QStringLiteral("受信,") + QString::number(card));
    m_lastCard = card;
    emit TagNoChanged(card);
    AddData(RelayLine::recordText(ProgramClock::now().time(), card));
}

void OndrelServer::AddData(const QString& Text)
{
    const QDateTime now = ProgramClock::now();
    const QString path = m_files.dayFilePath(now.date());
    const OndrelFiles::ReadAppend appended = m_files.appendRead(now, Text);
    if (appended.setAside)
        tellSetAside(path, *appended.setAside);
    if (!appended.notSetAside.isEmpty() && appended.written)
        tell(QStringLiteral("読み取りデータのファイルの書き終わっていない最後の行を移せないため、読み取りデータをその行の前に書き込みました：%1（%2）")
                 .arg(path, setAsideReason(appended.notSetAside)));
    // The read is still served: the clients must not miss it because the
    // disk did.
    if (!appended.written)
        tell(QStringLiteral("読み取りデータをファイルに書き込めません：%1（%2）").arg(path, appended.written.error()));
    m_dayList << Text;
    m_initialData += Text + u';';
    SendToClients(RelayLine::Key::NewData + u':' + Text, 0);
    emit CountChanged(int(m_dayList.size()));
}

void OndrelServer::AddLog(const QString& Text)
{
    const QDateTime now = ProgramClock::now();
    const Status written = m_files.appendLog(now, Text);
    if (written || m_logFailing)
        return;
    m_logFailing = true;
    emit Failure(QStringLiteral("ログファイルに書き込めません：%1（%2）")
                     .arg(m_files.logFilePath(now.date()), written.error()));
    m_logFailing = false;
}

int OndrelServer::ClientCount() const
{
    int count = 0;
    for (int i = 1; i <= m_slotCount; ++i)
        if (slot(i).connected)
            ++count;
    return count;
}

void OndrelServer::acceptConnection(QTcpSocket* socket)
{
    // Only a slot whose socket is gone is taken again: a client that
    // has just connected and not yet said Connect keeps its slot.
    int index = 0;
    for (int i = 1; i <= m_slotCount && index == 0; ++i)
        if (!slot(i).socket)
            index = i;
    if (index == 0 && m_slotCount < MaxSlots)
        index = ++m_slotCount;
    if (index == 0) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    Slot& s = slot(index);
    s.socket = socket;
    s.connected = false;
    s.lastReceiveMs = m_idleTimer.msecs();
    s.buffer.clear();
    connect(socket, &QTcpSocket::readyRead, this, [this, index] { readSlot(index); });
    connect(socket, &QTcpSocket::disconnected, this, [this, index] { onSlotClosed(index); });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, index](QAbstractSocket::SocketError error) { onSlotError(index, error); });
    AddLog(QStringLiteral("クライアント接続要求受理"));
    emit SocketCountChanged(m_slotCount);
}

void OndrelServer::readSlot(int index)
{
    Slot& s = slot(index);
    QTcpSocket* socket = s.socket;
    if (!socket)
        return;
    if (!s.buffer.append(socket->readAll())) {
        AddLog(QStringLiteral("クライアント通信エラー"));
        releaseSlot(index);
        return;
    }
    if (!s.buffer.hasBatch())
        return;
    for (const MainLine::Message& message : s.buffer.takeBatch()) {
        DispatchMessage(index, message.command, message.body);
        if (s.socket != socket)
            return;
    }
    s.lastReceiveMs = m_idleTimer.msecs();
}

void OndrelServer::DispatchMessage(int Index, const QString& Key, const QString& Value)
{
    AddLog(QStringLiteral("クライアントからデータ受信,") + logSafe(Key) + u':' + logSafe(Value));
    if (Key == RelayLine::Key::Connect) {
        AddLog(QStringLiteral("クライアントへ初期データ送信"));
        SendToClients(RelayLine::Key::ServerName + u':' + CbasGeneral::LowerCaseAscii(m_hostName), Index);
        slot(Index).connected = true;
        SendToClients(RelayLine::Key::InitData + u':' + m_initialData, Index);
    } else if (Key == RelayLine::Key::RequestBatteryInfo) {
        SendToClients(RelayLine::Key::BatteryInfo + u':' + BatteryText(), Index);
    }
}

void OndrelServer::SendToClients(const QString& Text, int Index)
{
    const QByteArray bytes = MainLine::encodeFrame(Text);
    if (Index != 0) {
        if (Index >= 1 && Index <= m_slotCount && slot(Index).socket)
            slot(Index).socket->write(bytes);
    } else {
        for (int i = 1; i <= m_slotCount; ++i)
            if (slot(i).connected && slot(i).socket)
                slot(i).socket->write(bytes);
    }
    AddLog(QStringLiteral("クライアントへデータ送信,") + MainLine::frameText(Text));
}

void OndrelServer::CloseClient(int Index)
{
    if (Index < 1 || Index > m_slotCount || !slot(Index).connected)
        return;
    releaseSlot(Index);
    AddLog(QStringLiteral("クライアント通信切断"));
}

void OndrelServer::releaseSlot(int index)
{
    Slot& s = slot(index);
    s.connected = false;
    s.lastReceiveMs = 0;
    s.buffer.clear();
    if (QTcpSocket* socket = s.socket) {
        s.socket = nullptr;
        socket->disconnect(this);
        // Whatever was written still goes out before the close.
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

void OndrelServer::onSlotClosed(int index)
{
    if (slot(index).connected)
        CloseClient(index);
    else
        releaseSlot(index);
}

void OndrelServer::onSlotError(int index, QAbstractSocket::SocketError error)
{
    // The peer's close comes as its own event.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    AddLog(QStringLiteral("クライアント通信エラー"));
    onSlotClosed(index);
}

void OndrelServer::CheckIdle()
{
    const qint64 now = m_idleTimer.msecs();
    for (int i = 1; i <= m_slotCount; ++i) {
        const Slot& s = slot(i);
        if (!s.socket || now - s.lastReceiveMs <= RelayLine::IdleLimitMs)
            continue;
        if (s.connected) {
            CloseClient(i);
        } else {
            // A socket that never said Connect would hold its slot forever.
            releaseSlot(i);
            AddLog(QStringLiteral("クライアント通信切断"));
        }
    }
}

void OndrelServer::CloseAll()
{
    for (int i = m_slotCount; i >= 1; --i)
        CloseClient(i);
}

QString OndrelServer::BatteryText() const
{
    const SystemBattery::State state = m_battery ? m_battery() : SystemBattery::State{};
    if (state.status == SystemBattery::NoSystemBattery)
        return {};
    QString text = QString::number(state.lifePercent) + QStringLiteral("% ");
    if (state.lifeSeconds != SystemBattery::UnknownSeconds)
        text += u'(' + SystemBattery::hoursText(state.lifeSeconds) + QStringLiteral("h)");
    return text;
}
