#pragma once

#include "OndrelFiles.h"

#include <platform/battery/SystemBattery.h>
#include <system/network/LineClock.h>
#include <system/network/LinkListener.h>
#include <system/network/MainLineMessage.h>

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QTcpSocket;

// The relay server's work apart from its window: the day's reads, kept in a
// day file and served on the relay line to at most ten clients, and the log
// of all of it. Record times are the program clock's; how long a client has
// been silent is measured on a line clock.
class OndrelServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxSlots = 10;
    static constexpr int IdleCheckMs = 10000;
    // Clients send a few short keys; anything longer than this without a
    // "|" is not a relay client.
    static constexpr qsizetype ReceiveLimit = 64 * 1024;

    using BatterySource = std::function<SystemBattery::State()>;

    // Without a clock the process's steady clock measures silence; the
    // idle check runs on the same clock.
    explicit OndrelServer(const QString& folder, LineClock* clock = nullptr, QObject* parent = nullptr);
    ~OndrelServer() override;

    // The name sent as ServerName; the computer's own by default.
    void setHostName(const QString& name) { m_hostName = name; }
    void setBatterySource(BatterySource source) { m_battery = std::move(source); }

    // The window's start-up: the first log lines, listening on the port and
    // the reload of today's day file. The idle check starts too.
    void Start(quint16 port);
    bool StartServer(quint16 port);
    bool isListening() const { return m_server.isListening(); }
    quint16 serverPort() const { return m_server.port(); }

    // A card read on unit 1 or 2; recorded unless it repeats the last
    // recorded card of either unit.
    void RecordRead(int unit, qint32 card);
    void AddData(const QString& Text);
    void AddLog(const QString& Text);

    int ClientCount() const;
    int WinSockCount() const { return m_slotCount; }
    void SendToClients(const QString& Text, int Index);
    void DispatchMessage(int Index, const QString& Key, const QString& Value);
    void CloseClient(int Index);
    QString BatteryText() const;

    // One tick of the idle check: closes every open slot silent for longer
    // than the limit. The idle timer runs it once every IdleCheckMs.
    void CheckIdle();
    // The window closes: every connected slot, from the last down.
    void CloseAll();

    const QStringList& DayList() const { return m_dayList; }
    QString InitialData() const { return m_initialData; }
    qint32 LastCard() const { return m_lastCard; }
    const OndrelFiles& files() const { return m_files; }
    OndrelFiles& files() { return m_files; }

signals:
    void CountChanged(int count);
    void SocketCountChanged(int count);
    void TagNoChanged(qint32 card);
    // Something the operator must see: the server could not listen, a
    // line of the day file or the log could not be written, or the day
    // file's cut last line was set aside, or could not be and a read went
    // in before it.
    void Failure(const QString& text);

private:
    struct Slot {
        QPointer<QTcpSocket> socket;
        bool connected = false;
        qint64 lastReceiveMs = 0;
        MainLine::ReceiveBuffer buffer{ReceiveLimit};
    };

    void acceptConnection(QTcpSocket* socket);
    void readSlot(int index);
    void onSlotClosed(int index);
    void onSlotError(int index, QAbstractSocket::SocketError error);
    // Closes the slot's socket and frees the slot, whether or not its client
    // had sent Connect.
    void releaseSlot(int index);
    void resetList();
    void reload();
    // A read cut short by a power cut is never served: it is set aside, and
    // the operator is told where it went.
    void setAsideUnfinishedRead(const QDate& today);
    void tellSetAside(const QString& path, const LineAppender::SetAside& setAside);
    static QString setAsideReason(const QString& error);
    // Logs the text and shows it in the window.
    void tell(const QString& text);
    Slot& slot(int index) { return m_slots[size_t(index) - 1]; }
    const Slot& slot(int index) const { return m_slots[size_t(index) - 1]; }

    OndrelFiles m_files;
    QString m_hostName;
    BatterySource m_battery;
    LinkListener m_server;
    LineClock::Timer m_idleTimer{[this] { CheckIdle(); }};
    std::array<Slot, MaxSlots> m_slots;
    int m_slotCount = 0;
    QStringList m_dayList;
    QString m_initialData;
    qint32 m_lastCard = 0;
    // On while a log failure is being told, so telling it cannot loop.
    bool m_logFailing = false;
};
