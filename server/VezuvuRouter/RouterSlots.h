#pragma once

#include <system/network/MainLineMessage.h>

#include <common/Result.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpSocket>

#include <array>

class LineClock;
class QTcpServer;

// The router's local side of the main line as sockets: the listener and up
// to 50 station slots, each with its link, its receive buffer and what the
// station said of itself. It frames and unframes; what a message means is
// the router's business.
class RouterSlots : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 SilenceLimitMs = 10 * 60 * 1000;

    // One station slot. A slot is occupied while its name is not empty.
    struct Slot {
        QPointer<QTcpSocket> socket;
        QString name; // empty: free; ".": accepted, name not yet known
        qint64 lastSeen = 0;
        QString programName;
        qint32 dataType = 0;
        QString stockDataType;
        QString programType;
        // The station gave the router's password; until then it may only
        // introduce itself.
        bool passwordAccepted = false;
        // Lock handles the upstream server gave the router for this station.
        QSet<qint32> lockHandles;
        MainLine::ReceiveBuffer buffer{MainLine::ReceiveBuffer::LoginLimit};
        // Tells the station now in the slot from the one that was there.
        quint64 connection = 0;

        bool occupied() const { return !name.isEmpty(); }
    };

    explicit RouterSlots(QObject* parent = nullptr);
    ~RouterSlots() override;

    // Starts listening for stations on the port (0: any free port); the
    // slot count starts again from 0.
    Status listen(quint16 port);
    bool isListening() const;
    quint16 port() const;
    // Closes every link and the listener; the slot count goes back to 0.
    // Nobody is told: the router is going away from everyone at once.
    void closeAll();

    // The highest slot number that has been handed out.
    qint32 SlotCount() const { return m_slotCount; }
    bool isOccupied(qint32 slot) const;
    // Slots 1 to 50; anything else is an empty slot that is never used.
    Slot& slot(qint32 number);
    const Slot& slot(qint32 number) const;
    // The station's address as the router sees it, "" without a link.
    QString remoteAddress(qint32 slot) const;
    // The router's own address on the slot's link: a router joins two
    // networks, and this is the one its stations reach it by.
    QString localAddress(qint32 slot) const;
    // The station gave the password: it may now send whole event files.
    void acceptPassword(qint32 slot);

    // One slot, or every occupied slot whose mask shares a bit with a
    // target above 100. A failed send is ignored; the link's own close or
    // error event drops the slot.
    void SendDownstream(qint32 target, const QString& text);
    // Empties and closes one slot.
    void DropLocalClient(qint32 slot);
    // Drops every occupied slot that has been silent too long; the router's
    // 30-second timer runs it.
    void CheckSilence();

    // The steady time silence is measured with.
    void setLineClock(LineClock* clock);

signals:
    // One message from a station, in the order of its bytes.
    void messageArrived(qint32 slot, const QString& command, const QString& body);
    // A slot was emptied; handles are the lock handles it held.
    void slotDropped(qint32 slot, quint64 connection, const QSet<qint32>& handles);
    void logLine(const QString& text);

private:
    bool validSlot(qint32 number) const { return number >= 1 && number <= MainLine::MaxClientSlots; }
    qint32 slotOf(const QTcpSocket* socket) const;
    void acceptConnections();
    void takeConnection(QTcpSocket* socket);
    void readSlot(QTcpSocket* socket);
    void linkClosed(QTcpSocket* socket);
    void linkFailed(QTcpSocket* socket);
    void sendBytes(qint32 slot, const QByteArray& bytes);
    static void closeSocket(QTcpSocket* socket);
    qint64 now() const;

    QTcpServer* m_listener = nullptr;
    std::array<Slot, MainLine::SlotTableSize + 1> m_slots;
    Slot m_nowhere; // what slot() gives for a number out of range
    qint32 m_slotCount = 0;
    quint64 m_connections = 0;
    QPointer<LineClock> m_clock;
};
